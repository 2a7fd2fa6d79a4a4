/*
 * Edits one integration connection in a form whose fields depend on the provider. The constructor
 * builds the widgets, fills them from the connection and only then connects their signals. Typing
 * changes only the form and the header; edited() merges the form into a copy of the connection,
 * and save or the Active switch sends that copy to the store. The secret takes a separate path to
 * the keyring, whose answer comes back as a signal. Anything that may change what is shown ends in
 * refresh, which derives texts, visibility and enabled state anew.
 */
#include "Features/Integrations/ConnectionEditor.h"

#include "Features/Integrations/ConnectionStatus.h"
#include "Features/Integrations/IntegrationsLook.h"
#include "Features/Integrations/IntegrationsStore.h"
#include "Features/Integrations/LinkButton.h"
#include "Features/Integrations/ProviderRows.h"
#include "Sampling/IntegrationFetcher.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/Settings/PaneHeader.h"
#include "Surface/Settings/SettingsCard.h"
#include "Surface/Settings/SettingsDivider.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SettingsToggleRow.h"
#include "Surface/Settings/SymbolView.h"
#include "Surface/Settings/ToggleSwitch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

bool blank(const QString& text)
{
    // Emptiness is judged by the fetcher's own trimming, so the form has no second rule for what
    // counts as blank.
    return IntegrationFetcher::trimmedExtra(text).isEmpty();
}

SettingsText* note(const QString& text)
{
    auto* label = new SettingsText(text, 11, QFont::Light, SettingsStyle::Tone::secondary);
    label->setWrapping(true);
    return label;
}

// A card of switches without tiles, each a kit toggle row.
SettingsCard* switchCard(const QList<QWidget*>& rows)
{
    auto* card = new SettingsCard(10, 0.04, 0);
    for (int index = 0; index < rows.size(); ++index) {
        // Dividers go between rows only: two rows get one, a single row gets none.
        if (index > 0)
            card->addWidget(new SettingsDivider(12));
        card->addWidget(rows.at(index));
    }
    return card;
}

SettingsToggleRow* toggleRow(const QString& title, bool on)
{
    auto* row = new SettingsToggleRow(QString(), QColor(), title, QString());
    row->setOn(on);
    return row;
}

} // namespace

