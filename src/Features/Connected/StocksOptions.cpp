/*
 * Shows the watchlist and the symbol search, and turns clicks into calls on the store. Rows are
 * not edited in place: the store changes, its signals reach rebuildList(), and that redraws the
 * list and then the search results, whose state depends on the list. A keystroke goes through
 * scheduleSearch(), a pause and the feed before its matches land in m_results and are drawn by
 * rebuildResults(). The generation counter ties these steps together, so only the newest text may
 * change what is shown. Store, feed, scheduler and analytics are held by reference and must
 * outlive the widget.
 */
#include "Features/Connected/StocksOptions.h"

#include "Features/Connected/ConnectedText.h"
#include "Ui/Layouts/LayoutItems.h"

#include "Features/Connected/StockFormatting.h"
#include "Features/Connected/StocksFeed.h"
#include "Features/Connected/StocksStore.h"
#include "Platform/Scheduler.h"
#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "State/Analytics.h"
#include "Surface/Settings/SettingsText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

QToolButton* iconButton(const QString& symbol, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // The colour is painted into the pixmap from the parent's palette at this moment, so a later
    // palette change shows only once the row is built again.
    button->setIcon(QIcon(QPixmap::fromImage(Icons::image(symbol, 20, parent->palette().color(QPalette::Text)))));
    button->setIconSize(QSize(10, 10));
    return button;
}

} // namespace

StocksOptions::StocksOptions(
    StocksStore& store, const StocksFeed& feed, Scheduler& scheduler, Analytics& analytics, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_feed(feed)
    , m_scheduler(scheduler)
    , m_analytics(analytics)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    column->addLayout(ConnectedText::heading(QStringLiteral("Watchlist"),
        QStringLiteral("Up to %1 stocks, funds, indices or coins.").arg(StocksStore::kMaxSymbols), this));

    // Rows get a box of their own, so rebuildList() can empty its layout without touching the
    // heading or the search field.
    m_listBox = new QFrame(this);
    m_list = new QVBoxLayout(m_listBox);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    column->addWidget(m_listBox);

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(6);
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(QStringLiteral("Search or type a symbol, like TSLA"));
    m_field->setFont(Fonts::font(12.5, QFont::Normal, Fonts::Design::rounded));
    m_field->setClearButtonEnabled(false);
    searchRow->addWidget(m_field, 1);
    m_spinner = new SettingsText(QStringLiteral("…"), 11, QFont::DemiBold, SettingsStyle::Tone::primary, this);
    m_spinner->hide();
    searchRow->addWidget(m_spinner);
    m_addButton = new QPushButton(QStringLiteral("Add"), this);
    m_addButton->setFlat(true);
    m_addButton->setFont(Fonts::font(11, QFont::DemiBold, Fonts::Design::rounded));
    m_addButton->hide();
    searchRow->addWidget(m_addButton);
    column->addLayout(searchRow);

    m_resultsBox = new QFrame(this);
    m_resultsLayout = new QVBoxLayout(m_resultsBox);
    m_resultsLayout->setContentsMargins(0, 0, 0, 0);
    m_resultsLayout->setSpacing(0);
    m_resultsBox->hide();
    column->addWidget(m_resultsBox);

    auto* note
        = new SettingsText(QStringLiteral("Prices from Yahoo Finance and may be delayed. Updates every 5 minutes while "
                                          "markets are open."),
            10.5, QFont::Normal, SettingsStyle::Tone::primary, this);
    note->setWordWrap(true);
    note->setTone(SettingsStyle::Tone::tertiary);
    column->addWidget(note);

    // textChanged also fires when code changes the text, so the clear() in add() passes through
    // scheduleSearch() and ends any search still under way.
    connect(m_field, &QLineEdit::textChanged, this, &StocksOptions::scheduleSearch);
    // Return works even while the Add button is hidden or disabled; the store itself refuses a
    // symbol beyond the limit.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { add(m_field->text()); });
    connect(m_addButton, &QPushButton::clicked, this, [this] { add(m_field->text()); });
    // A row mixes the symbol, its quote and its not-found mark, so a change to any of the three
    // redraws the list.
    connect(&store, &StocksStore::symbolsChanged, this, &StocksOptions::rebuildList);
    connect(&store, &StocksStore::quotesChanged, this, &StocksOptions::rebuildList);
    connect(&store, &StocksStore::notFoundChanged, this, &StocksOptions::rebuildList);
    // This must stay last: rebuildList() also uses the Add button and the results box created
    // above.
    rebuildList();
}

