/*
 * Edits the list of world clocks in the options. The panel loads the stored list once, when it is
 * built, and from then on works on its own copy: an accepted edit changes the copy, saves it whole
 * and builds the affected rows anew. Typing in the search field leads through rebuildResults() and
 * results() to WorldClocks::search(), and a click on a result leads back through add(). Row
 * buttons remember their position in the list, so the chosen rows have to be rebuilt after each
 * change to it.
 */
#include "Features/Everyday/WorldClocksOptions.h"

#include "Features/Everyday/EverydaySettings.h"
#include "Features/Everyday/EverydayUI.h"
#include "Features/Everyday/WorldClocks.h"
#include "Render/Icons.h"
#include "State/PreferencesStore.h"
#include "Ui/Framing/InlineSeparator.h"
#include "Ui/Layouts/LayoutItems.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kResultRow = 34;
constexpr int kResultsMax = 190;

// Asks for the image at 32 while the buttons show it at 14 x 14, so the icon is scaled down, not
// up.
QIcon symbolIcon(const QString& symbol, const QColor& colour)
{
    return QIcon(QPixmap::fromImage(Icons::image(symbol, 32, colour)));
}

QToolButton* symbolButton(const QString& symbol, const QString& tooltip, const QColor& colour, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(symbolIcon(symbol, colour));
    button->setIconSize(QSize(14, 14));
    button->setToolTip(tooltip);
    // The button shows an icon and no text, so a screen reader needs the name from here.
    button->setAccessibleName(tooltip);
    return button;
}

// Keeps what stands before the first slash: "America/Argentina/Buenos_Aires" gives "America". An
// identifier without a slash, such as "UTC", is returned whole.
QString regionOf(const QString& zone)
{
    const qsizetype slash = zone.indexOf(u'/');
    QString region = slash < 0 ? zone : zone.left(slash);
    return region.replace(u'_', u' ');
}

} // namespace

