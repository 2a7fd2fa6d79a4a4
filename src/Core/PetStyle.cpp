/*
 * Converts pet styles to texts and back, both directions resting on the switch in rawValue.
 */
#include "Core/PetStyle.h"

QString rawValue(PetStyle style)
{
    switch (style) {
    case PetStyle::natural:
        return QStringLiteral("natural");
    case PetStyle::silhouette:
        return QStringLiteral("silhouette");
    case PetStyle::porcelain:
        return QStringLiteral("porcelain");
    case PetStyle::line:
        return QStringLiteral("line");
    }
    return QString();
}

template <> std::optional<PetStyle> fromRawValue<PetStyle>(const QString& text)
{
    // A text is compared with up to four raw values, so "line" is the last to match.
    return RawValues::match(allCasesOf<PetStyle>(), text);
}

template <> const std::vector<PetStyle>& allCasesOf<PetStyle>()
{
    // Keep in step with the enum; fromRawValue sees only what is listed.
    static const std::vector<PetStyle> cases = {
        PetStyle::natural,
        PetStyle::silhouette,
        PetStyle::porcelain,
        PetStyle::line,
    };
    return cases;
}