// The connection is moved into m_connection, so the row lookup has to read the member and not the
// parameter. Members are initialised in the order of their declaration, so m_connection must be
// declared before m_row.
ConnectionEditor::ConnectionEditor(IntegrationsStore& store, const AppState& state, PreferencesStore& prefs,
    IntegrationConnection connection, IntegrationsPaneHooks hooks, std::function<void()> onRemoved, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_state(state)
    , m_prefs(prefs)
    , m_connection(std::move(connection))
    , m_row(ProviderRows::find(m_connection.provider))
    , m_hooks(std::move(hooks))
    , m_onRemoved(std::move(onRemoved))
{
    setObjectName(QStringLiteral("connectionEditor"));
    // A provider without a row matches neither test and keeps the initial kind, so code shared by
    // the kinds must allow for a null m_row.
    if (m_row && m_row->family == ProviderFamily::github)
        m_kind = Kind::github;
    else if (m_row && m_row->keyless())
        m_kind = Kind::keyless;

    QVBoxLayout* layout = IntegrationsLook::column(this, 14);
    m_header = new PaneHeader(m_connection.name,
        m_row && !m_row->subtitle.isEmpty() ? m_row->subtitle
                                            : QStringLiteral("Connect this account to your wallpaper."));
    layout->addWidget(m_header);
    m_name = IntegrationsLook::textField(QStringLiteral("e.g. Main store"), false);
    m_name->setText(m_connection.name);
    layout->addWidget(IntegrationsLook::labelled(QStringLiteral("Display name"), m_name));

    // Each builder creates only the fields its kind needs. The code that follows tests the
    // optional ones for null instead of asking for the kind again.
    switch (m_kind) {
    case Kind::github:
        buildGitHub(layout);
        break;
    case Kind::keyed:
        buildKeyed(layout);
        break;
    case Kind::keyless:
        buildKeyless(layout);
        break;
    }
    // Filled here once for whichever builder made the field, and before its signal is connected,
    // so this does not count as typing.
    if (m_extra)
        m_extra->setText(m_connection.extra.value_or(QString()));
    if (const auto help = extraHelp(m_connection.provider))
        addLink(layout, help->label, help->url);
    if (const auto help = tokenHelp(m_connection.provider)) {
        addLink(layout,
            QStringLiteral("Where to find your ")
                + (m_kind == Kind::github ? QStringLiteral("token") : QStringLiteral("key")),
            *help);
    }

    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    // The button has no text yet; refresh chooses it by whether the connection is ready.
    m_save = IntegrationsLook::primaryButton(QString());
    m_remove = IntegrationsLook::borderedButton(QStringLiteral("Remove"), true);
    m_activeRow = new QWidget;
    auto* activeLayout = new QHBoxLayout(m_activeRow);
    activeLayout->setContentsMargins(0, 0, 0, 0);
    activeLayout->setSpacing(6);
    m_active = new ToggleSwitch;
    m_active->setAccessibleName(QStringLiteral("Active"));
    // Set before the toggled signal is connected, so opening the editor does not write to the
    // store.
    m_active->setChecked(m_connection.enabled);
    activeLayout->addWidget(m_active);
    activeLayout->addWidget(new SettingsText(QStringLiteral("Active"), 12, QFont::Medium));
    actions->addWidget(m_save);
    actions->addWidget(m_remove);
    actions->addWidget(m_activeRow);
    actions->addStretch(1);
    layout->addLayout(actions);

    m_connectedRow = new QWidget;
    auto* connected = new QHBoxLayout(m_connectedRow);
    connected->setContentsMargins(0, 0, 0, 0);
    connected->setSpacing(6);
    auto* check = new SymbolView(QStringLiteral("checkmark.circle.fill"), 13);
    check->setFixedColor(IntegrationsLook::green());
    connected->addWidget(check);
    m_connected = new SettingsText(QString(), 12, QFont::DemiBold);
    m_connected->setFixedColor(IntegrationsLook::green());
    connected->addWidget(m_connected);
    connected->addStretch(1);
    layout->addWidget(m_connectedRow);
    // The placement block needs a widget kind for the provider, a hook and a row from that hook.
    // If one of them is lacking, m_placement stays null and refresh skips it.
    if (const auto kind = widgetKind(m_connection.provider); kind && m_hooks.placementRow) {
        if (QWidget* row = m_hooks.placementRow(*kind)) {
            m_placement = new QWidget;
            m_placement->setObjectName(QStringLiteral("showOnWallpaper"));
            QVBoxLayout* block = IntegrationsLook::column(m_placement, 6);
            block->setContentsMargins(0, 2, 0, 0);
            block->addWidget(new SettingsText(
                QStringLiteral("Show on wallpaper"), 11, QFont::Medium, SettingsStyle::Tone::secondary));
            block->addWidget(row);
            layout->addWidget(m_placement);
        }
    }
    m_status = new SettingsText(QString(), 11);
    m_status->setWrapping(true);
    // Separate from m_status, which refresh rewrites or hides. A keyring error therefore stays on
    // screen until the next save clears it.
    m_keyringError = new SettingsText(QString(), 11);
    m_keyringError->setFixedColor(IntegrationsLook::red());
    m_keyringError->setWrapping(true);
    layout->addWidget(m_status);
    layout->addWidget(m_keyringError);

    // While this timer runs, refresh shows the "Saved" wording. Its timeout calls refresh once
    // more, and as a single-shot timer is no longer active by then, the lasting wording returns.
    m_flash = new QTimer(this);
    m_flash->setSingleShot(true);
    m_flash->setInterval(2500);
    connect(m_flash, &QTimer::timeout, this, &ConnectionEditor::refresh);

    // The name goes into m_connection at every keystroke, unlike the other fields, but it reaches
    // the store only with the next update.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_connection.name = text;
        m_header->setTitle(text);
        refresh();
    });
    // The provider may lack either field, hence the null test.
    for (QLineEdit* edit : {m_extra, m_key}) {
        if (edit)
            connect(edit, &QLineEdit::textChanged, this, &ConnectionEditor::refresh);
    }
    connect(m_save, &QPushButton::clicked, this, &ConnectionEditor::save);
    // The callback runs last, after the store has been told to delete the connection.
    connect(m_remove, &QPushButton::clicked, this, [this] {
        m_store.deleteConnection(m_connection.id);
        if (m_onRemoved)
            m_onRemoved();
    });
    connect(m_active, &ToggleSwitch::toggled, this, [this](bool on) {
        // Flipping the switch stores the whole form as it stands, not just the flag. A typed key
        // is not part of it and still waits for save.
        m_connection = edited();
        m_connection.enabled = on;
        m_store.updateConnection(m_connection);
    });
    connect(&m_store, &IntegrationsStore::connectionsChanged, this, &ConnectionEditor::refresh);
    connect(&m_store, &IntegrationsStore::secretSaved, this, [this](const QUuid& id) {
        // The field empties once the keyring has the key, unless the user
        // has typed another one meanwhile.
        if (id == m_connection.id && m_key && m_handedKey && m_key->text() == *m_handedKey)
            m_key->clear();
        // Forgotten only after the comparison above, which needs it. If "abc" was handed over and
        // the field now reads "abcd", the field keeps its text but the handed key is still
        // dropped.
        if (id == m_connection.id)
            m_handedKey.reset();
        refresh();
    });
    connect(&m_store, &IntegrationsStore::secretFailed, this, [this](const QUuid& id, const QString& message) {
        // The store reports failures for every connection, and this editor answers only for its
        // own.
        if (id != m_connection.id)
            return;
        // What was typed stays, to save again once the keyring takes it;
        // nothing was saved, so no "Saved" either.
        m_handedKey.reset();
        m_flash->stop();
        m_keyringError->setErrorText(QStringLiteral("The key could not be stored: ") + message);
        refresh();
    });
    // One loop can connect all four because the signals have the same type. They carry the results
    // that the status line is drawn from.
    for (auto signal : {&AppState::stripeStatsChanged, &AppState::githubStatsChanged, &AppState::revenueStatsChanged,
             &AppState::simpleStatsChanged})
        connect(&m_state, signal, this, &ConnectionEditor::refresh);
    // Gives the widgets their first texts and visibility, so it has to follow their creation.
    refresh();
}

