#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class AppState;
class QMenu;
class QVBoxLayout;
class ScreenTimeHistory;
class WellbeingSettings;
struct AppUsage;

// The app limits of the wellbeing pane: the "Add an app" menu (apps used
// today first, then the apps of a usual day, none twice, none already
// limited, at most 20) and one row per limit with today's use, a choice of
// allowance and a remove button. Nothing here blocks an app.
class AppLimitEditor : public QWidget
{
    Q_OBJECT
public:
    struct Candidate {
        QString id;
        QString name;
        bool operator==(const Candidate&) const = default;
    };

    static inline const QList<int> choices {15, 30, 45, 60, 90, 120, 180, 240, 300};
    static constexpr int kNewLimitMinutes = 120;

    AppLimitEditor(WellbeingSettings& settings, AppState& state, ScreenTimeHistory& history, QWidget* parent = nullptr);

    static QList<Candidate> candidates(
        const WellbeingSettings& settings, const AppState& state, const ScreenTimeHistory& history);

    // The add menu as it reads now (rebuilt before it opens).
    QMenu* addMenu() const { return m_menu; }
    // Fills the menu from the current candidates.
    void fillMenu();
    void add(const Candidate& candidate);
    void setMinutes(const QString& id, int minutes);
    void remove(const QString& id);

private:
    void rebuildRows();
    QWidget* row(const QString& id, const QString& name, int minutes);

    WellbeingSettings& m_settings;
    AppState& m_state;
    ScreenTimeHistory& m_history;
    QMenu* m_menu;
    QVBoxLayout* m_rows;
    QStringList m_shownIds;
};
