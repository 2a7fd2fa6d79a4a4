/*
 * Runs the Widgets tab, which switches between a searchable list of placement rows and the arrange
 * view. Each entry of m_sections has a card made in the constructor and rows that buildSection
 * adds later; m_rows finds a built row by its kind. Search and filter changes lead to refreshList,
 * which shows and hides rows without removing them and leaves each card to refreshSection. A jump
 * from the navigator is turned by applyJump into a mode, a filter and a search text.
 */
#include "Features/Settings/DisplayPane.h"

#include "Catalogue/WidgetSection.h"
#include "Core/NotificationNames.h"
#include "Features/Settings/ArrangeWidgetsView.h"
#include "Features/Settings/NotchWidgetsCard.h"
#include "Features/Settings/SettingsSearchField.h"
#include "Features/Settings/WidgetPlacementRow.h"
#include "Platform/NotificationCenter.h"
#include "State/PreferencesStore.h"
#include "Surface/Settings/CompactSegments.h"
#include "Surface/Settings/PaneHeader.h"
#include "Surface/Settings/SettingsAnchor.h"
#include "Surface/Settings/SettingsAnchors.h"
#include "Surface/Settings/SettingsDivider.h"
#include "Surface/Settings/SettingsGroup.h"
#include "Surface/Settings/SettingsNavigator.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/Settings/SettingsServices.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SymbolView.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Sections whose rows are built with the pane (13 rows: what shows first).
constexpr std::size_t kSectionsAtOnce = 2;

// The order is that of the segments. refreshCounts relabels segment i from entry i, so the control
// has to be filled from this same array.
const WidgetChooser::Filter kFilters[] = {WidgetChooser::Filter::all, WidgetChooser::Filter::desktop,
    WidgetChooser::Filter::notch, WidgetChooser::Filter::hidden};

} // namespace

