/*
 * Stacks two text widgets and keeps no copies of their strings, so title() and subtitle() read
 * back what the widgets hold.
 */
#include "Surface/Settings/PaneHeader.h"

#include "Surface/Settings/SettingsText.h"

#include <QVBoxLayout>

PaneHeader::PaneHeader(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
    , m_title(new SettingsText(title, 20, QFont::DemiBold))
    , m_subtitle(new SettingsText(subtitle, 12, QFont::Light, SettingsStyle::Tone::secondary))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(3);
    m_title->setObjectName(QStringLiteral("paneTitle"));
    m_subtitle->setWrapping(true);
    // Both texts are created without a parent; adding them to this widget's layout makes the
    // header their owner.
    layout->addWidget(m_title);
    layout->addWidget(m_subtitle);
}

QString PaneHeader::title() const
{
    return m_title->text();
}

void PaneHeader::setTitle(const QString& title)
{
    m_title->setText(title);
}

QString PaneHeader::subtitle() const
{
    return m_subtitle->text();
}
