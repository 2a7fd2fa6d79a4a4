/*
 * Builds the widgets shown on the desktop, in the notch panel or for one single kind, and replaces
 * them as a whole when their make-up changes. State, preferences, factory registrations, palette
 * and available size all trigger one Coalescer, which runs refresh(). That compares a fresh Shape
 * with the one last built and calls rebuild() only if they differ. The factory's views are wrapped
 * in WidgetSlots, and adopt() records the top-level pieces that clearItems() later deletes and
 * arrangement() can measure.
 */
#include "Surface/WallpaperContentView.h"

#include "Platform/Coalescer.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/PanelTile.h"
#include "Surface/WidgetSlot.h"
#include "Surface/WidgetViewFactory.h"
#include "Ui/Layouts/FixedColumnFlow.h"
#include "Ui/Layouts/PanelFlowLayout.h"
#include "Ui/Layouts/WallpaperStackLayout.h"
#include "Ui/Layouts/WidgetFlow.h"

#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kRowSpacing = 24;
constexpr int kColumnSpacing = 56;
constexpr int kCardColumns = 2;
constexpr int kCardSpacing = 12;
constexpr int kCardWidth = 240;
constexpr int kCardMaxWidth = 260;
constexpr int kPanelSpacing = 12;
constexpr int kGlanceSpacing = 14;
} // namespace

double WallpaperContentView::scaleFor(WidgetSizeOption size)
{
    switch (size) {
    case WidgetSizeOption::small:
        return 0.85;
    case WidgetSizeOption::medium:
        return 1.0;
    case WidgetSizeOption::large:
        return 1.3;
    }
    return 1.0;
}

