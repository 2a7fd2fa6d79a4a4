#include "Features/Media/ClipboardOptions.h"

#include "Features/Media/ClipboardStore.h"
#include "Surface/Settings/SettingsText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

ClipboardOptions::ClipboardOptions(ClipboardStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* heading = new QLabel(QStringLiteral("Clipboard history"), this);
    QFont headline = heading->font();
    headline.setBold(true);
    heading->setFont(headline);
    column->addWidget(heading);

    m_enabled = new QCheckBox(QStringLiteral("Remember what I copy"), this);
    column->addWidget(m_enabled);
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_store.isEnabled())
            m_store.setEnabled(on);
    });

    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(new QLabel(QStringLiteral("Keep the last"), this));
    m_limit = new QComboBox(this);
    for (const int count : {10, 25, 50, 100})
        m_limit->addItem(QStringLiteral("%1 items").arg(count), count);
    limitRow->addWidget(m_limit);
    limitRow->addStretch(1);
    column->addLayout(limitRow);
    connect(m_limit, &QComboBox::activated, this,
        [this](int index) { m_store.setLimit(m_limit->itemData(index).toInt()); });

    auto* countRow = new QHBoxLayout;
    // Quieter lines in the settings' secondary tone, which reads in every
    // theme (a placeholder's grey does not).
    m_count = new SettingsText(QString(), 12, QFont::Normal, SettingsStyle::Tone::secondary, this);
    countRow->addWidget(m_count);
    countRow->addStretch(1);
    m_clear = new QPushButton(QStringLiteral("Clear history"), this);
    countRow->addWidget(m_clear);
    column->addLayout(countRow);
    m_confirm = [this] {
        return QMessageBox::question(this, QStringLiteral("Clear clipboard history?"),
                   QStringLiteral("Clear clipboard history?"), QMessageBox::Yes | QMessageBox::Cancel,
                   QMessageBox::Cancel)
            == QMessageBox::Yes;
    };
    connect(m_clear, &QPushButton::clicked, this, [this] {
        if (m_confirm && m_confirm())
            m_store.clear();
    });

    auto* note
        = new SettingsText(QStringLiteral("Stays on this computer. Passwords and other hidden copies are never saved."),
            11, QFont::Normal, SettingsStyle::Tone::secondary, this);
    note->setWordWrap(true);
    column->addWidget(note);

    connect(&m_store, &ClipboardStore::itemsChanged, this, &ClipboardOptions::refresh);
    refresh();
}

void ClipboardOptions::refresh()
{
    const QSignalBlocker blockSwitch(m_enabled);
    m_enabled->setChecked(m_store.isEnabled());
    m_limit->setEnabled(m_store.isEnabled());
    const int index = m_limit->findData(m_store.limit());
    m_limit->setCurrentIndex(index);
    const int saved = int(m_store.items().size());
    m_count->setText(saved == 0 ? QStringLiteral("Nothing saved") : QStringLiteral("%1 saved").arg(saved));
    m_clear->setEnabled(saved > 0);
}
