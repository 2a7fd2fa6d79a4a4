/*
 * Decides from moment to moment what the pet does and turns that into position, paw placement and
 * pose weights. A behaviour sets little more than a pose target, a time left and, for a walk, a
 * goal and a cruising speed; locomotion and the pose springs then ease toward these. An act
 * overrides the free choice with numbered steps that end by the clock or, for a walk, on arrival.
 * The paws live on an odometer measured in species units, while the position on screen is that
 * distance times `m_unit`.
 */
#include "Features/Pet/PetMotion.h"

#include "Features/Pet/PetRandom.h"
#include "Wallpapers/Engine/SceneEasing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Taking dt away from infinity leaves infinity, so a behaviour given this time does not run out by
// itself.
constexpr double kForever = std::numeric_limits<double>::infinity();
// Stretches the hop's cycle so that it spends longer in flight.
constexpr double kHopWarp = 0.09867606471697511;

using Behavior = PetMotion::Behavior;

struct Choice {
    Behavior behavior;
    double weight;
};

// How often each animal picks each behaviour; an animal without a weight
// never picks it on its own.
std::vector<Choice> choices(PetKind kind)
{
    // The weights need not add up to 1 (the cat's make 0.98), because chooseNext draws below their
    // actual sum.
    switch (kind) {
    case PetKind::cat:
        return {{Behavior::walk, 0.28}, {Behavior::idle, 0.12}, {Behavior::sit, 0.22}, {Behavior::lie, 0.14},
            {Behavior::look, 0.1}, {Behavior::groom, 0.12}};
    case PetKind::dog:
        return {{Behavior::walk, 0.36}, {Behavior::idle, 0.16}, {Behavior::sit, 0.18}, {Behavior::lie, 0.14},
            {Behavior::look, 0.16}};
    case PetKind::fox:
        return {{Behavior::walk, 0.34}, {Behavior::idle, 0.15}, {Behavior::sit, 0.18}, {Behavior::lie, 0.12},
            {Behavior::look, 0.15}, {Behavior::groom, 0.06}};
    case PetKind::rabbit:
        return {{Behavior::walk, 0.32}, {Behavior::idle, 0.14}, {Behavior::sit, 0.16}, {Behavior::lie, 0.18},
            {Behavior::look, 0.13}, {Behavior::groom, 0.07}};
    case PetKind::monkey:
        return {{Behavior::walk, 0.26}, {Behavior::idle, 0.1}, {Behavior::sit, 0.3}, {Behavior::lie, 0.12},
            {Behavior::look, 0.12}, {Behavior::groom, 0.1}};
    case PetKind::turtle:
        return {{Behavior::walk, 0.3}, {Behavior::idle, 0.28}, {Behavior::lie, 0.3}, {Behavior::look, 0.12}};
    }
    return {};
}

// The length of step 1 of the celebration, which updateAct compares with the act's clock.
double celebrationLength(PetKind kind)
{
    switch (kind) {
    case PetKind::cat:
        return 1.5;
    case PetKind::dog:
        return 1.7;
    case PetKind::fox:
        return 1.4;
    case PetKind::rabbit:
        return 1.3;
    case PetKind::monkey:
        return 1.5;
    case PetKind::turtle:
        return 2.8;
    }
    return 1.5;
}

} // namespace

// The floor keeps negative input in range too: a phase of 0 less an offset of 0.25 gives 0.75, not
// -0.25.
double PetMotion::frac(double v)
{
    return v - std::floor(v);
}

PetMotion::PetMotion(PetKind kind, PetRandom& random)
    : m_rng(random)
    , m_kind(kind)
    , m_sp(PetSpecies::of(kind))
    , m_lib(kind)
    , m_tail(size_t(std::max(m_sp.tailSegments, 0)))
{
    // Starts fully standing, so a first walk need not wait for the 0.85 of stand that locomote
    // asks for.
    m_weights[size_t(PetPoseID::stand)].value = 1;
    resetFeet();
}

// Changes the animal on the spot: place, facing and pose weights stay. The pose library must be
// replaced before resetFeet, which reads the paws' resting places from its stand pose.
void PetMotion::setKind(PetKind kind)
{
    m_kind = kind;
    m_sp = PetSpecies::of(kind);
    m_lib = PetPoseLibrary(kind);
    m_tail.assign(size_t(std::max(m_sp.tailSegments, 0)), PetSpring {});
    m_speed = 0;
    m_turning = false;
    resetFeet();
    idle();
}