// Only the triggers are wired here; building waits for refresh().
WallpaperContentView::WallpaperContentView(AppState& state, PreferencesStore& prefs, Style style,
    std::optional<WidgetKind> only, WidgetViewFactory& factory, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_prefs(prefs)
    , m_style(style)
    , m_only(only)
    , m_factory(factory)
    , m_refresh(new Coalescer([this] { refresh(); }, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The notch panel's widgets take clicks; the desktop column's never do.
    setAttribute(Qt::WA_TransparentForMouseEvents, style != Style::panel);
    connect(&m_state, &AppState::changed, m_refresh, &Coalescer::trigger);
    connect(&m_prefs, &PreferencesStore::changed, m_refresh, &Coalescer::trigger);
    connect(&m_factory, &WidgetViewFactory::registrationsChanged, m_refresh, &Coalescer::trigger);
}

// Views receive the palette through their creation context, so a new one calls for a rebuild and
// not just a repaint.
void WallpaperContentView::setPalette(const Palette& palette)
{
    if (palette == m_palette)
        return;
    m_palette = palette;
    m_refresh->trigger();
}

// The widget resizes at once, but its contents follow with the rebuild, because the desktop and
// panel layouts are given the available height or width as a fixed number when created.
void WallpaperContentView::setAvailable(const QSize& available)
{
    if (available == m_available)
        return;
    m_available = available;
    resize(available);
    m_refresh->trigger();
}

// Collects what decides the structure: kinds in order, their sizes, the cards' identities, palette
// and space. Anything missing from the Shape cannot cause a rebuild, so a new input to the
// building methods belongs here as well.
WallpaperContentView::Shape WallpaperContentView::currentShape() const
{
    Shape shape;
    if (m_only) {
        if (m_factory.hasView(*m_only))
            shape.kinds = {*m_only};
    } else {
        shape.kinds = m_factory.orderedKinds(
            m_state, m_prefs, m_style == Style::panel ? WidgetSurface::notch : WidgetSurface::desktop);
    }
    for (const WidgetKind kind : shape.kinds) {
        shape.sizes.push_back(m_prefs.size(kind));
        for (const SimpleIntegrationStats& stats : m_factory.cardStats(kind))
            shape.cards.append(WidgetKinds::rawValue(kind) + QLatin1Char(':') + stats.id.toString());
    }
    shape.palette = m_palette;
    shape.available = m_available;
    return shape;
}

void WallpaperContentView::refresh()
{
    const Shape shape = currentShape();
    // m_shape is empty until the first build, so that one always goes ahead, even for an empty set
    // of kinds.
    if (m_shape && *m_shape == shape)
        return;
    rebuild(shape);
}

// Deleting a layout does not delete the widgets it manages, so the items go first, taking their
// children with them. The layout must go too, because a QWidget that still has one does not accept
// another.
void WallpaperContentView::clearItems()
{
    for (const Item& item : std::as_const(m_items))
        delete item.widget;
    m_items.clear();
    delete layout();
}

// Takes ownership of a top-level piece and forwards the changed() signal of the slots in it,
// including those nested in a card block. A null widget is ignored.
void WallpaperContentView::adopt(const QString& identifier, QWidget* widget)
{
    if (!widget)
        return;
    widget->setParent(this);
    m_items.append({identifier, widget});
    for (WidgetSlot* slot : slotsOf(widget))
        connect(slot, &WidgetSlot::changed, this, &WallpaperContentView::contentChanged);
}

void WallpaperContentView::rebuild(const Shape& shape)
{
    // Must come before any building, since the new layout is installed on this same widget.
    clearItems();
    m_shape = shape;
    m_kinds = shape.kinds;
    if (m_only) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        if (!m_kinds.empty()) {
            WidgetSlot* slot = sizedWidget(m_kinds.front());
            adopt(WidgetKinds::rawValue(m_kinds.front()), slot);
            layout->addWidget(slot, 0, Qt::AlignTop | Qt::AlignLeft);
        }
    } else if (m_style == Style::panel) {
        buildPanel();
    } else {
        buildDesktop();
    }
    // Applies the geometry now instead of waiting for Qt's own layout pass, so a receiver of
    // rebuilt() can already read the positions.
    if (layout())
        layout()->setGeometry(QRect(QPoint(0, 0), m_available));
    Q_EMIT rebuilt();
}

void WallpaperContentView::buildDesktop()
{
    std::vector<WidgetKind> flowing = m_kinds;
    // The clock leaves the flow and is added last, after the rows. hasClock tells the stack to
    // expect it.
    const bool hasClock = std::erase(flowing, WidgetKind::clock) > 0;
    // An unset or zero height becomes 1, so the stack is given a positive height.
    auto* stack
        = new WallpaperStackLayout({std::max(m_available.height(), 1), kRowSpacing, kColumnSpacing, hasClock}, this);
    for (const FlowRow& row : WidgetFlow::flowRows(flowing)) {
        // A widget row carries one kind; other rows gather the cards of several kinds in one
        // block. Either can come back null, and the row is then skipped.
        QWidget* widget = row.type == FlowRow::Type::widget ? sizedWidget(row.kinds.front()) : cardBlock(row);
        if (!widget)
            continue;
        adopt(row.identifier(), widget);
        stack->addWidget(widget);
    }
    if (hasClock) {
        if (WidgetSlot* clock = sizedWidget(WidgetKind::clock)) {
            adopt(WidgetKinds::rawValue(WidgetKind::clock), clock);
            stack->addWidget(clock);
        } else {
            // The anchor went missing after all; flow on the full height.
            stack->setOptions({std::max(m_available.height(), 1), kRowSpacing, kColumnSpacing, false});
        }
    }
}

QWidget* WallpaperContentView::cardBlock(const FlowRow& row)
{
    const WidgetViewContext context {m_palette, m_style == Style::panel, m_state, m_prefs};
    auto* block = new QWidget;
    block->setAttribute(Qt::WA_TranslucentBackground);
    auto* flow = new FixedColumnFlow({kCardColumns, kCardSpacing, kCardWidth, kCardMaxWidth}, block);
    for (const WidgetKind kind : row.kinds) {
        for (const SimpleIntegrationStats& stats : m_factory.cardStats(kind)) {
            if (QWidget* card = m_factory.createCard(stats, kind, context))
                flow->addWidget(slotFor(card, 1.0, std::nullopt));
        }
    }
    // The factory may decline every card. Returning null instead of an empty block keeps
    // buildDesktop() from adding a row with nothing in it.
    if (flow->count() == 0) {
        delete block;
        return nullptr;
    }
    // The clamp matters while no size is set, because a maximum width cannot be negative.
    block->setMaximumWidth(std::max(m_available.width(), 0));
    return block;
}

void WallpaperContentView::buildPanel()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kPanelSpacing);
    std::vector<WidgetKind> others = m_kinds;
    // The kind is taken out of the others whether or not a bar can be made, so it never turns up
    // again as a tile in the flow below.
    if (std::erase(others, WidgetKind::nowPlaying) > 0) {
        // The compact now-playing bar on top, when its subsystem provides one.
        if (WidgetSlot* bar = sizedWidget(WidgetKind::nowPlaying)) {
            adopt(WidgetKinds::rawValue(WidgetKind::nowPlaying), bar);
            column->addWidget(bar, 0, Qt::AlignHCenter);
        }
    }
    // With nothing but the bar to show, no flow host is created.
    if (others.empty())
        return;
    auto* flowHost = new QWidget;
    auto* flow = new PanelFlowLayout({m_available.width(), kPanelSpacing, kPanelSpacing}, flowHost);
    const auto stats = [this](WidgetKind kind) { return m_factory.cardStats(kind); };
    const WidgetViewContext context {m_palette, true, m_state, m_prefs};
    for (const PanelItem& item : WidgetFlow::panelItems(others, stats)) {
        QWidget* widget = nullptr;
        switch (item.type) {
        case PanelItem::Type::widget:
            if (WidgetSlot* slot = sizedWidget(item.kinds.front()))
                widget = new PanelTile(slot);
            break;
        // A glance item puts several kinds under one another in a single shared tile, each at its
        // own preferred size.
        case PanelItem::Type::glance: {
            auto* stack = new QWidget;
            auto* layout = new QVBoxLayout(stack);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(kGlanceSpacing);
            for (const WidgetKind kind : item.kinds) {
                if (WidgetSlot* slot = sizedWidget(kind))
                    layout->addWidget(slot, 0, Qt::AlignLeft);
            }
            widget = new PanelTile(stack);
            break;
        }
        case PanelItem::Type::card:
            // A card item must carry stats, as they are dereferenced without a check.
            if (QWidget* card = m_factory.createCard(*item.stats, item.kinds.front(), context)) {
                widget = slotFor(card, 1.0, std::nullopt);
                widget->setFixedWidth(kCardWidth);
            }
            break;
        }
        if (!widget)
            continue;
        widget->setParent(flowHost);
        flow->addWidget(widget);
        for (WidgetSlot* slot : slotsOf(widget))
            connect(slot, &WidgetSlot::changed, this, &WallpaperContentView::contentChanged);
    }
    // The whole flow counts as one item, so arrangement() reports a single frame for it and not
    // one per tile.
    adopt(QStringLiteral("panel"), flowHost);
    column->addWidget(flowHost, 0, Qt::AlignHCenter);
}

