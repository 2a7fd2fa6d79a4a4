#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class IntegrationsStore;

// What the integrations tab lists: the themed groups of the catalogue, each
// provider's card drawn from its row, and the quote of the day's own card.
class IntegrationsCatalogue
{
public:
    IntegrationsCatalogue() = delete;

    struct Group {
        QString title;
        QString subtitle;
        QStringList ids;
        bool developer = false; // also lists the custom endpoints
    };

    // What one catalogue card shows.
    struct Card {
        QString id;
        QString icon;
        QString name;
        QString blurb;
        QString status; // empty: no badge
        bool noKey = false;
    };

    static const QList<Group>& groups();
    // The provider row's title, else the id capitalised.
    static QString providerTitle(const QString& id);
    // The card of a catalogue id with its count of ready accounts.
    static std::optional<Card> card(const QString& id, const IntegrationsStore& store);
};
