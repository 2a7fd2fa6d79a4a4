#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Net/IntegrationServices.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>
#include <variant>

// Everything the app knows of one integration provider, in one row: the
// store, the connection editor, the catalogue, the cards, the status lines
// and the fetch fan-out all read it, so a provider is its service file, its
// row in ProviderRows and its fixture test.
struct ProviderDescriptor {
    struct Field {
        enum class Role : std::uint8_t { key, extra };
        Role role = Role::extra;
        QString label;
        QString placeholder;
        // Kept in the keyring under the connection's account, never in the
        // connections file.
        bool secret = false;
        // The connection is ready and fetched without it.
        bool optional = false;
    };

    struct Link {
        QString label;
        QUrl url;
    };

    // How a fresh record of the simple family is drawn as a card.
    enum class Card : std::uint8_t {
        none,
        summary, // title, headline, chips
        summaryUntitled, // the same, without a headline that only repeats the title
        crypto,
        rating
    };

    // What the connection editor says under a connection while it works.
    enum class Status : std::uint8_t {
        stripe, // today's takings and MRR
        github, // stars, followers, open PRs
        revenue, // MRR, paid customers, all-time revenue, whichever are known
        firstChips, // the first two chips of a simple record
        errorOnly // only a failure is said
    };

    template <typename Record>
    using Fetch = std::function<void(const ProviderRequest&, IntegrationServices::Reply<Record>)>;
    // One alternative per family, in the order of ProviderFamily.
    using Fetcher = std::variant<Fetch<StripeStats>, Fetch<GitHubStats>, Fetch<RevenueStats>, Fetch<AnalyticsStats>,
        Fetch<SimpleIntegrationStats>>;

    // The catalogue group that lists the provider; `unlisted` ones are only
    // reached from their widget or an older connection.
    enum class Group : std::uint8_t { unlisted, revenue, seo, developer, audience, markets };

    QString id {}; // the connections' provider, and the raw value of its widget kind where it has one
    Group group = Group::unlisted; // listed in row order within its group
    QString title {};
    QString icon {};
    QString blurb {}; // on the catalogue card
    QString subtitle {}; // under the editor's title; empty: the generic line
    QList<Field> fields {};
    QString endpoint {}; // its key in ServiceEndpoints
    ProviderFamily family = ProviderFamily::simple;
    // Builds the fetch once for the whole run: some services keep a cache
    // between passes.
    Fetcher (*fetcher)(const ProviderEnvironment& environment) = nullptr;
    QStringList cardKinds {}; // raw values of the widget kinds that show its records
    Card card = Card::none;
    Status status = Status::errorOnly;
    QUrl keyHelp {}; // where the key is made; empty: no link
    std::optional<Link> extraHelp {};
    bool attributionToggle = false; // the card may credit the provider
    bool itemCount = false; // the editor asks how many items to show
    // The widget kind that says "connect this" while no connection of the
    // provider is ready; empty: none does.
    QString hintKind {};

    const Field* keyField() const;
    const Field* extraField() const;
    bool keyless() const { return keyField() == nullptr; }
    // Ready only with a non-blank extra.
    bool needsExtra() const;
    ProviderRoute route() const;

    // A fetch bound to one instance of `Service` for the whole run; `call`
    // maps the request onto the service's own fetch.
    template <typename Service, typename Record, typename Call>
    static Fetcher serve(const ProviderEnvironment& environment, Call call)
    {
        auto service = std::make_shared<Service>(environment);
        return Fetch<Record>([service, call](const ProviderRequest& request, IntegrationServices::Reply<Record> reply) {
            call(*service, request, std::move(reply));
        });
    }
};