// The target moves along with the pet, so no distance is left to walk, and the facing angle is set
// with no velocity, so the pet does not swing round into place.
void PetMotion::place(double x, bool facingRight, double now)
{
    m_x = x;
    m_targetX = x;
    m_facingSign = facingRight ? 1 : -1;
    m_facingAngle = {facingRight ? 0.0 : std::numbers::pi, 0};
    if (!m_lastDate)
        m_lastDate = now;
}

// A paw is at rest when `planted - m_odo` equals its neutral place, so planting starts from the
// current odometer, which is not set back to zero.
void PetMotion::resetFeet()
{
    const PetPose& stand = m_lib.pose(PetPoseID::stand);
    m_neutral = {stand.nearFront.paw.x, stand.farFront.paw.x, stand.nearHind.paw.x, stand.farHind.paw.x};
    for (size_t j = 0; j < m_feet.size(); ++j) {
        m_feet[j] = Foot {};
        m_feet[j].planted = m_odo + m_neutral[j];
        m_feet[j].u = m_feet[j].planted;
    }
}

void PetMotion::step(double dt, bool userIdle)
{
    m_time += dt;
    m_idleFor = userIdle ? m_idleFor + dt : 0;
    if (m_act) {
        // An act always plays to its end; the nap waits for it.
        m_timeLeft -= dt;
        m_actClock += dt;
        updateAct();
    } else {
        // A nap cuts in at once, even on a walk: locomote sees that the behaviour is no longer
        // walk and brakes. Waking goes through a stretch of 2.2 before the next choice.
        const bool nap = m_focusNap || (userIdle && m_idleFor > 45);
        if (nap) {
            if (m_behavior != Behavior::sleep) {
                m_behavior = Behavior::sleep;
                m_poseTarget = PetPoseID::sleep;
                m_timeLeft = kForever;
            }
        } else if (m_behavior == Behavior::sleep) {
            m_behavior = Behavior::stretch;
            m_poseTarget = PetPoseID::bow;
            m_timeLeft = 2.2;
        }
        m_timeLeft -= dt;
        // A walk ends by arriving, not by time.
        if (m_timeLeft <= 0 && m_behavior != Behavior::walk)
            chooseNext();
    }
    locomote(dt);
    poses(dt);
    secondary(dt);
}

void PetMotion::idle()
{
    m_behavior = Behavior::idle;
    m_timeLeft = m_rng.uniform(2.5, 7);
    m_poseTarget = PetPoseID::stand;
}

void PetMotion::chooseNext()
{
    if (m_behavior == Behavior::sleep)
        return;
    // These three may sit up from lying instead of going straight to a freshly drawn behaviour.
    const bool sitsUp = m_kind == PetKind::cat || m_kind == PetKind::dog || m_kind == PetKind::fox;
    if (m_behavior == Behavior::lie && sitsUp && m_rng.coin()) {
        m_behavior = Behavior::sit;
        m_poseTarget = PetPoseID::sit;
        m_timeLeft = m_rng.uniform(7, 18);
        return;
    }
    // Weighted draw without an immediate repeat. For a cat leaving idle, idle drops to 0 and lie
    // to 0.056, so the sum is 0.776; a draw of 0.3 less walk's 0.28 leaves 0.02, idle takes
    // nothing, and sit's 0.22 brings it below 0, so the cat sits.
    std::vector<Choice> list = choices(m_kind);
    double sum = 0;
    for (Choice& choice : list) {
        if (choice.behavior == m_behavior && m_behavior != Behavior::walk)
            choice.weight = 0;
        if (choice.behavior == Behavior::lie && m_behavior != Behavior::sit)
            choice.weight *= 0.4;
        sum += choice.weight;
    }
    double r = m_rng.below(sum);
    for (const Choice& choice : list) {
        r -= choice.weight;
        if (r < 0) {
            enter(choice.behavior);
            return;
        }
    }
    // Catches an empty list, and a draw that rounding leaves at or above 0 after the last weight.
    idle();
}

