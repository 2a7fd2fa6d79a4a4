/*
 * Paints a pet from prepared outlines in one of four styles. The constructor turns the species'
 * coat, the style and a tint into colours and gradients once, and drawing then only reads them;
 * optional ones left unset switch their step off. Three styles share a route of clipped edge
 * bands, a slightly lowered fill, markings and face, while the line style composes contours in a
 * separate image. The ground shadow always comes first and the drop last.
 */
#include "Features/Pet/PetPainter.h"

#include "Features/Pet/PetContourLayer.h"
#include "Features/Pet/PetParts.h"
#include "Features/Pet/PetSpecies.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using RGB = PetPainter::RGB;

const RGB kWhite {1, 1, 1};
const RGB kBlack {0, 0, 0};

// Returns x at t = 0 and y at t = 1. Nothing is clamped here; color does that at the end.
RGB mix(RGB x, RGB y, double t)
{
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t};
}

RGB times(double k, RGB x)
{
    return {k * x.r, k * x.g, k * x.b};
}

RGB rgb(const PetSpecies::RGB& c)
{
    return {c.r, c.g, c.b};
}

// Channels and alpha are held to 0...1, whatever the mixing and scaling produced.
QColor color(RGB c, double alpha = 1)
{
    const auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
    return QColor::fromRgbF(float(unit(c.r)), float(unit(c.g)), float(unit(c.b)), float(unit(alpha)));
}

// The position runs from 0 to 1 along the gradient. For vertical body fills, 0 is near the feet
// and 1 near the top of the pet.
struct Stop {
    RGB rgb;
    double alpha;
    double at;
};

QGradientStops grad(std::initializer_list<Stop> stops)
{
    QGradientStops result;
    for (const Stop& stop : stops)
        result.append({stop.at, color(stop.rgb, stop.alpha)});
    return result;
}

// Collects the outlines without computing a geometric union. The winding rule fills overlaps of
// outlines that run the same way, where the default odd-even rule would leave holes.
QPainterPath united(std::initializer_list<const QPainterPath*> paths)
{
    QPainterPath figure;
    figure.setFillRule(Qt::WindingFill);
    for (const QPainterPath* path : paths)
        figure.addPath(*path);
    return figure;
}

// Multiplies the existing transparency instead of replacing it: 0.4 scaled by 0.6 gives 0.24.
QColor withAlphaScaled(QColor c, double factor)
{
    c.setAlphaF(float(c.alphaF() * factor));
    return c;
}

double radiansToDegrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

} // namespace

