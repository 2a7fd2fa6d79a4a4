#include "Features/Integrations/IntegrationsPane.h"

#include "Features/Integrations/ConnectionEditor.h"
#include "Features/Integrations/CustomAPIEditor.h"
#include "Features/Integrations/IntegrationsCatalogue.h"
#include "Features/Integrations/IntegrationsStore.h"
#include "Features/Integrations/QuoteEditor.h"
#include "Surface/Settings/PaneHeader.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/Settings/SettingsText.h"

#include <QGridLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

IntegrationsPane::IntegrationsPane(IntegrationsStore& store, const AppState& state, PreferencesStore& prefs,
    const CustomAPIService& customAPIs, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_state(state)
    , m_prefs(prefs)
    , m_customAPIs(customAPIs)
{
    // The settings window's detail area scrolls the pane.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Counts and names follow the store; the editors keep their own copies.
    const auto refreshCatalogue = [this] {
        if (m_selection.page == Selection::Page::catalogue || m_selection.page == Selection::Page::provider)
            QTimer::singleShot(0, this, &IntegrationsPane::rebuild);
    };
    connect(&m_store, &IntegrationsStore::connectionsChanged, this, refreshCatalogue);
    connect(&m_store, &IntegrationsStore::customAPIsChanged, this, refreshCatalogue);
    connect(&m_store, &IntegrationsStore::quoteEnabledChanged, this, refreshCatalogue);
    rebuild();
}

void IntegrationsPane::select(const Selection& selection)
{
    m_selection = selection;
    rebuild();
}

void IntegrationsPane::rebuild()
{
    if (m_page) {
        m_layout->removeWidget(m_page);
        m_page->deleteLater();
    }
    QWidget* body = nullptr;
    const auto back = [this](const Selection& to) {
        return [this, to] { QTimer::singleShot(0, this, [this, to] { select(to); }); };
    };
    switch (m_selection.page) {
    case Selection::Page::catalogue:
        body = catalogue();
        break;
    case Selection::Page::provider:
        body = providerPage(m_selection.provider);
        break;
    case Selection::Page::connection: {
        const auto connection = m_store.connection(m_selection.id);
        if (connection) {
            body = new ConnectionEditor(m_store, m_state, m_prefs, *connection,
                back(Selection {Selection::Page::provider, connection->provider, {}}));
        } else {
            body = new SettingsText(
                QStringLiteral("This account was removed."), 12, QFont::Normal, SettingsStyle::Tone::secondary);
            QTimer::singleShot(0, this, back(Selection {Selection::Page::provider, m_selection.provider, {}}));
        }
        break;
    }
    case Selection::Page::quote:
        body = new QuoteEditor(m_store, m_state);
        break;
    case Selection::Page::custom:
    case Selection::Page::newCustom: {
        CustomAPIConfig config;
        bool found = false;
        for (const CustomAPIConfig& stored : m_store.customAPIs()) {
            if (stored.id == m_selection.id) {
                config = stored;
                found = true;
            }
        }
        body = new CustomAPIEditor(m_store, m_state, m_customAPIs, config, !found, back(Selection {}));
        break;
    }
    }
    m_page = new QWidget();
    auto* page = new QVBoxLayout(m_page);
    page->setContentsMargins(0, 0, 0, 0);
    if (m_selection.page != Selection::Page::catalogue) {
        auto* backButton = new QPushButton(QStringLiteral("\u2039 Back"), m_page);
        backButton->setFlat(true);
        const Selection up = m_selection.page == Selection::Page::connection
            ? Selection {Selection::Page::provider, m_selection.provider, {}}
            : Selection {};
        connect(backButton, &QPushButton::clicked, this, back(up));
        page->addWidget(backButton, 0, Qt::AlignLeft);
    }
    body->setParent(m_page);
    page->addWidget(body);
    page->addStretch(1);
    m_layout->addWidget(m_page);
}

QWidget* IntegrationsPane::cardButton(const QString& icon, const QString& name, const QString& blurb,
    const QString& status, bool noKey, std::function<void()> action)
{
    Q_UNUSED(icon);
    QString text = name;
    if (!status.isEmpty())
        text += QStringLiteral("  \u00B7  ") + status;
    text += QLatin1Char('\n') + blurb;
    if (noKey)
        text += QStringLiteral("\nNo API key needed");
    auto* button = new QPushButton(text);
    button->setMinimumHeight(64);
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 8px;"));
    connect(button, &QPushButton::clicked, this, [this, action] { QTimer::singleShot(0, this, action); });
    return button;
}

QWidget* IntegrationsPane::catalogue()
{
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new PaneHeader(SettingsPaneRegistry::paneTitle(SettingsTab::integrations),
        SettingsPaneRegistry::paneSubtitle(SettingsTab::integrations), page));
    for (const IntegrationsCatalogue::Group& group : IntegrationsCatalogue::groups()) {
        layout->addWidget(new SettingsText(group.title, 13, QFont::DemiBold, SettingsStyle::Tone::primary, page));
        layout->addWidget(new SettingsText(group.subtitle, 11, QFont::Normal, SettingsStyle::Tone::secondary, page));
        auto* grid = new QGridLayout();
        int index = 0;
        const auto place = [&](QWidget* card) {
            grid->addWidget(card, index / 2, index % 2);
            ++index;
        };
        for (const QString& id : group.ids) {
            const auto card = IntegrationsCatalogue::card(id, m_store);
            if (!card)
                continue;
            const Selection target = id == QLatin1String("quote") ? Selection {Selection::Page::quote, {}, {}}
                                                                  : Selection {Selection::Page::provider, id, {}};
            place(cardButton(
                card->icon, card->name, card->blurb, card->status, card->noKey, [this, target] { select(target); }));
        }
        if (group.developer) {
            for (const CustomAPIConfig& config : m_store.customAPIs()) {
                const Selection target {Selection::Page::custom, {}, config.id};
                place(cardButton(QStringLiteral("curlybraces"), config.name.isEmpty() ? config.urlString : config.name,
                    config.urlString, QStringLiteral("Connected"), false, [this, target] { select(target); }));
            }
            place(cardButton(QStringLiteral("plus"), QStringLiteral("Add custom API"),
                QStringLiteral("Any JSON endpoint"), QString(), false, [this] {
                    select(Selection {Selection::Page::newCustom, {}, {}});
                }));
        }
        layout->addLayout(grid);
    }
    auto* note = new SettingsText(QStringLiteral("Keys are kept in your desktop keyring and sent only to the service "
                                                 "they belong to."),
        11, QFont::Light, SettingsStyle::Tone::secondary, page);
    note->setWrapping(true);
    layout->addWidget(note);
    return page;
}

