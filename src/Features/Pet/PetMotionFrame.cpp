// The secondary motion and the building of the frame, beside the behaviour
// and locomotion in PetMotion.cpp.
#include "Features/Pet/PetMotion.h"

#include "Features/Pet/PetRandom.h"
#include "Wallpapers/Engine/SceneEasing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double eased(double v)
{
    return SceneEasing::smoothstep(std::clamp(v, 0.0, 1.0));
}

// A half sine over lo < v < hi, zero outside.
double window(double v, double lo, double hi, double span)
{
    // Callers pass hi - lo as the span so the curve returns to zero at hi; window(0.34, 0.1, 0.58,
    // 0.48) is the peak, sin(pi / 2) = 1.
    return (v > lo && v < hi) ? std::sin(std::numbers::pi * (v - lo) / span) : 0;
}

// Cycles per second and radians; wagTail scales the amplitude by 0.4 at the root and 1.4 at the
// tip.
struct Wag {
    double frequency;
    double amplitude;
};

// A zero amplitude means no idle sway, but wagTail still gives the turtle 0.02 while it
// celebrates.
Wag wagOf(PetKind kind)
{
    switch (kind) {
    case PetKind::cat:
        return {0.32, 0.035};
    case PetKind::dog:
        return {2.1, 0.06};
    case PetKind::fox:
        return {0.45, 0.025};
    case PetKind::rabbit:
        return {0.25, 0.04};
    case PetKind::monkey:
        return {0.35, 0.05};
    case PetKind::turtle:
        return {0.2, 0};
    }
    return {0.3, 0};
}

PV toward(PV from, PV to, double fraction)
{
    return from + (to - from) * fraction;
}

} // namespace

// The order matters: glances picks the head targets before the pan and tilt springs step towards
// them, so a new target acts within the same step.
void PetMotion::secondary(double dt)
{
    const double sleepiness = weight(PetPoseID::sleep);
    // The phase is accumulated instead of computed from the time, so the rate can slide from 0.42
    // breaths per second awake to 0.26 asleep without a jump.
    m_breathPhase += 2 * std::numbers::pi * dt * (0.42 - 0.16 * sleepiness);

    m_blinkIn -= dt;
    if (m_blinkIn <= 0) {
        m_blinkLeft = 0.13;
        // The wait runs from the start of the blink, so the short 0.35 leaves about 0.22 s between
        // the two closures of a double blink.
        m_blinkIn = m_rng.uniform(2.5, 7);
        if (m_rng.below(1) < 0.2)
            m_blinkIn = 0.35; // a double blink
    }
    if (m_blinkLeft > 0) {
        m_blinkLeft -= dt;
        // The target stays 1 for the whole blink; the spring only heads back on the following
        // step, through the branch below.
        m_blink.step(1, m_blinkLeft > 0 ? 45 : 18, dt);
    } else {
        // Grooming half closes the eyes and takes precedence over sleep, which shuts them once its
        // weight passes 0.5.
        const double target = m_behavior == Behavior::groom ? 0.55 : (sleepiness > 0.5 ? 1 : 0);
        m_blink.step(target, 18, dt);
    }

    glances(dt);

    // The drop appears 0.6 s into the second step of the act and, at the higher rate, leaves
    // faster than it came.
    const bool drinking = m_act == Act::drinkWater && m_actStep == 1 && m_actClock > 0.6;
    m_drop.step(drinking ? 1 : 0, drinking ? 5 : 7, dt);
    m_pan.step(m_panTarget, 7, dt);
    m_tilt.step(m_tiltTarget, 6, dt);

    m_earIn -= dt;
    // The countdown keeps falling below zero during deep sleep, so an overdue ear twitches as soon
    // as the sleep weight drops under 0.9. The twitch is a push on the velocity; the springs still
    // aim at 0.
    if (m_earIn <= 0 && sleepiness < 0.9) {
        (m_rng.coin() ? m_earNear : m_earFar).velocity += 9;
        m_earIn = m_rng.uniform(2.5, 8);
    }
    m_earNear.step(0, 16, dt);
    m_earFar.step(0, 16, dt);

    wagTail(dt);
}