// Defined here because the header only forward-declares TimerHandle, and the unique_ptr member
// needs the full type to delete it.
StocksOptions::~StocksOptions() = default;

// Showing the options does not force a request. tick() still applies its waiting times, so opening
// the page repeatedly within the interval costs nothing.
void StocksOptions::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_store.isEnabled())
        m_store.tick();
}

bool StocksOptions::isFull() const
{
    return m_store.symbols().size() >= StocksStore::kMaxSymbols;
}

QStringList StocksOptions::rowDetails() const
{
    return m_details;
}

// Starts from nothing each time. m_details is cleared and refilled along with the rows, so entry i
// always describes row i.
void StocksOptions::rebuildList()
{
    LayoutItems::deleteAll(m_list);
    m_details.clear();
    const QStringList symbols = m_store.symbols();
    const QHash<QString, StockQuote> quotes = m_store.quotes();
    const QSet<QString> notFound = m_store.notFound();
    if (symbols.isEmpty()) {
        auto* empty = new SettingsText(QStringLiteral("Nothing here yet. Search below to add one."), 12, QFont::Normal,
            SettingsStyle::Tone::primary, m_listBox);
        empty->setContentsMargins(10, 10, 10, 10);
        empty->setTone(SettingsStyle::Tone::secondary);
        m_list->addWidget(empty);
    }
    for (qsizetype index = 0; index < symbols.size(); ++index) {
        const QString symbol = symbols.at(index);
        auto* row = new QWidget(m_listBox);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(10, 7, 10, 7);
        line->setSpacing(8);
        auto* names = new QVBoxLayout;
        names->setSpacing(1);
        names->addWidget(new SettingsText(symbol, 12.5, QFont::DemiBold, SettingsStyle::Tone::primary, row));
        const auto quote = quotes.constFind(symbol);
        // A quote wins over the not-found mark, so a symbol that has both shows its name. With
        // neither, its first answer is still awaited.
        const QString detail = quote != quotes.constEnd() ? quote->name
            : notFound.contains(symbol)                   ? QStringLiteral("Not found. Check the symbol.")
                                                          : QStringLiteral("Loading…");
        m_details.append(detail);
        auto* detailLabel = new SettingsText(detail, 11, QFont::Normal, SettingsStyle::Tone::primary, row);
        detailLabel->setTone(SettingsStyle::Tone::secondary);
        names->addWidget(detailLabel);
        line->addLayout(names);
        line->addStretch(1);
        // Without a quote there is no change to show, so the label is left out and does not appear
        // as zero.
        if (quote != quotes.constEnd()) {
            auto* change = new SettingsText(
                StockFormatting::changeText(*quote), 11, QFont::Medium, SettingsStyle::Tone::primary, row);
            change->setFont(Fonts::withMonospacedDigits(change->font()));
            change->setFixedColor(StockFormatting::isUp(*quote) ? QColor(0x28, 0xa7, 0x45) : QColor(0xd9, 0x36, 0x3e));
            line->addWidget(change);
        }
        QToolButton* up = iconButton(QStringLiteral("chevron.up"), row);
        // The ends of the list have nowhere to go: with three rows, row 0 cannot move up and row 2
        // cannot move down. A single row has both buttons disabled.
        up->setEnabled(index > 0);
        // The button remembers the symbol and not its index, because the store looks up the
        // position at the time of the click.
        connect(up, &QToolButton::clicked, this, [this, symbol] { m_store.move(symbol, -1); });
        QToolButton* down = iconButton(QStringLiteral("chevron.down"), row);
        down->setEnabled(index < symbols.size() - 1);
        connect(down, &QToolButton::clicked, this, [this, symbol] { m_store.move(symbol, 1); });
        QToolButton* remove = iconButton(QStringLiteral("xmark"), row);
        remove->setToolTip(QStringLiteral("Remove %1").arg(symbol));
        connect(remove, &QToolButton::clicked, this, [this, symbol] { m_store.remove(symbol); });
        line->addWidget(up);
        line->addWidget(down);
        line->addWidget(remove);
        m_list->addWidget(row);
    }
    m_addButton->setEnabled(!isFull());
    // The results show which matches are already listed and whether there is room, so they must
    // follow every change of the watchlist.
    rebuildResults();
}

