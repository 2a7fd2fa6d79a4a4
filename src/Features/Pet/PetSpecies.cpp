/*
 * Holds the number tables for the six animals and hands them out by kind. Each make function fills
 * one PetSpecies, the accessor of the same animal keeps the result in a static, and of() picks the
 * accessor. The tables use designated initialisers, which must name the fields in the order the
 * header declares them, and a field left out silently takes its header default. Nested values such
 * as colours and torso rows are positional, so their order inside the braces carries the meaning.
 * Each table has seven entries in every one of its four leg outlines and eight torso rows, with t
 * rising from below 0 to above 1.
 */
#include "Features/Pet/PetSpecies.h"

using Ear = PetSpecies::EarKind;
using Gait = PetSpecies::Gait;
using Feet = PetSpecies::FootPattern;

namespace {

// The cat also serves as the fallback of of(), so its table has to stay complete. Its trotSpeed is
// 0 although trotStride and trotDuty are filled in; only the dog and the fox have a trot speed
// above 0.
PetSpecies makeCat()
{
    // Head points are multiples of headLength, so the eye at 0.58, 0.38 with a head of 0.3 lies
    // 0.174 along and 0.114 across in species units. Changing headLength alone therefore moves and
    // resizes the whole face. The six tail widths for eight segments show that the widths are not
    // listed one per segment.
    return PetSpecies {
        .hip = {-0.25, 0.42},
        .shoulder = {0.23, 0.4},
        .humerus = 0.17,
        .radius = 0.17,
        .metacarpus = 0.06,
        .frontPaw = 0.034,
        .frontToe = 0.03,
        .frontStance = 1.66,
        .frontNeutralX = -0.07,
        .frontCranial = {0.06, 0.07, 0.048, 0.042, 0.032, 0.037, 0.021},
        .frontCaudal = {0.06, 0.08, 0.06, 0.038, 0.032, 0.035, 0.021},
        .femur = 0.18,
        .tibia = 0.19,
        .metatarsus = 0.12,
        .hindPaw = 0.034,
        .hindToe = 0.03,
        .hindStance = 1.8,
        .hindNeutralX = -0.02,
        .hindCranial = {0.08, 0.1, 0.048, 0.038, 0.028, 0.035, 0.021},
        .hindCaudal = {0.08, 0.12, 0.088, 0.054, 0.038, 0.035, 0.021},
        .torso = {{-0.22, 0.04, 0.06}, {-0.14, 0.11, 0.13}, {0.05, 0.15, 0.15}, {0.35, 0.145, 0.15}, {0.62, 0.16, 0.18},
            {0.88, 0.18, 0.185}, {1.06, 0.13, 0.15}, {1.15, 0.05, 0.07}},
        .arch = 0.03,
        .neckBase = {-0.03, 0.09},
        .neckLength = 0.12,
        .neckAngle = 0.85,
        .neckWidth = {0.1, 0.12, 0.085, 0.09},
        .headLength = 0.3,
        .headAngle = -0.08,
        .headProfile
        = {{-0.12, 0.16}, {-0.08, 0.42}, {0.12, 0.62}, {0.4, 0.67}, {0.6, 0.6}, {0.72, 0.48}, {0.8, 0.36}, {0.86, 0.29},
            {0.88, 0.21}, {0.85, 0.12}, {0.79, 0.06}, {0.74, -0.03}, {0.6, -0.1}, {0.34, -0.12}, {0.06, -0.06}},
        .eye = {0.58, 0.38},
        .eyeSize = {0.2, 0.155},
        .eyeTilt = 0.08,
        .nose = {0.865, 0.22},
        .earKind = Ear::erect,
        .earAttach = {0.3, 0.58},
        .earShape = {{-0.23, -0.02}, {-0.19, 0.2}, {-0.1, 0.41}, {-0.06, 0.45}, {-0.02, 0.43}, {0.11, 0.22}, {0.21, 0}},
        .earAngle = -0.1,
        .earBackAngle = 0.9,
        .tailSegments = 8,
        .tailLength = 0.46,
        .tailWidths = {0.06, 0.058, 0.055, 0.052, 0.048, 0.042},
        .tailRoot = {-0.18, 0.07},
        .tailCarriage = 1.05,
        .tailCurl = 0.06,
        .gait = Gait::walkTrot,
        .walkSpeed = 0.55,
        .trotSpeed = 0,
        .walkStride = 0.52,
        .trotStride = 0.6,
        .walkDuty = 0.6,
        .trotDuty = 0.5,
        .stepHeight = 0.075,
        .bob = 0.02,
        .headSteady = 0.6,
        .coat = {{0.4, 0.39, 0.4}, {0.56, 0.55, 0.55}, {0.82, 0.8, 0.77}, {0.17, 0.17, 0.19}, {0.74, 0.7, 0.32},
            {0.8, 0.56, 0.58}},
        .socks = false,
        .scale = 0.86,
        .footPattern = Feet::lateral,
        .tailTipCurl = 0,
        .shell = false,
        .swingFlex = 1,
        .faceMask = std::nullopt,
        .movingFPS = 60,
    };
}

PetSpecies makeDog()
{
    // The ear kind and the ear outline go together: this drop ear runs down to -0.44, while the
    // cat's erect one rises to 0.45, so changing earKind alone would leave an outline made for the
    // other sort. The head outline reaches 1 along the head, where the cat's stops at 0.88, which
    // gives the longer muzzle. Its points go over the top to the nose and back underneath, and
    // that order makes the contour.
    return PetSpecies {
        .hip = {-0.36, 0.6},
        .shoulder = {0.35, 0.57},
        .humerus = 0.22,
        .radius = 0.25,
        .metacarpus = 0.09,
        .frontPaw = 0.038,
        .frontToe = 0.04,
        .frontStance = 1.68,
        .frontNeutralX = -0.07,
        .frontCranial = {0.09, 0.09, 0.055, 0.045, 0.033, 0.04, 0.022},
        .frontCaudal = {0.09, 0.1, 0.072, 0.04, 0.034, 0.038, 0.022},
        .femur = 0.26,
        .tibia = 0.27,
        .metatarsus = 0.15,
        .hindPaw = 0.038,
        .hindToe = 0.04,
        .hindStance = 1.82,
        .hindNeutralX = -0.04,
        .hindCranial = {0.11, 0.13, 0.055, 0.04, 0.028, 0.038, 0.022},
        .hindCaudal = {0.11, 0.15, 0.1, 0.06, 0.04, 0.038, 0.022},
        .torso = {{-0.18, 0.04, 0.06}, {-0.11, 0.1, 0.13}, {0.04, 0.13, 0.14}, {0.33, 0.12, 0.12}, {0.62, 0.15, 0.2},
            {0.88, 0.2, 0.22}, {1.06, 0.14, 0.17}, {1.14, 0.05, 0.08}},
        .arch = 0,
        .neckBase = {-0.04, 0.11},
        .neckLength = 0.22,
        .neckAngle = 0.88,
        .neckWidth = {0.12, 0.14, 0.075, 0.085},
        .headLength = 0.34,
        .headAngle = -0.18,
        .headProfile = {{-0.08, 0.1}, {-0.04, 0.34}, {0.16, 0.45}, {0.38, 0.44}, {0.5, 0.37}, {0.6, 0.31}, {0.8, 0.28},
            {0.95, 0.27}, {1, 0.2}, {0.98, 0.12}, {0.93, 0.04}, {0.78, -0.02}, {0.62, -0.03}, {0.5, -0.08},
            {0.28, -0.11}, {0.06, -0.06}},
        .eye = {0.5, 0.3},
        .eyeSize = {0.09, 0.065},
        .eyeTilt = 0.05,
        .nose = {0.98, 0.22},
        .earKind = Ear::drop,
        .earAttach = {0.2, 0.4},
        .earShape
        = {{-0.13, 0.04}, {0.1, 0.05}, {0.16, -0.12}, {0.14, -0.32}, {0.05, -0.44}, {-0.07, -0.4}, {-0.14, -0.18}},
        .earAngle = 0.05,
        .earBackAngle = 0.35,
        .tailSegments = 9,
        .tailLength = 0.48,
        .tailWidths = {0.055, 0.048, 0.04, 0.032, 0.022},
        .tailRoot = {-0.15, 0.08},
        .tailCarriage = 0.25,
        .tailCurl = 0.05,
        .gait = Gait::walkTrot,
        .walkSpeed = 0.7,
        .trotSpeed = 1.45,
        .walkStride = 0.85,
        .trotStride = 1.25,
        .walkDuty = 0.62,
        .trotDuty = 0.46,
        .stepHeight = 0.07,
        .bob = 0.012,
        .headSteady = 0.45,
        .coat = {{0.7, 0.5, 0.3}, {0.82, 0.63, 0.41}, {0.93, 0.82, 0.64}, {0.45, 0.3, 0.18}, {0.28, 0.17, 0.09},
            {0.13, 0.11, 0.1}},
        .socks = false,
        .scale = 1,
        .footPattern = Feet::lateral,
        .tailTipCurl = 0,
        .shell = false,
        .swingFlex = 1,
        .faceMask = std::nullopt,
        .movingFPS = 60,
    };
}

// Close to the dog in its leg bones and speeds, but with narrower leg outlines. It is the only
// animal with socks set, and its eyeTilt of 0.28 is the largest of the six.
PetSpecies makeFox()
{
    // The tail widths swell from 0.04 to 0.092 at the fourth of seven entries and shrink again to
    // 0.045, which makes the brush; the dog's only taper. The carriage is negative here, as it is
    // for the turtle, while the other four animals have a positive one.
    return PetSpecies {
        .hip = {-0.38, 0.55},
        .shoulder = {0.34, 0.51},
        .humerus = 0.22,
        .radius = 0.25,
        .metacarpus = 0.085,
        .frontPaw = 0.028,
        .frontToe = 0.034,
        .frontStance = 1.68,
        .frontNeutralX = -0.08,
        .frontCranial = {0.07, 0.07, 0.04, 0.032, 0.022, 0.028, 0.016},
        .frontCaudal = {0.07, 0.08, 0.055, 0.03, 0.024, 0.027, 0.016},
        .femur = 0.25,
        .tibia = 0.28,
        .metatarsus = 0.16,
        .hindPaw = 0.028,
        .hindToe = 0.034,
        .hindStance = 1.82,
        .hindNeutralX = -0.03,
        .hindCranial = {0.09, 0.105, 0.042, 0.03, 0.02, 0.028, 0.016},
        .hindCaudal = {0.09, 0.125, 0.08, 0.046, 0.03, 0.027, 0.016},
        .torso = {{-0.17, 0.03, 0.05}, {-0.11, 0.085, 0.11}, {0.04, 0.115, 0.115}, {0.33, 0.105, 0.1},
            {0.62, 0.125, 0.15}, {0.88, 0.165, 0.17}, {1.06, 0.11, 0.13}, {1.13, 0.04, 0.06}},
        .arch = 0.01,
        .neckBase = {-0.03, 0.1},
        .neckLength = 0.21,
        .neckAngle = 0.7,
        .neckWidth = {0.1, 0.12, 0.06, 0.07},
        .headLength = 0.29,
        .headAngle = -0.14,
        .headProfile = {{-0.08, 0.1}, {-0.04, 0.32}, {0.16, 0.43}, {0.36, 0.41}, {0.5, 0.32}, {0.72, 0.21},
            {0.93, 0.14}, {1, 0.1}, {0.98, 0.05}, {0.86, 0.01}, {0.62, -0.03}, {0.38, -0.08}, {0.08, -0.07}},
        .eye = {0.47, 0.28},
        .eyeSize = {0.12, 0.065},
        .eyeTilt = 0.28,
        .nose = {0.985, 0.1},
        .earKind = Ear::erect,
        .earAttach = {0.22, 0.42},
        .earShape
        = {{-0.17, -0.02}, {-0.15, 0.24}, {-0.07, 0.52}, {-0.04, 0.58}, {-0.01, 0.55}, {0.08, 0.3}, {0.15, 0}},
        .earAngle = 0.1,
        .earBackAngle = 0.85,
        .tailSegments = 10,
        .tailLength = 0.64,
        .tailWidths = {0.04, 0.062, 0.082, 0.092, 0.09, 0.076, 0.045},
        .tailRoot = {-0.15, 0.06},
        .tailCarriage = -0.42,
        .tailCurl = 0.05,
        .gait = Gait::walkTrot,
        .walkSpeed = 0.7,
        .trotSpeed = 1.5,
        .walkStride = 0.86,
        .trotStride = 1.3,
        .walkDuty = 0.62,
        .trotDuty = 0.45,
        .stepHeight = 0.065,
        .bob = 0.01,
        .headSteady = 0.6,
        .coat = {{0.66, 0.3, 0.12}, {0.82, 0.43, 0.17}, {0.95, 0.92, 0.86}, {0.12, 0.09, 0.08}, {0.86, 0.58, 0.16},
            {0.1, 0.08, 0.08}},
        .socks = true,
        .scale = 1,
        .footPattern = Feet::lateral,
        .tailTipCurl = 0,
        .shell = false,
        .swingFlex = 1,
        .faceMask = std::nullopt,
        .movingFPS = 60,
    };
}

PetSpecies makeRabbit()
{
    // The hind bones add up to 0.17 + 0.19 + 0.17 = 0.53 against a hip value of 0.25, so the leg
    // has to stand strongly folded. The hindStance of 2.95 belongs to that pose and lies far from
    // the 1.8 to 1.9 of the cat, dog, fox and turtle. Change bones, hip and stance together. The
    // hind toe, at 0.07, is the longest in the tables.
    return PetSpecies {
        .hip = {-0.27, 0.25},
        .shoulder = {0.24, 0.22},
        .humerus = 0.12,
        .radius = 0.12,
        .metacarpus = 0.05,
        .frontPaw = 0.022,
        .frontToe = 0.03,
        .frontStance = 1.62,
        .frontNeutralX = 0,
        .frontCranial = {0.05, 0.05, 0.03, 0.024, 0.018, 0.022, 0.014},
        .frontCaudal = {0.05, 0.06, 0.04, 0.022, 0.018, 0.021, 0.014},
        .femur = 0.17,
        .tibia = 0.19,
        .metatarsus = 0.17,
        .hindPaw = 0.026,
        .hindToe = 0.07,
        .hindStance = 2.95,
        .hindNeutralX = 0.12,
        .hindCranial = {0.12, 0.14, 0.06, 0.035, 0.024, 0.026, 0.016},
        .hindCaudal = {0.12, 0.16, 0.11, 0.05, 0.03, 0.026, 0.016},
        .torso = {{-0.24, 0.04, 0.06}, {-0.16, 0.15, 0.12}, {0.05, 0.25, 0.13}, {0.38, 0.25, 0.12}, {0.68, 0.21, 0.12},
            {0.92, 0.16, 0.12}, {1.08, 0.1, 0.1}, {1.14, 0.04, 0.05}},
        .arch = 0.03,
        .neckBase = {-0.02, 0.12},
        .neckLength = 0.08,
        .neckAngle = 1,
        .neckWidth = {0.11, 0.11, 0.08, 0.08},
        .headLength = 0.3,
        .headAngle = -0.3,
        .headProfile = {{-0.06, 0.1}, {-0.02, 0.38}, {0.22, 0.55}, {0.48, 0.55}, {0.7, 0.46}, {0.87, 0.33}, {0.97, 0.2},
            {0.97, 0.1}, {0.88, 0.02}, {0.72, -0.03}, {0.5, -0.07}, {0.26, -0.08}, {0.06, -0.04}},
        .eye = {0.5, 0.33},
        .eyeSize = {0.15, 0.14},
        .eyeTilt = 0,
        .nose = {0.96, 0.18},
        .earKind = Ear::long_,
        .earAttach = {0.18, 0.5},
        .earShape
        = {{-0.08, 0}, {-0.14, 0.4}, {-0.12, 0.85}, {-0.05, 1.05}, {0.04, 1.08}, {0.11, 0.92}, {0.13, 0.45}, {0.09, 0}},
        .earAngle = 0.35,
        .earBackAngle = 1.25,
        .tailSegments = 3,
        .tailLength = 0.07,
        .tailWidths = {0.04, 0.055, 0.045},
        .tailRoot = {-0.2, 0.1},
        .tailCarriage = 0.9,
        .tailCurl = 0.2,
        .gait = Gait::hop,
        .walkSpeed = 0.85,
        .trotSpeed = 0,
        .walkStride = 0.74,
        .trotStride = 0.74,
        .walkDuty = 0.4,
        .trotDuty = 0.4,
        .stepHeight = 0.1,
        .bob = 0,
        .headSteady = 0.5,
        .coat = {{0.46, 0.38, 0.3}, {0.6, 0.5, 0.39}, {0.88, 0.85, 0.8}, {0.24, 0.19, 0.16}, {0.12, 0.08, 0.06},
            {0.62, 0.48, 0.46}},
        .socks = false,
        .scale = 0.86,
        .footPattern = Feet::lateral,
        .tailTipCurl = 0,
        .shell = false,
        .swingFlex = 1,
        .faceMask = std::nullopt,
        .movingFPS = 60,
    };
}

// The only animal with a face mask, a curled tail tip and the diagonalSequence footfall. It is
// also the only one whose shoulder value, 0.52, is above its hip value, 0.4, so the back slopes
// the other way from the cat, dog, fox and rabbit.
PetSpecies makeMonkey()
{
    // The mask is filled by position: centre first, then width 0.24 and height 0.3. Swapping the
    // last two compiles without complaint and changes its shape. The tail has the most segments,
    // twelve over a length of 0.95, or about 0.08 each if shared evenly, against 0.46 over eight
    // for the cat.
    return PetSpecies {
        .hip = {-0.25, 0.4},
        .shoulder = {0.2, 0.52},
        .humerus = 0.24,
        .radius = 0.24,
        .metacarpus = 0.07,
        .frontPaw = 0.036,
        .frontToe = 0.02,
        .frontStance = 1.57,
        .frontNeutralX = 0.03,
        .frontCranial = {0.055, 0.06, 0.042, 0.036, 0.03, 0.04, 0.02},
        .frontCaudal = {0.055, 0.07, 0.048, 0.034, 0.03, 0.04, 0.02},
        .femur = 0.19,
        .tibia = 0.19,
        .metatarsus = 0.13,
        .hindPaw = 0.03,
        .hindToe = 0.05,
        .hindStance = 2.75,
        .hindNeutralX = 0.06,
        .hindCranial = {0.08, 0.09, 0.045, 0.04, 0.03, 0.03, 0.02},
        .hindCaudal = {0.08, 0.11, 0.072, 0.05, 0.035, 0.03, 0.02},
        .torso = {{-0.2, 0.04, 0.05}, {-0.12, 0.1, 0.11}, {0.05, 0.12, 0.12}, {0.35, 0.11, 0.1}, {0.62, 0.13, 0.14},
            {0.88, 0.15, 0.15}, {1.06, 0.11, 0.12}, {1.14, 0.04, 0.06}},
        .arch = 0.04,
        .neckBase = {0, 0.08},
        .neckLength = 0.07,
        .neckAngle = 0.6,
        .neckWidth = {0.09, 0.09, 0.08, 0.08},
        .headLength = 0.24,
        .headAngle = -0.05,
        .headProfile
        = {{-0.1, 0.2}, {-0.06, 0.5}, {0.15, 0.7}, {0.45, 0.72}, {0.66, 0.6}, {0.74, 0.47}, {0.74, 0.38}, {0.81, 0.31},
            {0.9, 0.23}, {0.92, 0.13}, {0.86, 0.03}, {0.78, -0.05}, {0.55, -0.08}, {0.25, -0.06}, {0.02, 0.02}},
        .eye = {0.65, 0.42},
        .eyeSize = {0.13, 0.11},
        .eyeTilt = 0,
        .nose = {0.89, 0.22},
        .earKind = Ear::round,
        .earAttach = {0.24, 0.42},
        .earShape = {{-0.14, 0.02}, {-0.13, 0.1}, {-0.08, 0.15}, {-0.01, 0.15}, {0.04, 0.1}, {0.04, 0}, {-0.03, -0.05},
            {-0.1, -0.04}},
        .earAngle = 0,
        .earBackAngle = 0.2,
        .tailSegments = 12,
        .tailLength = 0.95,
        .tailWidths = {0.032, 0.028, 0.026, 0.024, 0.022, 0.02},
        .tailRoot = {-0.18, 0.06},
        .tailCarriage = 1.2,
        .tailCurl = 0,
        .gait = Gait::walkTrot,
        .walkSpeed = 0.5,
        .trotSpeed = 0,
        .walkStride = 0.62,
        .trotStride = 0.62,
        .walkDuty = 0.66,
        .trotDuty = 0.5,
        .stepHeight = 0.06,
        .bob = 0.014,
        .headSteady = 0.5,
        .coat = {{0.34, 0.25, 0.18}, {0.46, 0.34, 0.25}, {0.84, 0.72, 0.6}, {0.14, 0.1, 0.08}, {0.32, 0.2, 0.1},
            {0.36, 0.26, 0.22}},
        .socks = false,
        .scale = 0.95,
        .footPattern = Feet::diagonalSequence,
        .tailTipCurl = 0.75,
        .shell = false,
        .swingFlex = 1,
        .faceMask = PetSpecies::FaceMask {{0.7, 0.3}, 0.24, 0.3},
        .movingFPS = 60,
    };
}

// The only animal with a shell, a swingFlex below 1 and a movingFPS other than 60. At 24 frames a
// second a frame lasts about 42 ms instead of about 17, which goes with a walkSpeed of 0.1, the
// lowest in the tables.
PetSpecies makeTurtle()
{
    // With the ear kind none, the ear outline is empty while earAttach still holds a point. Code
    // that reads the outline must therefore check the kind or the size before taking its first
    // entry. The torso rows are lopsided, up to 0.31 on top but no more than 0.07 below, whereas
    // the cat's two sides stay nearly equal. Walk and trot share the same stride and duty.
    return PetSpecies {
        .hip = {-0.3, 0.17},
        .shoulder = {0.3, 0.17},
        .humerus = 0.09,
        .radius = 0.09,
        .metacarpus = 0.04,
        .frontPaw = 0.04,
        .frontToe = 0.03,
        .frontStance = 1.7,
        .frontNeutralX = 0.06,
        .frontCranial = {0.05, 0.06, 0.05, 0.046, 0.042, 0.046, 0.024},
        .frontCaudal = {0.05, 0.06, 0.055, 0.046, 0.042, 0.046, 0.024},
        .femur = 0.09,
        .tibia = 0.09,
        .metatarsus = 0.04,
        .hindPaw = 0.045,
        .hindToe = 0.03,
        .hindStance = 1.9,
        .hindNeutralX = -0.05,
        .hindCranial = {0.06, 0.07, 0.06, 0.052, 0.046, 0.05, 0.024},
        .hindCaudal = {0.06, 0.07, 0.065, 0.054, 0.048, 0.05, 0.024},
        .torso = {{-0.4, 0.04, 0.03}, {-0.3, 0.15, 0.06}, {-0.1, 0.25, 0.07}, {0.2, 0.3, 0.07}, {0.5, 0.31, 0.07},
            {0.8, 0.27, 0.07}, {1.1, 0.16, 0.06}, {1.22, 0.05, 0.03}},
        .arch = 0,
        .neckBase = {0.02, 0.03},
        .neckLength = 0.2,
        .neckAngle = 0.35,
        .neckWidth = {0.05, 0.055, 0.042, 0.045},
        .headLength = 0.15,
        .headAngle = -0.12,
        .headProfile = {{-0.05, 0.1}, {0, 0.36}, {0.3, 0.52}, {0.65, 0.5}, {0.88, 0.4}, {1, 0.26}, {0.99, 0.14},
            {0.9, 0.06}, {0.7, 0}, {0.4, -0.04}, {0.1, -0.02}},
        .eye = {0.6, 0.34},
        .eyeSize = {0.16, 0.13},
        .eyeTilt = 0,
        .nose = {0.97, 0.28},
        .earKind = Ear::none,
        .earAttach = {0.3, 0.4},
        .earShape = {},
        .earAngle = 0,
        .earBackAngle = 0,
        .tailSegments = 3,
        .tailLength = 0.08,
        .tailWidths = {0.03, 0.022, 0.01},
        .tailRoot = {-0.38, 0.03},
        .tailCarriage = -0.3,
        .tailCurl = 0,
        .gait = Gait::walkTrot,
        .walkSpeed = 0.1,
        .trotSpeed = 0,
        .walkStride = 0.24,
        .trotStride = 0.24,
        .walkDuty = 0.78,
        .trotDuty = 0.78,
        .stepHeight = 0.035,
        .bob = 0.004,
        .headSteady = 0.8,
        .coat = {{0.38, 0.4, 0.29}, {0.5, 0.52, 0.38}, {0.72, 0.7, 0.52}, {0.2, 0.2, 0.14}, {0.18, 0.14, 0.08},
            {0.22, 0.22, 0.16}},
        .socks = false,
        .scale = 1.05,
        .footPattern = Feet::diagonalCouplet,
        .tailTipCurl = 0,
        .shell = true,
        .swingFlex = 0.4,
        .faceMask = std::nullopt,
        .movingFPS = 24,
    };
}

} // namespace