// Sets values that suit any style first, then lets the style, and within the natural style the
// species, override them. A new style therefore only has to set what differs, but it must supply
// the body and far gradients, which have no general value here.
PetPainter::PetPainter(PetKind kind, PetStyle style, RGB a)
    : m_kind(kind)
    , m_style(style)
{
    const PetSpecies::Coat& coat = PetSpecies::of(kind).coat;
    m_underColor = color(kWhite, 0);
    // Fully transparent means no underside shading; draw tests this alpha, and of the styles below
    // only porcelain raises it.
    m_shadeColor = color(kBlack, 0);
    m_rimColor = color(kWhite, 0.3);
    m_lineColor = color(kWhite, 1);
    m_farLineColor = color(kWhite, 0.5);
    m_haloColor = color(kBlack, 0.4);
    m_interiorColor = color(kBlack, 0.1);
    m_eyeRim = color(kBlack, 1);
    m_iris = color(rgb(coat.iris));
    m_pupil = color(kBlack);
    m_glint = color(kWhite, 0.85);
    m_lidColor = color(kBlack, 0.6);
    m_noseColor = color(rgb(coat.nose));
    m_sockColor = color(rgb(coat.dark));
    m_shadowGradient = grad({{kBlack, 0.3, 0}, {kBlack, 0, 1}});
    const RGB c1 = mix({0.42, 0.68, 0.96}, a, 0.12);
    const RGB c2 = mix({0.2, 0.45, 0.85}, a, 0.1);
    m_dropGradient = grad({{mix(c1, kWhite, 0.45), 0.95, 0}, {c1, 0.92, 0.45}, {c2, 0.95, 1}});
    m_dropShine = color(kWhite, 0.85);
    m_dropEdge = color(c2, 0.6);
    const bool turtle = kind == PetKind::turtle;

    switch (style) {
    case PetStyle::natural: {
        // Coat colours take only a few percent of the tint, so the species stays recognisable.
        const RGB flank = mix(rgb(coat.flank), a, 0.07);
        const RGB backColor = mix(rgb(coat.back), a, 0.07);
        const RGB lightBack = mix(backColor, kWhite, 0.1);
        const RGB belly = mix(rgb(coat.belly), a, 0.056);
        const RGB dark = mix(rgb(coat.dark), a, 0.035);
        const RGB paleAccent = mix(a, kWhite, 0.6);
        // Runs from a darkened flank at the feet to a lightened back at the top.
        m_bodyGradient = grad({{times(0.9, flank), 1, 0}, {flank, 1, 0.45}, {backColor, 1, 0.8}, {lightBack, 1, 1}});
        // Far limbs use 63 to 70% of the coat's brightness, which separates them from the near
        // ones.
        m_farGradient = grad({{times(0.63, flank), 1, 0}, {times(0.7, flank), 1, 0.45}, {times(0.7, backColor), 1, 1}});
        m_underColor = color(belly);
        m_rimColor = color(mix(lightBack, paleAccent, 0.42));
        m_edgeColor = color(mix(times(0.55, flank), a, 0.05));
        m_eyeRim = color(times(0.4, dark));
        m_lidColor = color(times(0.6, dark), 0.9);
        switch (kind) {
        case PetKind::cat:
            m_underAlpha = 0.35;
            m_stripeColor = color(dark, 0.1);
            // Ear gradients run from base to tip, so this darkens the cat's ears only towards
            // their points.
            m_earGradient = grad({{dark, 0, 0}, {dark, 0.35, 1}});
            // Tail tip gradients are radial and must end at alpha 0: the colour of the last stop
            // continues over the rest of the tail, where it has to leave the fur unchanged.
            m_tipGradient = grad({{dark, 0.7, 0}, {dark, 0, 1}});
            break;
        case PetKind::dog:
            m_earGradient = grad({{dark, 0, 0}, {dark, 0.55, 1}});
            break;
        case PetKind::fox:
            m_underAlpha = 1;
            m_hasSocks = true;
            // The tip stays solid to 55% of the radius and then fades into the coat.
            m_tipGradient = grad({{belly, 1, 0}, {belly, 1, 0.55}, {belly, 0, 1}});
            m_earGradient = grad({{dark, 0, 0}, {dark, 0.95, 0.45}, {dark, 1, 1}});
            break;
        case PetKind::rabbit:
            m_underAlpha = 0.9;
            m_tipGradient = grad({{belly, 1, 0}, {belly, 1, 0.6}, {belly, 0, 1}});
            // The dark colour begins past 55% of the ear, so only its outer part is tinted.
            m_earGradient = grad({{dark, 0, 0}, {dark, 0, 0.55}, {dark, 0.8, 1}});
            break;
        case PetKind::monkey:
            m_underAlpha = 0.45;
            m_faceColor = color(mix(mix(belly, {0.88, 0.70, 0.62}, 0.35), a, 0.04));
            break;
        case PetKind::turtle: {
            const RGB s0 = mix({0.27, 0.2, 0.12}, a, 0.05);
            const RGB s1 = mix({0.44, 0.34, 0.2}, a, 0.06);
            const RGB s2 = mix({0.62, 0.5, 0.3}, a, 0.06);
            m_shellGradient = grad({{s0, 1, 0.2}, {s1, 1, 0.55}, {s2, 1, 1}});
            m_scuteColor = color(times(0.65, s0), 0.65);
            // The rim is matched to the shell, replacing the one derived from the back colour
            // above.
            m_rimColor = color(mix(s2, paleAccent, 0.4));
            break;
        }
        }
        break;
    }
    case PetStyle::silhouette: {
        const RGB rim = mix(a, kWhite, 0.35);
        m_bodyGradient = grad({{times(0.1, a), 1, 0}, {times(0.14, a), 1, 1}});
        // The far limbs are lighter than the near body, 0.2 against 0.1 to 0.14 of the tint, so
        // they remain distinct within a dark figure.
        m_farGradient = grad({{times(0.2, a), 1, 0}, {times(0.2, a), 1, 1}});
        m_rimColor = color(rim);
        m_edgeColor = color(times(0.505, a));
        m_glint = color(mix(a, kWhite, 0.4), 0.9);
        m_shadowGradient = grad({{kBlack, 0.22, 0}, {kBlack, 0, 1}});
        if (turtle)
            m_scuteColor = color(rim, 0.3);
        m_dropGradient = grad({{times(0.25, a), 1, 0}, {times(0.12, a), 1, 1}});
        m_dropEdge = color(rim, 0.95);
        m_dropShine = color(mix(a, kWhite, 0.5), 0.9);
        break;
    }
    case PetStyle::porcelain: {
        const RGB p1 = mix({0.74, 0.74, 0.76}, a, 0.1);
        const RGB p2 = mix({0.95, 0.94, 0.92}, a, 0.06);
        const RGB q1 = mix({0.86, 0.92, 0.98}, a, 0.06);
        m_bodyGradient = grad({{p1, 1, 0}, {mix(p2, p1, 0.35), 1, 0.4}, {p2, 1, 0.85}, {kWhite, 1, 1}});
        m_farGradient = grad({{times(0.85, p1), 1, 0}, {times(0.95, p1), 1, 1}});
        // This visible alpha turns on the underside shading in draw, which gives the pale body its
        // volume.
        m_shadeColor = color(mix({0.35, 0.36, 0.42}, a, 0.15), 0.16);
        m_rimColor = color(kWhite);
        m_edgeColor = color(mix({0.52, 0.53, 0.57}, a, 0.08));
        m_eyeRim = color({0.22, 0.22, 0.26});
        m_lidColor = color({0.3, 0.3, 0.34}, 0.8);
        m_noseColor = color({0.55, 0.52, 0.52});
        m_shadowGradient = grad({{kBlack, 0.3, 0}, {kBlack, 0, 1}});
        if (turtle)
            m_scuteColor = color({0.45, 0.46, 0.5}, 0.45);
        m_dropGradient = grad({{kWhite, 1, 0}, {q1, 1, 0.5}, {mix(q1, {0.55, 0.62, 0.72}, 0.5), 1, 1}});
        m_dropEdge = color({0.52, 0.56, 0.62}, 0.8);
        break;
    }
    case PetStyle::line: {
        const RGB line = mix(kWhite, a, 0.22);
        // The body stays transparent, and m_edgeColor stays unset, because this style draws
        // contours instead of filled bands.
        m_bodyGradient = grad({{kBlack, 0, 0}, {kBlack, 0, 1}});
        m_farGradient = m_bodyGradient;
        m_lineColor = color(line, 0.96);
        m_farLineColor = color(mix(kWhite, a, 0.3), 0.5);
        m_haloColor = color(kBlack, 0.5);
        m_interiorColor = color(kWhite, 0.05);
        m_shadowGradient = grad({{kBlack, 0.12, 0}, {kBlack, 0, 1}});
        if (turtle)
            m_scuteColor = color(line, 0.55);
        m_dropGradient = grad({{kWhite, 0.06, 0}, {kWhite, 0.02, 1}});
        m_dropEdge = m_lineColor;
        m_dropShine = m_lineColor;
        break;
    }
    }
}

