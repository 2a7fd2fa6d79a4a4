/*
 * Turns fetched account figures into the blocks the revenue widgets draw. Each list builder walks
 * the results in order, drops those isShown rejects and, where the list mixes services, those of
 * other providers, then makes one block per remaining account. Smaller helpers word the label and
 * the chips. Nothing is kept between calls, so the same results and settings give the same blocks,
 * and an empty list means there is nothing to show.
 */
#include "Features/Revenue/RevenueWidgetTexts.h"

#include "State/PreferencesStore.h"
#include "Ui/Framing/StatFraming.h"

#include <cmath>

namespace {

QString plainDigits(qint64 value)
{
    return QString::number(value);
}

} // namespace

StatBlock RevenueWidgetTexts::stripeBlock(const StripeStats& stats, const FramingSettings& settings)
{
    // Amounts stay in whole cents up to here and take the currency of their own account, so
    // accounts in different currencies can stand side by side.
    const auto money = [&](qint64 cents) { return StatFraming::money(cents, stats.currency, settings); };
    StatBlock block;
    block.id = stats.connectionId.toString(QUuid::WithoutBraces);
    block.label = stats.label.isEmpty() ? QStringLiteral("Revenue") : stats.label;
    block.headline = money(stats.todayRevenueCents) + QStringLiteral(" earned today");
    // These counts are plain digits (1234, not 1,234 or 1.2K), unlike the
    // counts of the subscription services.
    block.chips = {
        {QStringLiteral("creditcard"),
            plainDigits(stats.todayPayments)
                + StatFraming::noun(
                    stats.todayPayments, QStringLiteral(" payment today"), QStringLiteral(" payments today"))},
        {QStringLiteral("person.badge.plus"), plainDigits(stats.newCustomersToday) + QStringLiteral(" new today")},
        {QStringLiteral("repeat"), money(stats.mrrCents) + QStringLiteral(" MRR")},
        {QStringLiteral("person.2"),
            plainDigits(stats.activeSubscriptions)
                + StatFraming::noun(
                    stats.activeSubscriptions, QStringLiteral(" active sub"), QStringLiteral(" active subs"))},
        {QStringLiteral("banknote"), money(stats.availableCents) + QStringLiteral(" available")},
    };
    return block;
}

QList<StatBlock> RevenueWidgetTexts::stripeBlocks(const QList<StripeStats>& results, const FramingSettings& settings)
{
    QList<StatBlock> blocks;
    for (const StripeStats& stats : results) {
        // A rejected account leaves no gap or placeholder; the order of the others is kept.
        if (isShown(stats))
            blocks.append(stripeBlock(stats, settings));
    }
    return blocks;
}

// Services report different sets of figures, so each chip depends on its own optional. An absent
// figure drops its chip, while a reported zero keeps it: trialUsers of 0 still gives a chip ending
// in "on trial", and nullopt gives none.
QList<StatBlock::Chip> RevenueWidgetTexts::saasChips(const RevenueStats& stats, const FramingSettings& settings)
{
    const auto money = [&](qint64 cents) { return StatFraming::money(cents, stats.currency, settings); };
    QList<StatBlock::Chip> chips;
    if (stats.mrrCents)
        chips.append({QStringLiteral("repeat"), money(*stats.mrrCents) + QStringLiteral(" MRR")});
    if (stats.arrCents)
        chips.append({QStringLiteral("calendar"), money(*stats.arrCents) + QStringLiteral(" ARR")});
    if (stats.paidCustomers) {
        chips.append({QStringLiteral("person.2"),
            StatFraming::count(*stats.paidCustomers, settings)
                + StatFraming::noun(
                    *stats.paidCustomers, QStringLiteral(" paid customer"), QStringLiteral(" paid customers"))});
    }
    if (stats.trialUsers) {
        chips.append({QStringLiteral("hourglass"),
            StatFraming::count(*stats.trialUsers, settings) + QStringLiteral(" on trial")});
    }
    if (stats.totalRevenueCents)
        chips.append({QStringLiteral("banknote"), money(*stats.totalRevenueCents) + QStringLiteral(" all-time")});
    return chips;
}

