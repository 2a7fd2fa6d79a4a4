/*
 * Lays a clock face out once, in the constructor, as a flat list of positioned pieces, and can
 * then paint that list many times. Small helpers build blocks whose pieces are relative to the
 * block's own corner; columns and rows nest them by moving copies, so the outermost block ends up
 * with coordinates for the whole face. layout() chooses the arrangement by face and keeps its
 * pieces, its size and, for the analog face, the dial. paint() adds the caller's corner to each
 * piece and hands the big time to paintTime(), which rolls changed characters and keeps the
 * blurred shadow between frames.
 */
#include "Features/Everyday/ClockFaceRenderer.h"

#include "Features/Everyday/DatePatterns.h"
#include "Features/Everyday/GlyphPictures.h"
#include "Features/Everyday/SoftShadow.h"
#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "Ui/ColorHelpers.h"
#include "Ui/Framing/StatFraming.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

using Piece = ClockFaceRenderer::Piece;
using Design = Fonts::Design;

// A laid-out part of a face: its pieces relative to its own top-left corner,
// its size, and where its first text baseline lies.
struct Block {
    std::vector<Piece> pieces;
    QSizeF size;
    double baseline = 0;

    // Copies the child's pieces, moved by at, to the end of the list, so blocks placed later are
    // painted over earlier ones. Neither size nor baseline grows here: each caller sets them
    // itself.
    void place(const Block& child, const QPointF& at)
    {
        for (Piece piece : child.pieces) {
            piece.rect.translate(at);
            pieces.push_back(std::move(piece));
        }
    }
};

// The text's top lies at y 0, so its ascent is also the block's baseline.
Block textBlock(const EverydayText& text)
{
    Block block;
    Piece piece;
    piece.kind = Piece::Kind::text;
    piece.rect = QRectF(QPointF(0, 0), text.size());
    piece.text = text;
    block.pieces.push_back(piece);
    block.size = text.size();
    block.baseline = text.ascent();
    return block;
}

// Works on its own copy and only marks the pieces. In painting, paintTime() alone reads these
// fields, so a shadow on a text without isTime would not be drawn.
Block withShadow(Block block, double radius, const QPointF& offset, const QColor& colour)
{
    for (Piece& piece : block.pieces) {
        piece.shadowRadius = radius;
        piece.shadowOffset = offset;
        piece.shadowColour = colour;
    }
    return block;
}

Block symbolBlock(const QString& symbol, const QColor& colour, double side)
{
    Block block;
    Piece piece;
    piece.kind = Piece::Kind::symbol;
    piece.rect = QRectF(0, 0, side, side);
    piece.symbol = symbol;
    piece.colour = colour;
    block.pieces.push_back(piece);
    block.size = QSizeF(side, side);
    // A symbol has no text baseline, so one is set at four fifths of its side: 16 for a side of
    // 20.
    block.baseline = side * 0.8;
    return block;
}

Block ruleBlock(const QColor& colour, double width, double height)
{
    Block block;
    Piece piece;
    piece.kind = Piece::Kind::rule;
    piece.rect = QRectF(0, 0, width, height);
    piece.colour = colour;
    block.pieces.push_back(piece);
    block.size = QSizeF(width, height);
    // A rule stands on its bottom edge when aligned with text.
    block.baseline = height;
    return block;
}

// Adds space at the left and top only. The baseline moves down with the top, so a padded block
// still lines up in a baseline row.
Block padded(const Block& child, double left, double top)
{
    Block block;
    block.place(child, QPointF(left, top));
    block.size = QSizeF(child.size.width() + left, child.size.height() + top);
    block.baseline = child.baseline + top;
    return block;
}

// Leading-aligned column.
Block column(const std::vector<Block>& children, double spacing)
{
    // Spacing goes between children, not before the first or after the last. Heights 20, 100 and
    // 24 with spacing 8 start at 0, 28 and 136 and give a height of 160. The column takes its
    // first child's baseline unchanged, because that child starts at y 0.
    Block block;
    double y = 0;
    double width = 0;
    bool first = true;
    for (const Block& child : children) {
        if (!first)
            y += spacing;
        if (first)
            block.baseline = child.baseline;
        first = false;
        block.place(child, QPointF(0, y));
        y += child.size.height();
        width = std::max(width, child.size.width());
    }
    block.size = QSizeF(width, y);
    return block;
}