// The area of the line style's image: a margin of 0.3 units at the top and sides, and 0.15 below
// the ground, since the height adds 0.45 and the top takes 0.3 of it.
QRectF PetPainter::paddedBox(const PetParts& parts)
{
    const double u = parts.unit;
    return QRectF(parts.minX - 0.3 * u, parts.topY - 0.3 * u, (parts.maxX - parts.minX) + 0.6 * u,
        (parts.groundY - parts.topY) + 0.45 * u);
}

QRectF PetPainter::bounds(const PetParts& parts)
{
    // The outlines, the ground shadow under them and the drop; the rim and
    // edge bands, the contours and the antialiased edges stay within a few
    // pixels of the outlines.
    const double u = parts.unit;
    // Control points enclose their curves, so this rectangle may be larger than the outline but
    // never smaller, and it is cheaper to get than the exact bounds.
    QRectF area;
    for (const QPainterPath* outline : {&parts.farFront, &parts.farHind, &parts.earFar, &parts.tail, &parts.torso,
             &parts.neck, &parts.head, &parts.nearFront, &parts.nearHind, &parts.earNear})
        area |= outline->controlPointRect();
    // Repeats the shadow size from draw for a pet on the ground. That is the largest case, as lift
    // only narrows the shadow; change both together.
    const double shadowX = std::max(0.3 * u, 0.42 * (parts.maxX - parts.minX));
    area |= QRectF(QPointF((parts.minX + parts.maxX) / 2 - shadowX, parts.groundY - 0.045 * u),
        QPointF((parts.minX + parts.maxX) / 2 + shadowX, parts.groundY + 0.045 * u));
    // The same limits as in drawDrop, so space is reserved exactly when the drop is drawn.
    if (parts.propAlpha > 0.01 && parts.propSize > 1) {
        const double s = parts.propSize;
        // Half the drop's width, its edge stroke and the 1.2 added for the line style's halo.
        const double reach = 0.34 * s + std::max(0.05 * s, 0.6) + 1.2;
        // The drop spans from 0.55 s above its centre to 0.46 s below, the latter being 0.12 for
        // the round part's centre plus its radius of 0.34.
        area |= QRectF(parts.propCenter.x() - reach, parts.propCenter.y() - 0.55 * s - reach, 2 * reach,
            0.55 * s + 0.46 * s + 2 * reach);
    }
    return area.adjusted(-3, -3, 3, 3);
}

