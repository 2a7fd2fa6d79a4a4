/*
 * Shows one widget kind with controls for its placement and, where the kind has them, its size and
 * options. The controls write to the preferences, and the row redraws its state when the
 * preferences or the integrations report a change, so refresh is the one place that sets what the
 * controls show. When a placed widget lacks its connection, a hint with a link appears. A grouped
 * row also carries a summary and has a fixed height, while a lone row paints its own card.
 */
#include "Features/Settings/WidgetPlacementRow.h"

#include "Catalogue/WidgetKindInfo.h"
#include "Core/NotificationNames.h"
#include "Platform/NotificationCenter.h"
#include "State/PreferencesStore.h"
#include "Surface/Settings/ClampedText.h"
#include "Surface/Settings/CompactSegments.h"
#include "Surface/Settings/IconTile.h"
#include "Surface/Settings/SettingsButton.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/Settings/SettingsPopover.h"
#include "Surface/Settings/SettingsStyle.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SymbolView.h"
#include "Surface/WidgetOptions.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QColor hintOrange()
{
    QColor orange(255, 149, 0);
    orange.setAlphaF(0.9f);
    return orange;
}

// The letters label the size segments; the segment's value is the enum number, not the letter.
QString sizeLetter(WidgetSizeOption size)
{
    switch (size) {
    case WidgetSizeOption::small:
        return QStringLiteral("S");
    case WidgetSizeOption::medium:
        return QStringLiteral("M");
    case WidgetSizeOption::large:
        return QStringLiteral("L");
    }
    return QString();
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
    // This stretch and the one after the hint centre the texts vertically, whichever of the lines
    // between them are visible.
    texts->addStretch(1);
    auto* titleLine = new QHBoxLayout;
    titleLine->setContentsMargins(0, 0, 0, 0);
    titleLine->setSpacing(6);
    auto* title = new SettingsText(WidgetKinds::title(kind), 13, QFont::Medium);
    titleLine->addWidget(title);
    m_unavailable = new SettingsText(unavailableText(), 10.5, QFont::Medium, SettingsStyle::Tone::tertiary);
    titleLine->addWidget(m_unavailable, 0, Qt::AlignBaseline);
    titleLine->addStretch(1);
    texts->addLayout(titleLine);
    // A lone row has no summary, so m_summary has to be checked before use, as refresh does.
    if (grouped) {
        m_summary = new ClampedText(WidgetKinds::summary(kind), 11, QFont::Light, SettingsStyle::Tone::secondary);
        texts->addWidget(m_summary);
    }
    // Icon and link share one widget, so a single setVisible shows or hides the whole line.
    m_hint = new QWidget;
    auto* hint = new QHBoxLayout(m_hint);
    hint->setContentsMargins(0, 0, 0, 0);
    hint->setSpacing(4);
    auto* info = new SymbolView(QStringLiteral("info.circle"), 11);
    info->setFixedColor(hintOrange());
    hint->addWidget(info);
    m_link = new SettingsButton(connectionHintText(), SettingsButton::Look::link);
    m_link->setTextSize(10.5);
    m_link->setFixedColor(hintOrange());
    // Stays disabled until setOpenIntegrations supplies something to open.
    m_link->setEnabled(false);
    connect(m_link, &SettingsButton::clicked, this, [this] {
        if (m_openIntegrations)
            m_openIntegrations();
    });
    hint->addWidget(m_link);
    hint->addStretch(1);
    texts->addWidget(m_hint);
    texts->addStretch(1);
    layout->addLayout(texts, 1);
    layout->addSpacing(10);

    // A kind without sizes gets no segments and m_sizes stays unset, which refresh checks.
    const std::vector<WidgetSizeOption> sizes = WidgetKindInfo::of(kind).sizes();
    if (!sizes.empty()) {
        QList<CompactSegments::Option> segments;
        for (const WidgetSizeOption size : sizes)
            segments.push_back({int(size), sizeLetter(size)});
        m_sizes = new CompactSegments(segments);
        m_sizes->setToolTip(QStringLiteral("Size: small, medium or large"));
        // The value is the number stored in the segment above, cast back to the enum, so the two
        // casts have to stay a pair.
        connect(m_sizes, &CompactSegments::selected, this,
            [this](const QVariant& value) { m_prefs.setSize(m_kind, WidgetSizeOption(value.toInt())); });
        layout->addWidget(m_sizes, 0, Qt::AlignVCenter);
    }
    // Both tests are needed: the kind must have options, and the registry must hold a panel that
    // showOptions can fetch for it.
    if (WidgetOptions::hasOptions(kind) && m_registry.options().hasPanel(kind)) {
        m_options = new SymbolButton(QStringLiteral("slider.horizontal.3"), 12, 22);
        m_options->setToolTip(QStringLiteral("Options for ") + WidgetKinds::title(kind));
        m_options->setAccessibleName(QStringLiteral("Options for ") + WidgetKinds::title(kind));
        connect(m_options, &SymbolButton::clicked, this, &WidgetPlacementRow::showOptions);
        layout->addWidget(m_options, 0, Qt::AlignVCenter);
    }
    // The labels differ from the enum names: off reads "Hidden" and always reads "Desktop".
    m_placement = new CompactSegments({{int(WidgetPlacement::off), QStringLiteral("Hidden")},
        {int(WidgetPlacement::always), QStringLiteral("Desktop")},
        {int(WidgetPlacement::notch), QStringLiteral("Notch")}});
    m_placement->setAccessibleName(WidgetKinds::title(kind));
    // Every press stores, also of the placement already chosen.
    connect(m_placement, &CompactSegments::selected, this,
        [this](const QVariant& value) { m_prefs.set(m_kind, WidgetPlacement(value.toInt())); });
    layout->addWidget(m_placement, 0, Qt::AlignVCenter);

    if (grouped) {
        // One height for every row of a card: the title and two lines
        // below it (two of summary, or one of summary and the link).
        const int below
            = std::max(QFontMetrics(SettingsStyle::font(11, QFont::Light)).lineSpacing(), m_link->sizeHint().height());
        // Adds the margins, the title, two lines and the two gaps of 2. With a title of 16 and
        // lines of 14 that is 9 + 16 + 2 + 28 + 2 + 9 = 66. The taller of summary line and link
        // counts for both lines, so a row keeps its height when the hint comes or goes.
        setFixedHeight(9 + title->sizeHint().height() + 2 + 2 * below + 2 + 9);
    }
    connect(&m_prefs, &PreferencesStore::placementsChanged, this, &WidgetPlacementRow::refresh);
    connect(&m_prefs, &PreferencesStore::sizesChanged, this, &WidgetPlacementRow::refresh);
    // A connection can come or go without any preference changing, so the two signals above would
    // not bring the hint up to date.
    center.observe(NotificationNames::zeltIntegrationsChanged, this, [this](const Notification&) { refresh(); });
    // Sets the first selection and visibility. It has to follow the creation of the controls,
    // since it uses the placement segments, the hint and the label without checking them.
    refresh();
}

