/*
 * Draws a symbol and one line of text, cut with an ellipsis when the width is too small. New
 * content arrives through setContent(), either directly or from a source function that follow()
 * asks again after changes of the model or settings. Equal content is dropped there, so a refresh
 * that yields the same sentence costs no layout or repaint.
 */
#include "Ui/CalmLine.h"

#include "Platform/Coalescer.h"
#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Ui/ColorHelpers.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace {
constexpr int kSymbolPixels = 16; // a 15-point symbol

} // namespace

CalmLine::CalmLine(const Palette& palette, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont CalmLine::textFont()
{
    return Fonts::withMonospacedDigits(Fonts::font(17, QFont::Light, Fonts::Design::rounded));
}

void CalmLine::setContent(const Content& content)
{
    if (content == m_content)
        return;
    // Must be taken before m_content is replaced, since sizeHint() measures the stored text.
    const QSize before = sizeHint();
    m_content = content;
    // Only a line that changed size has its neighbours laid out again.
    if (sizeHint() != before)
        updateGeometry();
    update();
    Q_EMIT contentChanged();
}

void CalmLine::follow(AppState& state, PreferencesStore& prefs, std::function<Content()> source)
{
    m_source = std::move(source);
    // The coalescer and its connections are made once. A further call only swaps the source, which
    // the lambda reads from m_source at each refresh; the connections stay with the first state
    // and prefs.
    if (!m_refresh) {
        m_refresh = new Coalescer([this] { setContent(m_source()); }, this);
        connect(&state, &AppState::changed, m_refresh, &Coalescer::trigger);
        connect(&prefs, &PreferencesStore::changed, m_refresh, &Coalescer::trigger);
    }
    // Fills the line at once rather than at the first change, so source must not be empty.
    setContent(m_source());
}

QSize CalmLine::sizeHint() const
{
    // Painting elides against the fractional advance: round up, or a line
    // laid out at exactly its ideal width ends in an ellipsis.
    const QFontMetricsF metrics(textFont());
    // A text advance of 81.2 gives 22 + 10 + 82 = 114 wide.
    return QSize(kSymbolWidth + kGap + int(std::ceil(metrics.horizontalAdvance(m_content.text))), kHeight);
}

void CalmLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double middle = height() / 2.0;
    // Centres the symbol vertically: at height 24 the middle is 12 and the box runs from 4 to 20.
    Icons::paint(painter, QRectF(0, middle - kSymbolPixels / 2.0, kSymbolWidth, kSymbolPixels), drawnSymbol(),
        m_palette.accentText(0.9, true));

    const QFont font = textFont();
    painter.setFont(font);
    painter.setPen(ColorHelpers::faded(m_palette.text, 0.85));
    const int left = kSymbolWidth + kGap;
    // A widget narrower than the 32 taken by symbol and gap would give a negative width; it is
    // held at 0.
    const QRect textRect(left, 0, std::max(width() - left, 0), height());
    const QString shown = QFontMetrics(font).elidedText(m_content.text, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}
