/*
 * Holds the fixed list of named colours, each with its hex string, and hands it out by reference.
 */
#include "Ui/BackgroundPresets.h"

const QList<BackgroundPresets::Preset>& BackgroundPresets::all()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // reference; the list order is the order offered.
    static const QList<Preset> presets = {
        {QStringLiteral("Midnight"), QStringLiteral("#0D0F1F")},
        {QStringLiteral("Obsidian"), QStringLiteral("#060810")},
        {QStringLiteral("Deep Ocean"), QStringLiteral("#0A1628")},
        {QStringLiteral("Forest"), QStringLiteral("#0A1A14")},
        {QStringLiteral("Plum"), QStringLiteral("#1A0F24")},
        {QStringLiteral("Wine"), QStringLiteral("#1A0A12")},
        {QStringLiteral("Slate"), QStringLiteral("#141820")},
        {QStringLiteral("Warm Charcoal"), QStringLiteral("#181612")},
        {QStringLiteral("Indigo Night"), QStringLiteral("#12102A")},
        {QStringLiteral("Teal Dusk"), QStringLiteral("#0A1E22")},
    };
    return presets;
}
