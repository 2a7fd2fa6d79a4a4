#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/QuoteInfo.h"

#include <QDateTime>
#include <functional>
#include <optional>

class Defaults;

// The quote of the day, one per six-hour window of the local day. A window's
// quote comes from ZenQuotes, else Quotable, and is kept in the defaults
// ("zelt.quote.cache"), so a restart within the window asks nothing. When
// both services fail the last kept quote stands, else one of a built-in
// list picked by the window.
//
// Main-thread object: fetches and their answers run there, one after the
// other, so the kept quote needs no lock; of two fetches of one window the
// later answer is kept.
class QuoteService
{
public:
    using Done = std::function<void(const std::optional<QuoteInfo>&)>;
    static inline const QString cacheKey = QStringLiteral("zelt.quote.cache");
    static constexpr int builtInCount = 14;

    QuoteService(ProviderEnvironment environment, Defaults& defaults);

    // Always answers with a quote.
    void fetch(Done done);

    // The start of the six-hour window holding the moment, counted in
    // elapsed hours from the local day's start.
    static QDateTime windowStart(const QDateTime& moment);
    static QuoteInfo builtIn(const QDateTime& window);

private:
    struct Stored {
        QDateTime window;
        QuoteInfo quote;
    };

    void keep(const QDateTime& window, const QuoteInfo& quote);
    void fetchZenQuotes(std::function<void(const std::optional<QuoteInfo>&)> done) const;
    void fetchQuotable(std::function<void(const std::optional<QuoteInfo>&)> done) const;

    ProviderEnvironment m_environment;
    Defaults& m_defaults;
    std::optional<Stored> m_stored;
};