QWidget* IntegrationsPane::providerPage(const QString& provider)
{
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    const QString title = IntegrationsCatalogue::providerTitle(provider);
    const auto meta = IntegrationsCatalogue::providerMeta(provider);
    layout->addWidget(new PaneHeader(title, meta ? meta->subtitle : QStringLiteral("Connect an account."), page));
    const QList<IntegrationConnection> connections = m_store.connectionsFor(provider);
    if (connections.isEmpty()) {
        layout->addWidget(new SettingsText(QStringLiteral("No accounts yet. Add one to connect %1.").arg(title), 12,
            QFont::Normal, SettingsStyle::Tone::secondary, page));
    }
    for (const IntegrationConnection& connection : connections) {
        const Selection target {Selection::Page::connection, provider, connection.id};
        layout->addWidget(cardButton(QString(), connection.name,
            connection.enabled ? QStringLiteral("Active") : QStringLiteral("Paused"), QString(), false,
            [this, target] { select(target); }));
    }
    auto* add = new QPushButton(QStringLiteral("Add another account"), page);
    connect(add, &QPushButton::clicked, this, [this, provider] {
        const IntegrationConnection connection = m_store.addConnection(provider, std::nullopt, std::nullopt);
        QTimer::singleShot(0, this, [this, provider, id = connection.id] {
            select(Selection {Selection::Page::connection, provider, id});
        });
    });
    layout->addWidget(add, 0, Qt::AlignLeft);
    return page;
}
