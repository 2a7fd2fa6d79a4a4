#pragma once

#include "Features/GitHub/GitHubGraphBlock.h"
#include "Models/ContributionLayout.h"
#include "Models/GitHubStats.h"
#include "Ui/Framing/FramingSettings.h"
#include "Ui/StatBlock.h"

#include <QList>

// What the GitHub widgets show, as plain data: which accounts get a block,
// their captions, chips and contribution rows. Pure functions.
namespace GitHubWidgetTexts {

// The label, or "GitHub" when it is empty.
QString accountLabel(const QString& label);

// Counts: accounts whose latest fetch succeeded and that ask for counts.
bool showsCounts(const GitHubStats& stats);
QList<StatBlock::Chip> countChips(const GitHubStats& stats, const FramingSettings& settings);
QList<StatBlock> countBlocks(const QList<GitHubStats>& results, const FramingSettings& settings);

// Graph: every account that carries a contribution graph.
QString graphLabel(const QString& label);
// The most weeks in any row; 0 without rows.
int graphColumns(const ContributionGraph& graph);
// The total as a count, then the span's phrase: "1,234 contributions in the
// last year".
QString contributionCaption(qint64 total, ContributionLayout layout, const FramingSettings& settings);
// What marks a graph whose latest fetch failed.
QString staleGraphNote(const QString& error);
QList<GitHubGraphBlock> graphBlocks(const QList<GitHubStats>& results, const FramingSettings& settings);

} // namespace GitHubWidgetTexts