// Row aligned on the first text baselines of its children.
Block baselineRow(const std::vector<Block>& children, double spacing)
{
    // The deepest baseline must be known before anything can be placed, hence the separate first
    // pass. With baselines 80 and 20 the children start at y 0 and 60, so both texts stand at 80.
    double baseline = 0;
    for (const Block& child : children)
        baseline = std::max(baseline, child.baseline);
    Block block;
    double x = 0;
    double bottom = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        if (i > 0)
            x += spacing;
        const double top = baseline - children[i].baseline;
        block.place(children[i], QPointF(x, top));
        x += children[i].size.width();
        // A child that was moved down can reach below a taller one, so the height comes from the
        // lowest edge and not from the largest child height.
        bottom = std::max(bottom, top + children[i].size.height());
    }
    block.size = QSizeF(x, bottom);
    block.baseline = baseline;
    return block;
}

// Row with its children centred vertically.
Block centredRow(const std::vector<Block>& children, double spacing)
{
    // The tallest child sets the height and the others are centred in it: beside a height of 168,
    // a block 140 high starts at y 14.
    double height = 0;
    for (const Block& child : children)
        height = std::max(height, child.size.height());
    Block block;
    double x = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        if (i > 0)
            x += spacing;
        const double top = (height - children[i].size.height()) / 2;
        block.place(children[i], QPointF(x, top));
        // The row's baseline is that of its first child after centring, so the order of the
        // children matters to an enclosing baseline row.
        if (i == 0)
            block.baseline = top + children[i].baseline;
        x += children[i].size.width();
    }
    block.size = QSizeF(x, height);
    return block;
}

QFont face(double size, QFont::Weight weight, Design design, bool italic = false)
{
    QFont font = Fonts::font(size, weight, design);
    font.setItalic(italic);
    return font;
}

// A time whose digits keep their places as the minutes turn.
EverydayText clockText(const QString& text, const QFont& font, const QColor& colour, double tracking = 0)
{
    return EverydayText(text, font, colour, tracking, EverydayText::Digits::tabular);
}

} // namespace

// The inputs must be stored before layout() reads them. They cannot be changed afterwards, so a
// new minute or setting needs a new renderer.
ClockFaceRenderer::ClockFaceRenderer(const Inputs& inputs)
    : m_inputs(inputs)
{
    layout();
}

// Leaves the period out even in 12-hour mode, because faces that show it set it as a smaller text
// of its own. ClockFaceView also compares this string to see whether the minute turned.
QString ClockFaceRenderer::time() const
{
    return DatePatterns::format(m_inputs.date, m_inputs.use24h ? QStringLiteral("HH:mm") : QStringLiteral("h:mm"),
        m_inputs.zone, m_inputs.locale);
}

// An empty result makes the bold, serif and mono faces leave the period's block out of the time
// row. The classic face does not show a period, and the analog face gets it through its own
// pattern.
std::optional<QString> ClockFaceRenderer::period() const
{
    if (m_inputs.use24h)
        return std::nullopt;
    return DatePatterns::format(m_inputs.date, QStringLiteral("a"), m_inputs.zone, m_inputs.locale);
}

// A holiday's text replaces the usual greeting. Otherwise the date is first moved to the chosen
// zone, so the greeting follows the same clock as the time shown; an invalid zone leaves the date
// as it is.
QString ClockFaceRenderer::greetingText() const
{
    if (m_inputs.holiday)
        return m_inputs.holiday->text;
    return StatFraming::greeting(m_inputs.zone.isValid() ? m_inputs.date.toTimeZone(m_inputs.zone) : m_inputs.date);
}

// Finds the calendar day in the chosen zone first, since the same instant can fall on different
// days in two zones. 1 February 2025 is day 32 of 365 with 333 to go, and 31 December has 0 to go.
QString ClockFaceRenderer::monoCounts() const
{
    const QDate day
        = (m_inputs.zone.isValid() ? m_inputs.date.toTimeZone(m_inputs.zone) : m_inputs.date.toLocalTime()).date();
    const int week = DatePatterns::weekOfYear(day, m_inputs.locale);
    // QDate gives 0 for both counts of an invalid day, so such a day is shown as day 1 of 365.
    const int dayOfYear = day.isValid() ? day.dayOfYear() : 1;
    const int daysInYear = day.isValid() ? day.daysInYear() : 365;
    // The numbered markers let a translation put the counts in another order.
    return QCoreApplication::translate("ClockFace", "week %1 · day %2/%3 · %4 to go")
        .arg(week)
        .arg(dayOfYear)
        .arg(daysInYear)
        .arg(daysInYear - dayOfYear);
}

