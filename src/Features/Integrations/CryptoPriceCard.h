#pragma once

#include "Features/Integrations/IntegrationCardView.h"

#include <optional>

// A coin's price card: the coin, its price and, when known, the change
// over the last day.
class CryptoPriceCard : public IntegrationCardView
{
    Q_OBJECT
public:
    struct Fields {
        using Card = CryptoPriceCard; // the card these fields make
        QString coinName;
        QString priceText;
        std::optional<QString> changeText;
        bool operator==(const Fields&) const = default;
    };

    CryptoPriceCard(const Fields& fields, const Palette& palette, QWidget* parent = nullptr);

    static QList<Row> rowsFor(const Fields& fields);
};
