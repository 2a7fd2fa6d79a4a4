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
    if (provider == QLatin1String("plausible")) {
        const AnalyticsStats* stats = find(state.analyticsStats(), connection.id, [](const auto& s) { return s.id; });
        if (stats && stats->error)
            return Line {*stats->error, true};
        return std::nullopt;
    }
    // Every provider of the simple list can fail; only these five have a
    // summary of their figures.
    static const QStringList summarised {"trustmrr", "ahrefs", "coingecko", "hackernews", "reddit"};
    const SimpleIntegrationStats* simple = find(state.simpleStats(), connection.id, [](const auto& s) { return s.id; });
    if (simple && simple->error)
        return Line {*simple->error, true};
    if (summarised.contains(provider)) {
        const SimpleIntegrationStats* stats = simple;
        if (!stats || !stats->updated)
            return std::nullopt;
        QStringList texts;
        for (const auto& chip : stats->chips.mid(0, 2))
            texts << chip.text;
        return Line {connected + texts.join(QStringLiteral(", "))};
    }
    return std::nullopt;
}

QString ConnectionStatus::failure(const QString& error, const std::optional<QDateTime>& lastWorked,
    const QDateTime& now, const FramingSettings& framing)
{
    QString when;
    if (lastWorked && lastWorked->isValid()) {
        const QDate day = lastWorked->toLocalTime().date();
        const QDate today = now.toLocalTime().date();
        const QString at = QStringLiteral(" at ") + StatFraming::clockTime(*lastWorked, framing);
        if (day == today)
            when = QStringLiteral("Last worked today") + at + QStringLiteral(".");
        else if (day == today.addDays(-1))
            when = QStringLiteral("Last worked yesterday") + at + QStringLiteral(".");
        else
            when = QStringLiteral("Last worked on ") + QLocale(QLocale::English).toString(day, QStringLiteral("d MMM"))
                + at + QStringLiteral(".");
    } else {
        when = QStringLiteral("It has not worked since Kivo started.");
    }
    return error + QStringLiteral("\nNot on your wallpaper until it works again. ") + when;
}
