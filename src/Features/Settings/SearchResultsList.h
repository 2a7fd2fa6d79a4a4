#pragma once

#include "Features/Settings/SettingsSearchIndex.h"
#include "Surface/Settings/SettingsSearchEntry.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QVBoxLayout;

// One hit of the settings search: the entry's tile, title and location; the
// first row is tinted and shows the Return symbol, since Return picks it.
class SearchResultRow : public QAbstractButton
{
    Q_OBJECT
public:
    SearchResultRow(const SettingsSearchEntry& entry, bool first, QWidget* parent = nullptr);

    const SettingsSearchEntry& entry() const { return m_entry; }
    bool isFirst() const { return m_first; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SettingsSearchEntry m_entry;
    bool m_first;
};

// The search results that take the tab list's place while there is a query:
// the index's hits, best first, or a short note when there are none.
class SearchResultsList : public QWidget
{
    Q_OBJECT
public:
    explicit SearchResultsList(QWidget* parent = nullptr);

    // The index searched (none: nothing is found) and which of its entries
    // the window offers (all when empty); both apply from the next query.
    void setIndex(const SettingsSearchIndex* index) { m_index = index; }
    void setOffered(SettingsSearchIndex::Offered offered) { m_offered = std::move(offered); }
    // Searches the index afresh for the query.
    void setQuery(const QString& query);
    const QList<SettingsSearchEntry>& entries() const { return m_entries; }
    QList<SearchResultRow*> rows() const { return m_rows; }
    bool showsEmptyState() const;

Q_SIGNALS:
    void entryChosen(const SettingsSearchEntry& entry);

private:
    QVBoxLayout* m_layout;
    QWidget* m_empty;
    QList<SearchResultRow*> m_rows;
    QList<SettingsSearchEntry> m_entries;
    const SettingsSearchIndex* m_index = nullptr;
    SettingsSearchIndex::Offered m_offered;
};
