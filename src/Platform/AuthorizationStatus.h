#pragma once

// What a permission source answers about the app's access. The numbering is
// the one the permission rows and their users compare against, so it is kept
// stable.
enum class AuthorizationStatus {
    notDetermined = 0, // nothing decided yet: asking may still help
    restricted = 1, // this system cannot grant it (no service, policy)
    denied = 2, // refused; only the settings page can change it
    granted = 3, // full access
    limited = 4, // partial access (write only, only while in use); not enough
};