// Silhouettes get the wider rim, as it carries most of their shape: 1.6 against 1.0 at a unit of
// 100. The limits keep it visible on small pets and thin on large ones.
double PetPainter::rimWidth(const PetParts& parts) const
{
    if (m_style == PetStyle::silhouette)
        return std::clamp(0.016 * parts.unit, 1.0, 2.2);
    return std::clamp(0.01 * parts.unit, 0.75, 1.6);
}

// The gradient's ends depend on the whole pet and not on the area filled, so parts filled in
// separate calls match where they meet. Beyond the ends the first and last colours continue.
void PetPainter::fillVertical(
    const QGradientStops& stops, const PetParts& parts, QPainter& painter, const QPainterPath& area) const
{
    // Filling the shape itself costs far less than clipping to it.
    QLinearGradient gradient(QPointF(0, parts.groundY - 0.12 * parts.unit), QPointF(0, parts.topY + 0.1 * parts.unit));
    gradient.setStops(stops);
    painter.fillPath(area, gradient);
}

// Paints back to front and leaves the painter's state as it found it. The blink goes from 0 for
// open to 1 for shut.
void PetPainter::draw(const PetParts& parts, double blink, QPainter& painter) const
{
    const double u = parts.unit;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath figure = united({&parts.farFront, &parts.farHind, &parts.earFar, &parts.tail, &parts.torso,
        &parts.neck, &parts.head, &parts.nearFront, &parts.nearHind, &parts.earNear});

    // The ground shadow shrinks and fades as the pet leaves the ground.
    // The unit circle's gradient is stretched by the brush, not the painter:
    // the ellipse's outline is then flattened at the canvas's own scale.
    painter.save();
    // At a lift of 0.2 the shadow has half its opacity and two thirds of its width.
    painter.setOpacity(1 / (5 * parts.lift + 1));
    const QPointF centre((parts.minX + parts.maxX) / 2, parts.groundY);
    const double rx = std::max(0.3 * u, 0.42 * (parts.maxX - parts.minX)) / (2.5 * parts.lift + 1);
    const double ry = 0.045 * u;
    QRadialGradient shadow(QPointF(0, 0), 1);
    shadow.setStops(m_shadowGradient);
    QBrush shadowBrush(shadow);
    // Maps the unit circle onto the ellipse, so the gradient reaches its last stop right at the
    // ellipse's edge.
    shadowBrush.setTransform(QTransform(rx, 0, 0, ry, centre.x(), centre.y()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadowBrush);
    painter.drawEllipse(centre, rx, ry);
    painter.restore();

    const QRectF box = paddedBox(parts);
    if (m_style == PetStyle::line) {
        // A faint fill that gives the body some substance between its lines.
        painter.fillPath(figure, m_interiorColor);
        drawLine(parts, box, painter);
        drawScutes(parts, painter);
        drawLineFace(parts, blink, painter);
    } else {
        const double rim = rimWidth(parts);
        painter.save();
        // The clip has to be set before the translation. It then stays on the true outline while
        // the fill slides down by the rim's width and uncovers the rim along the upper edges.
        bandsAndClip(figure, parts, painter);
        painter.translate(0, rim);
        fillFigure(parts, painter);
        if (m_style == PetStyle::natural)
            drawMarkings(parts, painter);
        if (m_style != PetStyle::silhouette && m_shadeColor.alphaF() > 0) {
            // Painted twice on purpose: where core and underside overlap, two layers at alpha 0.16
            // add up to about 0.29, so the shade deepens towards the middle.
            painter.fillPath(parts.underside, m_shadeColor);
            painter.fillPath(parts.undersideCore, m_shadeColor);
        }
        drawScutes(parts, painter);
        painter.restore();
        // Follows the restore because fillTailInFront sets its own clip and shift; inside the
        // block above it would be moved twice.
        if (parts.tailInFront)
            fillTailInFront(parts, painter);
        // The face moves down by the same amount as the fill, so that eyes and nose keep their
        // place on the head.
        painter.save();
        painter.translate(0, rim);
        drawFace(parts, blink, painter);
        painter.restore();
    }
    drawDrop(parts, painter);
    painter.restore();
}

// Does nothing unless a seam colour was set, which the constructor does for turtles only. The clip
// keeps the round line ends within the torso.
void PetPainter::drawScutes(const PetParts& parts, QPainter& painter) const
{
    if (!m_scuteColor || parts.scutes.isEmpty())
        return;
    painter.save();
    painter.setClipPath(parts.torso, Qt::IntersectClip);
    QPen seam(*m_scuteColor, std::max(0.008 * parts.unit, 0.6));
    seam.setCapStyle(Qt::RoundCap);
    seam.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(parts.scutes, seam);
    painter.restore();
}

// Repeats the band and fill steps for the tail alone, giving it its own rim where it crosses the
// body. The natural tip has to be painted again because this fill covers it.
void PetPainter::fillTailInFront(const PetParts& parts, QPainter& painter) const
{
    painter.save();
    bandsAndClip(parts.tail, parts, painter);
    painter.translate(0, rimWidth(parts));
    fillVertical(m_bodyGradient, parts, painter, parts.tail);
    if (m_style == PetStyle::natural)
        fillTip(parts, painter);
    painter.restore();
}

void PetPainter::bandsAndClip(const QPainterPath& shape, const PetParts& parts, QPainter& painter) const
{
    // The edge colour stays as a band along the downward-facing edges, the
    // rim colour along the upper ones once the fill, moved down, covers the
    // rest; the clip keeps that fill inside the shape. Under the clip a
    // rectangle gives the shape's own edge for far less than filling the
    // shape's outline once more.
    painter.setClipPath(shape, Qt::IntersectClip);
    // The extra pixel makes sure the rectangle also covers the antialiased border of the clip.
    const QRectF area = shape.boundingRect().adjusted(-1, -1, 1, 1);
    if (m_edgeColor) {
        painter.fillRect(area, *m_edgeColor);
        // Moving the rim colour up leaves the edge colour showing as a strip of at least half a
        // pixel along the lower edges.
        painter.fillPath(shape.translated(0, -std::max(0.006 * parts.unit, 0.5)), m_rimColor);
    } else {
        painter.fillRect(area, m_rimColor);
    }
}

void PetPainter::fillTip(const PetParts& parts, QPainter& painter) const
{
    if (!m_tipGradient)
        return;
    // The rabbit's short radius limits the pale patch to 0.1 units around the tip.
    const double radius = (m_kind == PetKind::rabbit ? 0.1 : 0.17) * parts.unit;
    QRadialGradient tip(parts.tailTip, radius);
    tip.setStops(*m_tipGradient);
    painter.fillPath(parts.tail, tip);
}

// Far limbs go first so the near parts cover them. The shell comes last and replaces the coat on
// the torso, including where legs or neck overlap it.
void PetPainter::fillFigure(const PetParts& parts, QPainter& painter) const
{
    fillVertical(m_farGradient, parts, painter, united({&parts.farFront, &parts.farHind, &parts.earFar}));
    fillVertical(m_bodyGradient, parts, painter,
        united(
            {&parts.torso, &parts.neck, &parts.head, &parts.nearFront, &parts.nearHind, &parts.earNear, &parts.tail}));
    if (m_shellGradient)
        fillVertical(*m_shellGradient, parts, painter, parts.torso);
}

// Only for the natural style. The order counts: refilling a wrapped tail would hide the tail tip,
// so the tip is painted at the end.
void PetPainter::drawMarkings(const PetParts& parts, QPainter& painter) const
{
    if (m_underAlpha > 0) {
        if (m_kind == PetKind::fox) {
            // The fox's core gets the full belly colour and the surrounding underside just over
            // half. Other species get two equal half-strength layers: for the rabbit, 0.45 twice,
            // which is about 0.70 where they overlap.
            painter.fillPath(parts.undersideCore, withAlphaScaled(m_underColor, m_underAlpha));
            painter.fillPath(parts.underside, withAlphaScaled(m_underColor, 0.55 * m_underAlpha));
        } else {
            painter.fillPath(parts.underside, withAlphaScaled(m_underColor, 0.5 * m_underAlpha));
            painter.fillPath(parts.undersideCore, withAlphaScaled(m_underColor, 0.5 * m_underAlpha));
        }
    }
    if (m_faceColor && parts.faceCenter && !parts.headHidden) {
        painter.save();
        // The face ellipse may reach past the head's outline, so it is cut to it.
        painter.setClipPath(parts.head, Qt::IntersectClip);
        painter.setPen(Qt::NoPen);
        painter.setBrush(*m_faceColor);
        painter.drawEllipse(*parts.faceCenter, parts.faceRadius.width(), parts.faceRadius.height());
        painter.restore();
    }
    const bool stripes = m_stripeColor.has_value();
    if (stripes) {
        painter.save();
        painter.setClipPath(united({&parts.torso, &parts.nearHind}), Qt::IntersectClip);
        // All stripes go into one path and one stroke; drawn singly, the translucent colour would
        // darken wherever two of them cross.
        QPainterPath lines;
        for (const QLineF& stripe : parts.stripes) {
            lines.moveTo(stripe.p1());
            lines.lineTo(stripe.p2());
        }
        QPen pen(*m_stripeColor, 0.035 * parts.unit);
        pen.setCapStyle(Qt::RoundCap);
        painter.strokePath(lines, pen);
        painter.restore();
    }
    if (m_hasSocks) {
        for (const QPainterPath& sock : parts.socks)
            painter.fillPath(sock, m_sockColor);
    }
    if (parts.tailInFront && (m_hasSocks || stripes)) {
        // The wrapped tail covers what was just drawn under it.
        fillVertical(m_bodyGradient, parts, painter, parts.tail);
    }
    if (m_earGradient) {
        // Both ears share one gradient line, taken from a single base and tip.
        QLinearGradient ear(parts.earBase, parts.earTip);
        ear.setStops(*m_earGradient);
        painter.fillPath(united({&parts.earNear, &parts.earFar}), ear);
    }
    fillTip(parts, painter);
}

// Expects a painter already shifted by the rim's width. It leaves the brush and pen changed, so
// the caller saves and restores around it.
void PetPainter::drawFace(const PetParts& parts, double blink, QPainter& painter) const
{
    if (parts.headHidden)
        return;
    const double open = std::clamp(1 - blink, 0.0, 1.0);
    const double rx = parts.eyeRadius.width();
    const double ry = parts.eyeRadius.height();
    // Below this size the whole face is left out, the nose included.
    if (rx <= 0.4)
        return;
    const double u = parts.unit;
    painter.setPen(Qt::NoPen);
    if (m_style != PetStyle::silhouette && m_kind != PetKind::turtle) {
        const double n = (m_kind == PetKind::dog ? 0.022 : 0.014) * u;
        painter.setBrush(m_noseColor);
        painter.drawEllipse(QRectF(parts.nose.x() - n, parts.nose.y() - 0.8 * n, 2 * n, 1.6 * n));
    }
    const auto lens = [](double w, double h) {
        QPainterPath path;
        path.moveTo(-w, 0);
        // A quadratic curve gets only halfway to its control point, so 2h here makes the lens
        // exactly h high on each side.
        path.quadTo(0, -2 * h, w, 0);
        path.quadTo(0, 2 * h, -w, 0);
        return path;
    };
    const std::pair<QPointF, double> eyes[] = {{parts.eye, 1.0}, {parts.farEye, parts.farEyeAlpha}};
    for (const auto& [centre, alpha] : eyes) {
        if (alpha <= 0.02)
            continue;
        painter.save();
        painter.setOpacity(alpha);
        // Clipping costs a raster of the head; an eye well inside it needs none.
        const double reach = std::max(rx, ry) * 1.2;
        // The test and the clip use the head's coordinates, so both must come before the move and
        // rotation to the eye.
        if (!parts.head.contains(QRectF(centre - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach))))
            painter.setClipPath(parts.head, Qt::IntersectClip);
        painter.translate(centre);
        painter.rotate(radiansToDegrees(parts.eyeAngle));
        if (m_style == PetStyle::silhouette) {
            // A silhouette shows just a glint, which flattens as the eye closes and disappears
            // once it is 30% open or less.
            if (open > 0.3) {
                const double l = std::max(0.42 * ry, 0.7);
                painter.setBrush(m_glint);
                painter.drawEllipse(QPointF(0, 0), l, l * open);
            }
        } else if (open < 0.2) {
            QPainterPath lid;
            lid.moveTo(-rx, -0.1 * ry);
            lid.quadTo(0, 0.9 * ry, rx, -0.1 * ry);
            QPen pen(m_lidColor, std::max(0.45 * ry, 0.6));
            pen.setCapStyle(Qt::RoundCap);
            painter.strokePath(lid, pen);
        } else {
            // Squeezes everything drawn afterwards, so iris, pupil and glint close with the lens;
            // a blink of 0.5 halves their height.
            painter.scale(1, open);
            painter.fillPath(lens(rx, ry), m_eyeRim);
            // Rabbits, and every species in porcelain, keep the plain dark lens with its glint.
            if (m_style == PetStyle::natural && m_kind != PetKind::rabbit) {
                painter.fillPath(lens(0.8 * rx, 0.8 * ry), m_iris);
                painter.setBrush(m_pupil);
                // Cats and foxes have tall slit pupils, the others round ones.
                if (m_kind == PetKind::cat || m_kind == PetKind::fox)
                    painter.drawEllipse(QRectF(-0.14 * rx, -0.85 * ry, 0.28 * rx, 1.7 * ry));
                else
                    painter.drawEllipse(QPointF(0, 0), 0.6 * ry, 0.6 * ry);
            }
            const double g = std::max(0.32 * ry, 0.5);
            painter.setBrush(m_glint);
            painter.drawEllipse(QPointF(0.15 * rx, -0.35 * ry), g, g);
        }
        painter.restore();
    }
}

