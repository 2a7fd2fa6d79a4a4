/*
 * Builds the pet's settings tab once, then keeps its controls in step with the preferences. A
 * click or toggle calls a setter on the store, the store's changed signal runs refresh(), and
 * refresh() reads the stored values back into the controls, so no choice is kept in the pane
 * itself. Hover is the exception: the animal cards report it to setHoveredKind(), which holds it
 * in m_hoveredKind and never touches the store. The card vectors follow the order of allCasesOf,
 * and both refresh() and the hover code rely on that.
 */
#include "Features/Pet/PetSettingsPane.h"

#include "Features/Pet/PetChoiceCard.h"
#include "Features/Pet/PetTexts.h"
#include "State/Analytics.h"
#include "State/PreferencesStore.h"
#include "Surface/Settings/CompactSegments.h"
#include "Surface/Settings/PaneHeader.h"
#include "Surface/Settings/SettingsAnchor.h"
#include "Surface/Settings/SettingsAnchors.h"
#include "Surface/Settings/SettingsCard.h"
#include "Surface/Settings/SettingsPaneContext.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SettingsToggleRow.h"
#include "Ui/Palette.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Puts a small heading above a layout and returns both as one widget. The block starts without a
// parent, so the caller has to add it to a layout that belongs to a widget, which then owns it.
QWidget* section(const QString& title, QLayout* content)
{
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* label = new SettingsText(title.toUpper(), 11, QFont::DemiBold, SettingsStyle::Tone::secondary);
    label->setContentsMargins(2, 0, 0, 0);
    layout->addWidget(label);
    // Cards put into the content layout earlier had no parent widget yet; this call makes them
    // children of the block.
    layout->addLayout(content);
    return block;
}

} // namespace

