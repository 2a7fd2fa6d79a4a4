/*
 * Shows the listed widget kinds as draggable rows and turns a drop into a stored custom order.
 * m_shown holds the order the rows were built from and is what later changes are compared with.
 * Changes of state or preferences go through one coalescer to refresh(), which rebuilds the rows
 * if they are out of date; drops go through another to readBackList(), which reads the kinds off
 * the items. A real reordering then passes through storeListedOrder(), which merges it into the
 * stored order and refreshes from the preferences.
 */
#include "Surface/WidgetLayoutEditorView.h"

#include "Platform/Coalescer.h"
#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/Settings/SettingsButton.h"
#include "Surface/WidgetContentTests.h"
#include "Surface/WidgetLayoutCatalog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// The kind is stored as item data, which moves with a dragged row, so readBackList() can tell
// which kind sits at each position.
constexpr int kKindRole = Qt::UserRole;
constexpr double kSecondary = 0.6;
constexpr double kTertiary = 0.35;

// The system's hierarchical foreground styles: the text colour, faded.
QColor foreground(double opacity)
{
    QColor colour = QApplication::palette().color(QPalette::WindowText);
    // Multiplies the palette's own alpha instead of replacing it: a text colour at 0.8 faded by
    // 0.6 ends at 0.48.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

void setForeground(QWidget* widget, double opacity)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, foreground(opacity));
    palette.setColor(QPalette::ButtonText, foreground(opacity));
    widget->setPalette(palette);
}

QLabel* symbolLabel(const QString& symbol, int pixels, double opacity, QWidget* parent)
{
    auto* label = new QLabel(parent);
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Drawn in device pixels, rounded up so no part is cut: 13 pixels at ratio 1.5 become 20.
    // Setting the ratio on the image afterwards brings it back to about its logical size on the
    // label.
    QImage image = Icons::image(symbol, int(std::ceil(pixels * ratio)), foreground(opacity));
    image.setDevicePixelRatio(ratio);
    label->setPixmap(QPixmap::fromImage(image));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

WidgetLayoutEditorView::WidgetLayoutEditorView(
    AppState& state, PreferencesStore& prefs, const WidgetContentTests& contentTests, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_prefs(prefs)
    , m_contentTests(contentTests)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    m_description = new QLabel(descriptionText(), this);
    m_description->setWordWrap(true);
    m_description->setFont(Fonts::font(12, QFont::Normal, Fonts::Design::rounded));
    m_description->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setForeground(m_description, kSecondary);
    layout->addWidget(m_description);

    m_list = new QListWidget(this);
    m_list->setFixedHeight(kListHeight);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("QListWidget { border-radius: 12px; }"));
    layout->addWidget(m_list);

    m_emptyNote = new QLabel(emptyNoteText(), this);
    m_emptyNote->setAlignment(Qt::AlignCenter);
    m_emptyNote->setWordWrap(true);
    m_emptyNote->setMinimumHeight(200);
    m_emptyNote->setFont(Fonts::font(13, QFont::Normal, Fonts::Design::rounded));
    setForeground(m_emptyNote, kSecondary);
    layout->addWidget(m_emptyNote);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    m_count = new QLabel(this);
    m_count->setFont(Fonts::font(11, QFont::Normal, Fonts::Design::rounded));
    setForeground(m_count, kSecondary);
    footer->addWidget(m_count, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    // A plain text button, like the settings kit's other plain buttons.
    m_reset = new SettingsButton(QStringLiteral("Reset order"), SettingsButton::Look::link, this);
    m_reset->setTextSize(12, QFont::Medium);
    m_reset->setTone(SettingsStyle::Tone::secondary);
    footer->addWidget(m_reset, 0, Qt::AlignVCenter);
    layout->addLayout(footer);
    connect(m_reset, &SettingsButton::clicked, this, &WidgetLayoutEditorView::resetOrder);

    m_refresh = new Coalescer([this] { refresh(); }, this);
    connect(&m_state, &AppState::changed, m_refresh, &Coalescer::trigger);
    connect(&m_prefs, &PreferencesStore::changed, m_refresh, &Coalescer::trigger);

    // A drop reorders the list's own items, by a move or (where the view
    // cannot move rows) by an insert and a later removal; the new order is
    // read back once both are done.
    m_readBack = new Coalescer([this] { readBackList(); }, this);
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, m_readBack, &Coalescer::trigger);
    connect(m_list->model(), &QAbstractItemModel::rowsRemoved, m_readBack, &Coalescer::trigger);

    // Calls rebuildList() and not refresh(): with nothing to list, refresh() would find two empty
    // orders equal and return, leaving the count without text and the list and note with the wrong
    // visibility.
    rebuildList();
}