void PetMotion::enter(Behavior behavior)
{
    m_behavior = behavior;
    switch (behavior) {
    case Behavior::idle:
        m_poseTarget = PetPoseID::stand;
        m_timeLeft = m_rng.uniform(2.5, 7);
        break;
    case Behavior::walk: {
        m_poseTarget = PetPoseID::stand;
        m_timeLeft = m_rng.uniform(3, 6);
        const bool turtle = m_kind == PetKind::turtle;
        if (!m_confined) {
            // Capped at 0.3 of the range so that a narrow one can still offer a long enough trip:
            // with a unit of 100 and a range of 0 to 500, the least trip is 150, not 300. After
            // eight draws the last candidate is taken, however near.
            const double minTrip = std::min((turtle ? 1.2 : 3) * m_unit, 0.3 * (m_maxX - m_minX));
            double candidate = m_x;
            for (int draw = 0; draw < 8; ++draw) {
                candidate = m_rng.uniform(m_minX, m_maxX);
                if (std::abs(candidate - m_x) > minTrip)
                    break;
            }
            // Shortens a far candidate but keeps its direction. With a unit of 100, a cat at 200
            // that draws 1500 heads for 900; those 7 units count as a long trip below.
            const double reach = (turtle ? 1.4 : 7) * m_unit;
            const double displacement = std::clamp(candidate - m_x, -reach, reach);
            m_targetX = std::clamp(m_x + displacement, m_minX, m_maxX);
        }
        const bool longTrip = std::abs(m_targetX - m_x) / m_unit > 5;
        if (m_sp.trotSpeed > 0 && (longTrip || (m_confined && m_rng.coin())))
            m_cruise = m_sp.trotSpeed;
        else
            m_cruise = m_sp.walkSpeed;
        if (m_sp.gait == PetSpecies::Gait::hop)
            m_cruise = m_sp.walkSpeed * m_rng.uniform(0.85, 1.15);
        break;
    }
    case Behavior::sit:
        m_poseTarget = PetPoseID::sit;
        m_timeLeft = m_rng.uniform(7, 18);
        break;
    case Behavior::lie:
        m_poseTarget = PetPoseID::lie;
        m_timeLeft = m_rng.uniform(14, 36);
        break;
    case Behavior::look:
        m_poseTarget = PetPoseID::stand;
        m_timeLeft = m_rng.uniform(2.5, 5);
        m_lookIn = 0;
        break;
    case Behavior::groom:
        m_poseTarget = PetPoseID::groom;
        m_timeLeft = m_rng.uniform(3, 6);
        break;
    case Behavior::sleep:
        m_poseTarget = PetPoseID::sleep;
        m_timeLeft = kForever;
        break;
    case Behavior::stretch:
        m_poseTarget = PetPoseID::bow;
        m_timeLeft = 2.2;
        break;
    }
}

// Replaces any act still running, and drops its head hold and its pending walk so that neither
// leaks into the new one.
void PetMotion::perform(Act act)
{
    m_act = act;
    m_actStep = 0;
    m_actClock = 0;
    m_actWalk = false;
    m_panHold.reset();
    if (act == Act::celebrate)
        m_celebrateDur = celebrationLength(m_kind);
    beginActStep();
}

void PetMotion::nextActStep()
{
    ++m_actStep;
    m_actClock = 0;
    beginActStep();
}

// Starts whatever the current step needs. A step that needs no walk moves on at once through
// nextActStep, so one call can pass through two steps. Some steps start nothing here, such as step
// 2 of drinkWater, which just lets the sitting pose last until updateAct's time is up.
void PetMotion::beginActStep()
{
    if (!m_act)
        return;
    const double reach = m_kind == PetKind::turtle ? 0.7 : 2.5;
    const auto sitAndLook = [this] {
        m_behavior = Behavior::sit;
        m_poseTarget = PetPoseID::sit;
        m_timeLeft = m_rng.uniform(7, 18);
        m_panHold = 0.85;
    };
    switch (*m_act) {
    case Act::stretchBreak:
        if (m_actStep == 0) {
            enter(Behavior::stretch);
        } else if (m_actStep == 1) {
            if (!actWalkToward(reach))
                nextActStep();
        } else if (m_actStep == 2) {
            sitAndLook();
        } else {
            endAct();
        }
        break;
    case Act::drinkWater:
        if (m_actStep == 0) {
            if (!actWalkToward(0.6 * reach))
                nextActStep();
        } else if (m_actStep == 1) {
            sitAndLook();
        } else if (m_actStep >= 3) {
            endAct();
        }
        break;
    case Act::celebrate:
        if (m_actStep == 0)
            idle();
        else if (m_actStep >= 2)
            endAct();
        break;
    }
}