// Returns the same object on every call, so callers may keep the reference for as long as the
// program runs normally and need not copy the vectors. The other five accessors work the same way.
const PetSpecies& PetSpecies::cat()
{
    // A local static is built on the first call, and the language makes that safe when several
    // threads arrive at once. It also spares the table from depending on the order in which
    // globals are initialised. Being const, it can be shared without locks afterwards.
    static const PetSpecies species = makeCat();
    return species;
}

const PetSpecies& PetSpecies::dog()
{
    static const PetSpecies species = makeDog();
    return species;
}

const PetSpecies& PetSpecies::fox()
{
    static const PetSpecies species = makeFox();
    return species;
}

const PetSpecies& PetSpecies::rabbit()
{
    static const PetSpecies species = makeRabbit();
    return species;
}

const PetSpecies& PetSpecies::monkey()
{
    static const PetSpecies species = makeMonkey();
    return species;
}

const PetSpecies& PetSpecies::turtle()
{
    static const PetSpecies species = makeTurtle();
    return species;
}

// Maps a stored or chosen kind to its shared table without building the others: asking for the fox
// calls makeFox() once at most and leaves the remaining five untouched.
const PetSpecies& PetSpecies::of(PetKind kind)
{
    // There is no default case, which lets a compiler with switch warnings point out a newly added
    // kind that has no table here.
    switch (kind) {
    case PetKind::cat:
        return cat();
    case PetKind::dog:
        return dog();
    case PetKind::fox:
        return fox();
    case PetKind::rabbit:
        return rabbit();
    case PetKind::monkey:
        return monkey();
    case PetKind::turtle:
        return turtle();
    }
    // Reached when the value matches no case, for instance an out-of-range integer cast to
    // PetKind. Without this return the function would run off its end, which is undefined
    // behaviour for a function that returns a reference.
    return cat();
}
