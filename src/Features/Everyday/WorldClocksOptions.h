#pragma once

#include "Features/Everyday/WorldCity.h"

#include <QList>
#include <QWidget>
#include <functional>

class EverydaySettings;
class PreferencesStore;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// The world clocks' options: the chosen cities with move-up and remove
// buttons, and a search over the city catalogue whose results add a city
// with a click. At most four cities; every edit saves the whole list.
class WorldClocksOptions : public QWidget
{
    Q_OBJECT
public:
    WorldClocksOptions(EverydaySettings& settings, PreferencesStore& prefs, std::function<QDateTime()> now = {},
        QWidget* parent = nullptr);

    const QList<WorldCity>& cities() const { return m_cities; }
    QString query() const;
    void setQuery(const QString& query);
    // The current search results (the catalogue is read only when searching).
    QList<WorldCity> results() const;
    QLineEdit* searchField() const { return m_search; }

    void add(const WorldCity& city);
    void remove(int position);
    void move(int position, int step);

private:
    void rebuildChosen();
    void rebuildResults();

    EverydaySettings& m_settings;
    PreferencesStore& m_prefs;
    std::function<QDateTime()> m_now;
    QList<WorldCity> m_cities;
    QLabel* m_counter;
    QWidget* m_chosen;
    QVBoxLayout* m_chosenLayout;
    QLineEdit* m_search;
    QScrollArea* m_resultsArea;
    QWidget* m_resultsBox;
    QVBoxLayout* m_resultsLayout;
    QLabel* m_noMatches;
};