std::vector<WidgetKind> WidgetLayoutEditorView::orderedKinds(
    const AppState& state, const PreferencesStore& prefs, const WidgetContentTests& contentTests)
{
    std::vector<WidgetKind> kinds;
    for (const WidgetKind kind : WidgetKinds::renderOrder()) {
        if (kind == WidgetKind::clock)
            continue; // pinned bottom-left, never moved
        if (prefs.placement(kind) == WidgetPlacement::off)
            continue;
        if (!WidgetLayoutCatalog::hasContent(kind, state, prefs, contentTests))
            continue;
        kinds.push_back(kind);
    }
    // The layout mode is not consulted, unlike in WidgetLayoutCatalog::orderedKinds(), so the
    // editor shows the custom order even while the surfaces keep to render order.
    const QStringList order = prefs.customOrder();
    if (order.isEmpty())
        return kinds;
    return WidgetLayoutCatalog::applyingCustomOrder(std::move(kinds), order);
}

std::vector<WidgetKind> WidgetLayoutEditorView::orderedKinds() const
{
    return orderedKinds(m_state, m_prefs, m_contentTests);
}

std::vector<WidgetKind> WidgetLayoutEditorView::moving(
    std::vector<WidgetKind> list, QList<int> sources, int destination)
{
    const int count = int(list.size());
    sources.removeIf([count](int source) { return source < 0 || source >= count; });
    // The binary search in the loop below needs the positions in ascending order.
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    destination = std::clamp(destination, 0, count);

    std::vector<WidgetKind> moved;
    std::vector<WidgetKind> rest;
    // The destination counts rows before the move, but the insertion happens in rest, which lacks
    // the moved rows, so each source above the destination lowers it by one. Moving rows 0 and 2
    // of A, B, C, D to 3 leaves B, D in rest, takes insertAt from 3 to 1, and gives B, A, C, D.
    int insertAt = destination;
    for (int i = 0; i < count; ++i) {
        if (std::binary_search(sources.begin(), sources.end(), i)) {
            moved.push_back(list[size_t(i)]);
            if (i < destination)
                --insertAt;
        } else {
            rest.push_back(list[size_t(i)]);
        }
    }
    rest.insert(rest.begin() + insertAt, moved.begin(), moved.end());
    return rest;
}

QStringList WidgetLayoutEditorView::mergedOrder(const QStringList& stored, const std::vector<WidgetKind>& listed)
{
    QStringList listedNames;
    for (const WidgetKind kind : listed)
        listedNames.append(WidgetKinds::rawValue(kind));
    const QSet<QString> listedSet(listedNames.begin(), listedNames.end());

    // Each kept entry goes after the listed kind that preceded it in the
    // stored order; entries before any listed kind stay in front.
    QStringList front;
    // Unlisted names grouped under the listed name they followed, each group in stored order.
    QHash<QString, QStringList> following;
    QSet<QString> seen;
    QString anchor;
    // With x, a, y, b stored and b, a listed, x goes to front and y is filed under a. The result
    // is x, b, a, y: y travels with a.
    for (const QString& name : stored) {
        if (seen.contains(name))
            continue;
        seen.insert(name);
        // A listed name only becomes the new anchor here; its place in the result comes from
        // listedNames.
        if (listedSet.contains(name)) {
            anchor = name;
            continue;
        }
        if (anchor.isEmpty())
            front.append(name);
        else
            following[anchor].append(name);
    }

    QStringList result = front;
    // Walks the listed names, not the stored ones, so a listed kind the stored order lacked is
    // added too. The first drop on an empty order therefore stores every listed kind.
    for (const QString& name : std::as_const(listedNames)) {
        result.append(name);
        result.append(following.value(name));
    }
    return result;
}