// m_now has to be declared before m_cities, because members are initialised in the order of
// declaration and the list is loaded with m_now(). An empty function is replaced by the system
// clock, so the other methods can call m_now() unchecked.
WorldClocksOptions::WorldClocksOptions(
    EverydaySettings& settings, PreferencesStore& prefs, std::function<QDateTime()> now, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_prefs(prefs)
    , m_now(now ? std::move(now) : [] { return QDateTime::currentDateTime(); })
    , m_cities(WorldClocks::load(settings, m_now()))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(tr("World clocks"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    header->addWidget(title);
    header->addStretch();
    m_counter = new QLabel(this);
    m_counter->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(m_counter);
    column->addLayout(header);

    m_chosen = new QWidget(this);
    m_chosenLayout = new QVBoxLayout(m_chosen);
    m_chosenLayout->setContentsMargins(0, 0, 0, 0);
    m_chosenLayout->setSpacing(0);
    column->addWidget(m_chosen);

    m_search = new QLineEdit(this);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(symbolIcon(QStringLiteral("magnifyingglass"), palette().color(QPalette::PlaceholderText)),
        QLineEdit::LeadingPosition);
    column->addWidget(m_search);
    connect(m_search, &QLineEdit::textChanged, this, &WorldClocksOptions::rebuildResults);
    // Return adds nothing: a click on a result does.

    m_resultsArea = new QScrollArea(this);
    // Lets the box inside take the width of the area, which the expanding result rows then fill.
    m_resultsArea->setWidgetResizable(true);
    m_resultsArea->setFrameShape(QFrame::NoFrame);
    m_resultsArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Created without a parent; setWidget() below hands it to the scroll area, which then owns it.
    m_resultsBox = new QWidget;
    m_resultsLayout = new QVBoxLayout(m_resultsBox);
    m_resultsLayout->setContentsMargins(0, 0, 0, 0);
    m_resultsLayout->setSpacing(0);
    m_resultsArea->setWidget(m_resultsBox);
    column->addWidget(m_resultsArea);
    m_noMatches = new QLabel(tr("No matches. Try a nearby big city."), this);
    m_noMatches->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_noMatches);

    // Both lists print times, so both are rebuilt when the hour format changes. With the panel as
    // context the connection ends when the panel is destroyed.
    connect(&m_prefs, &PreferencesStore::use24HourClockChanged, this, [this] {
        rebuildChosen();
        rebuildResults();
    });
    // These come last because they use the counter, the search field, the results area and the "no
    // matches" label, which must all exist by then.
    rebuildChosen();
    rebuildResults();
}

QString WorldClocksOptions::query() const
{
    return m_search->text();
}

void WorldClocksOptions::setQuery(const QString& query)
{
    m_search->setText(query);
}

QList<WorldCity> WorldClocksOptions::results() const
{
    // A query of nothing but spaces counts as empty, and returning here also keeps catalog() from
    // being built before anyone searches.
    if (query().trimmed().isEmpty())
        return {};
    return WorldClocks::search(WorldClocks::catalog(), query(), m_cities);
}

// Does nothing when the list is full. It does not compare the city with the list: results() has
// already left out the chosen ones.
void WorldClocksOptions::add(const WorldCity& city)
{
    if (m_cities.size() >= WorldClocks::kMaxCities)
        return;
    m_cities.append(city);
    // Clearing a field that holds text emits textChanged, which already empties the results. A
    // field that was empty emits nothing, and then the rebuildResults() below does the work.
    m_search->clear();
    WorldClocks::save(m_settings, m_cities);
    rebuildChosen();
    rebuildResults();
}

// A position outside the list is ignored. The query stays as it is, so the results are rebuilt
// too: with "lon" typed, a removed London can be found again at once.
void WorldClocksOptions::remove(int position)
{
    if (position < 0 || position >= m_cities.size())
        return;
    m_cities.removeAt(position);
    WorldClocks::save(m_settings, m_cities);
    rebuildChosen();
    rebuildResults();
}

// Swaps two entries and does not shift those between: move(0, 2) turns A, B, C into C, B, A. A
// target beyond either end is ignored. The results stay as they are, since the search depends on
// which cities are chosen and not on their order.
void WorldClocksOptions::move(int position, int step)
{
    const int target = position + step;
    if (position < 0 || position >= m_cities.size() || target < 0 || target >= m_cities.size())
        return;
    m_cities.swapItemsAt(position, target);
    WorldClocks::save(m_settings, m_cities);
    rebuildChosen();
}

void WorldClocksOptions::rebuildChosen()
{
    LayoutItems::deleteAll(m_chosenLayout);
    m_counter->setText(tr("%1 of %2").arg(m_cities.size()).arg(WorldClocks::kMaxCities));
    // With four cities the field is disabled, and its placeholder tells the user why; removing one
    // enables it again through this same method.
    const bool full = m_cities.size() >= WorldClocks::kMaxCities;
    m_search->setPlaceholderText(full ? tr("Remove a city to add another") : tr("Search cities"));
    m_search->setEnabled(!full);
    if (m_cities.isEmpty()) {
        auto* empty = new QLabel(tr("No cities yet. Search below to add one."), m_chosen);
        empty->setForegroundRole(QPalette::PlaceholderText);
        m_chosenLayout->addWidget(empty);
        return;
    }
    // Read once, so that the rows cannot fall on two sides of a minute change.
    const QDateTime now = m_now();
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    for (int i = 0; i < m_cities.size(); ++i) {
        const WorldCity& city = m_cities.at(i);
        const QTimeZone zone = WorldClocks::zoneOf(city);
        auto* row = new QWidget(m_chosen);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(10, 7, 10, 7);
        layout->setSpacing(8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* name = new QLabel(city.name, row);
        // The name comes from stored data; plain text keeps the label from reading it as markup.
        name->setTextFormat(Qt::PlainText);
        auto* detail = new QLabel(EverydayUI::time(now, m_prefs.use24HourClock(), zone) + InlineSeparator::text()
                + WorldClocks::offset(zone, now),
            row);
        detail->setForegroundRole(QPalette::PlaceholderText);
        texts->addWidget(name);
        texts->addWidget(detail);
        layout->addLayout(texts);
        layout->addStretch();
        // The first row has nowhere to go. Moving up is enough to reach any order, so there is no
        // button for moving down.
        if (i > 0) {
            auto* up = symbolButton(QStringLiteral("chevron.up"), tr("Move up"), secondary, row);
            // The position is captured by value and holds only until the list changes, which is
            // why move() and remove() rebuild these rows.
            connect(up, &QToolButton::clicked, this, [this, i] { move(i, -1); });
            layout->addWidget(up);
        }
        auto* minus = symbolButton(QStringLiteral("minus.circle.fill"), tr("Remove"), secondary, row);
        connect(minus, &QToolButton::clicked, this, [this, i] { remove(i); });
        layout->addWidget(minus);
        m_chosenLayout->addWidget(row);
        // Lines stand between rows only: three cities get two.
        if (i + 1 < m_cities.size()) {
            auto* line = new QFrame(m_chosen);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            m_chosenLayout->addWidget(line);
        }
    }
}

void WorldClocksOptions::rebuildResults()
{
    LayoutItems::deleteAll(m_resultsLayout);
    const bool searching = !query().isEmpty();
    const QList<WorldCity> found = results();
    // With text in the field exactly one of the two is visible, the results or the note; with an
    // empty field neither is.
    m_resultsArea->setVisible(searching && !found.isEmpty());
    m_noMatches->setVisible(searching && found.isEmpty());
    if (found.isEmpty())
        return;
    const QDateTime now = m_now();
    const QColor accent = palette().color(QPalette::Highlight);
    for (const WorldCity& city : found) {
        const QTimeZone zone = WorldClocks::zoneOf(city);
        auto* row = new QToolButton(m_resultsBox);
        row->setAutoRaise(true);
        row->setToolButtonStyle(Qt::ToolButtonTextOnly);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // A tool button takes its size hint from its own text and icon, not from a layout inside
        // it, so the height is set by hand.
        row->setFixedHeight(kResultRow);
        row->setAccessibleName(city.name);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(6, 2, 6, 2);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* name = new QLabel(city.name, row);
        name->setTextFormat(Qt::PlainText);
        auto* detail = new QLabel(regionOf(city.zone) + InlineSeparator::text() + WorldClocks::offset(zone, now), row);
        detail->setForegroundRole(QPalette::PlaceholderText);
        texts->addWidget(name);
        texts->addWidget(detail);
        layout->addLayout(texts);
        layout->addStretch();
        auto* time = new QLabel(EverydayUI::time(now, m_prefs.use24HourClock(), zone), row);
        time->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(time);
        auto* plus = new QLabel(row);
        plus->setPixmap(QPixmap::fromImage(Icons::image(QStringLiteral("plus.circle"), 14, accent)));
        layout->addWidget(plus);
        // The labels cover the button and would take the mouse from it; this lets hover and clicks
        // through. The loop has to follow the creation of the last label.
        for (QLabel* label : row->findChildren<QLabel*>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Captures a copy of the city, because the list found ends with this call.
        connect(row, &QToolButton::clicked, this, [this, city] { add(city); });
        m_resultsLayout->addWidget(row);
    }
    // Three results take 102, five take 170; six would need 204, so the area stops at 190 and
    // scrolls.
    m_resultsArea->setFixedHeight(std::min(kResultRow * int(found.size()), kResultsMax));
}
