#pragma once

#include <QWidget>
#include <optional>

class AppState;
class QVariantAnimation;
class WellbeingSettings;

// The bedtime dim over a desktop window: nothing while the wind-down
// progress is 0, otherwise a warm tint and a darkening vignette that deepen
// with it. Changes of the progress ease in and out over 3 s. It never takes
// clicks.
class WindDownOverlay : public QWidget
{
    Q_OBJECT
public:
    // forcedProgress, when given, is drawn instead of the progress at the
    // minute clock.
    WindDownOverlay(AppState& state, WellbeingSettings& settings, std::optional<double> forcedProgress = std::nullopt,
        QWidget* parent = nullptr);

    // The progress the overlay is heading for, and the one it shows now.
    double targetProgress() const;
    double shownProgress() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    AppState& m_state;
    WellbeingSettings& m_settings;
    std::optional<double> m_forced;
    double m_shown = 0;
    QVariantAnimation* m_animation;
};
