/*
 * Shows the tab as one page at a time: the selection decides between the catalogue of cards and an
 * editor page, and rebuild() puts the new page into the layout slot of the old one. Clicks inside
 * a page go through selectLater(), so a page is not replaced while its own signal is still
 * running. Store signals rebuild only the catalogue and the account lists, which leaves an open
 * editor and its half-typed text alone. Pages read the store when they are built, so between them
 * only the selection is carried over.
 */
#include "Features/Integrations/IntegrationsPane.h"

#include "Features/Integrations/ConnectionEditor.h"
#include "Features/Integrations/CustomAPIEditor.h"
#include "Features/Integrations/IntegrationCard.h"
#include "Features/Integrations/IntegrationsCatalogue.h"
#include "Features/Integrations/IntegrationsLook.h"
#include "Features/Integrations/IntegrationsStore.h"
#include "Features/Integrations/LinkButton.h"
#include "Features/Integrations/ProviderConnectionsList.h"
#include "Features/Integrations/ProviderRows.h"
#include "Features/Integrations/QuoteEditor.h"
#include "State/AppState.h"
#include "Surface/Settings/PaneHeader.h"
#include "Surface/Settings/SettingsCard.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SymbolView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A subtitle in the provider's row wins. Without one, "stripe" has its own text and any other id
// falls through to the last line, which speaks of stars and pull requests, so a new provider needs
// a subtitle in its row.
QString providerSubtitle(const QString& provider)
{
    if (const ProviderDescriptor* row = ProviderRows::find(provider); row && !row->subtitle.isEmpty())
        return row->subtitle;
    if (provider == QLatin1String("stripe"))
        return QStringLiteral("Revenue on your wallpaper. Use a restricted, read-only key.");
    return QStringLiteral("Stars, followers and open PRs. A token is optional; it raises rate limits.");
}

} // namespace

// The store, state, preferences and service are kept as references and handed on to the editors,
// so they must outlive the pane.
IntegrationsPane::IntegrationsPane(IntegrationsStore& store, const AppState& state, PreferencesStore& prefs,
    const CustomAPIService& customAPIs, IntegrationsPaneHooks hooks, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_state(state)
    , m_prefs(prefs)
    , m_customAPIs(customAPIs)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("integrationsPane"));
    // The settings window's detail area scrolls the pane.
    m_layout = IntegrationsLook::column(this, 0);
    // Short pages keep their height at the top of a tall window.
    m_layout->addStretch(1);
    // Counts and names follow the store; the editors keep their own copies.
    const auto refreshLists = [this] {
        // The rebuild waits a turn because the signal may come from a store call made inside the
        // shown page. Adding an account, for example, emits connectionsChanged while the account
        // list is still running its callback.
        if (m_selection.page == Selection::Page::catalogue || m_selection.page == Selection::Page::provider)
            QTimer::singleShot(0, this, &IntegrationsPane::rebuild);
    };
    connect(&m_store, &IntegrationsStore::connectionsChanged, this, refreshLists);
    connect(&m_store, &IntegrationsStore::customAPIsChanged, this, refreshLists);
    connect(&m_store, &IntegrationsStore::quoteEnabledChanged, this, refreshLists);
    // The first page is built here, so page() is not null once the pane exists.
    rebuild();
}

QString IntegrationsPane::endpointBlurb(const QString& urlString)
{
    // An address typed without a scheme parses as a bare path with no host, so it is shown whole
    // rather than as an empty blurb.
    const QUrl url(urlString);
    return url.isValid() && !url.host().isEmpty() ? url.host() : urlString;
}

// One text serves both a missing account and a missing custom endpoint.
QString IntegrationsPane::removedText()
{
    return QStringLiteral("This account was removed.");
}

// Swaps the page at once, so code running inside the current page uses selectLater() instead.
void IntegrationsPane::select(const Selection& selection)
{
    m_selection = selection;
    rebuild();
}

void IntegrationsPane::selectLater(const Selection& selection)
{
    // The selection is copied into the call, since the caller's object may be gone by the next
    // turn. With the pane as context, the call is dropped if the pane is destroyed first.
    QTimer::singleShot(0, this, [this, selection] { select(selection); });
}

