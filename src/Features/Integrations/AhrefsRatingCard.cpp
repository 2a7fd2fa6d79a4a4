/*
 * Builds the rows of a rating card from its fields and hands them to the base card view.
 */
#include "Features/Integrations/AhrefsRatingCard.h"

AhrefsRatingCard::AhrefsRatingCard(const Fields& fields, const Palette& palette, QWidget* parent)
    : IntegrationCardView(palette, parent)
{
    setRows(rowsFor(fields));
}

QList<IntegrationCardView::Row> AhrefsRatingCard::rowsFor(const Fields& fields)
{
    // Domain and rating are fixed rows; the attribution, when wanted, comes last.
    QList<Row> result {
        {Row::Style::title, QString(), fields.domain},
        {Row::Style::figure, QStringLiteral("link"), fields.ratingText},
    };
    if (fields.showAttribution)
        result.append({Row::Style::attribution, QString(), QStringLiteral("Domain Rating by Ahrefs")});
    return result;
}
