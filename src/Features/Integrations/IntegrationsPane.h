#pragma once

#include <QUuid>
#include <QWidget>
#include <optional>

class AppState;
class CustomAPIService;
class IntegrationsStore;
class PreferencesStore;
class QVBoxLayout;

// The Integrations tab: the catalogue of providers by theme, each card with
// its count of working accounts, the custom endpoints and a note on where
// keys are kept. Choosing a card replaces the catalogue with that card's
// page (a provider's accounts, one account's editor, the quote or a custom
// endpoint), with a back control on top; the tab itself stores nothing.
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
        const CustomAPIService& customAPIs, QWidget* parent = nullptr);

    void select(const Selection& selection);
    const Selection& selection() const { return m_selection; }

private:
    void rebuild();
    QWidget* catalogue();
    QWidget* providerPage(const QString& provider);
    QWidget* cardButton(const QString& icon, const QString& name, const QString& blurb, const QString& status,
        bool noKey, std::function<void()> action);

    IntegrationsStore& m_store;
    const AppState& m_state;
    PreferencesStore& m_prefs;
    const CustomAPIService& m_customAPIs;
    Selection m_selection;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_page = nullptr;
};
