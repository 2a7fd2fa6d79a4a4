/*
 * Draws a toast as a black shape growing out of the notch, with a badge and one or two lines of
 * text inside. A new toast is measured and its size written back to the model, whose signals then
 * set new targets for two animators: one for the outline and shadow, one for how far the content
 * is revealed. Each animator frame ends in changed(), which publishes the outline as a region when
 * it differs and asks for a repaint. Painting derives everything from the animators' current
 * values and the model, so measuring and painting must use the same metrics.
 */
#include "Features/Notch/NotchToastView.h"

#include "Features/Notch/NotchAnimator.h"
#include "Features/Notch/NotchShape.h"
#include "Render/Fonts.h"
#include "Render/Icons.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// Positions in the shape animator's value list. The order must match the list shapeTarget()
// returns, as nothing else ties a value to its meaning.
enum ToastShapeValue {
    kToastWidth,
    kToastHeight,
    kToastTop,
    kToastBottom,
    kToastShadowOpacity,
    kToastShadowRadius,
    kToastShadowY
};

// Shared by contentSize(), which measures, and paintContent(), which places. A term added to one
// and not the other cuts the text off or moves it off centre.
constexpr double kToastLeading = 16;
constexpr double kToastTrailing = 22;
constexpr double kTopPad = 7;
constexpr double kBottomPad = 12;
constexpr double kToastBadge = 28;
constexpr double kToastSpacing = 11;

QFont toastTitleFont()
{
    return Fonts::font(13.5, QFont::DemiBold, Fonts::Design::rounded);
}

QFont detailFont()
{
    return Fonts::font(12, QFont::Normal, Fonts::Design::rounded);
}

// A detail that is present but empty counts as none, so it adds no second line to the measured
// height or the drawing.
bool hasDetail(const NotchToastItem& item)
{
    return item.detail && !item.detail->isEmpty();
}

} // namespace