// Ends the timed steps. The walking steps have no case here, since `arrived` ends those.
void PetMotion::updateAct()
{
    if (!m_act)
        return;
    bool done = false;
    switch (*m_act) {
    case Act::stretchBreak:
        if (m_actStep == 0)
            done = m_actClock > (m_kind == PetKind::turtle ? 2.6 : 2.2);
        else if (m_actStep == 2)
            done = m_actClock > 3.5;
        break;
    case Act::drinkWater:
        if (m_actStep == 1)
            done = m_actClock > 5;
        else if (m_actStep == 2)
            done = m_actClock > 0.9;
        break;
    case Act::celebrate:
        // Waits until the pet has all but stood up, yet no longer than 1.5, so the celebration
        // begins from a standing pose where it can.
        if (m_actStep == 0)
            done = weight(PetPoseID::stand) > 0.85 || m_actClock > 1.5;
        else if (m_actStep == 1)
            done = m_actClock > m_celebrateDur;
        break;
    }
    if (done)
        nextActStep();
}

// Sends the pet toward the middle of its range by at most `maxUnits`; false means no walk was
// started and the caller must advance the act itself. With a unit of 100, a range of 0 to 2000 and
// 2.5 units, a pet at 100 goes to 350.
bool PetMotion::actWalkToward(double maxUnits)
{
    if (m_confined)
        return false;
    const double centre = (m_minX + m_maxX) / 2;
    const double reach = maxUnits * m_unit;
    const double goal = m_x + std::clamp(centre - m_x, -reach, reach);
    if (std::abs(goal - m_x) < 0.4 * m_unit)
        return false;
    // Must come before the lines below: entering a walk draws its own target, speed and time,
    // which these replace.
    enter(Behavior::walk);
    m_targetX = goal;
    m_cruise = m_sp.walkSpeed;
    m_timeLeft = kForever;
    m_actWalk = true;
    return true;
}

// An act's walk hands over to the act's next step; any other walk ends in idle.
void PetMotion::arrived()
{
    if (m_act && m_actWalk) {
        m_actWalk = false;
        nextActStep();
        return;
    }
    idle();
}

void PetMotion::endAct()
{
    m_act.reset();
    m_panHold.reset();
    m_actWalk = false;
    idle();
}

// The added wave repeats with the cycle, so a whole cycle still covers one stride. Its slope stays
// between 0.38 and 1.62 (2 pi times kHopWarp is 0.62), so the body surges and slows but does not
// slip backwards.
double PetMotion::gaitWarp(double p) const
{
    if (m_sp.gait != PetSpecies::Gait::hop)
        return p;
    return p + kHopWarp * std::sin(2 * std::numbers::pi * (p - 0.3));
}

