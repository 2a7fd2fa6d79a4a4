/*
 * Stacks an optional caption, a card and a footer in one column, and passes rows on to the card's
 * own layout. The caption is decided once at construction, while the footer can come and go later.
 */
#include "Surface/Settings/SettingsGroup.h"

#include "Surface/Settings/SettingsCard.h"
#include "Surface/Settings/SettingsText.h"

#include <QVBoxLayout>

SettingsGroup::SettingsGroup(const QString& title, const QString& footer, QWidget* parent)
    : QWidget(parent)
    , m_card(new SettingsCard(12, 0.04, 0.06))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!title.isEmpty()) {
        m_title = new SettingsText(title, 11, QFont::DemiBold, SettingsStyle::Tone::secondary);
        m_title->setFont(SettingsStyle::captionFont());
        m_title->setContentsMargins(4, 0, 0, 0);
        layout->addWidget(m_title);
    }
    // The card was created without a parent; adding it to this layout makes the group its owner.
    layout->addWidget(m_card);
    // The footer is built even when empty and merely hidden, so that setFooter() can fill and show
    // it later without a null check.
    m_footer = new SettingsText(footer, 11, QFont::Light, SettingsStyle::Tone::secondary);
    m_footer->setWrapping(true);
    m_footer->setContentsMargins(4, 0, 4, 0);
    m_footer->setVisible(!footer.isEmpty());
    layout->addWidget(m_footer);
}

void SettingsGroup::addRow(QWidget* row)
{
    m_card->addWidget(row);
}

QVBoxLayout* SettingsGroup::contentLayout() const
{
    return m_card->contentLayout();
}

QString SettingsGroup::title() const
{
    return m_title ? m_title->text() : QString();
}

QString SettingsGroup::footer() const
{
    return m_footer->text();
}

void SettingsGroup::setFooter(const QString& footer)
{
    m_footer->setText(footer);
    m_footer->setVisible(!footer.isEmpty());
}