// Chooses where the head aims; secondary moves it there. Later assignments win: a turn overrides
// the random glance, and a held pan overrides the turn.
void PetMotion::glances(double dt)
{
    const bool busy = m_behavior == Behavior::walk || m_behavior == Behavior::groom || m_behavior == Behavior::sleep;
    m_lookIn -= dt;
    if (m_lookIn <= 0) {
        if (m_behavior == Behavior::look) {
            static constexpr double kPans[] = {0, 0.75, 0.55, 0, -0.15};
            // The cap keeps the index inside the table even if the draw returns its upper bound.
            // Zero is listed twice, so looking straight ahead comes up more often.
            m_panTarget = kPans[std::min(int(m_rng.below(5)), 4)];
            m_tiltTarget = m_rng.uniform(-0.12, 0.22);
            m_lookIn = m_rng.uniform(0.7, 1.8);
        } else if (!busy) {
            m_panTarget = m_rng.below(1) < 0.25 ? 0.6 : 0;
            m_tiltTarget = m_rng.uniform(-0.08, 0.12);
            m_lookIn = m_rng.uniform(2, 5);
        } else {
            m_lookIn = 0.5;
            m_panTarget = 0;
            m_tiltTarget = 0;
        }
    } else if (busy) {
        m_panTarget = 0;
        m_tiltTarget = 0;
    }
    if (m_turning)
        m_panTarget = 0.8;
    // The held pan waits until the pet is mostly out of the standing pose or is sitting.
    if (m_panHold && (weight(PetPoseID::stand) < 0.5 || m_behavior == Behavior::sit)) {
        m_panTarget = *m_panHold;
        m_tiltTarget = 0.06;
    }
}

// Must run once per step, because the whip effect compares the hip bob with the samples stored by
// the previous call.
void PetMotion::wagTail(double dt)
{
    const double sleepiness = weight(PetPoseID::sleep);
    auto [frequency, amplitude] = wagOf(m_kind);
    amplitude *= 1 - sleepiness;
    if (m_behavior == Behavior::lie)
        amplitude *= 0.5;
    // For a cat this gives max(0.035, 0.06) * 1.8 = 0.108 at 1.4 cycles per second. The change of
    // frequency shifts the sine's phase at once, and the segment springs smooth that out.
    if (m_act == Act::celebrate && m_actStep == 1) {
        amplitude = m_kind == PetKind::turtle ? 0.02 : std::max(amplitude, 0.06) * 1.8;
        frequency = m_kind == PetKind::dog ? 3.2 : std::max(frequency, 1.4);
    }

    // The countdown pauses while the cat walks; the flick spring itself steps regardless, so a
    // flick already begun dies away.
    if (m_kind == PetKind::cat && m_behavior != Behavior::walk) {
        m_tailFlickIn -= dt;
        if (m_tailFlickIn <= 0) {
            m_tailFlick.velocity += 6;
            m_tailFlickIn = m_rng.uniform(3, 9);
        }
    }
    m_tailFlick.step(0, 7, dt);

    // The hip bob's change of speed throws the tail like a whip.
    const double bob = bodyBob().hip;
    // The floor keeps the two divisions below finite when dt is zero.
    const double step = std::max(dt, 0.001);
    const double velocity = (bob - m_lastBob) / step;
    const double jerk = -0.0035 * (velocity - m_lastBobV) / step;
    m_lastBob = bob;
    m_lastBobV = velocity;

    const size_t n = m_tail.size();
    const double moving = std::min(m_speed / std::max(m_sp.walkSpeed, 0.01), 1.0);
    for (size_t i = 0; i < n; ++i) {
        // h runs from 0 at the root to 1 at the tip. Tails of one or two segments use the index
        // itself, which avoids dividing by n - 1 = 0.
        const double h = n <= 2 ? double(i) : double(i) / double(n - 1);
        // Each segment lags the one before by 0.5 radians, so the sway travels towards the tip;
        // walking adds two small swings per gait cycle.
        double target = (h + 0.4) * amplitude * std::sin(2 * std::numbers::pi * frequency * m_time - 0.5 * double(i))
            + h * 0.02 * moving * std::sin(4 * std::numbers::pi * m_phase - 0.6 * double(i));
        // The flick reaches the last three segments only. Writing i + 3 >= n avoids the unsigned
        // wrap of n - 3 on short tails.
        if (i + 3 >= n)
            target += 0.25 * m_tailFlick.value;
        // dt * 60 is 1 at 60 frames per second, which keeps the push comparable at other frame
        // rates. The spring rate falls from 16 at the root to 7 at the tip, so the tip trails.
        m_tail[i].velocity += jerk * h * dt * 60;
        m_tail[i].step(target, 16 - 9 * h, dt);
    }
}

