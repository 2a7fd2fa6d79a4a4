#pragma once

#include "Core/PetKind.h"
#include "Features/Pet/PetFrame.h"
#include "Features/Pet/PetPoseLibrary.h"
#include "Features/Pet/PetSpecies.h"
#include "Features/Pet/PetSpring.h"

#include <array>
#include <optional>
#include <vector>

class PetRandom;

// The pet's behaviour and body clock: a state machine of behaviours with
// weighted random choices, naps while the user is away or focusing, three
// scripted reactions to wellbeing cues, locomotion with feet that stay
// planted while they stand, spring-driven pose weights and the secondary
// motion (breath, blinks, glances, ears, tail). The stage steps it once per
// displayed frame and draws frame().
//
// Positions (x, the target, the range) are in the stage's coordinates with
// `unit` stage lengths per species unit; everything else is species units,
// seconds and radians.
class PetMotion
{
public:
    enum class Behavior { idle, walk, sit, lie, look, groom, sleep, stretch };
    enum class Act { stretchBreak, drinkWater, celebrate };

    // One foot, in the order near front, far front, near hind, far hind.
    // Ground positions are odometer units (distance walked).
    struct Foot {
        double planted = 0;
        double liftU = 0;
        bool swinging = false;
        bool skip = false;
        bool wasSwingWindow = false;
        double u = 0;
        double lift = 0;
        double swingS = 0;
        double stanceS = 0;
    };

    PetMotion(PetKind kind, PetRandom& random);

    // Switches the animal in place: keeps position, facing, act and springs;
    // resets the speed, the feet and the tail and starts idling.
    void setKind(PetKind kind);
    // Puts the pet at x facing right or left, without a turn.
    void place(double x, bool facingRight, double now);
    // Advances everything by dt seconds.
    void step(double dt, bool userIdle);
    // Starts an act, replacing any act in progress.
    void perform(Act act);
    // The frame rate the current activity wants.
    double preferredFPS() const;
    // The frame of this instant; changes nothing.
    PetFrame frame() const;

    // What the stage reads and writes directly.
    PetKind kind() const { return m_kind; }
    double x() const { return m_x; }
    void setX(double x) { m_x = x; }
    double targetX() const { return m_targetX; }
    void setTargetX(double x) { m_targetX = x; }
    double minX() const { return m_minX; }
    double maxX() const { return m_maxX; }
    void setRange(double minX, double maxX)
    {
        m_minX = minX;
        m_maxX = maxX;
    }
    double unit() const { return m_unit; }
    void setUnit(double unit) { m_unit = unit; }
    bool confined() const { return m_confined; }
    void setConfined(bool confined) { m_confined = confined; }
    bool focusNap() const { return m_focusNap; }
    void setFocusNap(bool nap) { m_focusNap = nap; }
    // Monotonic seconds of the stage's last step; nil for a new motion.
    std::optional<double> lastDate() const { return m_lastDate; }
    void setLastDate(double seconds) { m_lastDate = seconds; }

    // State, for the stage's decisions and for tests.
    const PetSpecies& species() const { return m_sp; }
    Behavior behavior() const { return m_behavior; }
    std::optional<Act> act() const { return m_act; }
    int actStep() const { return m_actStep; }
    double timeLeft() const { return m_timeLeft; }
    double speed() const { return m_speed; }
    double facingSign() const { return m_facingSign; }
    bool turning() const { return m_turning; }
    bool settling() const { return m_settling; }
    double odo() const { return m_odo; }
    double weight(PetPoseID id) const { return m_weights[size_t(id)].value; }
    PetPoseID poseTarget() const { return m_poseTarget; }
    const std::array<Foot, 4>& feet() const { return m_feet; }
    size_t tailCount() const { return m_tail.size(); }

private:
    // Where a phase counted in cycles falls within its cycle, 0...1.
    static double frac(double v);
    void resetFeet();
    void enter(Behavior behavior);
    void chooseNext();
    void updateAct();
    void beginActStep();
    bool actWalkToward(double maxUnits);
    void arrived();
    void endAct();
    void idle();
    void nextActStep();
    void locomote(double dt);
    void moveFeet(double rate);
    void poses(double dt);
    void secondary(double dt);
    void glances(double dt);
    void wagTail(double dt);
    struct Bob {
        double hip = 0;
        double shoulder = 0;
    };
    Bob bodyBob() const;
    PetPose liveStand() const;
    PetPose liveGroom() const;
    struct Celebration {
        double spin = 0;
        double lift = 0;
        double pitch = 0;
    };
    Celebration celebrate(PetPose& pose) const;
    double gaitWarp(double p) const;

    PetRandom& m_rng;
    PetKind m_kind;
    PetSpecies m_sp;
    PetPoseLibrary m_lib;
    double m_x = 200;
    double m_facingSign = 1;
    PetSpring m_facingAngle;
    double m_targetX = 200;
    double m_minX = 60;
    double m_maxX = 600;
    double m_unit = 84;
    double m_speed = 0;
    double m_cruise = 0;
    double m_odo = 0;
    double m_phase = 0;
    PetSpring m_gaitBlend;
    bool m_turning = false;
    std::array<Foot, 4> m_feet {};
    std::array<double, 4> m_neutral {};
    std::array<PetSpring, 6> m_weights {};
    PetPoseID m_poseTarget = PetPoseID::stand;
    Behavior m_behavior = Behavior::idle;
    double m_timeLeft = 2.0;
    double m_idleFor = 0;
    bool m_confined = false;
    double m_time = 0;
    PetSpring m_pan;
    PetSpring m_tilt;
    double m_panTarget = 0;
    double m_tiltTarget = 0;
    double m_lookIn = 0;
    double m_blinkIn = 3;
    double m_blinkLeft = 0;
    PetSpring m_blink;
    PetSpring m_earNear;
    PetSpring m_earFar;
    double m_earIn = 4;
    std::vector<PetSpring> m_tail;
    double m_tailFlickIn = 6;
    PetSpring m_tailFlick;
    double m_breathPhase = 0;
    double m_lastBobV = 0;
    double m_lastBob = 0;
    std::optional<double> m_lastDate;
    bool m_settling = false;
    bool m_focusNap = false;
    std::optional<Act> m_act;
    int m_actStep = 0;
    double m_actClock = 0;
    bool m_actWalk = false;
    std::optional<double> m_panHold;
    PetSpring m_drop;
    double m_celebrateDur = 1.4;
};
