/*
 * Lays out a tile, two texts and a trailing badge or button in one row. Which of the two is built
 * depends on granted at construction and does not change later, so a new state needs a new row.
 */
#include "Surface/Settings/SettingPermissionRow.h"

#include "Surface/Settings/IconTile.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SymbolView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

SettingPermissionRow::SettingPermissionRow(const QString& icon, const QString& title, const QString& detail,
    bool granted, std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , m_granted(granted)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(12);
    layout->addWidget(new IconTile(icon, QColor::fromRgbF(0.25f, 0.55f, 0.95f), 26), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new SettingsText(title, 13, QFont::Medium));
    auto* what = new SettingsText(detail, 11, QFont::Light, SettingsStyle::Tone::secondary);
    what->setWrapping(true);
    texts->addWidget(what);
    layout->addLayout(texts, 1);
    layout->addSpacing(8);
    // m_allow stays null in this branch, and the action is never stored.
    if (granted) {
        auto* badge = new SymbolView(QStringLiteral("checkmark.circle.fill"), 18);
        badge->setFixedColor(QColor(52, 199, 89));
        badge->setToolTip(QStringLiteral("On"));
        badge->setAccessibleName(QStringLiteral("On"));
        layout->addWidget(badge, 0, Qt::AlignVCenter);
    } else {
        m_allow = new QPushButton(QStringLiteral("Allow"));
        // The title is part of the accessible name, so that several "Allow" buttons can be told
        // apart.
        m_allow->setAccessibleName(QStringLiteral("Allow ") + title);
        // The handler takes over the action, which lives as long as the connection; an empty one
        // makes the click do nothing.
        connect(m_allow, &QPushButton::clicked, this, [action = std::move(action)] {
            if (action)
                action();
        });
        layout->addWidget(m_allow, 0, Qt::AlignVCenter);
    }
}