// Uses m_row and its extra field without a test. The constructor selects this kind only when a row
// exists, and the GitHub row has to keep an extra field.
void ConnectionEditor::buildGitHub(QVBoxLayout* layout)
{
    m_extra = IntegrationsLook::textField(m_row->extraField()->placeholder, true);
    m_key = IntegrationsLook::secretField(secretPlaceholder(m_row));
    layout->addWidget(m_extra);
    layout->addWidget(m_key);
    m_showStats = toggleRow(QStringLiteral("Show stats (stars, followers, PRs, repos)"), m_connection.showStats);
    m_showGraph
        = toggleRow(QStringLiteral("Show my contribution graph on the wallpaper"), m_connection.showContributionGraph);
    layout->addWidget(switchCard({m_showStats, m_showGraph}));

    m_graphRow = new QWidget;
    auto* graph = new QHBoxLayout(m_graphRow);
    graph->setContentsMargins(0, 0, 0, 0);
    graph->setSpacing(8);
    graph->addWidget(new SettingsText(QStringLiteral("Graph"), 12, QFont::Normal, SettingsStyle::Tone::secondary));
    m_graphLayout = new QComboBox;
    m_graphLayout->setAccessibleName(QStringLiteral("Graph"));
    const std::pair<const char*, const char*> layouts[]
        = {{"m3", "Last 3 months"}, {"m6", "Last 6 months"}, {"y1", "Last year"}, {"y2", "Last 2 years (stacked)"},
            {"y3", "Last 3 years (stacked)"}, {"y4", "Last 4 years (stacked)"}};
    // The label is what the user sees; the short code is stored as item data, and edited() reads
    // it back from there.
    for (const auto& [raw, label] : layouts)
        m_graphLayout->addItem(QString::fromUtf8(label), QString::fromLatin1(raw));
    // findData gives -1 for an unknown code, which max turns into 0, the three-month entry. A
    // stored "y2" gives index 3.
    m_graphLayout->setCurrentIndex(std::max(0, m_graphLayout->findData(m_connection.contributionLayout)));
    graph->addWidget(m_graphLayout);
    graph->addStretch(1);
    layout->addWidget(m_graphRow);
    // The switch got its value before this connection existed, so the row's first visibility has
    // to be set by hand.
    m_graphRow->setVisible(m_showGraph->isOn());
    connect(m_showGraph, &SettingsToggleRow::toggled, m_graphRow, &QWidget::setVisible);

    layout->addWidget(note(QStringLiteral(
        "The contribution grid needs a personal access token. GitHub only exposes it to authenticated requests, so a "
        "username alone won't work. A token also unlocks your private-repo stats.")));
    addLink(layout, QStringLiteral("Create a token (preset, no expiry) \u2192"), createTokenPage());
}

