#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <optional>

// The day's photo from past years, rendered for the widget.
struct PhotoMemory {
    QString assetID;
    QImage image; // 720 x 720, filled
    QDateTime date;
    int yearsAgo = 1;
    bool sameWeek = false; // found within three days, not on the day itself
    bool isFavorite = false;
    std::optional<QString> place;

    bool operator==(const PhotoMemory&) const = default;

    // "1 year ago", "3 years ago", "This week, 4 years ago".
    QString caption() const
    {
        const QString years
            = yearsAgo == 1 ? QStringLiteral("1 year ago") : QString::number(yearsAgo) + QStringLiteral(" years ago");
        return sameWeek ? QStringLiteral("This week, ") + years : years;
    }
};
