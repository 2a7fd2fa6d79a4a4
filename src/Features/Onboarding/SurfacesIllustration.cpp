/*
 * Paints a fixed-size picture of a desktop from two lists of widget kinds and a tint. The
 * constructor only stores them; paintEvent works out the positions on each paint, inside a rounded
 * clip: the backdrop, the notch with its centred tiles, then the left column, built upward from
 * the bottom. The order matters, because the caption's font and pen carry over from one label to
 * the next and the border comes last, with the clip lifted.
 */
#include "Features/Onboarding/SurfacesIllustration.h"

#include "Features/Onboarding/OnboardingStyle.h"
#include "Render/Icons.h"

#include <QPainter>
#include <QPainterPath>

SurfacesIllustration::SurfacesIllustration(
    std::vector<WidgetKind> desktop, std::vector<WidgetKind> notch, const QColor& tint, QWidget* parent)
    : QWidget(parent)
    , m_desktop(std::move(desktop))
    , m_notch(std::move(notch))
    , m_tint(tint)
{
    setFixedSize(330, 176);
}

void SurfacesIllustration::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(panel, 14, 14);
    // The backdrop is filled as a plain rectangle; this clip is what rounds its corners.
    painter.setClipPath(clip);

    QLinearGradient fill(panel.topRight(), panel.bottomLeft());
    QColor top = m_tint;
    top.setAlphaF(0.28f);
    fill.setColorAt(0, top);
    fill.setColorAt(1, QColor::fromRgbF(0.08f, 0.08f, 0.2f));
    painter.fillRect(panel, fill);

    // The notch: square on top, rounded below, one tile per notch widget.
    const QRectF notch(panel.center().x() - 100, panel.top(), 200, 54);
    QPainterPath notchPath;
    notchPath.moveTo(notch.topLeft());
    notchPath.lineTo(notch.topRight());
    notchPath.lineTo(notch.right(), notch.bottom() - 14);
    // The square corner serves as the control point, so the curve leaves and meets the two edges
    // along their own directions.
    notchPath.quadTo(notch.bottomRight(), QPointF(notch.right() - 14, notch.bottom()));
    notchPath.lineTo(notch.left() + 14, notch.bottom());
    notchPath.quadTo(notch.bottomLeft(), QPointF(notch.left(), notch.bottom() - 14));
    notchPath.closeSubpath();
    painter.fillPath(notchPath, Qt::black);
    // A row of n tiles has n - 1 gaps: two tiles take 108 + 7 = 115, so the first starts 57.5 left
    // of the centre. The empty test comes first because size() - 1 is unsigned and would wrap to a
    // huge number.
    const double tilesWidth = m_notch.empty() ? 0 : double(m_notch.size()) * 54 + double(m_notch.size() - 1) * 7;
    double x = notch.center().x() - tilesWidth / 2;
    for (const WidgetKind kind : m_notch) {
        const QRectF tile(x, notch.top() + 14, 54, 30);
        painter.setPen(Qt::NoPen);
        painter.setBrush(OnboardingStyle::white(0.09));
        painter.drawRoundedRect(tile, 7, 7);
        Icons::paint(
            painter, QRectF(tile.center().x() - 5.5, tile.center().y() - 5.5, 11, 11), WidgetKinds::icon(kind), m_tint);
        x += 54 + 7;
    }
    QFont caption = OnboardingStyle::font(8.5, QFont::Bold);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    painter.setFont(caption);
    painter.setPen(OnboardingStyle::white(0.4));
    painter.drawText(QRectF(notch.left(), notch.bottom() + 5, notch.width(), 12), Qt::AlignHCenter | Qt::AlignTop,
        QStringLiteral("NOTCH"));

    // The desktop column, bottom-left: rows, the clock, the label.
    const QRectF column = panel.adjusted(14, 14, -14, -14);
    // From here y is the top of the item being placed and only moves up: each further item takes
    // off its height and a 6 gap before it is drawn.
    double y = column.bottom() - 12;
    // Still uses the font and pen set for the notch's caption, so it has to come before the
    // clock's font is set.
    painter.drawText(
        QRectF(column.left(), y, column.width(), 12), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("DESKTOP"));
    const QFont clockFont = OnboardingStyle::font(26, QFont::Thin);
    const double clockHeight = QFontMetricsF(clockFont).height();
    y -= 6 + clockHeight;
    painter.setFont(clockFont);
    painter.setPen(OnboardingStyle::white(0.9));
    painter.drawText(QRectF(column.left(), y, column.width(), clockHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("9:41"));
    // Going through the list backwards while moving up leaves the first kind at the top. Each row
    // takes 18, and its bar, 4 high at y + 4, sits in the middle of the 12 high line.
    for (auto it = m_desktop.rbegin(); it != m_desktop.rend(); ++it) {
        y -= 6 + 12;
        Icons::paint(painter, QRectF(column.left() + 1.5, y + 1.5, 9, 9), WidgetKinds::icon(*it), m_tint);
        painter.setPen(Qt::NoPen);
        painter.setBrush(OnboardingStyle::white(0.22));
        painter.drawRoundedRect(QRectF(column.left() + 18, y + 4, 64, 4), 2, 2);
    }
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(OnboardingStyle::white(0.14), 1));
    // The radius of 13.5 goes with the 0.5 inset: it keeps the border's corners concentric with
    // the clip's 14.
    painter.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), 13.5, 13.5);
}