// Callers must have checked that the row exists and has an extra field, as both are dereferenced
// here.
QWidget* ConnectionEditor::extraBlock()
{
    m_extra = IntegrationsLook::textField(m_row->extraField()->placeholder, true);
    return IntegrationsLook::labelled(m_row->extraField()->label, m_extra);
}

void ConnectionEditor::buildKeyed(QVBoxLayout* layout)
{
    if (m_row && m_row->extraField())
        layout->addWidget(extraBlock());
    // Built even when the provider has no row; secretPlaceholder then falls back to a general
    // text.
    m_key = IntegrationsLook::secretField(secretPlaceholder(m_row));
    layout->addWidget(m_key);
    if (m_row && m_row->attributionToggle) {
        layout->addWidget(note(QStringLiteral(
            "The Domain Rating endpoint is free, but Ahrefs now requires an API key. Sign in to Ahrefs (a free "
            "account works), open Account \u2192 API keys, create a key, and paste it above.")));
        m_attribution = toggleRow(QStringLiteral("Show \u201CDomain Rating by Ahrefs\u201D on wallpaper"),
            m_connection.showAhrefsAttribution);
        layout->addWidget(switchCard({m_attribution}));
    }
    layout->addWidget(note(QStringLiteral("Your desktop keyring may ask for your login password to store this. Kivo "
                                          "can only read keys saved for Kivo.")));
}

void ConnectionEditor::buildKeyless(QVBoxLayout* layout)
{
    if (m_row && m_row->extraField())
        layout->addWidget(extraBlock());
    // Leaving here keeps m_feedCount null, so edited() passes the stored feed count through
    // unchanged.
    if (!m_row || !m_row->itemCount)
        return;
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_feedLabel = new SettingsText(QString(), 12);
    m_feedCount = new QSpinBox;
    // The range comes before the value, because a spin box limits what it is given: a stored 9
    // shows as 5, and a missing count as 3.
    m_feedCount->setRange(1, 5);
    m_feedCount->setSingleStep(1);
    m_feedCount->setValue(int(m_connection.feedCount.value_or(3)));
    m_feedCount->setAccessibleName(QStringLiteral("Number of feed items"));
    row->addWidget(m_feedLabel);
    row->addWidget(m_feedCount);
    row->addStretch(1);
    layout->addLayout(row);
    // Called directly for the first text, since the value was set before the signal was connected.
    showFeedCount();
    connect(m_feedCount, &QSpinBox::valueChanged, this, &ConnectionEditor::showFeedCount);
}

