#pragma once

#include "Features/Everyday/ClockFace.h"
#include "Features/Everyday/ClockFaceRenderer.h"
#include "Ui/Palette.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QTimer>
#include <QWidget>
#include <functional>

class EverydaySettings;
class PreferencesStore;

// The clock's options under its row in the settings window: five live
// previews to pick the face from, and the holiday-greetings switch. The
// previews are drawn on one fixed palette and redrawn at every minute.
class ClockFaceOptions : public QWidget
{
    Q_OBJECT
public:
    // One preview tile; a click stores its face.
    class Tile : public QAbstractButton
    {
    public:
        Tile(ClockFace face, const Palette& palette, QWidget* parent = nullptr);
        ClockFace face() const { return m_face; }
        // The renderer's inputs for now; the tile draws its own face with them.
        void setState(const ClockFaceRenderer::Inputs& inputs, bool selected);
        bool isSelected() const { return m_selected; }
        // 0.36 for the analog face, 0.42 for the others.
        static double previewScale(ClockFace face);
        QSize sizeHint() const override;
        QSize minimumSizeHint() const override;

    protected:
        void paintEvent(QPaintEvent* event) override;

    private:
        ClockFace m_face;
        Palette m_palette;
        ClockFaceRenderer::Inputs m_inputs;
        bool m_selected = false;
    };

    // now gives the previews' time (the wall clock in the program).
    ClockFaceOptions(EverydaySettings& settings, PreferencesStore& prefs, const Palette& previewPalette,
        std::function<QDateTime()> now = {}, QWidget* parent = nullptr);

    const QList<Tile*>& tiles() const { return m_tiles; }

private:
    void refresh();
    void scheduleMinute();

    EverydaySettings& m_settings;
    PreferencesStore& m_prefs;
    std::function<QDateTime()> m_now;
    QList<Tile*> m_tiles;
    QTimer m_minute;
};