// Vertical sway of hip and shoulder, two waves per gait cycle. Hopping returns zeros because
// liveStand builds that rise and fall itself.
PetMotion::Bob PetMotion::bodyBob() const
{
    if (m_sp.gait == PetSpecies::Gait::hop)
        return {};
    const double g = m_gaitBlend.value;
    const double duty = m_sp.walkDuty + g * (m_sp.trotDuty - m_sp.walkDuty);
    double front = 0.25 + 0.25 * g;
    if (m_sp.footPattern == PetSpecies::FootPattern::diagonalSequence)
        front = 0.75;
    else if (m_sp.footPattern == PetSpecies::FootPattern::diagonalCouplet)
        front = 0.55;
    // The factor 1 - 2g turns the bob over between walk (1) and trot (-1), passing through zero
    // halfway.
    const double amplitude = (1 - 2 * g) * m_sp.bob * std::min(m_speed / std::max(m_sp.walkSpeed, 0.01), 1.0);
    // With a positive amplitude and a duty of 0.6 the hip is highest at phases 0.3 and 0.8.
    return {amplitude * std::cos(4 * std::numbers::pi * (m_phase - duty / 2)),
        amplitude * std::cos(4 * std::numbers::pi * (m_phase - front - duty / 2))};
}

// Lays the current stride over the resting stand pose. The changes scale with speed or foot
// progress, so a pet standing still falls back to the library pose.
PetPose PetMotion::liveStand() const
{
    const PetPose& stand = m_lib.pose(PetPoseID::stand);
    PetPose pose = stand;
    const bool hop = m_sp.gait == PetSpecies::Gait::hop;
    const double m = std::min(m_speed / std::max(m_sp.walkSpeed, 0.01), 1.0);
    const double flex = m_sp.swingFlex;
    // Both arrays must keep the order of m_feet. The second points at the untouched pose, since
    // the first is being rewritten.
    PetLeg* legs[] = {&pose.nearFront, &pose.farFront, &pose.nearHind, &pose.farHind};
    const PetLeg* still[] = {&stand.nearFront, &stand.farFront, &stand.nearHind, &stand.farHind};
    for (size_t j = 0; j < 4; ++j) {
        const Foot& foot = m_feet[j];
        PetLeg& leg = *legs[j];
        // Subtracting the distance walked keeps a planted foot on its spot: with u at 3.2 the paw
        // sits at 0.2 when odo is 3.0 and at 0.1 when it is 3.1.
        leg.paw = {foot.u - m_odo, still[j]->paw.y + foot.lift};
        // The exponent moves the peak of the lift-off bend forward to about 40% of the swing; it
        // is zero at both ends, so the leg meets the stance without a jump.
        const double q = std::sin(std::numbers::pi * std::pow(foot.swingS, 0.75));
        const bool standing = !foot.swinging && foot.stanceS > 0;
        if (j < 2) {
            if (foot.swinging) {
                leg.distal -= 1.25 * flex * q;
                leg.toe = -flex * q;
            } else if (standing) {
                leg.distal += m * eased((foot.stanceS - 0.6) / 0.4) * 0.18 * flex;
                leg.toe = -0.25 * m * eased(4 * (foot.stanceS - 0.75));
            }
        } else if (hop) {
            if (foot.swinging) {
                leg.toe = -0.5 * q;
                // The joint is held near 2 until 55% of the swing, then eases back to its resting
                // angle for the landing.
                leg.distal = (leg.distal - 2) * eased((foot.swingS - 0.55) / 0.45) + 2 - 0.5 * q;
            } else if (standing) {
                leg.distal -= 0.95 * std::min(1.5 * m, 1.0) * eased((foot.stanceS - 0.35) / 0.65);
            }
        } else if (foot.swinging) {
            leg.toe = -0.6 * flex * q;
            leg.distal -= 0.75 * flex * q;
        } else if (standing) {
            // The resting angle decides, not the moving one, so a leg can't change type within a
            // stride.
            if (still[j]->distal > 2.3) {
                // A flat foot rolls up onto its toes at the end of the stance.
                leg.toe = 0.15 * m * eased(2 * (foot.stanceS - 0.5));
                leg.distal -= 0.7 * m * eased(2 * (foot.stanceS - 0.5));
            } else {
                leg.toe = -0.25 * m * eased(4 * (foot.stanceS - 0.75));
                leg.distal += 0.12 * m * eased((foot.stanceS - 0.6) / 0.4) * flex;
            }
        }
    }
    // Only hip and shoulder move here; the paws stay where the loop put them.
    const Bob bob = bodyBob();
    pose.hip.y += bob.hip;
    pose.shoulder.y += bob.shoulder;
    if (!hop) {
        // The neck counters the bob: with headSteady 0.5 and a shoulder bob of 0.01 it turns by
        // -0.02, and with 1 it ignores the bob.
        pose.neckAngle = stand.neckAngle - 0.12 * m - 4 * (1 - m_sp.headSteady) * bob.shoulder;
        pose.headAngle = stand.headAngle - 0.04 * m;
        if (m_kind == PetKind::dog)
            pose.tailCarriage += 0.08 * m;
        return pose;
    }
    const double a = frac(m_phase);
    const double q3 = std::min(m_speed / 0.3, 1.0);
    const double wave = std::cos(2 * std::numbers::pi * a);
    // At the start of the hop cycle shoulder and hip draw together by up to 0.08, and half a cycle
    // later they stretch apart by as much.
    pose.shoulder.x -= 0.055 * q3 * wave;
    pose.hip.x += 0.025 * q3 * wave;
    pose.shoulder.y += 0.085 * m * window(a, 0.1, 0.58, 0.48);
    pose.hip.y += m * (0.045 * window(a, 0.55, 0.98, 0.43) + 0.055 * window(a, 0.2, 0.62, 0.42));
    pose.arch += 0.05 * m * (0.5 + 0.5 * std::cos(2 * std::numbers::pi * (a - 0.9)));
    pose.neckAngle = stand.neckAngle + 0.1 * m * window(a, 0.1, 0.5, 0.4);
    pose.earBack += 0.3 * m + 0.1 * m * wave;
    pose.headAngle = stand.headAngle + 0.1 * m * window(a, 0.5, 0.9, 0.4) - 0.06 * m * window(a, 0.1, 0.45, 0.35);
    return pose;
}