// Draws the near eye alone: a dot that flattens during a blink and turns into a curved stroke once
// it is less than 30% open.
void PetPainter::drawLineFace(const PetParts& parts, double blink, QPainter& painter) const
{
    if (parts.headHidden)
        return;
    const double a = std::max(0.55 * parts.eyeRadius.height(), 0.9);
    const double open = 1 - std::clamp(blink, 0.0, 1.0);
    painter.save();
    painter.translate(parts.eye);
    painter.rotate(radiansToDegrees(parts.eyeAngle));
    if (open < 0.3) {
        QPainterPath arc;
        arc.moveTo(-1.4 * a, 0);
        arc.quadTo(0, 1.2 * a, 1.4 * a, 0);
        QPen pen(m_lineColor, std::max(0.009 * parts.unit, 0.8));
        pen.setCapStyle(Qt::RoundCap);
        painter.strokePath(arc, pen);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_lineColor);
        painter.drawEllipse(QPointF(0, 0), a, a * open);
    }
    painter.restore();
}

void PetPainter::drawDrop(const PetParts& parts, QPainter& painter) const
{
    const double s = parts.propSize;
    if (parts.propAlpha <= 0.01 || s <= 1)
        return;
    const double x = parts.propCenter.x();
    const double y = parts.propCenter.y();
    const double l = 0.34 * s;
    // Centre height of the drop's round lower part, whose radius is l.
    const double m = y + 0.12 * s;
    const double o = 0.08 * s;
    QPainterPath drop;
    drop.moveTo(x, y - 0.55 * s);
    drop.cubicTo(x + o, y - 0.32 * s, x + l, m - 0.75 * l, x + l, m);
    // Angles start at the right-hand side, and the negative sweep runs clockwise on screen, so the
    // arc passes under the drop to its left side, where the second curve starts.
    drop.arcTo(QRectF(x - l, m - l, 2 * l, 2 * l), 0, -180);
    drop.cubicTo(x - l, m - 0.75 * l, x - o, y - 0.32 * s, x, y - 0.55 * s);
    drop.closeSubpath();
    painter.save();
    painter.setOpacity(parts.propAlpha);
    QLinearGradient fill(QPointF(x, y - 0.55 * s), QPointF(x, m + l));
    fill.setStops(m_dropGradient);
    painter.fillPath(drop, fill);
    const double w = std::max(0.05 * s, 0.6);
    // The halo goes beneath the edge and shows 0.6 on each side of it.
    if (m_style == PetStyle::line)
        painter.strokePath(drop, QPen(m_haloColor, w + 1.2));
    painter.strokePath(drop, QPen(m_dropEdge, w));
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_dropShine);
    // Places the shine up and to the left of the round part's centre.
    painter.drawEllipse(QRectF(x - 0.45 * l - 0.16 * l, m - 0.35 * l - 0.16 * l, 0.32 * l, 0.416 * l));
    painter.restore();
}