DisplayPane::DisplayPane(const SettingsPaneContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_modeControl(new CompactSegments({{int(Mode::choose), WidgetChooser::modeLabel(Mode::choose)},
          {int(Mode::arrange), WidgetChooser::modeLabel(Mode::arrange)}}))
    , m_chooser(new QWidget)
    , m_search(
          new SettingsSearchField(QStringLiteral("Find a widget"), SettingsSearchField::Look {8, 0.06, false, 9, 13}))
    , m_filterControl(nullptr)
    , m_notchCard(new NotchWidgetsCard(context.services.prefs, context.services.center))
    , m_empty(new QWidget)
    , m_emptyText(new SettingsText(QString(), 12, QFont::Normal, SettingsStyle::Tone::secondary))
    , m_content(new QVBoxLayout)
{
    PreferencesStore& prefs = m_context.services.prefs;
    setObjectName(QStringLiteral("displayPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new PaneHeader(SettingsPaneRegistry::paneTitle(SettingsTab::display),
        SettingsPaneRegistry::paneSubtitle(SettingsTab::display)));
    m_modeControl->setSelection(int(m_mode));
    SettingsAnchor::mark(m_modeControl, SettingsAnchors::widgetsArrange);
    layout->addWidget(m_modeControl, 0, Qt::AlignLeft);
    connect(m_modeControl, &CompactSegments::selected, this,
        [this](const QVariant& value) { setMode(Mode(value.toInt())); });
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(16);
    layout->addLayout(m_content);
    // Holds the part that changes with the mode: the chooser, and the arrange view while there is
    // one. The header and the mode control sit above it and stay in place.
    m_content->addWidget(m_chooser);

    // The chooser.
    auto* chooser = new QVBoxLayout(m_chooser);
    chooser->setContentsMargins(0, 0, 0, 0);
    chooser->setSpacing(16);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(10);
    // The search at the left, the filter pushed to the right edge.
    m_search->setMaximumWidth(240);
    m_search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->addWidget(m_search, 0, Qt::AlignVCenter);
    header->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    QList<CompactSegments::Option> filters;
    for (const Filter filter : kFilters)
        filters << CompactSegments::Option {int(filter), WidgetChooser::filterLabel(filter, prefs, unavailable())};
    // The pointer is null until here. It must be set before applyJump runs at the end of the
    // constructor, since a jump can reach setFilter, which uses the control.
    m_filterControl = new CompactSegments(filters);
    m_filterControl->setSelection(int(m_filter));
    header->addWidget(m_filterControl, 0, Qt::AlignVCenter);
    chooser->addLayout(header);
    connect(m_search, &SettingsSearchField::textChanged, this, &DisplayPane::refreshList);
    connect(m_filterControl, &CompactSegments::selected, this,
        [this](const QVariant& value) { setFilter(Filter(value.toInt())); });

    SettingsAnchor::mark(m_notchCard, SettingsAnchors::widgetsNotch);
    chooser->addWidget(m_notchCard);
    // The registry may return no card. The tab then goes without it, and refreshList makes the
    // same test.
    m_personaCard = m_context.registry.buildCard(SettingsAnchors::widgetsPersona, m_context);
    if (m_personaCard) {
        SettingsAnchor::mark(m_personaCard, SettingsAnchors::widgetsPersona);
        chooser->addWidget(m_personaCard);
    }

    auto* empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(0, 30, 0, 30);
    empty->setSpacing(6);
    auto* glyph = new SymbolView(QStringLiteral("square.grid.2x2"), 22, SettingsStyle::Tone::tertiary);
    empty->addWidget(glyph, 0, Qt::AlignHCenter);
    m_emptyText->setAlignment(Qt::AlignHCenter);
    m_emptyText->setWrapping(true);
    empty->addWidget(m_emptyText);
    chooser->addWidget(m_empty);

    // The section cards now, their rows as they are needed: the first
    // sections at once, the others one per event-loop turn, so the tab
    // paints before the whole catalogue is built.
    for (const WidgetSection& section : WidgetKinds::settingsSections()) {
        auto* group = new SettingsGroup(section.title, QString());
        // Cards start hidden so that no empty one appears; refreshSection shows a card once its
        // rows are built and at least one of them matches.
        group->hide();
        chooser->addWidget(group);
        m_sections.push_back(SectionRows {group, section.kinds, {}, false});
    }
    // The smaller of the two numbers keeps the index in range should the catalogue have fewer
    // sections than are built at once.
    for (std::size_t i = 0; i < std::min<std::size_t>(kSectionsAtOnce, m_sections.size()); ++i)
        buildSection(i);
    // A zero timer fires once control is back in the event loop. Naming this pane as the receiver
    // drops the call if the pane is destroyed first.
    QTimer::singleShot(0, this, &DisplayPane::buildNextSection);

    connect(&prefs, &PreferencesStore::placementsChanged, this, [this] {
        refreshCounts();
        // A row may have left the filter it is listed under.
        if (m_filter != Filter::all)
            refreshList();
    });
    // A connection made or removed makes placed widgets available or not.
    m_context.services.center.observe(
        NotificationNames::zeltIntegrationsChanged, this, [this](const Notification&) { refreshCounts(); });
    connect(&m_context.navigator, &SettingsNavigator::tokenChanged, this, &DisplayPane::applyJump);
    refreshList();
    // Picks up an anchor set before this pane existed, for which tokenChanged has already been
    // emitted.
    applyJump();
}

QString DisplayPane::search() const
{
    return m_search->text();
}

void DisplayPane::setMode(Mode mode)
{
    // Done before the early return, so that the control shows the right segment also when the mode
    // was set from code.
    m_modeControl->setSelection(int(mode));
    // An unchanged mode needs no work, except for arrange mode without its view, which goes on and
    // builds it.
    if (mode == m_mode && (mode == Mode::choose || m_arrange))
        return;
    m_mode = mode;
    // The arrange view is thrown away on leaving and made anew on return. It is hidden at once
    // because deleteLater acts only later.
    if (m_arrange) {
        m_arrange->hide();
        m_arrange->deleteLater();
        m_arrange = nullptr;
    }
    if (mode == Mode::arrange) {
        m_arrange = new ArrangeWidgetsView(
            m_context.services.state, m_context.services.prefs, m_context.services.contentTests);
        m_content->addWidget(m_arrange);
    }
    m_chooser->setVisible(mode == Mode::choose);
}

void DisplayPane::setFilter(Filter filter)
{
    m_filter = filter;
    m_filterControl->setSelection(int(filter));
    refreshList();
}

void DisplayPane::setSearch(const QString& search)
{
    if (search == m_search->text())
        return;
    m_search->setText(search); // refreshes through textChanged
}

// The arrange anchor is handled first, because the general branch below switches to the chooser.
// That branch resets the filter to all, so an earlier filter cannot hide the target. An anchor for
// one widget searches for that widget's title; an unknown kind, or an anchor without the widget
// prefix, clears the search.
void DisplayPane::applyJump()
{
    SettingsNavigator& navigator = m_context.navigator;
    if (navigator.consume(SettingsAnchors::widgetsArrange)) {
        setMode(Mode::arrange);
        return;
    }
    const std::optional<QString> anchor = navigator.pendingAnchor();
    // Anchors of other tabs ("perm.location") are left to their panes.
    if (!anchor || !anchor->startsWith(QStringLiteral("widget")))
        return;
    if (!navigator.consume(*anchor))
        return;
    setMode(Mode::choose);
    setFilter(Filter::all);
    QString search;
    if (anchor->startsWith(SettingsAnchors::widgetPrefix)) {
        if (const std::optional<WidgetKind> kind
            = WidgetKinds::fromRawValue(anchor->mid(SettingsAnchors::widgetPrefix.size())))
            search = WidgetKinds::title(*kind);
    }
    setSearch(search);
}

SettingsGroup* DisplayPane::section(const QString& title) const
{
    for (const SectionRows& rows : m_sections) {
        if (rows.group->title() == title)
            return rows.group;
    }
    return nullptr;
}

// Builds the section of the kind if the timers have not reached it yet, so a caller need not wait
// for the list to be complete. A kind that belongs to no section gives null.
WidgetPlacementRow* DisplayPane::row(WidgetKind kind)
{
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        const std::vector<WidgetKind>& kinds = m_sections[i].kinds;
        if (!m_sections[i].built && std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
            buildSection(i);
            // Fresh rows know nothing of the current filter and search, so these are applied
            // before the row is handed out.
            refreshSection(i, m_search->text());
        }
    }
    return m_rows.value(kind);
}

