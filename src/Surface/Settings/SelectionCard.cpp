/*
 * Builds the header line of a card and puts it into the content layout inherited from
 * SettingsCard. The header is added during construction, so rows that a subclass adds to
 * contentLayout() afterwards come below it.
 */
#include "Surface/Settings/SelectionCard.h"

#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SymbolView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SelectionCard::SelectionCard(const QString& symbol, const QString& title, const QString& subtitle, QWidget* parent)
    : SettingsCard(12, 0.04, 0, parent)
    , m_title(new SettingsText(title, 13, QFont::Medium))
    , m_subtitle(new SettingsText(subtitle, 11, QFont::Light, SettingsStyle::Tone::secondary))
{
    contentLayout()->setContentsMargins(12, 12, 12, 12);
    contentLayout()->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(12);
    // The symbol is centred in a box of fixed width, so titles start at the same x on each card,
    // however wide the symbol is.
    auto* glyphBox = new QWidget;
    glyphBox->setFixedWidth(26);
    auto* glyphLayout = new QHBoxLayout(glyphBox);
    glyphLayout->setContentsMargins(0, 0, 0, 0);
    glyphLayout->addWidget(new SymbolView(symbol, 16, SettingsStyle::Tone::primary), 0, Qt::AlignCenter);
    header->addWidget(glyphBox);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    m_subtitle->setWrapping(true);
    texts->addWidget(m_subtitle);
    // The stretch gives the texts all the remaining width, which the wrapping subtitle needs.
    header->addLayout(texts, 1);
    header->addSpacing(8);
    contentLayout()->addLayout(header);
}

QString SelectionCard::title() const
{
    return m_title->text();
}

QString SelectionCard::subtitle() const
{
    return m_subtitle->text();
}
