#pragma once

#include "Features/Integrations/IntegrationCardView.h"
#include "Features/Integrations/ServiceWidgetTexts.h"

#include <optional>

// The general summary card of a connected web service: a title, an optional
// subtitle and every icon-and-text line it is given.
class IntegrationSummaryCard : public IntegrationCardView
{
    Q_OBJECT
public:
    struct Fields {
        using Card = IntegrationSummaryCard; // the card these fields make
        QString title;
        std::optional<QString> subtitle;
        QList<ServiceWidgetTexts::Chip> lines;
        bool operator==(const Fields&) const = default;
    };

    IntegrationSummaryCard(const Fields& fields, const Palette& palette, QWidget* parent = nullptr);

    static QList<Row> rowsFor(const Fields& fields);
};