bool DisplayPane::isComplete() const
{
    return std::all_of(m_sections.begin(), m_sections.end(), [](const SectionRows& rows) { return rows.built; });
}

// Builds nothing: a kind whose section has no rows yet counts as not listed. Visibility is judged
// only up to m_chooser, so the answer does not depend on the window being on screen.
bool DisplayPane::isListed(WidgetKind kind) const
{
    const WidgetPlacementRow* row = m_rows.value(kind);
    return row && m_mode == Mode::choose && row->isVisibleTo(m_chooser);
}

// Adds the rows of one section with dividers between them, one fewer than the rows: for three
// kinds, dividers[0] precedes the second row and dividers[1] the third. refreshSection depends on
// this offset. The rows are not filtered here, so callers follow up with refreshSection.
void DisplayPane::buildSection(std::size_t index)
{
    SectionRows& rows = m_sections[index];
    if (rows.built)
        return;
    rows.built = true;
    bool first = true;
    for (const WidgetKind kind : rows.kinds) {
        if (!first) {
            auto* divider = new SettingsDivider(50);
            rows.group->addRow(divider);
            rows.dividers.push_back(divider);
        }
        first = false;
        auto* row = new WidgetPlacementRow(
            kind, m_context.services.prefs, m_context.services.center, m_context.registry, true);
        SettingsAnchor::mark(row, SettingsAnchors::widget(kind));
        // The way to the integrations tab is offered only if that pane is registered and there is
        // a function to switch tabs with.
        if (m_context.registry.hasPane(SettingsTab::integrations) && m_context.selectTab)
            row->setOpenIntegrations([this] { m_context.selectTab(SettingsTab::integrations); });
        rows.group->addRow(row);
        m_rows.insert(kind, row);
    }
}

