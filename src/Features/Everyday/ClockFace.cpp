/*
 * Converts clock faces to and from the text they are stored as, and gives their captions. The list
 * of cases is what fromRawValue searches, and fromStored builds on that search and turns a failed
 * match into classic.
 */
#include "Features/Everyday/ClockFace.h"

QString rawValue(ClockFace face)
{
    switch (face) {
    case ClockFace::classic:
        return QStringLiteral("classic");
    case ClockFace::bold:
        return QStringLiteral("bold");
    case ClockFace::serif:
        return QStringLiteral("serif");
    case ClockFace::mono:
        return QStringLiteral("mono");
    case ClockFace::analog:
        return QStringLiteral("analog");
    }
    // Reached for a value that is none of the enumerators. The switch has no default, so a
    // compiler can warn when a new face is missing here.
    return QString();
}

// A new face has to be listed here too, or its stored text finds no match.
template <> const std::vector<ClockFace>& allCasesOf<ClockFace>()
{
    static const std::vector<ClockFace> cases {
        ClockFace::classic, ClockFace::bold, ClockFace::serif, ClockFace::mono, ClockFace::analog};
    return cases;
}

template <> std::optional<ClockFace> fromRawValue<ClockFace>(const QString& text)
{
    return RawValues::match(allCasesOf<ClockFace>(), text);
}

ClockFace ClockFaces::fromStored(const QString& stored)
{
    return fromRawValue<ClockFace>(stored).value_or(ClockFace::classic);
}

QString ClockFaces::title(ClockFace face)
{
    switch (face) {
    case ClockFace::classic:
        return QStringLiteral("Classic");
    case ClockFace::bold:
        return QStringLiteral("Bold");
    case ClockFace::serif:
        return QStringLiteral("Serif");
    case ClockFace::mono:
        return QStringLiteral("Mono");
    case ClockFace::analog:
        return QStringLiteral("Analog");
    }
    return QString();
}
