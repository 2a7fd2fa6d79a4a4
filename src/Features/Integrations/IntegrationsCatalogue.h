#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class IntegrationsStore;

// What the integrations tab lists: the themed groups of the catalogue and
// the row of every provider that is described by data (Stripe, GitHub and
// the quote of the day have cards of their own).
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

    struct ExtraField {
        QString label;
        QString placeholder;
    };

    struct ProviderMeta {
        QString id;
        QString name;
        QString icon;
        QString blurb;
        QString subtitle;
        QString placeholder; // of the key field; empty for keyless providers
        std::optional<ExtraField> extraField;
        bool extraOptional = false;
        bool keyless = false;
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
    static const QList<ProviderMeta>& providers();
    static std::optional<ProviderMeta> providerMeta(const QString& id);
    // "Stripe", "GitHub", the row's name, else the id capitalised.
    static QString providerTitle(const QString& id);
    // The card of a catalogue id with its count of ready accounts.
    static std::optional<Card> card(const QString& id, const IntegrationsStore& store);
};
