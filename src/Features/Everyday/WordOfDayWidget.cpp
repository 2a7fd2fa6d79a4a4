#include "Features/Everyday/WordOfDayWidget.h"

#include "Features/Everyday/EverydayButton.h"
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

using EverydayStyle::faded;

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
    : WidgetView(parent)
    , m_palette(palette)
    , m_inNotch(inNotch)
    , m_state(state)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_inNotch) {
        m_lookup = new EverydayButton(
            EverydayButton::Shape::capsule, QStringLiteral("character.book.closed"), tr("Look it up"), m_palette, this);
        connect(m_lookup, &QAbstractButton::clicked, this, [this] {
            const QString address = lookupAddress(m_word);
            if (!address.isEmpty())
                QDesktopServices::openUrl(QUrl(address));
        });
    }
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

void WordOfDayWidget::refresh()
{
    const WordOfDay& entry = WordOfDay::forDate(m_state.now());
    const QString word = entry.wordText();
    const int height = int(std::ceil(render(nullptr, nullptr)));
    if (word == m_word && height == m_height)
        return; // the same word until midnight
    m_word = word;
    m_height = height;
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

QStringList WordOfDayWidget::shownTexts() const
{
    QStringList texts;
    render(nullptr, &texts);
    return texts;
}

QSize WordOfDayWidget::sizeHint() const
{
    return QSize(int(kWordOfDayWidth), m_height);
}

void WordOfDayWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    render(&painter, nullptr);
}

double WordOfDayWidget::render(QPainter* painter, QStringList* texts) const
{
    const WordOfDay& entry = WordOfDay::forDate(m_state.now());
    const QColor& text = m_palette.text;
    const EverydaySectionLabel label(tr("Word of the day"), m_palette);
    EverydayText word(entry.wordText(), serif(34, false), text);
    const EverydayText kind(entry.kindText(), serif(13, true), m_palette.accentText(0.95));
    const EverydayText say(entry.sayText(), EverydayStyle::font(13, QFont::Medium), faded(text, 0.5), 0.6);
    const EverydayParagraph meaning(
        entry.meaningText(), EverydayStyle::font(15, QFont::Light), faded(text, 0.86), kWordOfDayWidth, 2);
    if (texts)
        *texts << label.shownText() << word.text() << kind.text() << say.text() << meaning.lines().join(u' ');

    // A long word shrinks down to 0.6 of its size before it is cut.
    const double wordRoom = kWordOfDayWidth - 10 - kind.width();
    if (word.width() > wordRoom) {
        QFont smaller = word.font();
        const double scale = std::max(0.6, wordRoom / word.width());
        smaller.setPixelSize(std::max(1, int(std::floor(34 * scale))));
        word = EverydayText(word.text(), smaller, text).elided(wordRoom);
    }

    double y = 0;
    if (painter)
        label.paint(*painter, QPointF(0, y), kWordOfDayWidth);
    y += label.size(kWordOfDayWidth).height() + 8;
    const double baseline = std::max(word.ascent(), kind.ascent());
    if (painter) {
        word.paint(*painter, QPointF(0, y + baseline - word.ascent()));
        kind.paint(*painter, QPointF(word.width() + 10, y + baseline - kind.ascent()));
    }
    y += std::max(baseline - word.ascent() + word.height(), baseline - kind.ascent() + kind.height()) + 8;
    if (painter)
        say.paint(*painter, QPointF(0, y));
    y += say.height() + 8 + 2;
    if (painter)
        meaning.paint(*painter, QPointF(0, y));
    y += meaning.height();
    if (m_lookup) {
        y += 8 + 4;
        const QSize size = m_lookup->sizeHint();
        if (!painter)
            m_lookup->setGeometry(QRect(QPoint(0, int(y)), size));
        if (texts)
            texts->append(m_lookup->text());
        y += size.height();
    }
    return y;
}
