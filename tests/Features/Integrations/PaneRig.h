/*
 * Assembles an IntegrationsStore over fake secrets and hands out connection editors bound to it,
 * with settle to let background keyring work and queued events finish before a test looks at the
 * result.
 */
#pragma once

#include "Features/Integrations/ConnectionEditor.h"
#include "Features/Integrations/IntegrationConnectionsSource.h"
#include "Features/Integrations/IntegrationsStore.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "support/FakeSecretStore.h"

#include <QCoreApplication>
#include <memory>

// The integrations tab's collaborators over an in-memory keyring and
// defaults: what the pane and its editors are built with.
struct PaneRig {
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center, QLocale(QLocale::English, QLocale::UnitedStates)};
    AppState state {QDateTime(QDate(2026, 3, 4), QTime(10, 30))};
    FakeSecretStore secrets;
    IntegrationConnectionsSource published;
    // Comes last because it is built from members above, which are initialized before it and
    // destroyed after it.
    IntegrationsStore store {IntegrationsStore::Services {defaults, center, secrets, published, nullptr}};

    // This body runs before any member is destroyed, so keyring work ends while secrets still
    // exists.
    ~PaneRig() { store.waitForKeyring(); }

    std::unique_ptr<ConnectionEditor> editor(const QString& provider, IntegrationsPaneHooks hooks = {})
    {
        const IntegrationConnection connection = store.addConnection(provider, std::nullopt, std::nullopt);
        return std::make_unique<ConnectionEditor>(store, state, prefs, connection, std::move(hooks), [] {});
    }
    void settle()
    {
        store.waitForKeyring();
        QCoreApplication::processEvents();
        // The second pass handles events that handlers in the first may have queued.
        QCoreApplication::processEvents();
    }
};
