#pragma once

#include <QList>
#include <QString>
#include <optional>

// What one block of a stat list shows: a caption, an optional headline and a
// grid of chips. Plain data, so a view can tell whether a new model reading
// changes anything before it redraws.
struct StatBlock {
    struct Chip {
        QString icon; // a system symbol name
        QString text;
        bool operator==(const Chip&) const = default;
    };

    QString id; // the result's identity
    QString label; // as given; the caption upper-cases it
    std::optional<QString> headline;
    QList<Chip> chips;

    bool operator==(const StatBlock&) const = default;
};
