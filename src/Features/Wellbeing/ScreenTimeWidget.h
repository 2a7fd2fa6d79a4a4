#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

class AppState;
class Clock;
class PreferencesStore;
class ScreenTimeHistory;
class WellbeingSettings;
struct AppUsage;

// Today's active time against a usual day, with a bar, and the three apps
// used most today, each against its limit or its usual time.
class ScreenTimeWidget : public WidgetView
{
    Q_OBJECT
public:
    struct AppRow {
        QString name;
        double fill = 0; // share of the bar, 0...1
        double marker = -1; // where the reference sits, 0...1; negative for none
        bool limitMarker = false;
        bool over = false;
        QString value;
        bool operator==(const AppRow&) const = default;
    };

    ScreenTimeWidget(const Palette& palette, bool inNotch, AppState& state, ScreenTimeHistory& history,
        WellbeingSettings& settings, Clock& clock, double barWidth, QWidget* parent = nullptr);

    // From a minute of activity today, or once any app was used.
    static bool hasContent(const AppState& state, const PreferencesStore&);
    static QString usualText(double active, double usual);
    static QList<AppRow> appRows(
        const AppState& state, const ScreenTimeHistory& history, const WellbeingSettings& settings);

    QString activeText() const { return m_active; }
    QString usualLine() const { return m_usual; }
    const QList<AppRow>& rows() const { return m_rows; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    Palette m_palette;
    AppState& m_state;
    ScreenTimeHistory& m_history;
    WellbeingSettings& m_settings;
    Clock& m_clock;
    double m_barWidth;
    QString m_active;
    QString m_usual;
    double m_activeShare = 0;
    double m_usualShare = 0;
    QList<AppRow> m_rows;
};
