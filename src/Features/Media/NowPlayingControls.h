#pragma once

#include "Ui/Palette.h"

#include <QWidget>

class NotchIconButton;
class NowPlayingStore;

// Previous, play/pause and next in a row, for the notch copy of the
// now-playing widget and the notch bar. The middle button shows pause while
// the store says the track plays and play otherwise, so a control the
// player refused returns with the store to the truth.
class NowPlayingControls : public QWidget
{
    Q_OBJECT
public:
    struct Sizes {
        double side; // previous and next: disc and icon
        double sideIcon;
        double main; // play/pause
        double mainIcon;
        double spacing;
    };

    NowPlayingControls(NowPlayingStore& store, const Palette& palette, Sizes sizes, QWidget* parent = nullptr);

    NotchIconButton* previousButton() const { return m_previous; }
    NotchIconButton* playPauseButton() const { return m_playPause; }
    NotchIconButton* nextButton() const { return m_next; }

    QSize sizeHint() const override;

private:
    void follow();

    NowPlayingStore& m_store;
    Sizes m_sizes;
    NotchIconButton* m_previous;
    NotchIconButton* m_playPause;
    NotchIconButton* m_next;
};