void ConnectionEditor::showFeedCount()
{
    const int count = m_feedCount->value();
    // The plural is added for anything but one: 1 gives "Show latest 1 item", 3 gives "Show latest
    // 3 items".
    m_feedLabel->setText(
        QStringLiteral("Show latest %1 item").arg(count) + (count == 1 ? QString() : QStringLiteral("s")));
}

void ConnectionEditor::addLink(QVBoxLayout* layout, const QString& text, const QUrl& url)
{
    auto* link = new LinkButton(QStringLiteral("arrow.up.right.square"), text, 12);
    link->setToolTip(url.toString());
    connect(link, &LinkButton::clicked, this, [this, url] {
        // Only the fixed help pages, and only over https.
        if (url.scheme() == QLatin1String("https") && m_hooks.openUrl)
            m_hooks.openUrl(url.toString(QUrl::FullyEncoded));
    });
    m_links.append(link);
    layout->addWidget(link, 0, Qt::AlignLeft);
}

std::optional<QUrl> ConnectionEditor::tokenHelp(const QString& provider)
{
    const ProviderDescriptor* row = ProviderRows::find(provider);
    if (!row || row->keyHelp.isEmpty())
        return std::nullopt;
    return row->keyHelp;
}

std::optional<ConnectionEditor::ExtraHelp> ConnectionEditor::extraHelp(const QString& provider)
{
    const ProviderDescriptor* row = ProviderRows::find(provider);
    if (!row || !row->extraHelp)
        return std::nullopt;
    return ExtraHelp {row->extraHelp->label, row->extraHelp->url};
}

QUrl ConnectionEditor::createTokenPage()
{
    return QUrl(QStringLiteral("https://github.com/settings/tokens/new"
                               "?description=Kivo&scopes=read:user,repo&default_expires_at=none"));
}

QString ConnectionEditor::secretPlaceholder(const ProviderDescriptor* row)
{
    const ProviderDescriptor::Field* key = row ? row->keyField() : nullptr;
    return key ? key->placeholder : QStringLiteral("API key");
}

std::optional<WidgetKind> ConnectionEditor::widgetKind(const QString& provider)
{
    // Stripe's widget is the revenue one, so its provider name cannot be looked up like the
    // others. A name that matches no widget kind gives no value, and callers then skip placement.
    if (provider == QLatin1String("stripe"))
        return WidgetKind::revenue;
    return WidgetKinds::fromRawValue(provider);
}

// Starts from the connection and overwrites only what this form has a field for, so settings of
// other providers survive. The key is left out on purpose of the copy: it goes to the store
// through setSecret alone.
IntegrationConnection ConnectionEditor::edited() const
{
    IntegrationConnection copy = m_connection;
    copy.name = m_name->text();
    if (m_extra)
        copy.extra = m_extra->text();
    if (m_showStats)
        copy.showStats = m_showStats->isOn();
    if (m_showGraph)
        copy.showContributionGraph = m_showGraph->isOn();
    if (m_graphLayout)
        copy.contributionLayout = m_graphLayout->currentData().toString();
    if (m_feedCount)
        copy.feedCount = m_feedCount->value();
    if (m_attribution)
        copy.showAhrefsAttribution = m_attribution->isOn();
    copy.enabled = m_active->isChecked();
    return copy;
}

bool ConnectionEditor::isReady() const
{
    // Asks about the form as it stands now, not the last saved state, so the buttons can follow
    // the typing.
    return m_store.isReady(edited());
}