void StocksOptions::rebuildResults()
{
    LayoutItems::deleteAll(m_resultsLayout);
    const QStringList symbols = m_store.symbols();
    // The search asks for eight answers but at most six are drawn. The explicit type lets std::min
    // compare the list's size with the int constant.
    for (qsizetype i = 0; i < std::min<qsizetype>(m_results.size(), kShownResults); ++i) {
        const StockSymbolMatch match = m_results.at(i);
        const bool listed = symbols.contains(match.symbol);
        auto* button = new QPushButton(m_resultsBox);
        button->setFlat(true);
        button->setText(QStringLiteral("%1   %2   %3").arg(match.symbol, match.name, match.exchange));
        button->setFont(Fonts::font(12, QFont::Normal, Fonts::Design::rounded));
        button->setIcon(
            QIcon(QPixmap::fromImage(Icons::image(listed ? QStringLiteral("checkmark") : QStringLiteral("plus"), 20,
                palette().color(listed ? QPalette::PlaceholderText : QPalette::Highlight)))));
        // A listed match stays visible with a check mark but cannot be clicked. When the watchlist
        // is full, the other matches are disabled too.
        button->setEnabled(!listed && !isFull());
        // The lambda holds its own copy of the symbol, since match ends with this pass and add()
        // empties m_results.
        connect(button, &QPushButton::clicked, this, [this, symbol = match.symbol] { add(symbol); });
        m_resultsLayout->addWidget(button);
    }
    m_resultsBox->setVisible(!m_results.isEmpty());
}

void StocksOptions::add(const QString& value)
{
    // Taking a copy first matters: value can refer to text held by a result button, and the
    // store's signal rebuilds those buttons during the call below.
    const QString trimmed = ConnectedText::trimBlanks(value);
    if (trimmed.isEmpty())
        return;
    m_store.add(trimmed);
    m_results.clear();
    m_field->clear();
    // Called directly because clearing a field that is already empty sends no textChanged, and the
    // old matches would then stay on screen.
    rebuildResults();
    m_analytics.track(QStringLiteral("stocks_symbol_added"));
}

void StocksOptions::scheduleSearch(const QString& value)
{
    // The number is raised before anything else, even for blank text. Typing "TS" and then "TSL"
    // gives generations 1 and 2, and whatever still arrives for 1 is ignored.
    const quint64 generation = ++m_searchGeneration;
    m_pause.reset();
    m_addButton->setVisible(!value.isEmpty() && !m_searching);
    const QString trimmed = ConnectedText::trimBlanks(value);
    // Blank text starts no search that could later reset the state, so the spinner and the flag of
    // an abandoned one are cleared here.
    if (trimmed.isEmpty()) {
        m_results.clear();
        m_searching = false;
        m_spinner->hide();
        rebuildResults();
        return;
    }
    m_pause = m_scheduler.singleShot(kSearchPause, [this, generation, trimmed] {
        // Guards against a timer that fires although newer text has already replaced its own.
        if (generation != m_searchGeneration)
            return;
        m_searching = true;
        m_spinner->show();
        m_addButton->hide();
        // The answer may arrive after the widget is gone, so the callback checks a QPointer first.
        // The timer's lambda uses this directly, as its handle is a member of the widget.
        QPointer<StocksOptions> self(this);
        m_feed.search(trimmed, [self, generation](QList<StockSymbolMatch> matches) {
            // A stale answer leaves m_searching and the spinner alone, because the newer text has
            // either cleared them or will do so with its own answer.
            if (!self || generation != self->m_searchGeneration)
                return;
            self->m_results = matches;
            self->m_searching = false;
            self->m_spinner->hide();
            // The button was hidden for the search and returns only if there is text to add. A
            // failed search also ends here, with an empty list.
            self->m_addButton->setVisible(!self->m_field->text().isEmpty());
            self->rebuildResults();
        });
    });
}
