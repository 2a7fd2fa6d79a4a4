/*
 * Turns the fetched records held by AppState into the status text of one account. The provider's
 * row picks which list to search, the connection's id picks the record, and the answer is an
 * error, a summary or nothing. A record's error is tested before its figures, so the error wins
 * when both are there. failure() stands apart: it words an error from the values it is given and
 * reads no state.
 */
#include "Features/Integrations/ConnectionStatus.h"

#include "Features/Integrations/ProviderRows.h"
#include "State/AppState.h"
#include "Ui/Framing/StatFraming.h"

namespace {

// Opens the summary lines; an error line carries the record's own text without it.
const QString connected = QStringLiteral("Connected \u00B7 ");

// Returns a pointer into the list, not a copy, so the list must outlive its use. idOf lets one
// search serve records whose id field is named id or connectionId. The first match wins, and null
// means there is no record for the account.
template <typename Record, typename IdOf> const Record* find(const QList<Record>& list, const QUuid& id, IdOf idOf)
{
    for (const Record& record : list) {
        if (idOf(record) == id)
            return &record;
    }
    return nullptr;
}

// A record's failure, else the description of a fetched record.
template <typename Record, typename Describe>
std::optional<ConnectionStatus::Line> statusLineOf(const Record* stats, Describe describe)
{
    if (!stats)
        return std::nullopt;
    // Comes before the test of updated, so a failure shows whether or not the record was ever
    // filled.
    if (stats->error)
        return ConnectionStatus::Line {*stats->error, true};
    // Without this, figures that were never fetched would be shown as real ones.
    if (!stats->updated)
        return std::nullopt;
    return ConnectionStatus::Line {connected + describe(*stats)};
}

} // namespace

std::optional<ConnectionStatus::Line> ConnectionStatus::of(
    const IntegrationConnection& connection, const AppState& state, const FramingSettings& framing)
{
    // A connection of a provider no row describes is looked up among the
    // simple records, where only a failure can be found.
    const ProviderDescriptor* row = ProviderRows::find(connection.provider);
    const ProviderDescriptor::Status status = row ? row->status : ProviderDescriptor::Status::errorOnly;
    switch (status) {
    case ProviderDescriptor::Status::stripe:
        return stripeLine(connection, state, framing);
    case ProviderDescriptor::Status::github:
        return githubLine(connection, state);
    case ProviderDescriptor::Status::revenue:
        return revenueLine(connection, state, framing);
    // Both go on to the code below, since either kind must first be checked for an error.
    case ProviderDescriptor::Status::firstChips:
    case ProviderDescriptor::Status::errorOnly:
        break;
    }
    // Analytics records sit in a list of their own. This branch returns in every case, so an
    // analytics row gives an error or nothing, even with the status firstChips.
    if (row && row->family == ProviderFamily::analytics) {
        const AnalyticsStats* stats = find(state.analyticsStats(), connection.id, [](const auto& s) { return s.id; });
        if (stats && stats->error)
            return Line {*stats->error, true};
        return std::nullopt;
    }
    // Every provider of the simple list can fail; only some have a summary
    // of their figures.
    const SimpleIntegrationStats* simple = find(state.simpleStats(), connection.id, [](const auto& s) { return s.id; });
    if (simple && simple->error)
        return Line {*simple->error, true};
    // simple may still be null after this; statusLineOf turns that into nothing.
    if (status != ProviderDescriptor::Status::firstChips)
        return std::nullopt;
    return statusLineOf(simple, [](const SimpleIntegrationStats& stats) {
        QStringList texts;
        // Chips "A", "B" and "C" give "A, B"; mid takes what there is when the list is shorter.
        for (const auto& chip : stats.chips.mid(0, 2))
            texts << chip.text;
        return texts.join(QStringLiteral(", "));
    });
}

std::optional<ConnectionStatus::Line> ConnectionStatus::stripeLine(
    const IntegrationConnection& connection, const AppState& state, const FramingSettings& framing)
{
    const StripeStats* stats = find(state.stripeStats(), connection.id, [](const auto& s) { return s.connectionId; });
    // The lambda runs inside statusLineOf, before this method returns, so holding framing by
    // reference is enough.
    return statusLineOf(stats, [&framing](const StripeStats& record) {
        return StatFraming::money(record.todayRevenueCents, record.currency, framing) + QStringLiteral(" today, ")
            + StatFraming::money(record.mrrCents, record.currency, framing) + QStringLiteral(" MRR");
    });
}

std::optional<ConnectionStatus::Line> ConnectionStatus::githubLine(
    const IntegrationConnection& connection, const AppState& state)
{
    const GitHubStats* stats = find(state.githubStats(), connection.id, [](const auto& s) { return s.connectionId; });
    return statusLineOf(stats, [](const GitHubStats& record) {
        return QStringLiteral("%1 stars, %2 followers, %3 open PRs")
            .arg(record.totalStars)
            .arg(record.followers)
            .arg(record.openPRs);
    });
}

std::optional<ConnectionStatus::Line> ConnectionStatus::revenueLine(
    const IntegrationConnection& connection, const AppState& state, const FramingSettings& framing)
{
    const RevenueStats* stats = find(state.revenueStats(), connection.id, [](const auto& s) { return s.id; });
    if (!stats)
        return std::nullopt;
    if (stats->error)
        return Line {*stats->error, true};
    // Does not go through statusLineOf: each figure is optional by itself, and its presence
    // decides, not updated. A present zero still counts and reads "0 paid".
    QStringList parts;
    if (stats->mrrCents)
        parts << StatFraming::money(*stats->mrrCents, stats->currency, framing) + QStringLiteral(" MRR");
    if (stats->paidCustomers)
        parts << QString::number(*stats->paidCustomers) + QStringLiteral(" paid");
    if (stats->totalRevenueCents)
        parts << StatFraming::money(*stats->totalRevenueCents, stats->currency, framing) + QStringLiteral(" all-time");
    // With no figure at all the line is left out, as the prefix alone would say nothing.
    if (parts.isEmpty())
        return std::nullopt;
    return Line {connected + parts.join(QStringLiteral(", "))};
}

QString ConnectionStatus::failure(const QString& error, const std::optional<QDateTime>& lastWorked,
    const QDateTime& now, const FramingSettings& framing)
{
    QString when;
    // A missing time and an invalid one are treated alike.
    if (lastWorked && lastWorked->isValid()) {
        const QDate day = lastWorked->toLocalTime().date();
        const QDate today = now.toLocalTime().date();
        const QString at = QStringLiteral(" at ") + StatFraming::clockTime(*lastWorked, framing);
        // Compares local calendar days, not hours passed: a fetch that worked at 23:50 reads
        // "yesterday" at 00:10. Other days get the form "3 May", in English whatever the system's
        // language.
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