void IntegrationsPane::rebuild()
{
    // Null on the first run, from the constructor.
    if (m_page) {
        m_layout->removeWidget(m_page);
        // Until deleteLater() takes effect the old page is still a child of the pane. Outside the
        // layout it would keep its place and be painted together with the new page, so it is
        // hidden first.
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = m_selection.page == Selection::Page::catalogue ? catalogue() : editor();
    // Index 0 keeps the page above the stretch added in the constructor. The layout also makes the
    // pane the parent of the page, which was created without one.
    m_layout->insertWidget(0, m_page);
}

// Built afresh from the store on each call, so the status texts are as current as the last
// rebuild.
QWidget* IntegrationsPane::catalogue()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("integrationsCatalogue"));
    QVBoxLayout* layout = IntegrationsLook::column(page, 16);
    layout->addWidget(new PaneHeader(SettingsPaneRegistry::paneTitle(SettingsTab::integrations),
        SettingsPaneRegistry::paneSubtitle(SettingsTab::integrations)));
    layout->addWidget(keyringNotice());
    if (const QString unread = m_store.customReadError(); !unread.isEmpty()) {
        // The endpoints are not gone, only unreadable for now: said, so
        // nobody adds them again or takes them for lost.
        auto* line = new SettingsText(QString(), 11);
        line->setObjectName(QStringLiteral("customReadError"));
        line->setFixedColor(IntegrationsLook::red());
        line->setWrapping(true);
        line->setErrorText(QStringLiteral("Your custom APIs could not be read from the keyring: %1. They are kept "
                                          "there and show again once it is unlocked and you save one, or at the next "
                                          "start.")
                               .arg(unread));
        layout->addWidget(line);
    }
    // The target is captured by value because a card is clicked long after the loop that made it
    // has ended.
    const auto card = [this](IntegrationCard::Look look, const Selection& target) {
        auto* view = new IntegrationCard(std::move(look));
        connect(view, &IntegrationCard::clicked, this, [this, target] { selectLater(target); });
        return view;
    };
    for (const IntegrationsCatalogue::Group& entry : IntegrationsCatalogue::groups()) {
        QList<QWidget*> cards;
        for (const QString& id : entry.ids) {
            // An id the catalogue has no card for is skipped, and the later cards move up to fill
            // the grid.
            const auto found = IntegrationsCatalogue::card(id, m_store);
            if (!found)
                continue;
            // The quote has no accounts, so its card opens an editor directly. Other ids open the
            // provider's list of accounts.
            const Selection target = id == QLatin1String("quote") ? Selection {Selection::Page::quote, {}, {}}
                                                                  : Selection {Selection::Page::provider, id, {}};
            cards.append(card({found->icon, found->name, found->blurb, found->status, false, found->noKey}, target));
        }
        // Stored endpoints come first, each opening its own editor by id, and the card that adds
        // one stays last.
        if (entry.developer) {
            for (const CustomAPIConfig& config : m_store.customAPIs()) {
                cards.append(card({QStringLiteral("puzzlepiece.extension"),
                                      config.name.isEmpty() ? QStringLiteral("Custom API") : config.name,
                                      endpointBlurb(config.urlString), QStringLiteral("Connected"), false, false},
                    Selection {Selection::Page::custom, {}, config.id}));
            }
            cards.append(card({QStringLiteral("plus.circle"), QStringLiteral("Add custom API"),
                                  QStringLiteral("Any endpoint + JSON path"), QString(), true, false},
                Selection {Selection::Page::newCustom, {}, {}}));
        }
        layout->addWidget(group(entry.title, entry.subtitle, cards));
    }
    return page;
}

QWidget* IntegrationsPane::keyringNotice()
{
    auto* notice = new SettingsCard(12, 0.04, 0);
    notice->setObjectName(QStringLiteral("keyringNotice"));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto* lock = new SymbolView(QStringLiteral("lock.keyhole"), 16);
    lock->setFixedColor(QColor(88, 86, 214));
    lock->setContentsMargins(0, 1, 0, 0);
    row->addWidget(lock, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(new SettingsText(QStringLiteral("API keys live in your desktop keyring"), 13, QFont::Medium));
    auto* detail = new SettingsText(QStringLiteral("Your desktop may ask for your login password when you save a key "
                                                   "or when Kivo reads one. Kivo only accesses its own keyring "
                                                   "entries, never passwords or secrets from other apps."),
        11, QFont::Light, SettingsStyle::Tone::secondary);
    detail->setWrapping(true);
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    notice->contentLayout()->addLayout(row);
    return notice;
}

// The title is also part of the object name, so changing a title changes the name the section is
// found by.
QWidget* IntegrationsPane::group(const QString& title, const QString& subtitle, const QList<QWidget*>& cards)
{
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("group.") + title);
    QVBoxLayout* layout = IntegrationsLook::column(section, 10);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(2);
    heading->addWidget(new SettingsText(title, 13, QFont::DemiBold));
    heading->addWidget(new SettingsText(subtitle, 11, QFont::Light, SettingsStyle::Tone::secondary));
    layout->addLayout(heading);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    // Equal stretch gives both columns the same share of the width, so a lone card does not spread
    // over the whole row.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Fills two columns row by row: cards 0 and 1 go to row 0, card 2 to row 1 on the left. An odd
    // count leaves the last right cell empty.
    for (int index = 0; index < cards.size(); ++index)
        grid->addWidget(cards.at(index), index / 2, index % 2);
    layout->addLayout(grid);
    return section;
}

