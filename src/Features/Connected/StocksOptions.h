#pragma once

#include "Features/Connected/StockSymbolMatch.h"

#include <QList>
#include <QWidget>
#include <memory>

class Analytics;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class Scheduler;
class SettingsText;
class StocksFeed;
class StocksStore;
class TimerHandle;

// The stocks widget's options: the watchlist with move and remove buttons,
// a search that looks symbols up 350 ms after the last keystroke, and the
// matches as rows that add their symbol. Only the search state is its own;
// the list belongs to the store.
class StocksOptions : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSearchPause {350};
    static constexpr int kShownResults = 6;

    StocksOptions(StocksStore& store, const StocksFeed& feed, Scheduler& scheduler, Analytics& analytics,
        QWidget* parent = nullptr);
    ~StocksOptions() override;

    QLineEdit* searchField() const { return m_field; }
    QList<StockSymbolMatch> results() const { return m_results; }
    bool isSearching() const { return m_searching; }
    // The second line of each watchlist row, in order.
    QStringList rowDetails() const;

    // Hands a text to the store, then empties the field and the results.
    void add(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scheduleSearch(const QString& text);
    void rebuildList();
    void rebuildResults();
    bool isFull() const;

    StocksStore& m_store;
    const StocksFeed& m_feed;
    Scheduler& m_scheduler;
    Analytics& m_analytics;

    QVBoxLayout* m_list = nullptr;
    QWidget* m_listBox = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_addButton = nullptr;
    SettingsText* m_spinner = nullptr;
    QWidget* m_resultsBox = nullptr;
    QVBoxLayout* m_resultsLayout = nullptr;
    QStringList m_details;

    QList<StockSymbolMatch> m_results;
    bool m_searching = false;
    // A newer keystroke makes every older search's answer stale.
    quint64 m_searchGeneration = 0;
    std::unique_ptr<TimerHandle> m_pause;
};
