/*
 * Builds an editable column of header rows and reads the entries back from the text fields on
 * request, so the widgets hold the current text and no separate model has to be kept in step.
 * m_rows mirrors the visible rows in order: adding goes through appendRow, and removal takes a row
 * out of m_rows at once while its widget is deleted later.
 */
#include "Features/Integrations/HTTPHeadersEditor.h"

#include "Features/Integrations/IntegrationsLook.h"
#include "Features/Integrations/LinkButton.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SymbolView.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

HTTPHeadersEditor::HTTPHeadersEditor(const QList<HTTPHeaderEntry>& headers, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("headersEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(
        new SettingsText(QStringLiteral("Headers (optional)"), 11, QFont::Medium, SettingsStyle::Tone::secondary));
    // The rows get their own nested layout so that new ones land above the add button. It must
    // exist before setHeaders runs, which fills it.
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(6);
    layout->addLayout(m_rowsLayout);
    auto* add = new LinkButton(QStringLiteral("plus"), QStringLiteral("Add header"), 11);
    connect(add, &LinkButton::clicked, this, &HTTPHeadersEditor::addHeader);
    layout->addWidget(add, 0, Qt::AlignLeft);
    setHeaders(headers);
}

QList<HTTPHeaderEntry> HTTPHeadersEditor::headers() const
{
    QList<HTTPHeaderEntry> entries;
    for (const Row& row : m_rows)
        entries.append(HTTPHeaderEntry {row.id, row.name->text(), row.value->text()});
    return entries;
}

void HTTPHeadersEditor::setHeaders(const QList<HTTPHeaderEntry>& headers)
{
    for (const Row& row : std::as_const(m_rows)) {
        // Deletion waits for the event loop, so hiding takes the old rows out of the layout at
        // once and the new ones don't appear below them.
        row.widget->hide();
        row.widget->deleteLater();
    }
    m_rows.clear();
    for (const HTTPHeaderEntry& entry : headers)
        appendRow(entry);
}

void HTTPHeadersEditor::addHeader()
{
    appendRow(HTTPHeaderEntry());
    m_rows.last().name->setFocus();
}

void HTTPHeadersEditor::removeHeader(const QUuid& id)
{
    // Rows are found by id because positions shift: with rows A, B and C, removing A moves C from
    // index 2 to 1. An unknown id changes nothing.
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        if (m_rows.at(index).id != id)
            continue;
        // Later: the click that asks for it comes from this row.
        m_rows.at(index).widget->hide();
        m_rows.at(index).widget->deleteLater();
        m_rows.removeAt(index);
        return;
    }
}

void HTTPHeadersEditor::appendRow(const HTTPHeaderEntry& entry)
{
    Row row;
    row.id = entry.id;
    row.widget = new QWidget;
    auto* layout = new QHBoxLayout(row.widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    row.name = IntegrationsLook::textField(QStringLiteral("Name (e.g. Authorization)"), true);
    row.name->setFixedWidth(180);
    row.name->setText(entry.name);
    // Header values are mostly keys: masked like every other key field.
    row.value = IntegrationsLook::secretField(QStringLiteral("Value (Bearer sk_\u2026)"));
    row.value->setText(entry.value);
    row.remove = new SymbolButton(QStringLiteral("minus.circle.fill"), 13, 22);
    row.remove->setFixedColor(IntegrationsLook::red(0.7));
    row.remove->setAccessibleName(QStringLiteral("Remove header"));
    row.remove->setToolTip(QStringLiteral("Remove header"));
    connect(row.remove, &SymbolButton::clicked, this, [this, id = entry.id] { removeHeader(id); });
    layout->addWidget(row.name);
    layout->addWidget(row.value, 1);
    layout->addWidget(row.remove);
    // Adding the row to the layout gives its widget a parent, so Qt deletes it with the editor;
    // Row only keeps plain pointers.
    m_rowsLayout->addWidget(row.widget);
    m_rows.append(row);
}