void PetMotion::locomote(double dt)
{
    double wanted = 0;
    if (m_behavior == Behavior::walk) {
        // Confined, the pet walks on the spot: a made-up distance of 10 keeps it from slowing for
        // a goal, and its own facing keeps it from turning.
        double distance = 10;
        double direction = m_facingSign;
        if (!m_confined) {
            distance = std::abs(m_targetX - m_x) / m_unit;
            direction = m_targetX >= m_x ? 1 : -1;
        }
        if (direction != m_facingSign && !m_turning) {
            // Brake first, then turn on the spot.
            if (m_speed < 0.05) {
                m_turning = true;
                m_facingSign = direction;
            }
        } else if (direction == m_facingSign && !m_turning && weight(PetPoseID::stand) > 0.85) {
            // Standing up comes before setting off; the last stretch slows down.
            wanted = std::min(std::sqrt(2.2 * std::max(distance - 0.02, 0.0)), m_cruise);
            // The wanted speed is the root of twice 1.1 times the distance left, so 0.52 units
            // allow about 1.05. Following that curve takes less braking than the 1.8 available
            // below, so the pet can come to rest near the goal.
            if (distance < 0.03 && m_speed < 0.08)
                arrived();
        }
        // Without a goal to reach, a confined walk ends by its time instead.
        if (m_confined && m_behavior == Behavior::walk && m_timeLeft <= 0)
            arrived();
    }

    if (wanted > m_speed)
        m_speed = std::min(m_speed + 1.1 * dt, wanted);
    else
        m_speed = std::max(m_speed - 1.8 * dt, wanted);
    if (m_speed < 0.0001)
        m_speed = 0;

    // Facing is an angle, 0 for right and pi for left, so a turn passes smoothly between the two.
    // The wanted speed stays 0 until the angle is within 0.02 of its target.
    const double facingTarget = m_facingSign > 0 ? 0 : std::numbers::pi;
    m_facingAngle.step(facingTarget, 9, dt);
    if (m_turning && std::abs(m_facingAngle.value - facingTarget) < 0.02)
        m_turning = false;

    // 0 is a pure walk and 1 a pure trot. An animal with a trot speed needs one different from its
    // walking speed, or this divides by zero.
    double blend = 0;
    if (m_sp.trotSpeed > 0)
        blend = std::clamp((m_speed - m_sp.walkSpeed) / (m_sp.trotSpeed - m_sp.walkSpeed), 0.0, 1.0);
    m_gaitBlend.step(blend, 4, dt);
    const double g = m_gaitBlend.value;

    const bool hop = m_sp.gait == PetSpecies::Gait::hop;
    const double speedShare = std::min(m_speed / std::max(m_sp.walkSpeed, 0.01), 1.0);
    // Slow walking takes shorter steps, not just slower ones: half the walking speed gives 0.65 +
    // 0.175, or 0.825 of the stride. A hopper keeps its full stride.
    const double stride = hop
        ? m_sp.walkStride
        : (m_sp.walkStride + g * (m_sp.trotStride - m_sp.walkStride)) * (0.65 + 0.35 * speedShare);

    bool feetOut = false;
    for (size_t j = 0; j < m_feet.size(); ++j) {
        if (m_feet[j].swinging || std::abs(m_feet[j].planted - m_odo - m_neutral[j]) > 0.05)
            feetOut = true;
    }
    m_settling = m_speed < 0.005 && (m_turning || feetOut);

    const double oldOdo = m_odo;
    double rate = 0;
    if (m_speed > 0.005) {
        rate = m_speed / stride;
        // The odometer advances by the warped phase, not by speed times dt, so body and paws share
        // the same surge in a hop. Without the warp the two come to the same distance.
        const double p0 = m_phase;
        m_phase += rate * dt;
        m_odo += stride * (gaitWarp(m_phase) - gaitWarp(p0));
    } else {
        // Feet out of place step back at a little above the walking cadence.
        rate = (m_turning || feetOut) ? m_sp.walkSpeed / m_sp.walkStride * 1.2 : 0;
        m_phase += rate * dt;
    }
    // Confined, the odometer still runs, so the paws keep stepping while the place on screen stays
    // put.
    if (!m_confined)
        m_x += m_facingSign * (m_odo - oldOdo) * m_unit;
    moveFeet(rate);
}

