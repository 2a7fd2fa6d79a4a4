#pragma once

#include "Features/Everyday/EverydayView.h"

#include <QPointer>

class AppState;
class PreferencesStore;

// One English word a day from the built-in list: the word, its part of
// speech, its pronunciation and its meaning. In the notch panel a "Look it
// up" button opens the word in the desktop's dictionary.
class WordOfDayWidget : public EverydayView
{
    Q_OBJECT
public:
    WordOfDayWidget(const Palette& palette, bool inNotch, AppState& state, QWidget* parent = nullptr);

    static bool hasContent(const AppState&, const PreferencesStore&);

    // "dict://" and the word, percent-encoded; empty when it makes no URL.
    static QString lookupAddress(const QString& word);

    EverydayButton* lookupButton() const { return m_lookup; }

protected:
    int preferredWidth() const override;
    Drawing draw(int width) const override;

private:
    AppState& m_state;
    QPointer<EverydayButton> m_lookup;
};
