#pragma once

#include "Models/ContributionGraph.h"
#include "Models/ContributionLayout.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

// One GitHub profile's figures and, when asked for, its contribution graph.
struct GitHubStats {
    QUuid connectionId;
    QString label;
    QString username;
    qint64 followers = 0;
    qint64 publicRepos = 0;
    qint64 totalStars = 0;
    qint64 openPRs = 0;
    std::optional<ContributionGraph> contributions;
    ContributionLayout contributionLayout = ContributionLayout::y1;
    bool showStats = true; // show the number row
    std::optional<QDateTime> updated;
    std::optional<QString> error;
};
