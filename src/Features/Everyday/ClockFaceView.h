#pragma once

#include "Features/Everyday/ClockFaceRenderer.h"
#include "Render/Spring.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QElapsedTimer>
#include <QTimer>
#include <memory>

class AppState;
class EverydaySettings;
class PreferencesStore;
class ReduceMotion;

// The clock widget: the time, the date and a greeting in the face the user
// picked, at its natural size and without a background. It follows the
// minute clock of the model, the 24-hour setting, the stored face and the
// holiday switch. When the minute turns, the changed digits roll up and the
// dial's hands spring forward (unless the desktop asks for reduced motion).
class ClockFaceView : public WidgetView
{
    Q_OBJECT
public:
    // motion may be null: no animations then.
    ClockFaceView(const Palette& palette, AppState& state, PreferencesStore& prefs, EverydaySettings& settings,
        ReduceMotion* motion = nullptr, QWidget* parent = nullptr);

    static bool hasContent(const AppState&, const PreferencesStore&) { return true; }

    const ClockFaceRenderer& renderer() const { return *m_renderer; }
    bool isAnimating() const { return m_frames.isActive(); }
    // Ends a running animation at once.
    void finishMotion();

    // The inputs for the current state: the face, the greeting and the texts.
    static ClockFaceRenderer::Inputs inputsFor(
        const Palette& palette, const QDateTime& date, bool use24h, const EverydaySettings& settings);
    // The region of the user's locale (two upper-case letters), if it has one.
    static std::optional<QString> localeRegion();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh(bool animate);
    void frame();

    Palette m_palette;
    AppState& m_state;
    PreferencesStore& m_prefs;
    EverydaySettings& m_settings;
    ReduceMotion* m_motion;
    std::unique_ptr<ClockFaceRenderer> m_renderer;
    QString m_previousTime;
    SpringValue m_roll {1};
    SpringValue m_hour;
    SpringValue m_minute;
    QTimer m_frames;
    QElapsedTimer m_elapsed;
};