// The services are copied, but the struct holds references, so the copy reaches the same objects.
// The context is used while building and is not stored in the pane.
PetSettingsPane::PetSettingsPane(
    const PetServices& services, Analytics& analytics, const SettingsPaneContext& context, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_analytics(analytics)
{
    PreferencesStore& prefs = services.prefs;
    setObjectName(QStringLiteral("petPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new PaneHeader(
        SettingsPaneRegistry::paneTitle(SettingsTab::pet), SettingsPaneRegistry::paneSubtitle(SettingsTab::pet)));

    auto* enableCard = new SettingsCard(12, 0.04, 0);
    m_enable
        = new SettingsToggleRow(QStringLiteral("pawprint"), QColor(), QStringLiteral("Show a pet on the wallpaper"),
            QStringLiteral("It wanders, sits, looks around, and curls up for a nap when you step away."));
    enableCard->addWidget(m_enable);
    SettingsAnchor::mark(enableCard, SettingsAnchors::petEnable);
    layout->addWidget(enableCard);
    // The comparison stops an echo: refresh() calls setOn with the stored value, so if that raises
    // toggled, the value matches and nothing is written or tracked. It also means that a pet
    // brought out by an animal card sends no event from here.
    connect(m_enable, &SettingsToggleRow::toggled, this, [this](bool on) {
        if (on == m_services.prefs.petEnabled())
            return;
        m_services.prefs.setPetEnabled(on);
        m_analytics.track(QStringLiteral("pet_toggled"),
            {{QStringLiteral("enabled"), on ? QStringLiteral("yes") : QStringLiteral("no")}});
    });

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    // Serves as both grid position and place in m_animals. With three cards to a row, index 4
    // lands in row 1, column 1.
    int index = 0;
    for (PetKind kind : allCasesOf<PetKind>()) {
        auto* card = new PetChoiceCard(
            PetTexts::name(kind), PetTexts::description(kind), {100, 60, true}, services.clock, services.random);
        grid->addWidget(card, index / 3, index % 3);
        grid->setColumnStretch(index % 3, 1);
        m_animals.push_back(card);
        // The kind is written before the pet is enabled, so whatever reacts to the enabling
        // already reads the new animal. It is captured by value because the loop variable is gone
        // by the time of a click.
        connect(card, &QAbstractButton::clicked, this, [this, kind] {
            // Choosing an animal also brings the pet out.
            m_services.prefs.setPetKind(kind);
            if (!m_services.prefs.petEnabled())
                m_services.prefs.setPetEnabled(true);
        });
        // Hover goes through the pane rather than straight to the card, so that at most one animal
        // is shown as hovered.
        connect(
            card, &PetChoiceCard::hoverChanged, this, [this, index](bool entered) { setHoveredKind(index, entered); });
        ++index;
    }
    QWidget* animals = section(QStringLiteral("Animal"), grid);
    SettingsAnchor::mark(animals, SettingsAnchors::petAnimal);
    layout->addWidget(animals);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    for (PetStyle style : allCasesOf<PetStyle>()) {
        auto* card = new PetChoiceCard(
            PetTexts::name(style), PetTexts::description(style), {74, 46, false}, services.clock, services.random);
        row->addWidget(card, 1);
        m_styles.push_back(card);
        // Unlike an animal card, a style card leaves the pet on or off as it was.
        connect(card, &QAbstractButton::clicked, this, [this, style] { m_services.prefs.setPetStyle(style); });
        // A style card keeps its own hover.
        connect(card, &PetChoiceCard::hoverChanged, card, &PetChoiceCard::setHovered);
    }
    QWidget* styles = section(QStringLiteral("Style"), row);
    SettingsAnchor::mark(styles, SettingsAnchors::petStyle);
    layout->addWidget(styles);

    auto* sizeCard = new SettingsCard(12, 0.04, 0);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setContentsMargins(12, 12, 12, 12);
    sizeRow->setSpacing(12);
    auto* sizeTexts = new QVBoxLayout;
    sizeTexts->setSpacing(2);
    sizeTexts->addWidget(new SettingsText(QStringLiteral("Size"), 13, QFont::Medium));
    sizeTexts->addWidget(new SettingsText(
        QStringLiteral("How tall your pet stands."), 11, QFont::Light, SettingsStyle::Tone::secondary));
    sizeRow->addLayout(sizeTexts);
    sizeRow->addStretch(1);
    QList<CompactSegments::Option> sizes;
    for (PetSize size : allCasesOf<PetSize>())
        sizes << CompactSegments::Option {int(size), PetTexts::name(size)};
    m_size = new CompactSegments(sizes);
    m_size->setTotalWidth(220);
    sizeRow->addWidget(m_size);
    sizeCard->contentLayout()->addLayout(sizeRow);
    SettingsAnchor::mark(sizeCard, SettingsAnchors::petSize);
    layout->addWidget(sizeCard);
    // The option's integer comes back as a QVariant and is cast to the enum it was made from;
    // refresh() selects by the same integer.
    connect(m_size, &CompactSegments::selected, this,
        [this](const QVariant& value) { m_services.prefs.setPetSize(PetSize(value.toInt())); });

    // The settings feature lends the displays and desktops cards.
    if (QWidget* displays = context.registry.buildCard(SettingsAnchors::petDisplays, context)) {
        // A null card means there is nothing to lend, and the pane simply goes without it.
        SettingsAnchor::mark(displays, SettingsAnchors::petDisplays);
        layout->addWidget(displays);
    }
    if (QWidget* desktops = context.registry.buildCard(SettingsAnchors::petDesktopsCard, context))
        layout->addWidget(desktops);

    auto* note = new SettingsText(QStringLiteral("Your pet only redraws the little patch it stands in, slows right "
                                                 "down when it naps, and stops entirely when hidden. It never gets "
                                                 "in the way of clicks."),
        11, QFont::Light, SettingsStyle::Tone::secondary);
    note->setWrapping(true);
    note->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(note);

    // Connected last because refresh() uses m_enable and m_size without a null check. The direct
    // call after it fills the controls for the first time.
    connect(&prefs, &PreferencesStore::changed, this, &PetSettingsPane::refresh);
    refresh();
}

// If the pointer moves from card 1 to card 2 and the enter comes first, the index becomes 2 and
// the late leave of 1 no longer matches, so card 2 stays hovered.
void PetSettingsPane::setHoveredKind(std::optional<int> index, bool entered)
{
    // A card being left never clears another card's hover, whatever order
    // the enter and leave events arrive in.
    if (entered)
        m_hoveredKind = index;
    else if (m_hoveredKind == index)
        m_hoveredKind.reset();
    // An empty optional equals no index, so after a reset each card is told it is not hovered.
    for (size_t i = 0; i < m_animals.size(); ++i)
        m_animals[i]->setHovered(m_hoveredKind == int(i));
}

void PetSettingsPane::refresh()
{
    const PreferencesStore& prefs = m_services.prefs;
    const Palette palette = Palette::resolve(prefs, m_services.state, m_services.backgrounds);
    m_enable->setOn(prefs.petEnabled());
    // Card i was created from the i-th case, so kinds[i] is its animal. Building the cards in
    // another order or skipping a case would pair them wrongly.
    const auto& kinds = allCasesOf<PetKind>();
    for (size_t i = 0; i < m_animals.size(); ++i) {
        // Animal cards differ in kind and share the stored style, while the style cards below do
        // the reverse. A change to either choice therefore alters the previews in both groups.
        m_animals[i]->showPet(kinds[i], prefs.petStyle(), palette);
        m_animals[i]->setSelected(kinds[i] == prefs.petKind());
    }
    const auto& styles = allCasesOf<PetStyle>();
    for (size_t i = 0; i < m_styles.size(); ++i) {
        m_styles[i]->showPet(prefs.petKind(), styles[i], palette);
        m_styles[i]->setSelected(styles[i] == prefs.petStyle());
    }
    m_size->setSelection(int(prefs.petSize()));
}
