#include "Features/Settings/WidgetPlacementRow.h"

#include "Core/NotificationNames.h"
#include "Platform/NotificationCenter.h"
#include "State/PreferencesStore.h"
#include "Surface/Settings/CompactSegments.h"
#include "Surface/Settings/IconTile.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/Settings/SettingsStyle.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SymbolView.h"
#include "Surface/WidgetOptions.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QColor hintOrange()
{
    QColor orange(255, 149, 0);
    orange.setAlphaF(0.9f);
    return orange;
}

} // namespace

WidgetPlacementRow::WidgetPlacementRow(WidgetKind kind, PreferencesStore& prefs, NotificationCenter& center,
    const SettingsPaneRegistry& registry, bool grouped, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_prefs(prefs)
    , m_registry(registry)
    , m_grouped(grouped)
{
    setObjectName(QStringLiteral("widgetRow.") + WidgetKinds::rawValue(kind));
    auto* layout = new QHBoxLayout(this);
    if (grouped)
        layout->setContentsMargins(12, 9, 12, 9);
    else
        layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(12);
    layout->addWidget(new IconTile(WidgetKinds::icon(kind), WidgetKinds::tint(kind), 26), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto* title = new SettingsText(WidgetKinds::title(kind), 13, QFont::Medium);
    texts->addWidget(title);
    if (grouped) {
        auto* summary = new SettingsText(WidgetKinds::summary(kind), 11, QFont::Light, SettingsStyle::Tone::secondary);
        summary->setWrapping(true);
        texts->addWidget(summary);
    }
    m_hint = new QWidget;
    auto* hint = new QHBoxLayout(m_hint);
    hint->setContentsMargins(0, 0, 0, 0);
    hint->setSpacing(4);
    auto* info = new SymbolView(QStringLiteral("info.circle"), 11);
    info->setFixedColor(hintOrange());
    hint->addWidget(info);
    auto* hintText = new SettingsText(connectionHintText(), 10.5);
    hintText->setFixedColor(hintOrange());
    hint->addWidget(hintText);
    hint->addStretch(1);
    texts->addWidget(m_hint);
    layout->addLayout(texts, 1);
    layout->addSpacing(10);

    if (hasSizes(kind)) {
        m_sizes = new CompactSegments({{int(WidgetSizeOption::small), QStringLiteral("S")},
            {int(WidgetSizeOption::medium), QStringLiteral("M")}, {int(WidgetSizeOption::large), QStringLiteral("L")}});
        m_sizes->setToolTip(QStringLiteral("Size: small, medium or large"));
        connect(m_sizes, &CompactSegments::selected, this,
            [this](const QVariant& value) { m_prefs.setSize(m_kind, WidgetSizeOption(value.toInt())); });
        layout->addWidget(m_sizes, 0, Qt::AlignVCenter);
    }
    if (WidgetOptions::hasOptions(kind) && WidgetOptions::hasPanel(kind)) {
        m_options = new SymbolButton(QStringLiteral("slider.horizontal.3"), 12, 22);
        m_options->setToolTip(QStringLiteral("Options for ") + WidgetKinds::title(kind));
        m_options->setAccessibleName(QStringLiteral("Options for ") + WidgetKinds::title(kind));
        connect(m_options, &SymbolButton::clicked, this, &WidgetPlacementRow::showOptions);
        layout->addWidget(m_options, 0, Qt::AlignVCenter);
    }
    m_placement = new CompactSegments({{int(WidgetPlacement::off), QStringLiteral("Hidden")},
        {int(WidgetPlacement::always), QStringLiteral("Desktop")},
        {int(WidgetPlacement::notch), QStringLiteral("Notch")}});
    m_placement->setAccessibleName(WidgetKinds::title(kind));
    // Every press stores, also of the placement already chosen.
    connect(m_placement, &CompactSegments::selected, this,
        [this](const QVariant& value) { m_prefs.set(m_kind, WidgetPlacement(value.toInt())); });
    layout->addWidget(m_placement, 0, Qt::AlignVCenter);

    connect(&m_prefs, &PreferencesStore::placementsChanged, this, &WidgetPlacementRow::refresh);
    connect(&m_prefs, &PreferencesStore::sizesChanged, this, &WidgetPlacementRow::refresh);
    center.observe(NotificationNames::zeltIntegrationsChanged, this, [this](const Notification&) { refresh(); });
    refresh();
}

bool WidgetPlacementRow::hasSizes(WidgetKind kind)
{
    switch (kind) {
    case WidgetKind::trustmrr:
    case WidgetKind::ahrefs:
    case WidgetKind::coingecko:
    case WidgetKind::hackernews:
    case WidgetKind::reddit:
    case WidgetKind::producthunt:
    case WidgetKind::bluesky:
    case WidgetKind::currency:
    case WidgetKind::gumroad:
    case WidgetKind::polar:
    case WidgetKind::vercel:
    case WidgetKind::netlify:
        return false;
    default:
        return true;
    }
}

QString WidgetPlacementRow::connectionHintText()
{
    return QStringLiteral("Connect this in Integrations to see it.");
}

void WidgetPlacementRow::refresh()
{
    const WidgetPlacement placement = m_prefs.placement(m_kind);
    m_placement->setSelection(int(placement));
    if (m_sizes) {
        m_sizes->setSelection(int(m_prefs.size(m_kind)));
        m_sizes->setVisible(placement != WidgetPlacement::off);
    }
    m_hint->setVisible(placement != WidgetPlacement::off && m_registry.needsConnectionHint(m_kind));
}

void WidgetPlacementRow::showOptions()
{
    if (m_popup) {
        m_popup->close();
        return;
    }
    // A popup owned by the row: it goes with the row, and clicking outside
    // closes it.
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    popup->setObjectName(QStringLiteral("widgetOptionsPopup"));
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(
        WidgetOptions::kPanelInset, WidgetOptions::kPanelInset, WidgetOptions::kPanelInset, WidgetOptions::kPanelInset);
    QWidget* panel = WidgetOptions::view(m_kind, popup);
    layout->addWidget(panel);
    popup->setFixedWidth(WidgetOptions::panelWidth(m_kind));
    popup->adjustSize();
    // Above the button, like a popover pointing down at it; below when there
    // is no room above.
    const QPoint buttonTop
        = m_options ? m_options->mapToGlobal(QPoint(m_options->width() / 2, 0)) : mapToGlobal(QPoint());
    QPoint at(buttonTop.x() - popup->width() / 2, buttonTop.y() - popup->height() - 4);
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        if (at.y() < area.top() && m_options)
            at.setY(m_options->mapToGlobal(QPoint(0, m_options->height())).y() + 4);
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup->width())));
    }
    popup->move(at);
    m_popup = popup;
    popup->show();
}

void WidgetPlacementRow::paintEvent(QPaintEvent*)
{
    if (m_grouped)
        return;
    QPainter painter(this);
    SettingsStyle::paintCard(painter, QRectF(rect()), palette(), 10, 0.04);
}
