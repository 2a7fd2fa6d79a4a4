#pragma once

#include "Models/ContributionRow.h"

#include <QList>
#include <QString>
#include <optional>

// What one account's block of the contribution-graph widget shows.
struct GitHubGraphBlock {
    QString id; // the connection's identity
    QString label; // as given; the caption upper-cases it
    QList<ContributionRow> rows;
    int columns = 0; // every heat map of the block gets this many, so rows line up
    QString caption;
    // Set when the latest fetch failed: the graph drawn is the one that
    // result still carries, so it is marked as not current.
    std::optional<QString> error;

    bool operator==(const GitHubGraphBlock& other) const;
};