QList<StatBlock> RevenueWidgetTexts::revenueProviderBlocks(
    const QList<RevenueStats>& results, const QString& provider, const FramingSettings& settings)
{
    QList<StatBlock> blocks;
    for (const RevenueStats& stats : results) {
        // The results hold accounts of several providers together, so the provider is matched
        // before the account counts as shown.
        if (stats.provider != provider || !isShown(stats))
            continue;
        // The account's own label wins over the service name. There is no headline, so the figures
        // appear as chips only.
        blocks.append({stats.id.toString(QUuid::WithoutBraces),
            stats.label.isEmpty() ? stats.providerName : stats.label, std::nullopt, saasChips(stats, settings)});
    }
    return blocks;
}

QString RevenueWidgetTexts::trustmrrLabel(const QString& headline)
{
    if (headline.isEmpty())
        return QStringLiteral("TrustMRR");
    return QStringLiteral("TrustMRR \u00B7 ") + headline;
}

// These chips arrive already worded, so they are copied as they are and no framing settings are
// needed. The headline becomes part of the label instead of the block's own headline, which stays
// unset.
QList<StatBlock> RevenueWidgetTexts::trustmrrBlocks(const QList<SimpleIntegrationStats>& results)
{
    QList<StatBlock> blocks;
    for (const SimpleIntegrationStats& stats : results) {
        if (stats.provider != QLatin1String("trustmrr") || !isShown(stats))
            continue;
        QList<StatBlock::Chip> chips;
        chips.reserve(stats.chips.size());
        for (const SimpleIntegrationStats::Chip& chip : stats.chips)
            chips.append({chip.icon, chip.text});
        blocks.append({stats.id.toString(QUuid::WithoutBraces), trustmrrLabel(stats.headline), std::nullopt, chips});
    }
    return blocks;
}

QString RevenueWidgetTexts::aiLabel(const AIUsageStats& stats)
{
    return stats.label.isEmpty() ? stats.providerName + QStringLiteral(" spend") : stats.label;
}

// A month cost of zero is still a figure and reads "$0.00 this month"; only a missing or
// non-finite cost gives no text.
std::optional<QString> RevenueWidgetTexts::aiMonthText(std::optional<double> monthCostUSD)
{
    // "$nan this month" would be no figure at all.
    if (!monthCostUSD || !std::isfinite(*monthCostUSD))
        return std::nullopt;
    // asprintf ignores the process locale: always a point and two decimals.
    return QString::asprintf("$%.2f this month", *monthCostUSD);
}

std::optional<QString> RevenueWidgetTexts::aiTodayText(std::optional<double> todayCostUSD)
{
    // Unlike the month, a day without spend is left out: 0 gives no text, 12.5 gives "$12.50
    // today".
    if (!todayCostUSD || !std::isfinite(*todayCostUSD) || !(*todayCostUSD > 0))
        return std::nullopt;
    return QString::asprintf("$%.2f today", *todayCostUSD);
}

QList<StatBlock> RevenueWidgetTexts::aiProviderBlocks(const QList<AIUsageStats>& results, const QString& provider)
{
    QList<StatBlock> blocks;
    for (const AIUsageStats& stats : results) {
        if (stats.provider != provider || !isShown(stats))
            continue;
        QList<StatBlock::Chip> chips;
        if (const auto month = aiMonthText(stats.monthCostUSD))
            chips.append({QStringLiteral("brain"), *month});
        if (const auto today = aiTodayText(stats.todayCostUSD))
            chips.append({QStringLiteral("sun.max"), *today});
        // With neither cost usable the chip list is empty, yet a shown account still gets its
        // block, with the label alone.
        blocks.append({stats.id.toString(QUuid::WithoutBraces), aiLabel(stats), std::nullopt, chips});
    }
    return blocks;
}
