/*
 * Makes each chip a switch for one widget and keeps the preview on the chip in focus. A tap writes
 * to the preferences, and refresh() then styles the chips from what the preferences hold, so
 * changes made elsewhere show here as well. Hovering changes only the focus. The chips are stored
 * in the order of kinds(), and lookups rely on the two lists matching index for index.
 */
#include "Features/Onboarding/OnboardingEverydayPage.h"

#include "Catalogue/WidgetKindInfo.h"
#include "Features/Onboarding/FlowChips.h"
#include "Features/Onboarding/OnboardingChip.h"
#include "Features/Onboarding/OnboardingStyle.h"
#include "Features/Onboarding/OnboardingTourLayout.h"
#include "State/PreferencesStore.h"

#include <QVBoxLayout>

const std::vector<WidgetKind>& OnboardingEverydayPage::kinds()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // and the indices into m_chips cannot shift.
    static const std::vector<WidgetKind> list = WidgetKindInfo::everydayKinds();
    return list;
}

QString OnboardingEverydayPage::chipLabel(WidgetKind kind)
{
    const char* label = WidgetKindInfo::of(kind).traits.everydayLabel;
    // A kind without a label of its own for this page falls back to its general title.
    return label ? QString::fromUtf8(label) : WidgetKinds::title(kind);
}

OnboardingEverydayPage::OnboardingEverydayPage(const QColor& tint, EverydayPreview::Services services, QWidget* parent)
    : QWidget(parent)
    , m_tint(tint)
    , m_prefs(services.prefs)
{
    m_preview = new EverydayPreview(std::move(services));

    auto* chipsBox = new QWidget;
    chipsBox->setFixedWidth(450);
    auto* flow = new FlowChips(6, chipsBox);
    for (const WidgetKind kind : kinds()) {
        // The chip starts with an empty look; the refresh() at the end of the constructor gives it
        // the real one.
        auto* chip = new OnboardingChip(chipLabel(kind), {}, true, chipsBox);
        chip->setObjectName(QStringLiteral("chip.") + WidgetKinds::rawValue(kind));
        connect(chip, &OnboardingChip::clicked, this, [this, kind] { tap(kind); });
        connect(chip, &OnboardingChip::hoverChanged, this, [this, kind](bool inside) { hover(kind, inside); });
        flow->addWidget(chip);
        m_chips.push_back(chip);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new OnboardingTourLayout(QStringLiteral("Widgets for your whole day"),
        QStringLiteral("Tap any widget to add it to your desktop, and tap again to remove it."), m_preview, chipsBox,
        this));
    connect(&m_prefs, &PreferencesStore::placementsChanged, this, &OnboardingEverydayPage::refresh);
    refresh();
}

OnboardingChip* OnboardingEverydayPage::chip(WidgetKind kind) const
{
    const auto& list = kinds();
    const auto it = std::find(list.begin(), list.end(), kind);
    // The position in kinds() is also the position in m_chips; a kind without a chip gives null.
    return it == list.end() ? nullptr : m_chips[std::size_t(it - list.begin())];
}

void OnboardingEverydayPage::hover(WidgetKind kind, bool inside)
{
    if (inside)
        m_hovered = kind;
    else if (m_hovered == kind) // a late leave of the chip before keeps the new one
        m_hovered.reset();
    refresh();
}

void OnboardingEverydayPage::tap(WidgetKind kind)
{
    // Any placement other than off counts as on. Turning a widget off and on again therefore ends
    // at always, whatever placement it had before.
    const bool on = m_prefs.placement(kind) != WidgetPlacement::off;
    m_prefs.set(kind, on ? WidgetPlacement::off : WidgetPlacement::always);
    m_lastTapped = kind;
    // Needed even though the store's signal also leads to refresh(): m_lastTapped changes after
    // the store is written, and the focus may depend on it.
    refresh();
}

void OnboardingEverydayPage::refresh()
{
    const WidgetKind focus = focused();
    QColor onFill = m_tint;
    onFill.setAlphaF(0.55f);
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        const WidgetKind kind = kinds()[i];
        const bool on = m_prefs.placement(kind) != WidgetPlacement::off;
        OnboardingChip::Look look;
        look.symbol = on ? QStringLiteral("checkmark") : WidgetKinds::icon(kind);
        // Symbol size, font and padding are the same on and off, so a chip whose kind has an icon
        // keeps its width when tapped and the flow does not shift.
        look.symbolSize = 9.5;
        look.symbolColor = on ? QColor(Qt::white) : m_tint;
        look.font = OnboardingStyle::font(11, QFont::Medium);
        look.textColor = OnboardingStyle::white(on ? 1.0 : 0.75);
        look.fill = on ? onFill : OnboardingStyle::white(0.07);
        // The focus border wins over the on and off borders. Its greater width is not part of the
        // size hint, so moving the focus does not move the chips.
        if (kind == focus) {
            look.border = OnboardingStyle::white(0.55);
            look.borderWidth = 1;
        } else {
            look.border = on ? OnboardingStyle::white(0.25) : QColor(Qt::transparent);
            look.borderWidth = 0.5;
        }
        look.padX = 9;
        look.padY = 5;
        look.spacing = 4;
        m_chips[i]->setLook(look);
        m_chips[i]->setAccessibleDescription(on ? QStringLiteral("on") : QStringLiteral("off"));
    }
    m_preview->showKind(focus);
}