// Builds every page other than the catalogue: the link back on top, then the widget for the
// selection.
QWidget* IntegrationsPane::editor()
{
    auto* page = new QWidget;
    QVBoxLayout* layout = IntegrationsLook::column(page, 16);
    // Every page leads back to the catalogue, an account's editor too.
    auto* back = new LinkButton(QStringLiteral("chevron.left"), QStringLiteral("All integrations"), 12);
    back->setObjectName(QStringLiteral("allIntegrations"));
    connect(back, &LinkButton::clicked, this, [this] { selectLater(Selection {}); });
    layout->addWidget(back, 0, Qt::AlignLeft);

    // Used when the selected id is no longer in the store, for instance because it was deleted
    // before the page was built.
    const auto removed = [this, layout] {
        layout->addWidget(new SettingsText(removedText(), 12, QFont::Normal, SettingsStyle::Tone::secondary));
        // Shown for a moment, then back to the catalogue.
        selectLater(Selection {});
    };
    const Selection selection = m_selection;
    switch (selection.page) {
    // rebuild() sends this case to catalogue(), so it is here only to complete the switch.
    case Selection::Page::catalogue:
        break;
    case Selection::Page::provider:
        layout->addWidget(new ProviderConnectionsList(
            m_store, selection.provider, IntegrationsCatalogue::providerTitle(selection.provider),
            providerSubtitle(selection.provider),
            [this, provider = selection.provider](const QUuid& id) {
                selectLater(Selection {Selection::Page::connection, provider, id});
            },
            [this, provider = selection.provider] {
                // The account exists and is stored before anything is typed.
                const IntegrationConnection added = m_store.addConnection(provider, std::nullopt, std::nullopt);
                // The store gives the account its default name, and the new id leads straight to
                // its editor.
                selectLater(Selection {Selection::Page::connection, provider, added.id});
            }));
        break;
    case Selection::Page::connection: {
        // Looked up by id at build time, so the editor starts from the stored values and not from
        // what a list showed earlier.
        const auto connection = m_store.connection(selection.id);
        if (!connection) {
            removed();
            break;
        }
        // The way back uses the provider of the stored connection, so it works even when the
        // selection was made with an id alone.
        layout->addWidget(new ConnectionEditor(
            m_store, m_state, m_prefs, *connection, m_hooks, [this, provider = connection->provider] {
                selectLater(Selection {Selection::Page::provider, provider, {}});
            }));
        break;
    }
    case Selection::Page::quote:
        layout->addWidget(new QuoteEditor(m_store, m_state));
        break;
    case Selection::Page::custom:
    case Selection::Page::newCustom: {
        std::optional<CustomAPIConfig> config;
        if (selection.page == Selection::Page::newCustom) {
            // A blank configuration that is not in the store; upsertCustomAPI() appends a
            // configuration whose id it does not know.
            config = CustomAPIConfig();
        } else {
            for (const CustomAPIConfig& stored : m_store.customAPIs()) {
                // The first match is taken, and the optional stays empty when the endpoint has
                // been deleted.
                if (stored.id == selection.id && !config)
                    config = stored;
            }
        }
        if (!config) {
            removed();
            break;
        }
        // Custom endpoints have no list page of their own, so closing the editor leads to the
        // catalogue.
        layout->addWidget(new CustomAPIEditor(
            m_store, m_state, m_prefs, m_customAPIs, *config, [this] { selectLater(Selection {}); }));
        break;
    }
    }
    return page;
}
