#include "Features/Integrations/ConnectionStatus.h"

#include "State/AppState.h"
#include "Ui/Framing/StatFraming.h"

namespace {

const QString connected = QStringLiteral("Connected \u00B7 ");

template <typename Record, typename IdOf> const Record* find(const QList<Record>& list, const QUuid& id, IdOf idOf)
{
    for (const Record& record : list) {
        if (idOf(record) == id)
            return &record;
    }
    return nullptr;
}

} // namespace

std::optional<ConnectionStatus::Line> ConnectionStatus::of(
    const IntegrationConnection& connection, const AppState& state, const FramingSettings& framing)
{
    const QString& provider = connection.provider;
    if (provider == QLatin1String("stripe")) {
        const StripeStats* stats
            = find(state.stripeStats(), connection.id, [](const auto& s) { return s.connectionId; });
        if (!stats)
            return std::nullopt;
        if (stats->error)
            return Line {*stats->error, true};
        if (!stats->updated)
            return std::nullopt;
        return Line {connected + StatFraming::money(stats->todayRevenueCents, stats->currency, framing)
            + QStringLiteral(" today, ") + StatFraming::money(stats->mrrCents, stats->currency, framing)
            + QStringLiteral(" MRR")};
    }
    if (provider == QLatin1String("github")) {
        const GitHubStats* stats
            = find(state.githubStats(), connection.id, [](const auto& s) { return s.connectionId; });
        if (!stats)
            return std::nullopt;
        if (stats->error)
            return Line {*stats->error, true};
        if (!stats->updated)
            return std::nullopt;
        return Line {connected
            + QStringLiteral("%1 stars, %2 followers, %3 open PRs")
                  .arg(stats->totalStars)
                  .arg(stats->followers)
                  .arg(stats->openPRs)};
    }
    if (provider == QLatin1String("chartmogul") || provider == QLatin1String("lemonsqueezy")
        || provider == QLatin1String("dodo")) {
        const RevenueStats* stats = find(state.revenueStats(), connection.id, [](const auto& s) { return s.id; });
        if (!stats)
            return std::nullopt;
        if (stats->error)
            return Line {*stats->error, true};
        QStringList parts;
        if (stats->mrrCents)
            parts << StatFraming::money(*stats->mrrCents, stats->currency, framing) + QStringLiteral(" MRR");
        if (stats->paidCustomers)
            parts << QString::number(*stats->paidCustomers) + QStringLiteral(" paid");
        if (stats->totalRevenueCents)
            parts << StatFraming::money(*stats->totalRevenueCents, stats->currency, framing)
                    + QStringLiteral(" all-time");
        if (parts.isEmpty())
            return std::nullopt;
        return Line {connected + parts.join(QStringLiteral(", "))};
    }
    static const QStringList simple {"trustmrr", "ahrefs", "coingecko", "hackernews", "reddit"};
    if (simple.contains(provider)) {
        const SimpleIntegrationStats* stats
            = find(state.simpleStats(), connection.id, [](const auto& s) { return s.id; });
        if (!stats)
            return std::nullopt;
        if (stats->error)
            return Line {*stats->error, true};
        if (!stats->updated)
            return std::nullopt;
        QStringList texts;
        for (const auto& chip : stats->chips.mid(0, 2))
            texts << chip.text;
        return Line {connected + texts.join(QStringLiteral(", "))};
    }
    return std::nullopt;
}