// Both animators start at the model's present state, so a view made while a toast is out begins
// fully grown. shapeTarget() reads m_model here, which works because m_model is declared, and so
// initialised, before m_shape.
NotchToastView::NotchToastView(NotchToastModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_shape(new NotchAnimator(shapeTarget(model.shown()), this))
    , m_reveal(new NotchAnimator({model.shown() ? 1.0 : 0.0}, this))
{
    setObjectName(QStringLiteral("NotchToastView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // The size is stored before changed() runs. When the toast is cleared the last measured size
    // stays in the model.
    connect(&model, &NotchToastModel::toastChanged, this, [this] {
        if (m_model.toast())
            m_model.setContentSize(contentSize(*m_model.toast(), m_model.geometry().notchSize.height()));
        changed();
    });
    // Only a toast that is already out moves to a new size. While hidden, the size is read when
    // shownChanged asks for the next target.
    connect(&model, &NotchToastModel::contentSizeChanged, this, [this] {
        if (m_model.shown())
            m_shape->animateTo(shapeTarget(true), NotchMotion::Kind::toastIn);
    });
    connect(&model, &NotchToastModel::geometryChanged, this, [this] { m_shape->jumpTo(shapeTarget(m_model.shown())); });
    // The given motion drives the shape, while the content has its own fade, one for coming out
    // and another for going back. With no motion the content jumps to its end value.
    connect(&model, &NotchToastModel::shownChanged, this, [this](bool shown, NotchMotion::Kind motion) {
        m_shape->animateTo(shapeTarget(shown), motion);
        if (motion == NotchMotion::Kind::none)
            m_reveal->jumpTo({shown ? 1.0 : 0.0});
        else
            m_reveal->animateTo(
                {shown ? 1.0 : 0.0}, shown ? NotchMotion::Fade {0.08, 0.26, true} : NotchMotion::Fade {0, 0.1, false});
    });
    connect(m_shape, &NotchAnimator::frame, this, &NotchToastView::changed);
    connect(m_reveal, &NotchAnimator::frame, this, &NotchToastView::changed);
    if (model.toast())
        model.setContentSize(contentSize(*model.toast(), model.geometry().notchSize.height()));
}

NotchToastView::~NotchToastView() = default;

QColor NotchToastView::defaultTint()
{
    return QColor::fromRgbF(0.62f, 0.70f, 1.0f);
}

// Adds the paddings around the badge and the wider of the two lines, rounding up so no fraction is
// cut off. With a notch 32 high and a lone title 100.3 wide and 17 high, the width is 16 + 28 + 11
// + 100.3 + 22 = 177.3, so 178, and the height 32 + 7 + 28 + 12 = 79, the badge being taller than
// the text.
QSizeF NotchToastView::contentSize(const NotchToastItem& item, double notchHeight)
{
    const QFontMetricsF title(toastTitleFont());
    const QFontMetricsF detail(detailFont());
    double textWidth = title.horizontalAdvance(item.title);
    double textHeight = title.height();
    if (hasDetail(item)) {
        textWidth = std::max(textWidth, detail.horizontalAdvance(*item.detail));
        textHeight += 1 + detail.height();
    }
    const double width = kToastLeading + kToastBadge + kToastSpacing + textWidth + kToastTrailing;
    const double height = notchHeight + kTopPad + std::max(kToastBadge, textHeight) + kBottomPad;
    return QSizeF(std::ceil(width), std::ceil(height));
}

QVector<double> NotchToastView::shapeTarget(bool shown) const
{
    const QSizeF size = m_model.shapeSize(shown);
    return {size.width(), size.height(), m_model.topRadius(shown), m_model.bottomRadius(shown), shown ? 0.45 : 0.0,
        shown ? 18.0 : 6.0, shown ? 10.0 : 2.0};
}

// Widens the body by one top radius on each side and centres it on the top edge. A body 300 wide
// with a top radius of 10 gives a frame of 320, which starts at x 40 in a widget 400 wide.
// Negative sizes are held at zero, as a spring can swing past its target.
QRectF NotchToastView::shapeFrame() const
{
    const QVector<double>& v = m_shape->values();
    const double frameWidth = std::max(0.0, v[kToastWidth]) + 2 * v[kToastTop];
    return QRectF((width() - frameWidth) / 2, 0, frameWidth, std::max(0.0, v[kToastHeight]));
}

// The signal is sent only when the whole-pixel outline differs from the last one. The repaint is
// asked for regardless, since the shadow or the reveal can change under an unchanged outline.
void NotchToastView::changed()
{
    const QVector<double>& v = m_shape->values();
    const QPainterPath path = NotchShape {v[kToastTop], v[kToastBottom]}.path(shapeFrame());
    const QRegion region = path.isEmpty() ? QRegion() : QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
    if (region != m_visibleRegion) {
        m_visibleRegion = region;
        Q_EMIT visibleRegionChanged(region);
    }
    update();
}

void NotchToastView::paintEvent(QPaintEvent*)
{
    const QVector<double>& v = m_shape->values();
    const QRectF frame = shapeFrame();
    const QPainterPath path = NotchShape {v[kToastTop], v[kToastBottom]}.path(frame);
    if (path.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    // Builds a soft shadow from one fill and five ever narrower strokes of the same faint black.
    // At radius 18 the strokes reach 18, 14.4, 10.8, 7.2 and 3.6 beyond the outline, so they pile
    // up near the edge and thin out away from it.
    if (v[kToastShadowOpacity] > 0.005) {
        constexpr int kLayers = 5;
        const QColor layerColour = QColor::fromRgbF(0, 0, 0, float(v[kToastShadowOpacity] / kLayers));
        const QPainterPath shadow = path.translated(0, v[kToastShadowY]);
        painter.fillPath(shadow, layerColour);
        for (int i = kLayers; i >= 1; --i)
            painter.strokePath(shadow,
                QPen(layerColour, 2 * v[kToastShadowRadius] * i / kLayers, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    painter.setBrush(Qt::black);
    painter.drawPath(path);
    if (const auto& item = m_model.toast()) {
        // The content is laid out at its full size from the start, so the clip keeps it inside a
        // shape that is still growing.
        painter.setClipPath(path);
        paintContent(painter, frame, *item);
    }
}

void NotchToastView::paintContent(QPainter& painter, const QRectF& frame, const NotchToastItem& item)
{
    const double reveal = std::clamp(m_reveal->value(0), 0.0, 1.0);
    if (reveal <= 0.001)
        return;
    const QSizeF content = m_model.contentSize();
    painter.save();
    painter.setOpacity(reveal);
    // Settles from 92 % around its top centre.
    const double scale = 0.92 + 0.08 * reveal;
    // The origin moves to the frame's top centre before scaling and back by half the content width
    // after it, so the scale holds that point still and x 0 becomes the content's left edge.
    painter.translate(frame.center().x(), 0);
    painter.scale(scale, scale);
    painter.translate(-content.width() / 2, 0);

    const QColor tint = NotchToastItem::color(item.tint).value_or(defaultTint());
    const double rowTop = m_model.geometry().notchSize.height() + kTopPad;
    // Undoes the sum in contentSize(): for a height of 79 under a notch of 32, the row starts at
    // 39 and is 79 - 39 - 12 = 28 high.
    const double rowHeight = content.height() - rowTop - kBottomPad;
    const QRectF badge(kToastLeading, rowTop + (rowHeight - kToastBadge) / 2, kToastBadge, kToastBadge);
    QColor fill = tint;
    fill.setAlphaF(tint.alphaF() * 0.2f);
    painter.setBrush(fill);
    painter.drawEllipse(badge);
    const double symbol = 13;
    Icons::paint(painter, QRectF(badge.center().x() - symbol / 2, badge.center().y() - symbol / 2, symbol, symbol),
        item.icon, tint);

    const double textLeft = badge.right() + kToastSpacing;
    const QFontMetricsF title(toastTitleFont());
    const QFontMetricsF detail(detailFont());
    double textHeight = title.height() + (hasDetail(item) ? 1 + detail.height() : 0);
    double y = rowTop + (rowHeight - textHeight) / 2;
    // While the text sharpens it is drawn a touch soft: a faint copy offset
    // by the remaining blur stands in for a real blur at a fraction of its
    // cost.
    const double blur = 6 * (1 - reveal);
    // Each call moves y down for the next one by the line height plus the gap of 1 that
    // contentSize() counted, so the title must be drawn before the detail.
    const auto drawLine = [&](const QFont& font, const QFontMetricsF& metrics, const QString& text, QColor colour) {
        painter.setFont(font);
        const QRectF line(textLeft, y, content.width() - textLeft - kToastTrailing + 1, metrics.height());
        // At a reveal of 0.5 the blur is 3, giving copies 1.5 to the left and right. Above a
        // reveal of about 0.92 only the sharp text is drawn.
        if (blur > 0.5) {
            QColor soft = colour;
            soft.setAlphaF(colour.alphaF() * 0.35f);
            painter.setPen(soft);
            for (const QPointF offset : {QPointF(-blur / 2, 0), QPointF(blur / 2, 0)})
                painter.drawText(line.translated(offset), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
        painter.setPen(colour);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        y += metrics.height() + 1;
    };
    drawLine(toastTitleFont(), title, item.title, QColor::fromRgbF(1, 1, 1, 0.95f));
    if (hasDetail(item))
        drawLine(detailFont(), detail, *item.detail, QColor::fromRgbF(1, 1, 1, 0.6f));
    painter.restore();
}
