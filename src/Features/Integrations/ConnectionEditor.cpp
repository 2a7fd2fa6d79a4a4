#include "Features/Integrations/ConnectionEditor.h"

#include "Catalogue/WidgetKind.h"
#include "Features/Integrations/ConnectionStatus.h"
#include "Features/Integrations/IntegrationsStore.h"
#include "Sampling/IntegrationFetcher.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/Settings/PaneHeader.h"
#include "Surface/Settings/SettingsText.h"

#include <QCheckBox>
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
    return IntegrationFetcher::trimmedExtra(text).isEmpty();
}

QLineEdit* field(const QString& placeholder, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    edit->setMinimumWidth(320);
    return edit;
}

std::optional<WidgetKind> widgetKind(const QString& provider)
{
    if (provider == QLatin1String("stripe"))
        return WidgetKind::revenue;
    return WidgetKinds::fromRawValue(provider);
}

} // namespace

ConnectionEditor::ConnectionEditor(IntegrationsStore& store, const AppState& state, PreferencesStore& prefs,
    IntegrationConnection connection, std::function<void()> onRemoved, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_state(state)
    , m_prefs(prefs)
    , m_connection(std::move(connection))
    , m_meta(IntegrationsCatalogue::providerMeta(m_connection.provider))
    , m_onRemoved(std::move(onRemoved))
{
    if (m_connection.provider == QLatin1String("github"))
        m_kind = Kind::github;
    else if (m_meta && m_meta->keyless)
        m_kind = Kind::keyless;

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    auto* header = new PaneHeader(
        m_connection.name, m_meta ? m_meta->subtitle : QStringLiteral("Connect this account to your wallpaper."), this);
    layout->addWidget(header);

    layout->addWidget(
        new SettingsText(QStringLiteral("Display name"), 11, QFont::Medium, SettingsStyle::Tone::secondary, this));
    m_name = field(QStringLiteral("e.g. Main store"), this);
    m_name->setText(m_connection.name);
    layout->addWidget(m_name);

    if (m_kind == Kind::github) {
        m_extra = field(QStringLiteral("Username (required)"), this);
        m_key = field(QStringLiteral("Personal access token (optional)"), this);
        m_showStats = new QCheckBox(QStringLiteral("Show stats (stars, followers, PRs, repos)"), this);
        m_showStats->setChecked(m_connection.showStats);
        m_showGraph = new QCheckBox(QStringLiteral("Show my contribution graph on the wallpaper"), this);
        m_showGraph->setChecked(m_connection.showContributionGraph);
        m_layout = new QComboBox(this);
        const std::pair<const char*, const char*> layouts[]
            = {{"m3", "Last 3 months"}, {"m6", "Last 6 months"}, {"y1", "Last year"}, {"y2", "Last 2 years (stacked)"},
                {"y3", "Last 3 years (stacked)"}, {"y4", "Last 4 years (stacked)"}};
        for (const auto& [raw, label] : layouts)
            m_layout->addItem(QString::fromUtf8(label), QString::fromLatin1(raw));
        m_layout->setCurrentIndex(std::max(0, m_layout->findData(m_connection.contributionLayout)));
        layout->addWidget(m_extra);
        layout->addWidget(m_key);
        layout->addWidget(m_showStats);
        layout->addWidget(m_showGraph);
        layout->addWidget(m_layout);
        connect(m_showGraph, &QCheckBox::toggled, m_layout, &QWidget::setVisible);
        m_layout->setVisible(m_showGraph->isChecked());
    } else {
        if (m_meta && m_meta->extraField) {
            layout->addWidget(
                new SettingsText(m_meta->extraField->label, 11, QFont::Medium, SettingsStyle::Tone::secondary, this));
            m_extra = field(m_meta->extraField->placeholder, this);
            layout->addWidget(m_extra);
        }
        if (m_kind == Kind::keyed) {
            QString placeholder = m_meta ? m_meta->placeholder : QStringLiteral("API key");
            if (m_connection.provider == QLatin1String("stripe"))
                placeholder = QStringLiteral("Read-only key (rk_live_\u2026 or sk_live_\u2026)");
            m_key = field(placeholder, this);
            layout->addWidget(m_key);
            if (m_connection.provider == QLatin1String("ahrefs")) {
                m_attribution
                    = new QCheckBox(QStringLiteral("Show \u201CDomain Rating by Ahrefs\u201D on wallpaper"), this);
                m_attribution->setChecked(m_connection.showAhrefsAttribution);
                layout->addWidget(m_attribution);
            }
            auto* note
                = new SettingsText(QStringLiteral("Your desktop keyring may ask for your login password to store "
                                                  "this. Kivo can only read keys saved for Kivo."),
                    11, QFont::Light, SettingsStyle::Tone::secondary, this);
            note->setWrapping(true);
            layout->addWidget(note);
        }
        if (m_connection.provider == QLatin1String("rss")) {
            m_feedCount = new QSpinBox(this);
            m_feedCount->setRange(1, 5);
            m_feedCount->setPrefix(QStringLiteral("Show latest "));
            m_feedCount->setSuffix(QStringLiteral(" items"));
            m_feedCount->setValue(int(m_connection.feedCount.value_or(3)));
            layout->addWidget(m_feedCount);
        }
    }
    if (m_extra)
        m_extra->setText(m_connection.extra.value_or(QString()));
    if (m_key) {
        // Typed keys are never echoed, and the stored one is never shown.
        m_key->setEchoMode(QLineEdit::Password);
        m_key->setAttribute(Qt::WA_InputMethodEnabled, false);
    }

    auto* actions = new QHBoxLayout();
    m_save = new QPushButton(this);
    m_remove = new QPushButton(QStringLiteral("Remove"), this);
    m_active = new QCheckBox(QStringLiteral("Active"), this);
    m_active->setChecked(m_connection.enabled);
    actions->addWidget(m_save);
    actions->addWidget(m_remove);
    actions->addWidget(m_active);
    actions->addStretch(1);
    layout->addLayout(actions);
    m_connected = new SettingsText(QString(), 12, QFont::DemiBold, SettingsStyle::Tone::primary, this);
    m_connected->setFixedColor(QColor(52, 199, 89));
    m_status = new SettingsText(QString(), 11, QFont::Normal, SettingsStyle::Tone::primary, this);
    m_status->setWrapping(true);
    m_keyringError = new SettingsText(QString(), 11, QFont::Normal, SettingsStyle::Tone::primary, this);
    m_keyringError->setFixedColor(QColor(255, 59, 48));
    m_keyringError->setWrapping(true);
    layout->addWidget(m_connected);
    layout->addWidget(m_status);
    layout->addWidget(m_keyringError);
    layout->addStretch(1);

    m_flash = new QTimer(this);
    m_flash->setSingleShot(true);
    m_flash->setInterval(2500);
    connect(m_flash, &QTimer::timeout, this, &ConnectionEditor::refresh);

    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_connection.name = text;
        refresh();
    });
    for (QLineEdit* edit : {m_extra, m_key}) {
        if (edit)
            connect(edit, &QLineEdit::textChanged, this, &ConnectionEditor::refresh);
    }
    connect(m_save, &QPushButton::clicked, this, &ConnectionEditor::save);
    connect(m_remove, &QPushButton::clicked, this, [this] {
        m_store.deleteConnection(m_connection.id);
        if (m_onRemoved)
            m_onRemoved();
    });
    connect(m_active, &QCheckBox::toggled, this, [this](bool on) {
        m_connection = edited();
        m_connection.enabled = on;
        m_store.updateConnection(m_connection);
    });
    connect(&m_store, &IntegrationsStore::connectionsChanged, this, &ConnectionEditor::refresh);
    connect(&m_store, &IntegrationsStore::secretSaved, this, [this](const QUuid&) { refresh(); });
    connect(&m_store, &IntegrationsStore::secretFailed, this, [this](const QUuid& id, const QString& message) {
        if (id == m_connection.id)
            m_keyringError->setErrorText(QStringLiteral("The key could not be stored: ") + message);
    });
    for (auto signal : {&AppState::stripeStatsChanged, &AppState::githubStatsChanged, &AppState::revenueStatsChanged,
             &AppState::simpleStatsChanged})
        connect(&m_state, signal, this, &ConnectionEditor::refresh);
    refresh();
}