// Fills m_pieces, m_size and, for the analog face, m_dial and m_dialTopLeft. Texts are fixed here,
// so paint() does no date formatting.
void ClockFaceRenderer::layout()
{
    const Palette& palette = m_inputs.palette;
    const QColor& text = palette.text;
    const QColor& accent = palette.accent;
    const bool holiday = m_inputs.holiday.has_value();
    const QString greeting = greetingText();
    const auto format = [this](const QString& pattern) {
        return DatePatterns::format(m_inputs.date, pattern, m_inputs.zone, m_inputs.locale);
    };
    // Names only the wanted fields and leaves their arrangement to the locale, while format()
    // takes a pattern that is already arranged.
    const auto skeleton = [this](const QString& pattern) {
        return DatePatterns::formatSkeleton(m_inputs.date, pattern, m_inputs.zone, m_inputs.locale);
    };
    // The holiday symbol in the accent colour, and a brighter text.
    const auto greetingLine = [&](const QFont& font, double opacity) {
        std::vector<Block> parts;
        // The symbol's side follows the font's pixel size, so the font must be set in pixels:
        // QFont::pixelSize() gives -1 for one set in points.
        if (holiday)
            parts.push_back(symbolBlock(m_inputs.holiday->symbol, palette.accentText(1.0, true), font.pixelSize()));
        // On a holiday an opacity of 0.6 becomes 0.8; the cap keeps the sum from passing full
        // opacity.
        const double shown = holiday ? std::min(opacity + 0.2, 1.0) : opacity;
        parts.push_back(textBlock(EverydayText(greeting, font, ColorHelpers::faded(text, shown))));
        return centredRow(parts, 6);
    };
    // Marks the single piece of the text block, which makes paint() send it through paintTime()
    // for its shadow, gradient and roll.
    const auto bigTime = [&](const EverydayText& line) {
        Block block = textBlock(line);
        block.pieces.front().isTime = true;
        return block;
    };
    const std::optional<QString> dayPeriod = period();

    Block result;
    switch (m_inputs.face) {
    case ClockFace::classic: {
        result = column({greetingLine(face(17, QFont::Medium, Design::rounded), 0.6),
                            withShadow(bigTime(clockText(time(), face(84, QFont::Thin, Design::rounded), text)), 12,
                                QPointF(0, 4), QColor(0, 0, 0, 64)),
                            textBlock(EverydayText(format(QStringLiteral("EEEE, MMMM d")),
                                face(19, QFont::Light, Design::rounded), palette.textAt(0.7)))},
            8);
        break;
    }
    case ClockFace::bold: {
        const EverydayText dateLine(skeleton(QStringLiteral("EEEEMMMd")).toUpper(),
            face(13, QFont::ExtraBold, Design::rounded), palette.accentText(), 2.4);
        Block timeBlock = withShadow(bigTime(clockText(time(), face(104, QFont::Black, Design::rounded), text, -3)), 16,
            QPointF(0, 6), QColor(0, 0, 0, 77));
        {
            // The gradient starts at 0 at the piece's own top, and place() moves only the
            // rectangle, so it stays right wherever the time lands. It has to be set before the
            // block is copied into timeRow.
            Piece& piece = timeBlock.pieces.front();
            QLinearGradient fill(QPointF(0, 0), QPointF(0, piece.rect.height()));
            fill.setColorAt(0, text);
            fill.setColorAt(1, ColorHelpers::faded(text, 0.72));
            piece.gradient = fill;
        }
        std::vector<Block> timeRow {timeBlock};
        if (dayPeriod)
            timeRow.push_back(
                textBlock(EverydayText(*dayPeriod, face(22, QFont::ExtraBold, Design::rounded), palette.textAt(0.5))));
        // The date and greeting are set 4 to the right of the time's left edge, and the small
        // period shares the baseline of the large digits.
        result = column({padded(textBlock(dateLine), 4, 0), baselineRow(timeRow, 6),
                            padded(greetingLine(face(17, QFont::DemiBold, Design::rounded), 0.55), 4, 0)},
            2);
        break;
    }
    case ClockFace::serif: {
        std::vector<Block> timeRow {withShadow(bigTime(clockText(time(), face(96, QFont::Light, Design::serif), text)),
            12, QPointF(0, 4), QColor(0, 0, 0, 56))};
        if (dayPeriod)
            timeRow.push_back(textBlock(EverydayText(
                dayPeriod->toLower(), face(22, QFont::Normal, Design::serif, true), palette.textAt(0.55))));
        // The thin rule is centred against the text: beside a text 23 high it lies at y 11. The
        // text itself starts at x 48, after the rule's 36 and the gap of 12.
        const Block dateRow = centredRow({ruleBlock(accent, 36, 1),
                                             textBlock(EverydayText(skeleton(QStringLiteral("EEEEdMMMM")),
                                                 face(19, QFont::Normal, Design::serif, true), palette.textAt(0.72)))},
            12);
        result = column(
            {greetingLine(face(18, QFont::Normal, Design::serif, true), 0.62), baselineRow(timeRow, 8), dateRow}, 10);
        break;
    }
    case ClockFace::mono: {
        // Only the words: no symbol and no holiday brightening here.
        const EverydayText slashes(QStringLiteral("// ") + greeting.toLower(),
            face(14, QFont::Normal, Design::monospaced), palette.accentText(0.9));
        // The period is kept out of the big time's piece, so it neither rolls nor casts a shadow.
        std::vector<Block> timeRow {
            withShadow(bigTime(clockText(time(), face(80, QFont::Light, Design::monospaced), text, -2)), 12,
                QPointF(0, 4), QColor(0, 0, 0, 56))};
        if (dayPeriod)
            timeRow.push_back(textBlock(
                EverydayText(dayPeriod->toLower(), face(18, QFont::Normal, Design::monospaced), palette.textAt(0.5))));
        result = column({textBlock(slashes), baselineRow(timeRow, 10),
                            textBlock(EverydayText(format(QStringLiteral("EEE dd MMM yyyy")).toLower(),
                                face(16, QFont::Normal, Design::monospaced), palette.textAt(0.75))),
                            textBlock(EverydayText(
                                monoCounts(), face(12, QFont::Normal, Design::monospaced), palette.textAt(0.42)))},
            8);
        break;
    }
    case ClockFace::analog: {
        constexpr double diameter = 168;
        // Only this face creates the dial, so an empty m_dial tells callers that there are no
        // hands. The same diameter sizes the dial and its piece, which must agree for the layout
        // to fit the drawing.
        m_dial.emplace(m_inputs.date, palette, diameter, m_inputs.zone);
        Block dial;
        {
            Piece piece;
            piece.kind = Piece::Kind::dial;
            piece.rect = QRectF(0, 0, diameter, diameter);
            dial.pieces.push_back(piece);
            dial.size = QSizeF(diameter, diameter);
            dial.baseline = diameter;
        }
        // This small time is not marked as the big time, so it changes at once while the hands
        // carry the motion. Its 12-hour pattern includes the period.
        const QString small = m_inputs.use24h ? format(QStringLiteral("HH:mm")) : format(QStringLiteral("h:mm a"));
        const Block texts = column(
            {greetingLine(face(15, QFont::Medium, Design::rounded), 0.6),
                textBlock(EverydayText(format(QStringLiteral("EEEE")), face(34, QFont::Light, Design::rounded), text)),
                textBlock(EverydayText(
                    skeleton(QStringLiteral("MMMMd")), face(19, QFont::Light, Design::rounded), palette.textAt(0.7))),
                padded(textBlock(clockText(small, face(14, QFont::Medium, Design::rounded), palette.accentText(0.95))),
                    0, 4)},
            6);
        result = centredRow({dial, texts}, 26);
        // The dial's place is known only after centring: if the texts were 180 high, the dial of
        // 168 would start at y 6.
        for (const Piece& piece : result.pieces) {
            if (piece.kind == Piece::Kind::dial)
                m_dialTopLeft = piece.rect.topLeft();
        }
        break;
    }
    }
    m_pieces = std::move(result.pieces);
    m_size = result.size;
}