void PetPainter::drawLine(const PetParts& parts, const QRectF& box, QPainter& painter) const
{
    // A layer of its own: each group replaces what lies beneath it, so the
    // near group hides the far lines behind it without touching the canvas.
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // Rounding outwards to whole units keeps the whole box and lets the image land on the canvas
    // without a fractional offset.
    const QRect pixels = box.toAlignedRect();
    QImage layer(pixels.size() * scale, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    // The translation applies before the scale: at scale 2, a point 10 units right of the box's
    // left edge lands on column 20.
    PetContourLayer contours(layer, QTransform::fromScale(scale, scale).translate(-pixels.left(), -pixels.top()));
    const double h = std::max(0.005 * parts.unit, 0.5);
    const double w = std::max(0.011 * parts.unit, 0.9);
    // The far group goes first, with weaker halo and lines, so that the near group can cover it.
    contours.contour(united({&parts.farFront, &parts.farHind, &parts.earFar}), h, w, withAlphaScaled(m_haloColor, 0.6),
        m_farLineColor);
    contours.contour(united({&parts.tail, &parts.torso, &parts.neck, &parts.head, &parts.nearFront, &parts.nearHind,
                         &parts.earNear}),
        h, w, m_haloColor, m_lineColor);
    if (parts.tailInFront) {
        // Clearing the tail's area first removes the body lines that would otherwise run through
        // it.
        contours.clear(parts.tail);
        contours.contour(parts.tail, h, w, m_haloColor, m_lineColor);
    }
    // The scale is already part of the transform used for the contours, so the ratio is set only
    // once they are drawn.
    layer.setDevicePixelRatio(scale);
    painter.drawImage(QRectF(pixels), layer);
}