IntegrationConnection ConnectionEditor::edited() const
{
    IntegrationConnection copy = m_connection;
    copy.name = m_name->text();
    if (m_extra)
        copy.extra = m_extra->text();
    if (m_showStats)
        copy.showStats = m_showStats->isChecked();
    if (m_showGraph)
        copy.showContributionGraph = m_showGraph->isChecked();
    if (m_layout)
        copy.contributionLayout = m_layout->currentData().toString();
    if (m_feedCount)
        copy.feedCount = m_feedCount->value();
    if (m_attribution)
        copy.showAhrefsAttribution = m_attribution->isChecked();
    copy.enabled = m_active->isChecked();
    return copy;
}

bool ConnectionEditor::isReady() const
{
    return m_store.isReady(edited());
}

bool ConnectionEditor::canSave() const
{
    const QString extra = m_extra ? m_extra->text() : QString();
    if (m_kind != Kind::keyed)
        return !blank(extra);
    if (m_extra && m_meta && !m_meta->extraOptional && blank(extra))
        return false;
    const QString key = m_key ? m_key->text() : QString();
    if (!blank(key))
        return true;
    return isReady() && key.isEmpty();
}

void ConnectionEditor::save()
{
    if (!canSave())
        return;
    const bool wasReady = isReady();
    m_connection = edited();
    m_store.updateConnection(m_connection);
    m_keyringError->clear();
    if (m_kind == Kind::keyed) {
        if (!blank(m_key->text()))
            m_store.setSecret(m_key->text(), m_connection.id);
    } else {
        m_store.markReady(m_connection.id);
        if (m_kind == Kind::github && !blank(m_key->text()))
            m_store.setSecret(m_key->text(), m_connection.id);
    }
    if (m_key)
        m_key->clear();
    m_store.updateConnection(m_connection);
    if (!wasReady) {
        if (const auto kind = widgetKind(m_connection.provider);
            kind && !m_prefs.placements().contains(WidgetKinds::rawValue(*kind)))
            m_prefs.set(*kind, WidgetPlacement::always);
    }
    m_flash->start();
    refresh();
}

void ConnectionEditor::refresh()
{
    const bool ready = isReady();
    m_save->setText(ready ? QStringLiteral("Save changes") : QStringLiteral("Save & connect"));
    m_save->setEnabled(canSave());
    m_remove->setVisible(ready);
    m_active->setVisible(ready);
    m_connected->setVisible(ready);
    m_connected->setText(m_flash->isActive() ? QStringLiteral("Saved. It's on your wallpaper now.")
                                             : QStringLiteral("Connected and showing on your wallpaper"));
    const auto line = ConnectionStatus::of(m_connection, m_state, FramingSettings::from(m_prefs));
    m_status->setVisible(line.has_value());
    if (line) {
        m_status->setFixedColor(line->isError ? QColor(255, 59, 48) : QColor(52, 199, 89));
        if (line->isError)
            m_status->setErrorText(line->text);
        else
            m_status->setText(line->text);
    }
}
