/*
 * Turns GitHub account results into the plain blocks that the widgets draw. The count path filters
 * accounts with showsCounts and gives each one a fixed set of chips. The graph path takes any
 * account that carries a graph, even one whose latest fetch failed, and passes the error along
 * with it. Both paths keep the order of the results and share accountLabel for the name.
 */
#include "Features/GitHub/GitHubWidgetTexts.h"

#include "Ui/Framing/StatFraming.h"

#include <algorithm>
#include <limits>

namespace {

// Each phrase starts with a space because the caller joins it straight onto the noun.
QString spanPhrase(ContributionLayout layout)
{
    // The noun is added by the caller; this is what follows it.
    switch (layout) {
    case ContributionLayout::m3:
        return QStringLiteral(" in the last 3 months");
    case ContributionLayout::m6:
        return QStringLiteral(" in the last 6 months");
    case ContributionLayout::y1:
        return QStringLiteral(" in the last year");
    case ContributionLayout::y2:
        return QStringLiteral(" over the last 2 years");
    case ContributionLayout::y3:
        return QStringLiteral(" over the last 3 years");
    case ContributionLayout::y4:
        return QStringLiteral(" over the last 4 years");
    }
    // Reached only by a value outside the named spans, which then reads as one year. With no
    // default case, compilers can still warn when a new span lacks its phrase.
    return QStringLiteral(" in the last year");
}

} // namespace

QString GitHubWidgetTexts::accountLabel(const QString& label)
{
    return label.isEmpty() ? QStringLiteral("GitHub") : label;
}

bool GitHubWidgetTexts::showsCounts(const GitHubStats& stats)
{
    // A result with neither an error nor an update time has not been fetched yet, so it gets no
    // block either.
    return !stats.error.has_value() && stats.updated.has_value() && stats.showStats;
}

QList<StatBlock::Chip> GitHubWidgetTexts::countChips(const GitHubStats& stats, const FramingSettings& settings)
{
    // The number and its noun are chosen from the same raw value, and the noun strings carry the
    // space between them.
    const auto counted = [&](qint64 value, const char* singular, const char* plural) {
        return StatFraming::count(value, settings)
            + StatFraming::noun(value, QLatin1String(singular), QLatin1String(plural));
    };
    return {
        {QStringLiteral("star"), counted(stats.totalStars, " star", " stars")},
        {QStringLiteral("person.2"), counted(stats.followers, " follower", " followers")},
        {QStringLiteral("arrow.triangle.pull"), counted(stats.openPRs, " open PR", " open PRs")},
        {QStringLiteral("shippingbox"), counted(stats.publicRepos, " repo", " repos")},
    };
}

QList<StatBlock> GitHubWidgetTexts::countBlocks(const QList<GitHubStats>& results, const FramingSettings& settings)
{
    QList<StatBlock> blocks;
    for (const GitHubStats& stats : results) {
        if (!showsCounts(stats))
            continue;
        blocks.append({stats.connectionId.toString(QUuid::WithoutBraces), accountLabel(stats.label), std::nullopt,
            countChips(stats, settings)});
    }
    return blocks;
}

QString GitHubWidgetTexts::graphLabel(const QString& label)
{
    return accountLabel(label) + QStringLiteral(" \u00B7 contributions");
}

int GitHubWidgetTexts::graphColumns(const ContributionGraph& graph)
{
    qsizetype most = 0;
    for (const ContributionRow& row : graph.rows)
        most = std::max(most, row.weeks.size());
    // Narrowed to the int range before the cast, since a list size can be wider than int. Rows of
    // 53, 53 and 12 weeks give 53.
    return int(std::min<qsizetype>(most, std::numeric_limits<int>::max()));
}

QString GitHubWidgetTexts::contributionCaption(qint64 total, ContributionLayout layout, const FramingSettings& settings)
{
    return StatFraming::count(total, settings)
        + StatFraming::noun(total, QStringLiteral(" contribution"), QStringLiteral(" contributions"))
        + spanPhrase(layout);
}

QString GitHubWidgetTexts::staleGraphNote(const QString& error)
{
    return QStringLiteral("Not updated \u00B7 ") + error;
}

QList<GitHubGraphBlock> GitHubWidgetTexts::graphBlocks(
    const QList<GitHubStats>& results, const FramingSettings& settings)
{
    QList<GitHubGraphBlock> blocks;
    for (const GitHubStats& stats : results) {
        if (!stats.contributions)
            continue;
        const ContributionGraph& graph = *stats.contributions;
        GitHubGraphBlock block;
        block.id = stats.connectionId.toString(QUuid::WithoutBraces);
        block.label = graphLabel(stats.label);
        block.rows = graph.rows;
        block.columns = graphColumns(graph);
        block.caption = contributionCaption(graph.grandTotal, stats.contributionLayout, settings);
        // The error travels with the block instead of excluding it, so an old graph can be shown
        // with its note.
        block.error = stats.error;
        blocks.append(block);
    }
    return blocks;
}