// Without a keyed provider, only the extra field has to be filled, so GitHub can be saved without
// a token. A keyed one needs its required extra field and either a new key or a connection that is
// already ready.
bool ConnectionEditor::canSave() const
{
    const QString extra = m_extra ? m_extra->text() : QString();
    if (m_kind != Kind::keyed)
        return !blank(extra);
    if (m_extra && m_row && m_row->needsExtra() && blank(extra))
        return false;
    const QString key = m_key ? m_key->text() : QString();
    if (!blank(key))
        return true;
    // An empty key field means "keep the stored key". A field holding only spaces is blank but not
    // empty, so it is refused here.
    return isReady() && key.isEmpty();
}

void ConnectionEditor::save()
{
    if (!canSave())
        return;
    // Read before the store is changed, because the first-connect step below depends on how things
    // stood before this save.
    const bool wasReady = isReady();
    m_connection = edited();
    m_store.updateConnection(m_connection);
    m_keyringError->clear();
    // These kinds can work without a secret, so the connection is marked ready here and does not
    // wait for the keyring.
    if (m_kind != Kind::keyed)
        m_store.markReady(m_connection.id);
    // The key field keeps its text until the keyring has taken it: a key the
    // keyring refuses is still there to save again.
    if (m_kind != Kind::keyless && !blank(m_key->text())) {
        // Remembered before the store is called, so the answer finds it even if it arrives during
        // that call. The kind is tested first because a keyless form has no key field.
        m_handedKey = m_key->text();
        m_store.setSecret(m_key->text(), m_connection.id);
    }
    m_store.updateConnection(m_connection);
    if (!wasReady) {
        // The first connect shows the widget, unless the user placed or
        // sized it before.
        if (const auto kind = widgetKind(m_connection.provider)) {
            // An existing entry, whatever its value, is the user's choice and is left alone.
            if (!m_prefs.placements().contains(WidgetKinds::rawValue(*kind)))
                m_prefs.set(*kind, WidgetPlacement::always);
            if (*kind == WidgetKind::rss && !m_prefs.sizes().contains(WidgetKinds::rawValue(*kind)))
                m_prefs.setSize(*kind, WidgetSizeOption::small);
        }
    }
    // Started before refresh, which looks at the timer to choose between the two connected texts.
    m_flash->start();
    refresh();
}

// Derives the whole display from the form, the store and the latest results, and can run at any
// time after construction. It never writes to the input fields, so their change signals cannot
// lead back here in a loop.
void ConnectionEditor::refresh()
{
    const bool ready = isReady();
    // "&&": a single "&" would underline the next letter as a shortcut.
    m_save->setText(ready ? QStringLiteral("Save changes") : QStringLiteral("Save && connect"));
    m_save->setEnabled(canSave());
    m_remove->setVisible(ready);
    m_activeRow->setVisible(ready);
    m_connectedRow->setVisible(ready);
    if (m_placement)
        m_placement->setVisible(ready);
    m_connected->setText(m_flash->isActive() ? QStringLiteral("Saved. It's on your wallpaper now.")
                                             : QStringLiteral("Connected and showing on your wallpaper"));
    const FramingSettings framing = FramingSettings::from(m_prefs);
    // Uses m_connection and not edited(), so apart from the name, the status line describes the
    // stored settings while the user is still typing.
    const auto line = ConnectionStatus::of(m_connection, m_state, framing);
    m_status->setVisible(line.has_value());
    if (line) {
        m_status->setFixedColor(line->isError ? IntegrationsLook::red() : IntegrationsLook::green());
        if (line->isError) {
            // Without the hook there is no last success to mention, and the failure text is built
            // with an empty time.
            const std::optional<QDateTime> worked
                = m_hooks.lastWorked ? m_hooks.lastWorked(m_connection.id) : std::nullopt;
            m_status->setErrorText(ConnectionStatus::failure(line->text, worked, m_state.now(), framing));
        } else {
            m_status->setText(line->text);
        }
    }
    // A failing account is off the wallpaper: the connected line says
    // otherwise, so it gives way to the error (but for the moment a save is
    // acknowledged).
    if (line && line->isError && !m_flash->isActive())
        m_connectedRow->setVisible(false);
}
