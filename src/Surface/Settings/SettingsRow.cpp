/*
 * Lays out one settings row from left to right: tile, text column, trailing control.
 */
#include "Surface/Settings/SettingsRow.h"

#include "Surface/Settings/IconTile.h"
#include "Surface/Settings/SettingsText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SettingsRow::SettingsRow(const QString& symbol, const QColor& color, const QString& title, const QString& detail,
    QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , m_title(new SettingsText(title, 13, QFont::Medium))
    , m_trailing(trailing)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(12);
    // With no symbol m_tile stays null, so users of tile() must expect that; detailLabel() follows
    // the same rule for an empty detail.
    if (!symbol.isEmpty()) {
        m_tile = new IconTile(symbol, color, 26);
        layout->addWidget(m_tile, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    if (!detail.isEmpty()) {
        m_detail = new SettingsText(detail, 11, QFont::Light, SettingsStyle::Tone::secondary);
        m_detail->setWrapping(true);
        texts->addWidget(m_detail);
    }
    // Joining the row's layout gives the two labels this row as their parent. Stretch 1 hands the
    // text the spare width, which pushes the trailing control to the far end.
    layout->addLayout(texts, 1);
    layout->addSpacing(12);
    if (trailing)
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
}

QString SettingsRow::title() const
{
    return m_title->text();
}

QString SettingsRow::detail() const
{
    return m_detail ? m_detail->text() : QString();
}