QString WidgetLayoutEditorView::countLine(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" widget") + (count == 1 ? QString() : QStringLiteral("s"))
        + QStringLiteral(" · drag to reorder");
}

QString WidgetLayoutEditorView::descriptionText()
{
    return QStringLiteral(
        "Drag to reorder. Widgets flow top-to-bottom, then into the next column. Time stays pinned bottom-left.");
}

QString WidgetLayoutEditorView::emptyNoteText()
{
    return QStringLiteral("Turn on widgets in What to Show to arrange them here.");
}

void WidgetLayoutEditorView::move(const QList<int>& sources, int destination)
{
    storeListedOrder(moving(m_shown, sources, destination));
}

void WidgetLayoutEditorView::storeListedOrder(const std::vector<WidgetKind>& listed)
{
    // The merge reads the old stored order before it is replaced; storing the listed names alone
    // would lose the places of unlisted kinds.
    m_prefs.setCustomOrder(mergedOrder(m_prefs.customOrder(), listed));
    // Show the stored order at once rather than on the next turn, so a
    // second drop works on what the user sees.
    refresh();
}

void WidgetLayoutEditorView::resetOrder()
{
    m_prefs.resetCustomOrder();
    refresh();
}

QWidget* WidgetLayoutEditorView::row(WidgetKind kind, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 5, 10, 5);
    layout->setSpacing(10);

    QLabel* symbol = symbolLabel(WidgetKinds::icon(kind), 14, kSecondary, row);
    symbol->setFixedWidth(20);
    layout->addWidget(symbol);

    auto* title = new QLabel(WidgetKinds::title(kind), row);
    title->setFont(Fonts::font(13, QFont::Medium, Fonts::Design::rounded));
    layout->addWidget(title);
    layout->addStretch(1);

    layout->addWidget(symbolLabel(QStringLiteral("line.3.horizontal"), 13, kTertiary, row));
    // The whole row is the handle: presses go through to the list, which
    // starts the drag wherever the row is grabbed.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

void WidgetLayoutEditorView::refresh()
{
    // Compares with m_shown, not with the rows, so a refresh that comes between a drop and its
    // read-back leaves the dropped order alone if the model's order is unchanged. The count check
    // still forces a rebuild when rows were added or lost.
    if (orderedKinds() == m_shown && m_list->count() == int(m_shown.size()))
        return;
    rebuildList();
}

void WidgetLayoutEditorView::rebuildList()
{
    m_rebuilding = true;
    m_shown = orderedKinds();
    m_list->clear();
    for (const WidgetKind kind : m_shown) {
        auto* item = new QListWidgetItem(m_list);
        item->setData(kKindRole, int(kind));
        // Without ItemIsDropEnabled a row is no drop target itself, so drops land between rows.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        QWidget* widget = row(kind);
        // The view does not size an item from its item widget, so the row's height has to be
        // passed on through the size hint.
        item->setSizeHint(widget->sizeHint());
        m_list->setItemWidget(item, widget);
    }
    m_list->setVisible(!m_shown.empty());
    m_emptyNote->setVisible(m_shown.empty());
    m_count->setText(countLine(qsizetype(m_shown.size())));
    m_rebuilding = false;
}

void WidgetLayoutEditorView::readBackList()
{
    if (m_rebuilding)
        return;
    std::vector<WidgetKind> listed;
    for (int i = 0; i < m_list->count(); ++i)
        listed.push_back(WidgetKind(m_list->item(i)->data(kKindRole).toInt()));
    // Sorted copies compare the kinds regardless of order. A row lost, doubled or left over from
    // an insert makes them differ, and such a list must not be stored.
    std::vector<WidgetKind> sortedListed = listed;
    std::vector<WidgetKind> sortedShown = m_shown;
    std::sort(sortedListed.begin(), sortedListed.end());
    std::sort(sortedShown.begin(), sortedShown.end());
    // A row dropped back where it was leaves both lists equal, so nothing is written. The
    // read-back that may follow a rebuild ends the same way.
    if (listed != m_shown && sortedListed == sortedShown) {
        storeListedOrder(listed);
        return;
    }
    // Anything but a reordering of what was shown: show the model again.
    if (listed != m_shown)
        rebuildList();
}
