#include "Models/DesktopCategory.h"

QString rawValue(DesktopCategory category)
{
    switch (category) {
    case DesktopCategory::screenshots:
        return QStringLiteral("screenshots");
    case DesktopCategory::images:
        return QStringLiteral("images");
    case DesktopCategory::documents:
        return QStringLiteral("documents");
    case DesktopCategory::archives:
        return QStringLiteral("archives");
    case DesktopCategory::media:
        return QStringLiteral("media");
    case DesktopCategory::folders:
        return QStringLiteral("folders");
    case DesktopCategory::other:
        return QStringLiteral("other");
    }
    return QStringLiteral("other");
}

template <> const std::vector<DesktopCategory>& allCasesOf<DesktopCategory>()
{
    static const std::vector<DesktopCategory> cases {DesktopCategory::screenshots, DesktopCategory::images,
        DesktopCategory::documents, DesktopCategory::archives, DesktopCategory::media, DesktopCategory::folders,
        DesktopCategory::other};
    return cases;
}

template <> std::optional<DesktopCategory> fromRawValue<DesktopCategory>(const QString& text)
{
    return RawValues::match(allCasesOf<DesktopCategory>(), text);
}
