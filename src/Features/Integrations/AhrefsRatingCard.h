#pragma once

#include "Features/Integrations/IntegrationCardView.h"

// A domain's rating card, with the rating service's attribution line unless
// the connection turned it off.
class AhrefsRatingCard : public IntegrationCardView
{
    Q_OBJECT
public:
    struct Fields {
        using Card = AhrefsRatingCard; // the card these fields make
        QString domain;
        QString ratingText;
        bool showAttribution = true;
        bool operator==(const Fields&) const = default;
    };

    AhrefsRatingCard(const Fields& fields, const Palette& palette, QWidget* parent = nullptr);

    static QList<Row> rowsFor(const Fields& fields);
};
