#pragma once

#include "Features/Connected/SportsTeam.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class SettingsText;
class SportsStore;
class TeamLogoCache;

// The sports widget's options: the current team with "Remove", a league
// picker and a search over the league's teams, and the team list whose
// rows pick the favourite.
//
// Each league load carries a generation: an answer that arrives after the
// user picked another league is dropped, so a slow answer for the old
// league never fills the list (or the failure text) of the new one.
class SportsOptions : public QWidget
{
    Q_OBJECT
public:
    enum class ListState { loading, failed, listed };

    SportsOptions(SportsStore& store, TeamLogoCache& logos, QWidget* parent = nullptr);

    QString leagueID() const { return m_leagueID; }
    void setLeagueID(const QString& id);
    void setFilter(const QString& text);
    ListState listState() const;
    QList<SportsTeam> teams() const { return m_teams; }
    // The teams matching the search, in list order.
    QList<SportsTeam> filteredTeams() const;
    // Picks a listed team as the favourite (the row's click).
    void pick(const SportsTeam& team);
    bool hasCurrentCard() const;

private:
    void loadTeams();
    void rebuildRows();
    void refreshCurrent();

    SportsStore& m_store;
    TeamLogoCache& m_logos;
    QString m_leagueID;
    QList<SportsTeam> m_teams;
    bool m_loading = false;
    bool m_failed = false;
    QString m_filter;
    quint64 m_loadGeneration = 0;

    QWidget* m_current = nullptr;
    SettingsText* m_currentName = nullptr;
    SettingsText* m_currentLeague = nullptr;
    QComboBox* m_picker = nullptr;
    QLineEdit* m_search = nullptr;
    SettingsText* m_status = nullptr;
    QListWidget* m_list = nullptr;
};