PetPose PetMotion::liveGroom() const
{
    PetPose pose = m_lib.pose(PetPoseID::groom);
    const double slow = std::sin(7.5 * m_time);
    if (m_kind == PetKind::monkey) {
        // A monkey scratches faster than the others wash.
        pose.nearFront.paw.y += 0.014 * std::sin(15 * m_time);
        pose.nearFront.paw.x += 0.008 * std::sin(15 * m_time);
        pose.headAngle += 0.06 * slow;
    } else {
        pose.nearFront.paw.y += 0.012 * slow;
    }
    pose.headAngle += 0.1 * slow;
    if (m_kind == PetKind::rabbit) {
        pose.farFront.paw.y += 0.02 * std::sin(7.5 * m_time + 1);
        pose.nearFront.paw.x += 0.01 * slow;
    }
    return pose;
}

// Edits the blended pose for body parts and returns what moves the whole figure. Outside the act's
// step 1 it changes nothing and returns zeros.
PetMotion::Celebration PetMotion::celebrate(PetPose& pose) const
{
    Celebration result;
    if (m_act != Act::celebrate || m_actStep != 1)
        return result;
    const double c = std::min(m_actClock / m_celebrateDur, 1.0);
    switch (m_kind) {
    case PetKind::cat: {
        const double crouch = 0.07 * window(c, 0, 0.42, 0.42);
        pose.hip.x += 0.012 * std::sin(40 * c) * window(c, 0.1, 0.4, 0.3);
        result.lift = 0.19 * window(c, 0.42, 0.74, 0.32);
        // Before take-off the clamp would hold the cosine at 1, so the lift test keeps the
        // crouching cat level. In flight the pitch goes from 0.22 to -0.22.
        result.pitch
            = result.lift > 0 ? 0.22 * std::cos(std::numbers::pi * std::clamp((c - 0.42) / 0.32, 0.0, 1.0)) : 0;
        const double squash = 0.04 * window(c, 0.74, 0.95, 0.21);
        pose.hip.y -= crouch + squash;
        pose.shoulder.y -= 1.3 * crouch + squash;
        break;
    }
    case PetKind::dog:
        // The spin ends on a full turn, whose cosine equals that of no spin, so the facing doesn't
        // jump when the act finishes.
        result.spin = 2 * std::numbers::pi * SceneEasing::smoothstep(c);
        result.lift = 0.035 * std::abs(std::sin(6 * std::numbers::pi * c)) * window(c, 0, 1, 1);
        break;
    case PetKind::fox: {
        const double crouch = 0.06 * window(c, 0, 0.36, 0.36);
        if (c > 0.36 && c < 0.76) {
            const double v = c - 0.36;
            const double p = std::sin(std::numbers::pi * v / 0.4);
            result.lift = 0.24 * p;
            // At c = 0.56 the fox is at its highest, 0.24, with a pitch of 0.35 - 0.45 = -0.1. The
            // last factor fades the pitch in and out at ground level.
            result.pitch = result.lift > 0 ? (0.35 - 0.9 * v / 0.4) * std::min(2 * p, 1.0) : 0;
        }
        const double landing = 0.05 * window(c, 0.76, 1, 0.24);
        pose.hip.y -= crouch + landing;
        pose.shoulder.y -= 1.2 * crouch + landing;
        break;
    }
    case PetKind::rabbit: {
        const double crouch = 0.03 * window(c, 0, 0.15, 0.15);
        pose.hip.y -= crouch;
        pose.shoulder.y -= crouch;
        result.lift = 0.28 * window(c, 0.15, 0.62, 0.47);
        result.pitch = 0.35 * std::sin(2 * std::numbers::pi * std::clamp((c - 0.15) / 0.47, 0.0, 1.0));
        const double kick = window(c, 0.28, 0.56, 0.28);
        pose.nearHind.paw += PV {-0.07 * kick, 0.07 * kick};
        pose.farHind.paw += PV {-0.05 * kick, 0.09 * kick};
        pose.earBack += 0.5 * window(c, 0.15, 0.62, 0.47);
        break;
    }
    case PetKind::monkey: {
        const double raise = window(c, 0.02, 0.95, 0.93);
        // Paws and lower joints share one raise value, so the arms leave the blended pose and
        // return to it together.
        pose.nearFront.paw = toward(pose.nearFront.paw, pose.shoulder + PV {0.14, 0.44}, raise);
        pose.farFront.paw = toward(pose.farFront.paw, pose.shoulder + PV {0.06, 0.46}, raise);
        pose.nearFront.distal += (-1.4 - pose.nearFront.distal) * raise;
        pose.farFront.distal += (-1.4 - pose.farFront.distal) * raise;
        result.lift = 0.1 * window(c, 0.08, 0.4, 0.32) + 0.1 * window(c, 0.5, 0.82, 0.32);
        break;
    }
    case PetKind::turtle: {
        const double y = window(c, 0, 1, 1);
        pose.neckStretch += 0.3 * std::sin(6 * std::numbers::pi * c) * y + 0.25 * y;
        pose.neckAngle += 0.3 * std::sin(6 * std::numbers::pi * c + 0.6) * y;
        result.pitch = 0.025 * std::sin(3 * std::numbers::pi * c) * y;
        break;
    }
    }
    return result;
}

