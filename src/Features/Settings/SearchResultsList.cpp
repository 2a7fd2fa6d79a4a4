/*
 * Shows the hits of a settings search as a column of clickable rows, or a short note when there
 * are none. setQuery() drives it: it asks the index for entries, discards the old rows and makes a
 * new one per entry. A click on a row leaves the list as the entryChosen signal. Row height and
 * row painting both derive from the fonts and paddings defined at the top, so these have to be
 * changed together.
 */
#include "Features/Settings/SearchResultsList.h"

#include "Features/Settings/SettingsSearchIndex.h"
#include "Render/Icons.h"
#include "Surface/Settings/IconTile.h"
#include "Surface/Settings/SettingsStyle.h"
#include "Surface/Settings/SettingsText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kTile = 22;
constexpr int kResultSpacing = 9;
constexpr int kSidePad = 6;
constexpr int kVerticalPad = 5;

QFont resultTitleFont()
{
    return SettingsStyle::font(12.5, QFont::Medium);
}

QFont locationFont()
{
    return SettingsStyle::font(10.5);
}

} // namespace

SearchResultRow::SearchResultRow(const SettingsSearchEntry& entry, bool first, QWidget* parent)
    : QAbstractButton(parent)
    , m_entry(entry)
    , m_first(first)
{
    setText(entry.title);
    setAccessibleName(entry.title + QStringLiteral(", ") + entry.location);
    // Tab can reach the row but a click does not focus it, so the keyboard stays where it was, for
    // instance in a search field.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SearchResultRow::sizeHint() const
{
    // The 1 is the gap between the two lines; paintEvent() uses the same sum to centre the text.
    // With line heights of 15 and 12 the text needs 28, more than the 22 px tile, and the row
    // becomes 28 + 10 = 38 high.
    const int textHeight = QFontMetrics(resultTitleFont()).height() + 1 + QFontMetrics(locationFont()).height();
    return QSize(120, kVerticalPad * 2 + std::max(kTile, textHeight));
}

void SearchResultRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_first)
        SettingsStyle::paintCard(painter, QRectF(rect()), palette(), 7, 0.07);
    if (hasFocus()) {
        painter.setPen(QPen(SettingsStyle::accent(palette(), 0.6), 1.5));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the 1.5 px pen, so the ring is not clipped at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 7, 7);
    }
    const QRectF tile(kSidePad, (height() - kTile) / 2.0, kTile, kTile);
    IconTile::paint(painter, tile, m_entry.symbol, m_entry.color);

    double right = width() - kSidePad;
    // The Return symbol takes room from the text. In a 200 px wide row the text starts at 6 + 22 +
    // 9 = 37 and ends at 194, but at 181 in the first row: 9 px for the symbol and 4 for the gap.
    if (m_first) {
        const QRectF glyph(right - 9, (height() - 9) / 2.0, 9, 9);
        Icons::paint(painter, glyph, QStringLiteral("return"), SettingsStyle::tertiary(palette()));
        right = glyph.left() - 4;
    }
    const double left = tile.right() + kResultSpacing;
    const QFontMetrics titleMetrics(resultTitleFont());
    const QFontMetrics locationMetrics(locationFont());
    const double textHeight = titleMetrics.height() + 1 + locationMetrics.height();
    const double top = (height() - textHeight) / 2.0;
    const int available = int(right - left);
    painter.setFont(resultTitleFont());
    painter.setPen(SettingsStyle::primary(palette()));
    painter.drawText(QRectF(left, top, available, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(m_entry.title, Qt::ElideRight, available));
    painter.setFont(locationFont());
    painter.setPen(SettingsStyle::secondary(palette()));
    painter.drawText(QRectF(left, top + titleMetrics.height() + 1, available, locationMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, locationMetrics.elidedText(m_entry.location, Qt::ElideRight, available));
}

SearchResultsList::SearchResultsList(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_empty(new QWidget)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    auto* empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(8, 8, 8, 8);
    empty->setSpacing(4);
    empty->addWidget(new SettingsText(QStringLiteral("No matches"), 12, QFont::Medium));
    auto* hint = new SettingsText(QStringLiteral("Try a word like water, notch, rain or spaces."), 11, QFont::Light,
        SettingsStyle::Tone::secondary);
    hint->setWrapping(true);
    empty->addWidget(hint);
    m_layout->addWidget(m_empty);
    m_layout->addStretch(1);
    m_empty->hide();
}

bool SearchResultsList::showsEmptyState() const
{
    // Tests the note's own hidden flag, so the answer is right even while the list itself is not
    // on screen.
    return !m_empty->isHidden();
}

void SearchResultsList::setQuery(const QString& query)
{
    // Without an index the result is empty, which shows the same note as a search without hits.
    m_entries = m_index ? m_index->search(query, m_offered) : QList<SettingsSearchEntry>();
    for (SearchResultRow* row : std::as_const(m_rows)) {
        m_layout->removeWidget(row);
        row->hide();
        // Deletion waits for the event loop, since a new query may be set while one of these rows
        // is still delivering its click.
        row->deleteLater();
    }
    m_rows.clear();
    m_empty->setVisible(m_entries.isEmpty());
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        auto* row = new SearchResultRow(m_entries.at(i), i == 0, this);
        // After the empty state, before the closing stretch.
        m_layout->insertWidget(int(i) + 1, row);
        m_rows << row;
        // The handler gets its own copy, because m_entries is replaced by the next query, possibly
        // during the signal.
        const SettingsSearchEntry entry = m_entries.at(i);
        connect(row, &QAbstractButton::clicked, this, [this, entry] { Q_EMIT entryChosen(entry); });
    }
}
