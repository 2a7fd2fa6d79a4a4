#include "Features/Integrations/CustomAPIEditor.h"

#include "Features/Integrations/CustomAPIService.h"
#include "Features/Integrations/IntegrationsStore.h"
#include "State/AppState.h"
#include "Surface/Settings/PaneHeader.h"
#include "Surface/Settings/SettingsText.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

CustomAPIEditor::CustomAPIEditor(IntegrationsStore& store, const AppState& state, const CustomAPIService& service,
    CustomAPIConfig config, bool isNew, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_service(service)
    , m_config(std::move(config))
    , m_onDone(std::move(onDone))
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addWidget(new PaneHeader(isNew ? QStringLiteral("Add custom API") : m_config.name,
        QStringLiteral("Any JSON endpoint. Pick the values to show on your wallpaper."), this));
    m_name = new QLineEdit(m_config.name, this);
    m_name->setPlaceholderText(QStringLiteral("Name"));
    m_url = new QLineEdit(m_config.urlString, this);
    m_url->setPlaceholderText(QStringLiteral("https://api.example.com/stats"));
    m_headers = new QPlainTextEdit(this);
    m_headers->setPlaceholderText(QStringLiteral("Header: value (one per line)"));
    m_headers->setMaximumHeight(70);
    setHeaders(m_config.headers);
    m_curl = new QPlainTextEdit(this);
    m_curl->setPlaceholderText(QStringLiteral("Paste a curl command"));
    m_curl->setMaximumHeight(60);
    auto* import = new QPushButton(QStringLiteral("Import from curl"), this);
    m_test = new QPushButton(QStringLiteral("Run test call"), this);
    m_leaves = new QListWidget(this);
    m_message = new SettingsText(QString(), 11, QFont::Normal, SettingsStyle::Tone::secondary, this);
    m_message->setWrapping(true);
    auto* saveButton = new QPushButton(QStringLiteral("Save"), this);
    auto* deleteButton = new QPushButton(QStringLiteral("Delete"), this);
    deleteButton->setVisible(!isNew);
    for (QWidget* widget :
        std::initializer_list<QWidget*> {m_name, m_url, m_headers, m_curl, import, m_test, m_leaves, m_message})
        layout->addWidget(widget);
    auto* actions = new QHBoxLayout();
    actions->addWidget(saveButton);
    actions->addWidget(deleteButton);
    actions->addStretch(1);
    layout->addLayout(actions);

    // The last fetch's outcome, when the endpoint was fetched before.
    for (const CustomAPIResult& result : state.customResults()) {
        if (result.id != m_config.id)
            continue;
        if (result.error)
            m_message->setErrorText(*result.error);
        for (const CustomAPIValue& value : result.values)
            new QListWidgetItem(value.label + QStringLiteral(": ") + value.value, m_leaves);
    }
    for (const CustomAPIField& field : m_config.fields) {
        auto* item = new QListWidgetItem(field.jsonPath, m_leaves);
        item->setData(Qt::UserRole, field.jsonPath);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        item->setCheckState(Qt::Checked);
        item->setText(field.label);
    }

    connect(import, &QPushButton::clicked, this, [this] { importCurl(m_curl->toPlainText()); });
    connect(m_test, &QPushButton::clicked, this, &CustomAPIEditor::runTest);
    connect(saveButton, &QPushButton::clicked, this, &CustomAPIEditor::save);
    connect(deleteButton, &QPushButton::clicked, this, [this] {
        m_store.deleteCustomAPI(m_config.id);
        if (m_onDone)
            m_onDone();
    });
}

void CustomAPIEditor::setHeaders(const QList<HTTPHeaderEntry>& headers)
{
    QStringList lines;
    for (const HTTPHeaderEntry& header : headers)
        lines << header.name + QStringLiteral(": ") + header.value;
    m_headers->setPlainText(lines.join(QLatin1Char('\n')));
}

bool CustomAPIEditor::importCurl(const QString& command)
{
    const auto curl = CustomAPIService::parseCurl(command);
    if (!curl) {
        m_message->setText(QStringLiteral("Couldn't find a URL in that command."));
        return false;
    }
    m_url->setText(curl->url);
    if (!curl->headers.isEmpty())
        setHeaders(curl->headers);
    m_message->clear();
    return true;
}

CustomAPIConfig CustomAPIEditor::edited() const
{
    CustomAPIConfig config = m_config;
    config.name = m_name->text();
    config.urlString = m_url->text();
    config.headers.clear();
    for (const QString& line : m_headers->toPlainText().split(QLatin1Char('\n'))) {
        if (const auto header = CustomAPIService::parseHeader(line)) {
            HTTPHeaderEntry entry;
            entry.name = header->first;
            entry.value = header->second;
            config.headers.append(entry);
        }
    }
    config.fields.clear();
    for (int i = 0; i < m_leaves->count(); ++i) {
        const QListWidgetItem* item = m_leaves->item(i);
        if (!item->data(Qt::UserRole).isValid() || item->checkState() != Qt::Checked)
            continue;
        CustomAPIField field;
        field.jsonPath = item->data(Qt::UserRole).toString();
        field.label = item->text();
        config.fields.append(field);
    }
    return config;
}

void CustomAPIEditor::runTest()
{
    m_test->setEnabled(false);
    m_message->setText(QStringLiteral("Testing\u2026"));
    const CustomAPIConfig config = edited();
    QPointer<CustomAPIEditor> self(this);
    m_service.fetchJSON(config.urlString, config.headers, [self, config](const CustomAPIService::Answer& answer) {
        if (!self)
            return;
        self->m_test->setEnabled(true);
        if (!answer.value) {
            self->m_message->setErrorText(answer.error);
            return;
        }
        self->m_message->setText(QStringLiteral("Tick the values to show."));
        self->m_leaves->clear();
        for (const CustomAPIService::Leaf& leaf : CustomAPIService::flatten(*answer.value, 250, 5)) {
            auto* item = new QListWidgetItem(leaf.path.isEmpty() ? QStringLiteral("Value") : leaf.path, self->m_leaves);
            item->setToolTip(leaf.preview);
            item->setData(Qt::UserRole, leaf.path);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
            const bool chosen = std::any_of(config.fields.cbegin(), config.fields.cend(),
                [&leaf](const CustomAPIField& field) { return field.jsonPath == leaf.path; });
            item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
        }
    });
}

void CustomAPIEditor::save()
{
    m_config = edited();
    m_store.upsertCustomAPI(m_config);
    if (m_onDone)
        m_onDone();
}
