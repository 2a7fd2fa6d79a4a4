#include "Features/Everyday/WordOfDayWidget.h"

#include "Features/Everyday/EverydayParagraph.h"
#include "Features/Everyday/EverydaySectionLabel.h"
#include "Features/Everyday/EverydayStyle.h"
#include "Features/Everyday/EverydayText.h"
#include "Features/Everyday/WordOfDay.h"
#include "Render/Fonts.h"
#include "State/AppState.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPainter>
#include <QUrl>
#include <cmath>

namespace {

constexpr double kWordOfDayWidth = 340;

QFont serif(double size, bool italic)
{
    QFont font = Fonts::font(size, QFont::Normal, Fonts::Design::serif);
    font.setItalic(italic);
    return font;
}

} // namespace

WordOfDayWidget::WordOfDayWidget(const Palette& palette, bool inNotch, AppState& state, QWidget* parent)
    : EverydayView(palette, inNotch, parent)
    , m_state(state)
{
    if (inNotch) {
        m_lookup = new EverydayButton(
            EverydayButton::Shape::capsule, QStringLiteral("character.book.closed"), tr("Look it up"), palette, this);
        connect(m_lookup, &QAbstractButton::clicked, this, [this] {
            // The word on show: the view follows every change of the day.
            const QString address = lookupAddress(WordOfDay::forDate(m_state.now()).wordText());
            if (!address.isEmpty())
                QDesktopServices::openUrl(QUrl(address));
        });
    }
    // The same word until midnight: most minutes change nothing on show.
    connect(&m_state, &AppState::nowChanged, this, &WordOfDayWidget::refresh);
    refresh();
}

bool WordOfDayWidget::hasContent(const AppState&, const PreferencesStore&)
{
    return !WordOfDay::all().empty();
}

QString WordOfDayWidget::lookupAddress(const QString& word)
{
    const QByteArray encoded = QUrl::toPercentEncoding(word, "!$&'()*+,;=:@/");
    const QUrl url(QStringLiteral("dict://") + QString::fromLatin1(encoded));
    return url.isValid() ? url.toString(QUrl::FullyEncoded) : QString();
}

int WordOfDayWidget::preferredWidth() const
{
    return int(kWordOfDayWidth);
}

DrawnContentView::Drawing WordOfDayWidget::draw(int width) const
{
    const WordOfDay& entry = WordOfDay::forDate(m_state.now());
    const QColor text = palette().text;
    const EverydaySectionLabel label(tr("Word of the day"), palette());
    EverydayText word(entry.wordText(), serif(34, false), text);
    const EverydayText kind(entry.kindText(), serif(13, true), palette().accentText(0.95));
    const EverydayText say(entry.sayText(), EverydayStyle::font(13, QFont::Medium), palette().textAt(0.5), 0.6);
    const EverydayParagraph meaning(
        entry.meaningText(), EverydayStyle::font(15, QFont::Light), faded(text, 0.86), kWordOfDayWidth, 2);
    Drawing drawing;
    drawing.shown << label.shownText() << word.text() << kind.text() << say.text() << meaning.lines().join(u' ');

    // A long word shrinks down to 0.6 of its size before it is cut.
    const double wordRoom = kWordOfDayWidth - 10 - kind.width();
    if (word.width() > wordRoom) {
        QFont smaller = word.font();
        const double scale = std::max(0.6, wordRoom / word.width());
        smaller.setPixelSize(std::max(1, int(std::floor(34 * scale))));
        word = EverydayText(word.text(), smaller, text).elided(wordRoom);
    }

    const double labelBottom = label.size(kWordOfDayWidth).height() + 8;
    const double baseline = std::max(word.ascent(), kind.ascent());
    const double sayTop = labelBottom
        + std::max(baseline - word.ascent() + word.height(), baseline - kind.ascent() + kind.height()) + 8;
    const double meaningTop = sayTop + say.height() + 8 + 2;
    drawing.paintings << [=](QPainter& painter) {
        label.paint(painter, QPointF(0, 0), kWordOfDayWidth);
        word.paint(painter, QPointF(0, labelBottom + baseline - word.ascent()));
        kind.paint(painter, QPointF(word.width() + 10, labelBottom + baseline - kind.ascent()));
        say.paint(painter, QPointF(0, sayTop));
        meaning.paint(painter, QPointF(0, meaningTop));
    };
    double y = meaningTop + meaning.height();
    if (m_lookup) {
        y += 8 + 4;
        const QSize size = m_lookup->sizeHint();
        m_lookup->setGeometry(QRect(QPoint(0, int(y)), size));
        drawing.shown << m_lookup->text();
        y += size.height();
    }
    return finished(drawing, width, y);
}
