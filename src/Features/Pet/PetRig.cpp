/*
 * Builds the pet's outlines and anchor points from one species and one frame. A short-lived Build
 * object works in species units with y up, and its world transform carries the results to the
 * canvas, where y points down. The torso comes first, because the back line it records holds down
 * the neck, legs and tail root, and its rows also shape the underside and the shell. The neck and
 * head step then sets the head placement that the ears, underside, prop and bounds read. The
 * bounds come last, since they need the torso, head and tail points.
 */
#include "Features/Pet/PetRig.h"

#include "Features/Pet/PetFrame.h"
#include "Features/Pet/PetOutline.h"
#include "Features/Pet/PetSpecies.h"
#include "Wallpapers/Engine/SceneEasing.h"

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// Turns counterclockwise for positive angles, since y points up in species units.
PV rotated(PV v, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// A vector too short to have a direction becomes {1, 0}, which avoids a division by zero when two
// points coincide.
PV unitOf(PV v)
{
    const double length = v.length();
    return length <= 1e-6 ? PV {1, 0} : v * (1 / length);
}

PV polar(double angle)
{
    return {std::cos(angle), std::sin(angle)};
}

// One build: the spine frame and the back line every later step leans on.
class Build
{
public:
    // Keeps references to the species and the frame, so both must outlive the Build. With no pitch
    // or lift, facing 1 and scale 100, the point (0.5, 0.4) lands 50 to the right of the origin
    // and 40 above it.
    Build(const PetSpecies& species, const PetFrame& frame, QPointF origin, double scale)
        : sp(species)
        , fr(frame)
        , pose(frame.pose)
        , unit(scale)
    {
        // Pitch turns the body about (0, 0.4), lift raises it, facing mirrors it.
        const double a = std::cos(frame.pitch);
        const double b = std::sin(frame.pitch);
        const double f = frame.facing;
        world = QTransform(f * scale * a, -scale * b, -f * scale * b, -scale * a, f * scale * 0.4 * b + origin.x(),
            -scale * (-0.4 * a + frame.lift + 0.4) + origin.y());
        parts.unit = scale;
        parts.groundY = origin.y();
        H = pose.hip;
        S = pose.shoulder;
        const PV d = S - H;
        u = unitOf(d);
        // The spine direction turned a quarter counterclockwise, so for a level spine pointing
        // along +x it points up out of the back.
        n = {-u.y, u.x};
        // The floor of 0.2 keeps the torso from collapsing when a pose brings hip and shoulder
        // together.
        L = std::max(d.length(), 0.2);
        theta = std::atan2(u.y, u.x);
        // Starts once the spine tilts beyond 0.35 radians and is complete at 0.85, where 2 * (0.85
        // - 0.35) reaches 1. It slims the chest, neck and forelegs.
        rearing = SceneEasing::smoothstep(clamp01(2 * (theta - 0.35)));
    }

    QPointF W(PV p) const { return world.map(QPointF(p.x, p.y)); }

    void torso();
    void neckAndHead();
    void ears();
    void legs();
    void tail();
    void underside();
    void stripes();
    void scutes();
    void prop();
    void bounds(QPointF origin);

    PetParts parts;

private:
    void clampToBack(PV& q, double margin) const;
    // Maps a point given in head lengths to species units. The sideways shift is added after the
    // narrowing by aHead, so a turned head does not shrink it. Valid only once neckAndHead has set
    // T, aHead, psi and hl.
    PV headPoint(PV p, double sideways) const { return T + rotated({aHead * p.x + sideways, p.y}, psi) * hl; }
    void ear(bool nearSide);
    void leg(const PetLeg& legPose, bool front, bool far, QPainterPath& into);
    PV shellPoint(double t, double f) const;
    void polyline(const std::vector<PV>& points);

    const PetSpecies& sp;
    const PetFrame& fr;
    const PetPose& pose;
    const double unit;
    QTransform world;
    PV H, S, u, n;
    double L = 0.2;
    double theta = 0;
    double rearing = 0;
    // Distance along the spine and height of the back at each torso row, both measured from the
    // hip. clampToBack reads the two by the same index.
    std::vector<double> along;
    std::vector<double> back;
    // One point per torso row, in the order of sp.torso; underside and shellPoint rely on the
    // shared index.
    std::vector<PV> tops;
    std::vector<PV> bottoms;
    // Neck and head.
    double phi = 0;
    PV B, T;
    double pan = 0;
    double turn = 0;
    double aHead = 1;
    double psi = 0;
    double hl = 0;
    PV noseRig;
    std::vector<PV> headOutline;
    // Tail.
    PV Q;
    std::vector<PV> tailCentre;
    std::vector<double> tailWidths;
};

void Build::torso()
{
    const double rest = (sp.shoulder - sp.hip).length();
    // The belly takes up 30% of a change in spine length: a rest length of 0.5 drawn out to 0.6
    // gives 1 + 0.3 * 0.2 = 1.06. A species with no rest length keeps 1.
    const double stretch = rest > 0 ? 1 + 0.3 * (L / rest - 1) : 1;
    for (const auto& row : sp.torso) {
        // The arch is strongest midway and vanishes at hip and shoulder. Clamping t keeps rows
        // beyond either end from bending the opposite way.
        const double archWeight = std::sin(std::numbers::pi * clamp01(row.t));
        const double chest = clamp01(2 * (row.t - 0.4));
        const double frontWeight = SceneEasing::smoothstep(clamp01((row.t - 0.6) / 0.3));
        const double breath = 0.018 * fr.breath * chest;
        const PV spine = H + u * (L * row.t) + n * (pose.arch * archWeight);
        const double top = row.top * (1 + breath);
        // Breathing moves the belly side twice as much as the back, and only forward of t = 0.4.
        // Rearing pulls the chest in by up to 32%, fading in between t = 0.6 and 0.9.
        const double bottom = stretch * row.bottom * (1 + 2 * breath) * (1 - 0.32 * rearing * frontWeight);
        tops.push_back(spine + n * top);
        bottoms.push_back(spine - n * bottom);
        along.push_back(L * row.t);
        back.push_back(pose.arch * archWeight + top);
    }
    // Going forward along the back and returning along the belly gives one loop that does not
    // cross itself between the two sides.
    std::vector<PV> outline = tops;
    outline.insert(outline.end(), bottoms.rbegin(), bottoms.rend());
    PetOutline::addClosed(outline, parts.torso, world);
}

// Lowers a point that rises above the back line, less the margin, and leaves the others alone.
// Points before the first or past the last torso row are not limited. The search expects the rows
// in ascending order along the spine.
void Build::clampToBack(PV& q, double margin) const
{
    if (along.empty())
        return;
    const double s = u.dot(q - H);
    const double h = n.dot(q - H);
    if (!(along.front() < s && s < along.back()))
        return;
    size_t j = along.size() - 1;
    for (size_t i = 1; i < along.size(); ++i) {
        if (along[i] >= s) {
            j = i;
            break;
        }
    }
    const double fraction = along[j - 1] < along[j] ? (s - along[j - 1]) / (along[j] - along[j - 1]) : 0;
    // With back heights 0.18 and 0.20, a point halfway between the rows and a margin of 0.025, the
    // limit is 0.19 - 0.025 = 0.165. A point at height 0.2 then moves down by 0.035.
    const double limit = back[j - 1] + fraction * (back[j] - back[j - 1]) - margin;
    if (h > limit)
        q = q - n * (h - limit);
}

void Build::neckAndHead()
{
    phi = pose.neckAngle;
    const double length = pose.neckStretch * sp.neckLength;
    // Full at neck angles of -0.2 or less and gone from 0.7 upward. A lowered neck starts lower on
    // the shoulder and gets a thinner nape.
    const double droop = 1 - SceneEasing::smoothstep(clamp01((phi + 0.2) / 0.9));
    B = S + rotated({sp.neckBase.x, (1 - 0.8 * droop) * sp.neckBase.y}, theta);
    T = B + polar(phi) * length;
    parts.atlas = W(T);
    // Only an animal with a shell can hide its head, and it does so when the pose shrinks the neck
    // below 0.06.
    parts.headHidden = sp.shell && length < 0.06;
    if (length > 0.03) {
        // Perpendicular to the neck on the throat side: for a level neck it is (0, -1), straight
        // down. The middle of the centre line bows this way by 6% of the length.
        const PV across {std::sin(phi), -std::cos(phi)};
        const std::vector<PV> centre {B - polar(phi) * 0.04, (B + T) * 0.5 + across * (0.06 * length), T};
        const double wTop = (1 - 0.35 * droop) * sp.neckWidth.baseTop;
        const double wBottom = (1 - 0.3 * rearing) * sp.neckWidth.baseBottom;
        std::vector<PV> outline
            = PetOutline::limb(centre, {wTop, (wTop + sp.neckWidth.topTop) / 2, sp.neckWidth.topTop},
                {wBottom, 1.04 * (wBottom + sp.neckWidth.topBottom) / 2, sp.neckWidth.topBottom}, 0.3, 0.5);
        if (!sp.shell && !along.empty()) {
            // Only the rear part of the neck is held under the back line. Points past 90% of the
            // spine stay free, so the neck can rise from the shoulders.
            const double reach = std::min(0.9 * L, along.back());
            for (PV& q : outline) {
                if (u.dot(q - H) < reach)
                    clampToBack(q, 0.02);
            }
        }
        PetOutline::addClosed(outline, parts.neck, world);
    }

    pan = std::clamp(fr.headPan, -0.2, 1.0);
    turn = 0.75 * pan;
    // A head turned toward the viewer narrows by up to 26%. A negative pan moves the features but
    // does not narrow the head.
    aHead = 1 - 0.26 * std::max(pan, 0.0);
    psi = pose.headAngle;
    hl = sp.headLength;
    for (const PV& p : sp.headProfile)
        headOutline.push_back(headPoint(p, 0));
    PetOutline::addClosed(headOutline, parts.head, world);

    // The two eyes shift in opposite directions as the head turns, which spreads them apart on the
    // face.
    const double eyeShift = std::sin(turn) * (sp.earKind == PetSpecies::EarKind::long_ ? 0.3 : 0.22);
    parts.eye = W(headPoint(sp.eye, -eyeShift));
    parts.farEye = W(headPoint(sp.eye, eyeShift));
    // The far eye starts to appear at pan 0.25 and is fully visible from 0.6.
    parts.farEyeAlpha = SceneEasing::smoothstep(clamp01((pan - 0.25) / 0.35));
    parts.eyeRadius = QSizeF(
        0.5 * hl * sp.eyeSize.width * unit * (1 - 0.15 * std::max(pan, 0.0)), 0.5 * hl * sp.eyeSize.height * unit);
    // Negated because the canvas has y down, and multiplied by facing because mirroring reverses
    // the sense of rotation.
    parts.eyeAngle = -(psi + sp.eyeTilt) * fr.facing;
    noseRig = headPoint(sp.nose, 0);
    parts.nose = W(noseRig);
    if (sp.faceMask) {
        parts.faceCenter = W(headPoint(sp.faceMask->center, -0.05 * std::sin(turn)));
        parts.faceRadius = QSizeF(aHead * hl * sp.faceMask->width * unit, hl * sp.faceMask->height * unit);
    }
}

void Build::ears()
{
    if (sp.earKind == PetSpecies::EarKind::none || sp.earShape.empty())
        return;
    ear(true);
    ear(false);
}

// Places one ear on the head set up by neckAndHead. The near ear also supplies the base and tip
// anchors, so the far ear returns early.
void Build::ear(bool nearSide)
{
    double shift = 0.16;
    if (sp.earKind == PetSpecies::EarKind::drop)
        shift = 0.2;
    else if (sp.earKind == PetSpecies::EarKind::round)
        shift = 0.3;
    const double g = std::sin(turn) * shift;
    // Blends from the resting angle at earBack 0 to the laid-back angle at 1.
    const double beta = sp.earAngle + pose.earBack * (sp.earBackAngle - sp.earAngle);
    const double width = 1 - 0.2 * std::max(pan, 0.0);
    // The constant offset keeps the far ear from lying exactly parallel to the near one when both
    // twitch equally.
    const double twitch = nearSide ? fr.earNear : fr.earFar - 0.08;
    const PV base = headPoint(sp.earAttach, nearSide ? -g : g);
    const double rotation = psi - (twitch + beta);
    std::vector<PV> outline;
    for (const PV& p : sp.earShape) {
        PV q {width * p.x, p.y};
        // A long ear bends more toward its tip.
        if (sp.earKind == PetSpecies::EarKind::long_)
            q = rotated(q, -0.4 * twitch * std::max(p.y, 0.0));
        outline.push_back(base + rotated(q, rotation) * hl);
    }
    PetOutline::addClosed(outline, nearSide ? parts.earNear : parts.earFar, world);
    if (!nearSide)
        return;
    parts.earBase = W(base);
    // The tip is the shape point farthest from the base along y. Comparing absolute values lets it
    // work for ears that hang down as well as for upright ones.
    PV tip = sp.earShape.front();
    for (const PV& p : sp.earShape) {
        if (std::abs(p.y) > std::abs(tip.y))
            tip = p;
    }
    parts.earTip = W(base + rotated(tip, rotation) * hl);
}

// The order of these calls fixes the order in parts.paws, and in parts.socks when the species has
// socks: far front, far hind, near front, near hind.
void Build::legs()
{
    leg(pose.farFront, true, true, parts.farFront);
    leg(pose.farHind, false, true, parts.farHind);
    leg(pose.nearFront, true, false, parts.nearFront);
    leg(pose.nearHind, false, false, parts.nearHind);
}

// Works backward from the posed paw: finds the wrist or hock, fits the two upper bones between it
// and the root, then outlines the limb around those joints. If the bones cannot reach, the paw
// moves.
void Build::leg(const PetLeg& legPose, bool front, bool far, QPainterPath& into)
{
    const PV offset = far ? PV {-0.01, 0.012} : PV {};
    const double upper = front ? sp.humerus : sp.femur;
    const double lower = front ? sp.radius : sp.tibia;
    const double foot = front ? sp.metacarpus : sp.metatarsus;
    const double toe = front ? sp.frontToe : sp.hindToe;

    const PV root = front ? S - u * (0.045 * rearing) + offset : H + offset;
    const PV paw = legPose.paw + offset;
    PV middle = paw + polar(legPose.distal) * foot;
    const double reach = 0.995 * (upper + lower);
    const double d0 = (paw - root).length();
    // Runs when the wrist or hock is out of reach but two circles still cross: one of radius foot
    // around the paw, one of radius reach around the root. The distance checks rule out circles
    // too far apart or one inside the other, and a zero d0.
    if ((middle - root).length() > reach && d0 < foot + reach && d0 > std::abs(foot - reach)) {
        // Bend at the wrist or hock so the leg reaches its paw.
        const PV toward = (root - paw) * (1 / d0);
        // Distance from the paw to the line joining the crossings. With foot 0.1, reach 0.3 and d0
        // 0.35, c is 0.0425 / 0.7, about 0.061, and h about 0.079.
        const double c = (d0 * d0 + foot * foot - reach * reach) / (2 * d0);
        const double h = std::sqrt(std::max(foot * foot - c * c, 0.0));
        const PV side {-toward.y, toward.x};
        const PV plus = paw + toward * c + side * h;
        const PV minus = paw + toward * c - side * h;
        // Of the two crossings, the one nearer the posed joint changes the pose least.
        middle = (plus - middle).length() < (minus - middle).length() ? plus : minus;
    }
    PV v = middle - root;
    double length = v.length();
    if (length <= 1e-6) {
        v = {1, 0};
        length = 1;
    }
    // Keeping the length strictly between these limits means that the two bones always form a real
    // triangle, neither fully straight nor fully folded.
    const double longest = 0.999 * (upper + lower);
    const double shortest = std::abs(upper - lower) + 0.001;
    if (length > longest) {
        v = v * (longest / length);
        length = longest;
    }
    if (length < shortest) {
        v = v * (shortest / length);
        length = shortest;
    }
    const PV joint = root + v;
    // The paw shifts by the same amount as the joint, so the foot keeps its length and angle.
    const PV pawMoved = paw + (joint - middle);

    const PV dir = v * (1 / length);
    // Splits the root-to-joint line at the foot of the elbow's or knee's perpendicular. Two bones
    // of 0.2 spanning 0.24 give e = 0.0576 / 0.48 = 0.12 and h = 0.16.
    const double e = (upper * upper - lower * lower + length * length) / (2 * length);
    const double h = std::sqrt(std::max(upper * upper - e * e, 0.0));
    // Elbows point backward, knees forward.
    const PV bend = front ? root + dir * e + PV {dir.y, -dir.x} * h : root + dir * e + PV {-dir.y, dir.x} * h;
    // Recorded without the far-side offset, so far and near paws share the same ground reference.
    parts.paws.push_back(pawMoved - offset);

    // Copies, because the widths are adjusted for this pose while the species stays unchanged.
    std::vector<double> cranial = front ? sp.frontCranial : sp.hindCranial;
    std::vector<double> caudal = front ? sp.frontCaudal : sp.hindCaudal;
    if (front) {
        cranial[0] = std::min(cranial[0], 0.055) * (1 - 0.4 * rearing);
        caudal[0] = std::min(caudal[0], 0.055);
        cranial[1] *= 1 - 0.3 * rearing;
    } else {
        // A folded hind leg bulges at the thigh.
        const double fold = clamp01((clamp01(1 - length / (sp.femur + sp.tibia)) - 0.35) / 0.4);
        const double bulge = 1 + 0.45 * SceneEasing::smoothstep(fold);
        // The extra width belongs to the extra thigh point in the hind centre line below; without
        // it, every later width would slip by one joint. It is taken from entry 1 before that
        // entry is scaled.
        cranial.insert(cranial.begin() + 2, bulge * 0.95 * cranial[1]);
        caudal.insert(caudal.begin() + 2, bulge * 0.92 * caudal[1]);
        cranial[1] *= 1 + 0.6 * (bulge - 1);
        caudal[1] *= 1 + 0.6 * (bulge - 1);
    }
    const PV toeTip = pawMoved + polar(legPose.toe) * toe;
    std::vector<PV> centre;
    // The centre line begins a little beyond the root, on the side away from the bend, so the top
    // of the leg sinks into the body.
    if (front) {
        centre = {root + unitOf(root - bend) * 0.07, root, bend, bend + (joint - bend) * 0.32, joint, pawMoved, toeTip};
    } else {
        centre = {root + unitOf(root - bend) * 0.06, root, root + (bend - root) * 0.45, bend,
            bend + (joint - bend) * 0.33, joint, pawMoved, toeTip};
    }
    std::vector<PV> outline = PetOutline::limb(centre, cranial, caudal, 0.6, 0.9);
    for (PV& q : outline)
        clampToBack(q, 0.025);
    PetOutline::addClosed(outline, into, world);

    if (!sp.socks)
        return;
    std::vector<PV> sockCentre;
    std::vector<double> sockLeft;
    std::vector<double> sockRight;
    if (front) {
        sockCentre = {bend + (joint - bend) * 0.12, bend + (joint - bend) * 0.32, joint, pawMoved, toeTip};
        // Skips the two widths above the elbow, so the list starts at the bend. It uses the
        // species widths, since the pose adjusts only those first two.
        sockLeft.assign(sp.frontCranial.begin() + 2, sp.frontCranial.end());
        sockRight.assign(sp.frontCaudal.begin() + 2, sp.frontCaudal.end());
    } else {
        const PV m = bend + (joint - bend) * 0.33;
        sockCentre = {m + (joint - m) * 0.45, joint, pawMoved, toeTip};
        // Index 4 is the point a third of the way below the knee, counted after the thigh entry
        // was inserted.
        sockLeft.assign(cranial.begin() + 4, cranial.end());
        sockRight.assign(caudal.begin() + 4, caudal.end());
    }
    // Socks are 8% wider than the leg so that their edges cover its outline.
    for (double& w : sockLeft)
        w *= 1.08;
    for (double& w : sockRight)
        w *= 1.08;
    QPainterPath sock;
    PetOutline::addClosed(PetOutline::limb(sockCentre, sockLeft, sockRight, 0.2, 0.95), sock, world);
    parts.socks.push_back(sock);
}

void Build::tail()
{
    const int segments = std::max(sp.tailSegments, 1);
    const double g = sp.tailLength / segments;
    // Spreads the listed widths evenly over the tail, however many segments it has. With three
    // widths and four segments, i = 1 gives at = 0.5, halfway between the first two. The list
    // needs at least one entry.
    const auto width = [&](int i) {
        const size_t count = sp.tailWidths.size();
        if (count == 1)
            return sp.tailWidths[0];
        const double at = double(i) / segments * double(count - 1);
        const size_t lo = std::min(size_t(std::floor(at)), count - 1);
        const size_t hi = std::min(lo + 1, count - 1);
        return sp.tailWidths[lo] + (at - double(lo)) * (sp.tailWidths[hi] - sp.tailWidths[lo]);
    };
    Q = H + u * (L * sp.tailRoot.x) + n * sp.tailRoot.y;
    // Starts pointing backward along the spine; a positive carriage raises it from there.
    double a = theta + std::numbers::pi - pose.tailCarriage;
    // The extra point ahead of the root buries the start of the tail in the body. Its width is
    // listed twice to keep points and widths paired.
    tailCentre = {Q - polar(a) * (0.6 * g), Q};
    tailWidths = {width(0), width(0)};
    double y = Q.y;
    double x = Q.x;
    bool grounded = false;
    for (int i = 0; i < segments; ++i) {
        if (i > 0) {
            // The steady curl applies to each segment after the first. The tip curl joins in only
            // past the middle of the tail and fades out as the tail wraps.
            a -= pose.tailCurl
                + SceneEasing::smoothstep(clamp01(2 * (double(i) / segments - 0.5))) * (1 - pose.tailWrap)
                    * sp.tailTipCurl;
        }
        if (size_t(i) < fr.tailBend.size())
            a -= fr.tailBend[size_t(i)];
        const double w = width(i + 1);
        // The centre line rests at 95% of the local width above the ground, so the tail lies on it
        // instead of sinking in.
        const double floor = 0.95 * w;
        double height = 0;
        double dx = 0;
        if (grounded) {
            // Along the ground the tail may not curl back under itself.
            if (a > 0.3 * theta + 2 * std::numbers::pi && a > theta + 1.5 * std::numbers::pi && std::sin(a - theta) < 0)
                a = 0.3 * theta + 2 * std::numbers::pi;
            height = floor;
            dx = g * std::cos(a);
        } else {
            height = y + g * std::sin(a);
            dx = g * std::cos(a);
            if (floor > height) {
                grounded = true;
                // On landing, the segment's length is split into its drop and the horizontal rest.
                // With g 0.1, y 0.1 and floor 0.04, the drop is 0.06 and the rest 0.08; at |cos a|
                // = 0.5 the last factor is 0.75, giving 0.06. From here on the tail stays
                // grounded.
                const double drop = std::max(y - floor, 0.0);
                const double sign = std::cos(a) >= 0 ? 1 : -1;
                dx = sign * std::sqrt(std::max(g * g - drop * drop, 0.0)) * (1 + (std::abs(std::cos(a)) - 1) / 2);
                height = floor;
            }
        }
        x += dx;
        tailCentre.push_back({x, height});
        tailWidths.push_back(w);
        y = height;
    }
    std::vector<PV> outline = PetOutline::limb(tailCentre, tailWidths, tailWidths, 0.5, 0.9);
    for (PV& q : outline) {
        // Only the root is held under the back line; farther out the tail may rise above it.
        if ((q - Q).length() <= 0.12)
            clampToBack(q, 0.005);
    }
    PetOutline::addClosed(outline, parts.tail, world);
    parts.tailInFront = pose.tailWrap > 0.5;
    parts.tailTip = W(tailCentre.back());
}

// Makes two nested shapes along belly, throat and jaw. They share an outer edge, set 0.03 outside
// the belly and throat lines, and differ mainly in how far they reach up the body.
void Build::underside()
{
    const PV across {std::sin(phi), -std::cos(phi)};
    std::vector<PV> shared;
    for (const PV& bottom : bottoms)
        shared.push_back(bottom - n * 0.03);
    shared.push_back(B + across * (sp.neckWidth.baseBottom + 0.03));
    shared.push_back(T + across * (sp.neckWidth.topBottom + 0.03));
    const size_t jaw = shared.size();
    for (PV p : {PV {0.3, -0.16}, PV {0.75, -0.14}, PV {0.98, -0.02}, PV {0.8, 0.05}, PV {0.4, 0.06}})
        shared.push_back(headPoint(p, 0));
    shared.push_back(T + across * (0.1 * sp.neckWidth.topBottom));
    shared.push_back(B + (T - B) * 0.3 + across * (0.35 * sp.neckWidth.baseBottom));

    std::vector<PV> outer = shared;
    std::vector<PV> core = shared;
    // Draws the core's second jaw point 30% toward the first, so the core covers less of the
    // muzzle.
    core[jaw + 1] = core[jaw + 1] + (core[jaw] - core[jaw + 1]) * 0.3;
    // Runs from chest to hip to close the loop begun at the hip. For a row at t = 0.5 with bottom
    // 0.2, the outer edge lies 0.084 above the belly and the core edge 0.052.
    for (size_t i = sp.torso.size(); i-- > 0;) {
        const auto& row = sp.torso[i];
        outer.push_back(bottoms[i] + n * (row.bottom * (row.t > 0.75 ? 0.55 : 0.42)));
        core.push_back(bottoms[i] + n * (row.bottom * (row.t > 0.75 ? 0.36 : 0.26)));
    }
    PetOutline::addClosed(outer, parts.underside, world);
    PetOutline::addClosed(core, parts.undersideCore, world);
}

void Build::stripes()
{
    for (int i = 0; i < 6; ++i) {
        const double t = 0.1 + 0.14 * i;
        // Uses the same arch as the torso, so the stripes follow a bent back. t runs from 0.1 to
        // 0.8 and needs no clamping.
        const PV c = H + u * (L * t) + n * (pose.arch * std::sin(std::numbers::pi * t));
        parts.stripes.emplace_back(W(c + n * 0.19 + u * 0.02), W(c - n * 0.02 - u * 0.04));
    }
}

// Finds a point on the shell from t along the body and f from the lower edge (0) to the top (1). A
// t outside the rows stays at the nearest end row. Needs two rows, which scutes checks first, and
// f no greater than 1.
PV Build::shellPoint(double t, double f) const
{
    size_t j = sp.torso.size() - 1;
    for (size_t i = 1; i < sp.torso.size(); ++i) {
        if (sp.torso[i].t >= t) {
            j = i;
            break;
        }
    }
    const double t0 = sp.torso[j - 1].t;
    const double t1 = sp.torso[j].t;
    const double fraction = t0 < t1 ? clamp01((t - t0) / (t1 - t0)) : 0;
    const PV bottom = bottoms[j - 1] + (bottoms[j] - bottoms[j - 1]) * fraction;
    const PV top = tops[j - 1] + (tops[j] - tops[j - 1]) * fraction;
    // The power spaces lines closer together toward the top, as on a dome: f = 0.5 lands about 62%
    // of the way up.
    return bottom + (top - bottom) * (1 - std::pow(1 - f, 1.4));
}

// Each call starts a new subpath, so separate lines do not get joined. Needs at least one point.
void Build::polyline(const std::vector<PV>& points)
{
    parts.scutes.moveTo(W(points.front()));
    for (size_t i = 1; i < points.size(); ++i)
        parts.scutes.lineTo(W(points[i]));
}

void Build::scutes()
{
    if (!sp.shell || sp.torso.size() < 2)
        return;
    const auto row = [&](double f, double from, double to) {
        std::vector<PV> points;
        for (int k = 0; k <= 10; ++k)
            points.push_back(shellPoint(from + (to - from) * k / 10, f));
        polyline(points);
    };
    // Two long lines at f 0.22 and 0.66 divide the shell. The short lines below end on them, so
    // these heights must change together.
    row(0.22, -0.3, 1.13);
    row(0.66, -0.16, 1.0);
    for (double t : {-0.1, 0.22, 0.55, 0.86})
        polyline({shellPoint(t, 0.22), shellPoint(t + 0.02, 0.44), shellPoint(t, 0.66)});
    // The upper seams sit between the lower ones, which staggers the plates.
    for (double t : {0.06, 0.38, 0.7})
        polyline({shellPoint(t, 0.66), shellPoint(t + 0.01, 0.84), shellPoint(t, 0.99)});
    for (int k = 0; k < 9; ++k) {
        const double t = -0.26 + 0.155 * k;
        polyline({shellPoint(t, 0.05), shellPoint(t, 0.22)});
    }
}

void Build::prop()
{
    // The anchors and lift are set before the early return, so they are filled in even without a
    // prop.
    parts.hip = W(H);
    parts.shoulder = W(S);
    parts.lift = fr.lift;
    if (fr.prop <= 0.01)
        return;
    // Stays 0.16 ahead of the shoulder or nose, whichever is farther forward, and no lower than
    // 0.16 before bobbing, even when the head is near the ground.
    parts.propCenter = W({std::max(S.x, noseRig.x) + 0.16, std::max(noseRig.y - 0.06, 0.16) + 0.015 * fr.propBob});
    parts.propAlpha = fr.prop;
    parts.propSize = unit * 0.13 * (0.7 + 0.3 * fr.prop);
}

// Estimates the extent from joints and outline points instead of measuring the finished paths.
// tail must have run, since its last centre point and largest width are read here.
void Build::bounds(QPointF origin)
{
    double top = T.y + hl * (0.55 * std::cos(psi) + 0.3 * aHead * std::sin(psi));
    double earTop = T.y + hl * (sp.earAttach.y * std::cos(psi) + aHead * sp.earAttach.x * std::sin(psi));
    // Upright ears add half a head length above their attachment; drop ears add nothing.
    if (sp.earKind != PetSpecies::EarKind::none && sp.earKind != PetSpecies::EarKind::drop)
        earTop += 0.5 * hl;
    top = std::max(top, earTop);
    double tailTop = -1e9;
    for (const PV& p : tailCentre)
        tailTop = std::max(tailTop, p.y);
    top = std::max(top, tailTop + *std::max_element(tailWidths.begin(), tailWidths.end()));
    if (tops.empty())
        top = std::max(top, 0.6);
    for (const PV& p : tops)
        top = std::max(top, p.y);
    // Pitch is covered by a flat allowance of 0.4 per radian in either direction. The height is
    // subtracted because canvas y grows downward.
    parts.topY = origin.y() - unit * (fr.lift + 0.4 * std::abs(fr.pitch) + top);

    double torsoMin = tops.empty() ? -0.5 : 1e9;
    for (const PV& p : tops)
        torsoMin = std::min(torsoMin, p.x);
    for (const PV& p : bottoms)
        torsoMin = std::min(torsoMin, p.x);
    double headMax = headOutline.empty() ? 0.6 : -1e9;
    for (const PV& p : headOutline)
        headMax = std::max(headMax, p.x);
    const double candidates[] = {torsoMin, tailCentre.back().x, headMax, Q.x - 0.1};
    const double lo = *std::min_element(std::begin(candidates), std::end(candidates));
    const double hi = *std::max_element(std::begin(candidates), std::end(candidates));
    const double f = fr.facing;
    // Facing left swaps the two ends: -0.6 to 0.8 becomes -0.8 to 0.6, so the smaller product has
    // to be picked again.
    parts.minX = std::min(f * lo, f * hi) * unit + origin.x();
    parts.maxX = std::max(f * lo, f * hi) * unit + origin.x();
}

} // namespace

PetParts PetRig::build(const PetSpecies& species, const PetFrame& frame, QPointF origin, double unit)
{
    Build build(species, frame, origin, unit);
    build.torso();
    build.neckAndHead();
    build.ears();
    build.legs();
    build.tail();
    build.underside();
    build.stripes();
    build.scutes();
    build.prop();
    build.bounds(origin);
    // A member of a local object is not moved implicitly on return, so without std::move the paths
    // and lists would be copied.
    return std::move(build.parts);
}