QString WidgetPlacementRow::connectionHintText()
{
    return QStringLiteral("Connect this in Integrations to see it.");
}

QString WidgetPlacementRow::unavailableText()
{
    return QStringLiteral("Not available");
}

// The link is enabled exactly while there is a function to call; passing an empty one disables it
// again.
void WidgetPlacementRow::setOpenIntegrations(std::function<void()> open)
{
    m_openIntegrations = std::move(open);
    m_link->setEnabled(bool(m_openIntegrations));
}

// Copies the stored state to the controls and can run any number of times.
void WidgetPlacementRow::refresh()
{
    const WidgetPlacement placement = m_prefs.placement(m_kind);
    m_placement->setSelection(int(placement));
    if (m_sizes) {
        m_sizes->setSelection(int(m_prefs.size(m_kind)));
        // A hidden widget has no size to choose. Its segments are only hidden, and their selection
        // is still kept up to date.
        m_sizes->setVisible(placement != WidgetPlacement::off);
    }
    // A hidden widget counts as available even without its connection, as the user has not asked
    // to see it. Choosing Desktop or Notch for it then brings up the hint.
    m_available = placement == WidgetPlacement::off || !m_registry.needsConnectionHint(m_kind);
    m_hint->setVisible(!m_available);
    m_unavailable->setVisible(!m_available);
    // The hint takes the place of the second summary line, which is what lets the fixed height of
    // a grouped row hold both.
    if (m_summary)
        m_summary->setMaxLines(m_available ? 2 : 1);
}

void WidgetPlacementRow::showOptions()
{
    // The button works as a toggle: with a popover open, a press closes it and opens no new one.
    if (m_popup) {
        m_popup->close();
        return;
    }
    // Owned by the row: it goes with the row, and clicking outside closes it.
    auto* popup = new SettingsPopover(this);
    popup->setObjectName(QStringLiteral("widgetOptionsPopup"));
    // The panel's view is requested for this popover each time one opens, with the inset and width
    // the options define for the kind.
    popup->setContent(
        m_registry.options().view(m_kind, popup), WidgetOptions::kPanelInset, WidgetOptions::panelWidth(m_kind));
    m_popup = popup;
    // Points at the options button, or at the row itself if there is none. The cast gives both
    // branches the same pointer type.
    popup->showPointingAt(m_options ? static_cast<QWidget*>(m_options) : this);
}

// Only a lone row draws a background; a grouped one leaves that to the card it sits in.
void WidgetPlacementRow::paintEvent(QPaintEvent*)
{
    if (m_grouped)
        return;
    QPainter painter(this);
    SettingsStyle::paintCard(painter, QRectF(rect()), palette(), 10, 0.04);
}
