/*
 * Lays out and paints the note as paper, folded corner, text and tape. The constructor measures
 * the text once and fixes the card's height, which all later painting relies on. paint() tilts the
 * painter and runs paintCard() three times: twice into shadow masks and once for real. The shadows
 * therefore follow the exact outline, including the cut corner and the overhanging tape.
 */
#include "Features/Everyday/StickyNoteCard.h"

#include "Features/Everyday/EverydayParagraph.h"
#include "Features/Everyday/EverydayStyle.h"
#include "Features/Everyday/SoftShadow.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// Used above and below the text alike.
constexpr double kPadTop = 30;
constexpr double kPadSide = 20;
constexpr double kLineSpacing = 3;

QColor towardsWhite(const QColor& colour, double t)
{
    return EverydayStyle::mix(colour, Qt::white, t);
}

QColor towardsBlack(const QColor& colour, double t)
{
    return EverydayStyle::mix(colour, Qt::black, t);
}

} // namespace

StickyNoteCard::StickyNoteCard(
    const QString& text, StickyNote::Paper paper, StickyNote::Hand hand, double width, double fold)
    : m_text(text)
    , m_paper(paper)
    , m_hand(hand)
    , m_width(width)
    , m_fold(fold)
    , m_placeholder(text.trimmed().isEmpty())
{
    // Built only to measure, so its colour does not matter. Its font, width and spacing must match
    // the paragraph in paintCard(), or the text would not fit the height. The default width of 244
    // leaves 204 for the text.
    const EverydayParagraph body(
        shownText(), StickyNote::cardFont(m_hand), Qt::black, m_width - 2 * kPadSide, kLineSpacing);
    // A body of 90 needs 150 and gets the minimum of 168; a body of 120 gives 180.
    m_height = std::max(kMinHeight, body.height() + 2 * kPadTop);
}

QString StickyNoteCard::placeholder()
{
    return QStringLiteral("Write a note in Settings > Widgets > Sticky note.");
}

QString StickyNoteCard::shownText() const
{
    return m_placeholder ? placeholder() : m_text;
}

QPainterPath StickyNoteCard::foldedPaper(const QRectF& r, double f)
{
    // Runs clockwise from the top left, rounding three corners by 2 and cutting the fourth. For a
    // 244 by 168 card at the origin with a fold of 22, the cut goes from (244, 146) to (222, 168).
    QPainterPath path;
    path.moveTo(r.left() + 2, r.top());
    path.lineTo(r.right() - 2, r.top());
    path.quadTo(QPointF(r.right(), r.top()), QPointF(r.right(), r.top() + 2));
    path.lineTo(r.right(), r.bottom() - f);
    path.lineTo(r.right() - f, r.bottom());
    path.lineTo(r.left() + 2, r.bottom());
    path.quadTo(QPointF(r.left(), r.bottom()), QPointF(r.left(), r.bottom() - 2));
    path.lineTo(r.left(), r.top() + 2);
    path.quadTo(QPointF(r.left(), r.top()), QPointF(r.left() + 2, r.top()));
    path.closeSubpath();
    return path;
}

QPainterPath StickyNoteCard::foldFlap(const QRectF& r)
{
    // The first edge runs along the diagonal that foldedPaper() cuts, so the flap meets the paper
    // without a gap when r is the square at that corner. The flap's inner corner is softened by
    // the curve.
    QPainterPath path;
    path.moveTo(r.right(), r.top());
    path.lineTo(r.left(), r.bottom());
    path.quadTo(QPointF(r.left(), r.top() + 4), QPointF(r.left() + 2, r.top() + 2));
    path.closeSubpath();
    return path;
}

void StickyNoteCard::paintCard(QPainter& painter, const QPointF& topLeft) const
{
    const QColor fill = StickyNote::fill(m_paper);
    const QRectF card(topLeft, QSizeF(m_width, m_height));

    QLinearGradient paper(card.topLeft(), card.bottomLeft());
    paper.setColorAt(0, towardsWhite(fill, 0.12));
    paper.setColorAt(0.5, fill);
    paper.setColorAt(1, towardsBlack(fill, 0.04));
    painter.fillPath(foldedPaper(card, m_fold), paper);

    const QRectF corner(card.right() - m_fold, card.bottom() - m_fold, m_fold, m_fold);
    const QPainterPath flap = foldFlap(corner);
    // Drawn before the flap, which then covers most of it. The offset up and to the left leaves
    // the dark edge on the paper.
    SoftShadow::draw(painter, corner, 2, QPointF(-1, -1), QColor(0, 0, 0, 46),
        [&](QPainter& mask) { mask.fillPath(flap, Qt::black); });
    QLinearGradient fold(corner.topLeft(), corner.bottomRight());
    fold.setColorAt(0, towardsBlack(fill, 0.16));
    fold.setColorAt(1, towardsWhite(fill, 0.20));
    painter.fillPath(flap, fold);

    QColor ink = StickyNote::ink(m_paper);
    if (m_placeholder)
        ink = EverydayStyle::faded(ink, 0.5);
    const EverydayParagraph body(shownText(), StickyNote::cardFont(m_hand), ink, m_width - 2 * kPadSide, kLineSpacing);
    body.paint(painter, card.topLeft() + QPointF(kPadSide, kPadTop));

    // The tape overhangs the top edge, a little askew.
    painter.save();
    // The centre sits 1 point below the card's top edge. The tape is 20 high, so before its turn
    // it reaches from 9 above the edge to 11 below.
    const QPointF tapeCentre(card.center().x(), card.top() - 9 + 10);
    painter.translate(tapeCentre);
    painter.rotate(2.5);
    // Centred on the origin, so the rotation turns the tape about its own middle.
    const QRectF tape(-35, -10, 70, 20);
    const double opacity = m_paper == StickyNote::Paper::graphite ? 0.16 : 0.42;
    painter.fillPath(EverydayStyle::roundedRect(tape, 2), EverydayStyle::faded(Qt::white, opacity));
    painter.setPen(QPen(EverydayStyle::faded(Qt::white, 0.25), 0.5));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen's width, which keeps the outline inside the tape.
    painter.drawPath(EverydayStyle::roundedRect(tape.adjusted(0.25, 0.25, -0.25, -0.25), 2));
    painter.restore();
}

void StickyNoteCard::paint(QPainter& painter, const QPointF& topLeft) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPointF cardTopLeft = topLeft + QPointF(kMargin, kMargin);
    const QRectF card(cardTopLeft, QSizeF(m_width, m_height));
    // Turned a little counter-clockwise about its centre; the layout keeps its size.
    painter.translate(card.center());
    painter.rotate(-1.2);
    painter.translate(-card.center());
    // The extra 9 points at the top take in the tape's overhang, which lies outside the card's
    // rectangle.
    const QRectF bounds = card.adjusted(0, -9, 0, 0);
    const auto shape = [&](QPainter& mask) { paintCard(mask, cardTopLeft); };
    // A wide, soft shadow for height and a tight one for contact. Both come after the rotation and
    // before the card, so they tilt with it and lie beneath it.
    SoftShadow::draw(painter, bounds, 14, QPointF(0, 10), QColor(0, 0, 0, 71), shape);
    SoftShadow::draw(painter, bounds, 2, QPointF(0, 1), QColor(0, 0, 0, 31), shape);
    paintCard(painter, cardTopLeft);
    painter.restore();
}