// Places the paws in the order near front, far front, near hind, far hind. `duty` is the share of
// the cycle a paw spends on the ground, and `offset` is the phase at which it touches down.
void PetMotion::moveFeet(double rate)
{
    const bool hop = m_sp.gait == PetSpecies::Gait::hop;
    const double g = m_gaitBlend.value;
    std::array<double, 4> duty {};
    std::array<double, 4> offset {};
    if (hop) {
        duty = {0.3, 0.3, 0.42, 0.42};
        offset = {0.5, 0.56, 0, 0.03};
    } else {
        const double x = m_sp.walkDuty + g * (m_sp.trotDuty - m_sp.walkDuty);
        duty = {x, x, x, x};
        switch (m_sp.footPattern) {
        case PetSpecies::FootPattern::lateral:
            // Slides from an evenly spaced walk to a trot in diagonal pairs: at g = 1 the offsets
            // are 0.5, 1, 0, 0.5, and frac makes the 1 a 0.
            offset = {0.25 + 0.25 * g, 0.75 + 0.25 * g, 0, 0.5};
            break;
        case PetSpecies::FootPattern::diagonalSequence:
            offset = {0.75, 0.25, 0, 0.5};
            break;
        case PetSpecies::FootPattern::diagonalCouplet:
            offset = {0.55, 0.05, 0, 0.5};
            break;
        }
    }
    // The stride while moving, and next to nothing when the paws only step back into place, so
    // they aim at their neutral spots.
    const double reach = rate > 0 ? m_speed / rate : 0;
    // Fades the hop's shift out as the pet stops. At full strength it can put a hind paw 0.095 off
    // neutral, beyond the 0.05 locomote accepts, and the paws would go on stepping at rest.
    const double q = std::min(m_speed / 0.3, 1.0);
    for (size_t j = 0; j < m_feet.size(); ++j) {
        Foot& foot = m_feet[j];
        const double X = duty[j];
        const double local = frac(m_phase - offset[j]);
        const bool front = j < 2;
        if (local < X) {
            if (foot.wasSwingWindow) {
                // Plants the paw where the last frame showed it, not at the computed landing, so
                // it does not jump when a frame skips the end of the swing.
                if (foot.swinging)
                    foot.planted = foot.u;
                foot.swinging = false;
                foot.skip = false;
            }
            foot.wasSwingWindow = false;
        } else {
            if (!foot.wasSwingWindow) {
                // A foot already standing where it belongs stays down.
                if (m_speed < 0.005 && !m_turning && std::abs(foot.planted - m_odo - m_neutral[j]) < 0.05) {
                    foot.skip = true;
                } else {
                    foot.swinging = true;
                    foot.liftU = foot.planted;
                }
            }
            foot.wasSwingWindow = true;
        }
        // A planted paw keeps its odometer place while the body moves on, which is what stops it
        // from sliding.
        if (!foot.swinging) {
            foot.u = foot.planted;
            foot.lift = 0;
            foot.swingS = 0;
            foot.stanceS = std::min(local / X, 1.0);
            continue;
        }
        // `s` runs from 0 at lift-off to 1 at touchdown. The aim looks ahead by the rest of the
        // swing and half a stance: with X = 0.6 and s = 0.5 that is 0.2 + 0.3, half a cycle. The
        // paw thus lands ahead of neutral and leaves the ground behind it.
        const double s = (local - X) / (1 - X);
        // Aim at where the body will be in the middle of the coming stance.
        const double midStance = m_phase + (1 - X) * (1 - s) + X / 2;
        double hopShift = 0;
        if (hop) {
            const double wave = std::cos(2 * std::numbers::pi * frac(midStance));
            hopShift = front ? -0.055 * q * wave : 0.025 * q * wave - 0.07 * q;
        }
        const double landing = m_odo + reach * (gaitWarp(midStance) - gaitWarp(m_phase)) + m_neutral[j] + hopShift;
        foot.u = foot.liftU + SceneEasing::smoothstep(s) * (landing - foot.liftU);
        // The sine brings the paw back to the ground at both ends of the swing. Steps are lower at
        // slow speed and reach full height from a speed of 0.5; settling adds 0.3 so that steps on
        // the spot remain visible.
        const double height = hop ? (front ? 0.9 : 0.7) : (front ? 1 : 0.85);
        foot.lift = std::sin(std::numbers::pi * s) * height * m_sp.stepHeight
            * std::min(1.2 * m_speed + 0.4 + (m_settling ? 0.3 : 0), 1.0);
        foot.swingS = s;
        foot.stanceS = 0;
    }
}

void PetMotion::poses(double dt)
{
    // A smaller rate blends more slowly. The weight is tested as well as the target, so leaving
    // sleep or the bow starts out gently too.
    double rate = 4.2;
    if (m_poseTarget == PetPoseID::sleep || weight(PetPoseID::sleep) > 0.5)
        rate = 2.2;
    else if (m_poseTarget == PetPoseID::bow || weight(PetPoseID::bow) > 0.3)
        rate = 3.2;
    for (PetPoseID id : kAllPetPoses)
        m_weights[size_t(id)].step(id == m_poseTarget ? 1 : 0, rate, dt);
}

// Asks for frames according to how much is moving. Settling counts as movement because the paws
// still step at zero speed.
double PetMotion::preferredFPS() const
{
    if (m_act || m_speed > 0.005 || m_turning || m_settling)
        return m_sp.movingFPS;
    // Looks at the springs' velocity, not the target, so a blend still under way gets its 40
    // frames whichever behaviour began it.
    double fastest = 0;
    for (const PetSpring& weight : m_weights)
        fastest = std::max(fastest, std::abs(weight.velocity));
    if (fastest > 0.08 || m_behavior == Behavior::groom || m_behavior == Behavior::stretch)
        return 40;
    return weight(PetPoseID::sleep) > 0.8 ? 8 : 20;
}
