#pragma once

#include <cstdint>

// Which record list a provider's results land in. Each family has a record
// type of its own; a new provider of an existing family adds no method
// anywhere, only its row.
enum class ProviderFamily : std::uint8_t { stripe, github, revenue, analytics, simple };

// What the fetch fan-out needs to know of a provider: where its records go
// and which of a connection's inputs its request cannot do without. A
// connection that lacks one is skipped for the pass, not fetched to fail.
struct ProviderRoute {
    // How the keyring secret enters the request.
    enum class Key : std::uint8_t {
        none, // keyless: the secret is never read
        required, // skipped without a configured, non-empty secret
        asStored // passed as stored when the configured flag is set, an empty one included
    };

    ProviderFamily family = ProviderFamily::simple;
    Key key = Key::none;
    bool needsExtra = false; // skipped while the extra field is blank
};