// Builds the first section still without rows, then schedules itself for the next turn. Sections
// built meanwhile by row() or by a narrowed list are passed over, and once none is left no new
// timer is set.
void DisplayPane::buildNextSection()
{
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i].built)
            continue;
        buildSection(i);
        refreshSection(i, m_search->text());
        QTimer::singleShot(0, this, &DisplayPane::buildNextSection);
        return;
    }
}

QString DisplayPane::emptyMessageText() const
{
    return m_emptyText->text();
}

// Reads the widget's own hidden flag, so hiding the whole chooser in arrange mode does not change
// the answer.
bool DisplayPane::showsEmptyState() const
{
    return !m_empty->isHidden();
}

// The returned function refers to the registry and not to this pane, so it is the registry that
// must outlive it.
WidgetChooser::Unavailable DisplayPane::unavailable() const
{
    const SettingsPaneRegistry& registry = m_context.registry;
    return [&registry](WidgetKind kind) { return registry.needsConnectionHint(kind); };
}

void DisplayPane::refreshCounts()
{
    const PreferencesStore& prefs = m_context.services.prefs;
    for (int i = 0; i < int(std::size(kFilters)); ++i)
        m_filterControl->setLabel(i, WidgetChooser::filterLabel(kFilters[i], prefs, unavailable()));
}

// Applies the filter and search to all sections, and shows the empty message when nothing matches.
void DisplayPane::refreshList()
{
    const QString search = m_search->text();
    // Typing anything, even a space, or any filter hides the two cards.
    const bool plain = m_filter == Filter::all && search.isEmpty();
    m_notchCard->setVisible(plain);
    if (m_personaCard)
        m_personaCard->setVisible(plain);
    bool anyListed = false;
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        const SectionRows& rows = m_sections[i];
        bool listed = false;
        // Matches the kinds and not the rows, so a section still waiting for its rows counts as
        // listed and the empty message does not flash up while the tab is being filled.
        for (const WidgetKind kind : rows.kinds)
            listed = listed || WidgetChooser::matches(kind, m_filter, search, m_context.services.prefs);
        anyListed = anyListed || listed;
        // A narrowed list shows its rows at once (a jump scrolls to them).
        if (listed && !rows.built && !plain)
            buildSection(i);
        // In the plain list a section without rows stays hidden here until buildNextSection gets
        // to it.
        refreshSection(i, search);
    }
    m_emptyText->setText(WidgetChooser::emptyMessage(m_filter, search));
    m_empty->setVisible(!anyListed);
}

// Shows the matching rows of one section and hides the card when there are none. The rows must
// exist before they are looked up in m_rows, hence the early return for a section not yet built.
void DisplayPane::refreshSection(std::size_t index, const QString& search)
{
    const SectionRows& rows = m_sections[index];
    if (!rows.built) {
        rows.group->hide();
        return;
    }
    bool firstShown = true;
    for (std::size_t i = 0; i < rows.kinds.size(); ++i) {
        const WidgetKind kind = rows.kinds[i];
        const bool shown = WidgetChooser::matches(kind, m_filter, search, m_context.services.prefs);
        m_rows.value(kind)->setVisible(shown);
        // The divider above a row appears only if an earlier row is shown too. With rows A, B and
        // C of which B and C match, the one above B stays hidden and the one above C is shown, so
        // the card never starts with a divider.
        if (i > 0)
            rows.dividers[i - 1]->setVisible(shown && !firstShown);
        if (shown)
            firstShown = false;
    }
    // If firstShown is still true, no row matched.
    rows.group->setVisible(!firstShown);
}
