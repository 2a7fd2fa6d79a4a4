#pragma once

#include "Models/AIUsageStats.h"
#include "Models/RevenueStats.h"
#include "Models/SimpleIntegrationStats.h"
#include "Models/StripeStats.h"
#include "Ui/Framing/FramingSettings.h"
#include "Ui/StatBlock.h"

#include <QList>
#include <optional>

class PreferencesStore;

// What the revenue and spend widgets show, as plain data: which results get
// a block, and the caption, headline and chips of each. Pure functions, so
// every text rule can be checked without drawing.
namespace RevenueWidgetTexts {

// A result the widgets draw: its latest fetch succeeded.
template <typename Result> bool isShown(const Result& result)
{
    return !result.error.has_value() && result.updated.has_value();
}

// Stripe: the label, or "Revenue"; today's takings as the headline; five
// chips with the three counts in plain digits.
StatBlock stripeBlock(const StripeStats& stats, const FramingSettings& settings);
QList<StatBlock> stripeBlocks(const QList<StripeStats>& results, const FramingSettings& settings);

// Subscription-revenue services: the label, or the service's name, over the
// figures the service reported.
QList<StatBlock::Chip> saasChips(const RevenueStats& stats, const FramingSettings& settings);
QList<StatBlock> revenueProviderBlocks(
    const QList<RevenueStats>& results, const QString& provider, const FramingSettings& settings);

// TrustMRR: "TrustMRR", or "TrustMRR · " and the headline, over the
// provider's own chips.
QString trustmrrLabel(const QString& headline);
QList<StatBlock> trustmrrBlocks(const QList<SimpleIntegrationStats>& results);

// AI spend: the label, or the service's name and " spend"; the month's cost
// when known, today's when above zero. A cost that is not a finite number
// is treated as unknown.
QString aiLabel(const AIUsageStats& stats);
std::optional<QString> aiMonthText(std::optional<double> monthCostUSD);
std::optional<QString> aiTodayText(std::optional<double> todayCostUSD);
QList<StatBlock> aiProviderBlocks(const QList<AIUsageStats>& results, const QString& provider);

} // namespace RevenueWidgetTexts
