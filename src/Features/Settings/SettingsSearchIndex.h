#pragma once

#include "Surface/Settings/SettingsSearchEntry.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>

struct SettingRowInfo;

// The list behind the settings search, built from constants, the widget
// catalogue, the scene list and the settings rows that carry search terms
// (every settings object's, as the registry lists them, so a setting's entry
// is written beside its row), and a scoring search over it.
//
// A query is trimmed of spaces and tabs and lower-cased, never split into
// words. Each entry scores by the first test that holds: title equal (100),
// title starts with it (80), a word of the title starts with it (60), title
// contains it (40), a keyword starts with it (30), a keyword contains it
// (20), the location contains it (5). Hits sort by score, then by title
// (case-sensitive), then by their place in the list; at most 14 return.
class SettingsSearchIndex
{
public:
    static constexpr int maxResults = 14;

    // rows: the rows of every settings object (SettingsRegistry::rows()).
    explicit SettingsSearchIndex(const std::vector<SettingRowInfo>& rows);

    const std::vector<SettingsSearchEntry>& entries() const { return m_entries; }

    // Which entries may be shown: the window offers only what its registry
    // holds (SettingsPaneRegistry::offers).
    using Offered = std::function<bool(const SettingsSearchEntry&)>;

    // The best hits among the offered entries (all of them when `offered` is
    // empty); the cap applies after the filter, so a missing pane never
    // crowds out a hit that can be shown.
    QList<SettingsSearchEntry> search(const QString& query, const Offered& offered = {}) const;
    // The score of one entry for an already normalised query; 0 when it is
    // no hit.
    static int score(const SettingsSearchEntry& entry, const QString& normalisedQuery);
    // Trimmed of spaces and tabs at both ends, then lower-cased.
    static QString normalise(const QString& query);

private:
    std::vector<SettingsSearchEntry> m_entries;
};