// Saving and restoring keeps the render hints set here out of the caller's painter. Positions are
// only shifted by topLeft; a smaller preview is a matter of the painter's own scale.
void ClockFaceRenderer::paint(QPainter& painter, const QPointF& topLeft, const Motion& motion) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Piece& piece : m_pieces) {
        const QPointF at = topLeft + piece.rect.topLeft();
        switch (piece.kind) {
        case Piece::Kind::text:
            if (piece.isTime) {
                paintTime(painter, piece, at, motion);
                break;
            }
            piece.text.paint(painter, at);
            break;
        case Piece::Kind::symbol:
            Icons::paint(painter, QRectF(at, piece.rect.size()), piece.symbol, piece.colour);
            break;
        case Piece::Kind::rule:
            painter.fillRect(QRectF(at, piece.rect.size()), piece.colour);
            break;
        case Piece::Kind::dial:
            if (m_dial) {
                // Angles given by the caller, hour first, take the place of those the dial has
                // from its date, so the hands can stand between two minutes.
                if (motion.handAngles)
                    m_dial->paint(painter, at, motion.handAngles->first, motion.handAngles->second);
                else
                    m_dial->paint(painter, at);
            }
            break;
        }
    }
    painter.restore();
}

// Paints the shadow first and the characters over it. A roll needs a progress below 1 and an
// earlier time that is not empty and differs from the present one; otherwise the characters are
// drawn at rest, as with a default Motion.
void ClockFaceRenderer::paintTime(QPainter& painter, const Piece& piece, const QPointF& at, const Motion& motion) const
{
    const EverydayText& line = piece.text;
    const bool rolling = motion.progress < 1 && !motion.previousTime.isEmpty() && motion.previousTime != line.text();
    if (piece.shadowRadius > 0) {
        // The blur is redone only when the place or the painter's scale changes. The text needs no
        // check, because one renderer keeps one time. Painting alternately at two places would
        // blur every time, and as this const method writes the cache, one renderer must not be
        // painted from two threads at once.
        if (!m_timeShadow || m_timeShadow->at != at || m_timeShadow->picture.scale != SoftShadow::scaleOf(painter)) {
            m_timeShadow = TimeShadow {at,
                SoftShadow::render(painter, QRectF(at, piece.rect.size()), piece.shadowRadius, piece.shadowColour,
                    [&](QPainter& mask) { mask.fillPath(line.path(at), Qt::black); })};
        }
        SoftShadow::paint(painter, m_timeShadow->picture, piece.shadowOffset);
    }
    // Character by character, each from its kept picture, in the cells of
    // the line's tabular digits (the gradient runs down each character's
    // own box, as it runs down the line's).
    const QString& now = line.text();
    const QList<double> nowX = line.characterPositions();
    const auto glyph = [&line](const QString& text, qsizetype i) {
        return EverydayText(text.mid(i, 1), line.font(), line.colour());
    };
    if (!rolling) {
        for (qsizetype i = 0; i < now.size(); ++i)
            GlyphPictures::paint(painter, glyph(now, i), at + QPointF(nowX.at(i), 0), piece.gradient);
        return;
    }
    // Count up: each changed character leaves upwards while its successor
    // comes up from below; unchanged ones stand still. Both strings share
    // one font, so character positions follow from their prefixes. They
    // move by whole pixels, so each keeps one picture all the way.
    const QString& before = motion.previousTime;
    const double p = std::clamp(motion.progress, 0.0, 1.0);
    const double travel = line.height() * 0.45;
    painter.save();
    // Set after the shadow is painted, so the blur is not cut. The clip is exactly as high as the
    // line, which hides characters beyond its top and bottom, with 4 to spare at each side.
    painter.setClipRect(QRectF(at.x() - 4, at.y(), piece.rect.width() + 8, piece.rect.height()));
    const QList<double> beforeX
        = EverydayText(before, line.font(), line.colour(), 0, line.digits()).characterPositions();
    for (qsizetype i = 0; i < now.size(); ++i) {
        // Characters are compared by index from the left. From 9:59 to 10:00 all of them count as
        // changed, and the fifth has no predecessor, so it only rises.
        const bool changed = i >= before.size() || before.at(i) != now.at(i);
        if (!changed) {
            GlyphPictures::paint(painter, glyph(now, i), at + QPointF(nowX.at(i), 0), piece.gradient);
            continue;
        }
        const double rise = GlyphPictures::wholePixels(painter, travel * (1 - p));
        GlyphPictures::paint(painter, glyph(now, i), at + QPointF(nowX.at(i), rise), piece.gradient, p);
        if (i < before.size()) {
            const double leave = GlyphPictures::wholePixels(painter, travel * p);
            GlyphPictures::paint(painter, glyph(before, i), at + QPointF(beforeX.at(i), -leave), piece.gradient, 1 - p);
        }
    }
    painter.restore();
}
