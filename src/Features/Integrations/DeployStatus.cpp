/*
 * Maps a deployment state to an icon name and a label through a run of exact matches, where the
 * first hit returns and several spellings can share one chip. A state outside the known groups
 * keeps its own text as the label.
 */
#include "Features/Integrations/DeployStatus.h"

#include "Features/Integrations/ProviderRoutines.h"

SimpleIntegrationStats::Chip DeployStatus::chip(const QString& state)
{
    const auto is = [&state](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (state == QLatin1String(name))
                return true;
        }
        return false;
    };
    if (is({"READY"}))
        return {QStringLiteral("checkmark.circle"), QStringLiteral("Deployed")};
    if (is({"ERROR", "FAILED"}))
        return {QStringLiteral("xmark.circle"), QStringLiteral("Build failed")};
    if (is({"CANCELED", "CANCELLED"}))
        return {QStringLiteral("slash.circle"), QStringLiteral("Canceled")};
    if (is({"BUILDING", "PROCESSING"}))
        return {QStringLiteral("clock"), QStringLiteral("Building\u2026")};
    if (is({"QUEUED", "NEW", "INITIALIZING", "ENQUEUED"}))
        return {QStringLiteral("clock"), QStringLiteral("Queued")};
    // Has to come before the fallback, which would otherwise build a label from an empty text.
    if (state.isEmpty())
        return {QStringLiteral("circle"), QStringLiteral("Unknown")};
    return {QStringLiteral("circle"), ProviderRoutines::capitalized(state)};
}
