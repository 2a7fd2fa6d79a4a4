#include "Features/Settings/SettingsView.h"

#include "Platform/Defaults.h"

#include <QLabel>
#include <QVBoxLayout>

SettingsView::SettingsView(AppState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    const QString tab
        = Defaults::standard().stringValue(QStringLiteral("zelt.settings.tab")).value_or(QStringLiteral("display"));
    auto* heading = new QLabel(tr("Settings"), this);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);
    auto* current = new QLabel(tab, this);
    current->setObjectName(QStringLiteral("settingsTab"));
    current->setTextFormat(Qt::PlainText);
    layout->addWidget(current);
    layout->addStretch(1);
}