// Creates the view for a kind at the size the user prefers, or returns null when the factory has
// none. Medium keeps the view's natural width at scale 1. Small and large pass kScaledBaseWidth
// along with their factor, 0.85 or 1.3.
WidgetSlot* WallpaperContentView::sizedWidget(WidgetKind kind)
{
    const WidgetViewContext context {m_palette, m_style == Style::panel, m_state, m_prefs};
    QWidget* view = m_factory.create(kind, context);
    if (!view)
        return nullptr;
    const WidgetSizeOption size = m_prefs.size(kind);
    if (size == WidgetSizeOption::medium)
        return slotFor(view, 1.0, std::nullopt);
    return slotFor(view, scaleFor(size), kScaledBaseWidth);
}

WidgetSlot* WallpaperContentView::slotFor(QWidget* view, double scale, std::optional<int> baseWidth) const
{
    auto* slot = new WidgetSlot(view, scale, baseWidth);
    // Matches the constructor's mouse setting: slots react in the panel and nowhere else.
    slot->setInteractive(m_style == Style::panel);
    return slot;
}

// A slot stands for itself and is not searched further; for other widgets the descendants at any
// depth are collected. Null gives an empty list.
QList<WidgetSlot*> WallpaperContentView::slotsOf(QWidget* item)
{
    if (auto* slot = qobject_cast<WidgetSlot*>(item))
        return {slot};
    return item ? item->findChildren<WidgetSlot*>() : QList<WidgetSlot*>();
}

LayoutArrangement WallpaperContentView::arrangement() const
{
    LayoutArrangement result;
    if (auto* stack = qobject_cast<WallpaperStackLayout*>(layout()))
        return stack->arrangement();
    // Other bodies are laid out by their own layouts; read back the geometry.
    for (const Item& item : m_items) {
        result.frames.append(item.widget->geometry());
        // QRect::right() is left + width - 1, hence the + 1: an item at x 10 with width 100 has
        // right() 109 and needs a total width of 110. The size is measured from this widget's
        // origin, so space before the first item counts.
        result.size
            = result.size.expandedTo(QSize(item.widget->geometry().right() + 1, item.widget->geometry().bottom() + 1));
    }
    return result;
}
