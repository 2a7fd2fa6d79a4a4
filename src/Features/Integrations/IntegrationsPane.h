#pragma once

#include "Features/Integrations/IntegrationsPaneHooks.h"

#include <QUuid>
#include <QWidget>

class AppState;
class CustomAPIService;
class IntegrationsStore;
class PreferencesStore;
class QVBoxLayout;

// The Integrations tab: the catalogue of providers by theme, each card with
// its count of working accounts, the custom endpoints and a note on where
// keys are kept. Choosing a card replaces the catalogue with that card's
// page (a provider's accounts, one account's editor, the quote or a custom
// endpoint) under "All integrations", which leads back; the tab itself
// stores nothing.
class IntegrationsPane : public QWidget
{
    Q_OBJECT
public:
    struct Selection {
        enum class Page { catalogue, provider, connection, quote, custom, newCustom };
        Page page = Page::catalogue;
        QString provider;
        QUuid id;
    };

    IntegrationsPane(IntegrationsStore& store, const AppState& state, PreferencesStore& prefs,
        const CustomAPIService& customAPIs, IntegrationsPaneHooks hooks = {}, QWidget* parent = nullptr);

    void select(const Selection& selection);
    const Selection& selection() const { return m_selection; }
    // The page shown now (the catalogue or the selection's page).
    QWidget* page() const { return m_page; }

    // The card blurb of a custom endpoint: its host, or the address as
    // typed when it has none.
    static QString endpointBlurb(const QString& urlString);
    static QString removedText();

private:
    void rebuild();
    // Swaps pages on the next turn: the click that asks for it comes from
    // the page being replaced.
    void selectLater(const Selection& selection);
    QWidget* catalogue();
    QWidget* keyringNotice();
    QWidget* group(const QString& title, const QString& subtitle, const QList<QWidget*>& cards);
    QWidget* editor();

    IntegrationsStore& m_store;
    const AppState& m_state;
    PreferencesStore& m_prefs;
    const CustomAPIService& m_customAPIs;
    IntegrationsPaneHooks m_hooks;
    Selection m_selection;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_page = nullptr;
};