// Averages the weighted poses, then adds head tilt and celebration on top, so those are not
// diluted by the pose weights.
PetFrame PetMotion::frame() const
{
    PetPose sum;
    double total = 0;
    for (PetPoseID id : kAllPetPoses) {
        const double w = std::max(weight(id), 0.0);
        if (w <= 0.001)
            continue;
        if (id == PetPoseID::stand)
            sum.add(liveStand(), w);
        else if (id == PetPoseID::groom)
            sum.add(liveGroom(), w);
        else
            sum.add(m_lib.pose(id), w);
        // Spring weights need not add up to 1, hence the division below: 0.9 and 0.3 total 1.2 and
        // count as 0.75 and 0.25.
        total += w;
    }
    PetPose pose;
    if (total > 0)
        pose.add(sum, 1 / total);

    const double awake = 1 - weight(PetPoseID::sleep);
    pose.headAngle += m_tilt.value * awake;
    pose.neckAngle += 0.3 * m_tilt.value * awake;
    const Celebration celebration = celebrate(pose);

    PetFrame frame;
    frame.pose = pose;
    frame.tailBend.reserve(m_tail.size());
    for (const PetSpring& segment : m_tail)
        frame.tailBend.push_back(segment.value);
    frame.earNear = 0.5 * m_earNear.value;
    frame.earFar = 0.5 * m_earFar.value;
    frame.blink = std::clamp(m_blink.value, 0.0, 1.0);
    frame.breath = (0.6 + 0.6 * (1 - awake)) * std::sin(m_breathPhase);
    frame.headPan = pose.headPan + awake * m_pan.value;
    // Mid-turn the figure flips rather than passing through a sliver.
    const double k = std::cos(celebration.spin + m_facingAngle.value);
    // The sign gives the side and the size the apparent width: 0.1 becomes 0.28 and -0.1 becomes
    // -0.28.
    frame.facing = k >= 0 ? std::max(std::abs(k), 0.28) : -std::max(std::abs(k), 0.28);
    frame.lift = celebration.lift;
    frame.pitch = celebration.pitch;
    frame.prop = std::clamp(m_drop.value, 0.0, 1.0);
    frame.propBob = std::sin(2.2 * m_time);
    return frame;
}
