/*
 * Declares the record that describes one animal, along with shared read-only instances of it. It
 * has to remain an aggregate, without constructors or private fields, because the tables are
 * written with designated initialisers. Those also fix the order of the fields: moving one here
 * means moving it in each table.
 */
#pragma once

#include "Core/PetKind.h"
#include "Features/Pet/PV.h"

#include <optional>
#include <vector>

// The anatomy and gait sheet of one animal: bone lengths, outlines, standing
// joint angles, gait numbers, coat colours and a few drawing flags. Lengths
// are species units; head-table points are in head coordinates (multiples
// of headLength along and across the head). One constant per kind.
struct PetSpecies {
    // The tables give the components as fractions from 0 to 1, not as 0 to 255.
    struct RGB {
        double r = 0;
        double g = 0;
        double b = 0;
    };
    enum class Gait { walkTrot, hop };
    enum class EarKind { erect, drop, long_, round, none };
    enum class FootPattern { lateral, diagonalSequence, diagonalCouplet };
    struct TorsoRow {
        double t = 0;
        double top = 0;
        double bottom = 0;
    };
    struct NeckWidth {
        double baseTop = 0;
        double baseBottom = 0;
        double topTop = 0;
        double topBottom = 0;
    };
    // Filled by position in the tables, so reordering these names would swap colours without a
    // compile error.
    struct Coat {
        RGB back, flank, belly, dark, iris, nose;
    };
    struct FaceMask {
        PV center;
        double width = 0;
        double height = 0;
    };
    struct Size {
        double width = 0;
        double height = 0;
    };

    PV hip;
    PV shoulder;
    double humerus = 0;
    double radius = 0;
    double metacarpus = 0;
    double frontPaw = 0;
    double frontToe = 0;
    double frontStance = 0;
    double frontNeutralX = 0;
    // Cranial and caudal are two separate outlines of one leg; the tables keep both at seven
    // entries, for the front and hind legs alike.
    std::vector<double> frontCranial;
    std::vector<double> frontCaudal;
    double femur = 0;
    double tibia = 0;
    double metatarsus = 0;
    double hindPaw = 0;
    double hindToe = 0;
    double hindStance = 0;
    double hindNeutralX = 0;
    std::vector<double> hindCranial;
    std::vector<double> hindCaudal;
    std::vector<TorsoRow> torso;
    double arch = 0;
    PV neckBase;
    double neckLength = 0;
    double neckAngle = 0;
    NeckWidth neckWidth;
    double headLength = 0;
    double headAngle = 0;
    std::vector<PV> headProfile;
    PV eye;
    Size eyeSize;
    double eyeTilt = 0;
    PV nose;
    EarKind earKind = EarKind::none;
    PV earAttach;
    // Empty for an animal whose earKind is none.
    std::vector<PV> earShape;
    double earAngle = 0;
    double earBackAngle = 0;
    int tailSegments = 1;
    double tailLength = 0;
    // The count is independent of tailSegments: the dog has five widths for nine segments.
    std::vector<double> tailWidths;
    PV tailRoot;
    double tailCarriage = 0;
    double tailCurl = 0;
    Gait gait = Gait::walkTrot;
    double walkSpeed = 0;
    double trotSpeed = 0;
    double walkStride = 0;
    double trotStride = 0;
    double walkDuty = 0;
    double trotDuty = 0;
    double stepHeight = 0;
    double bob = 0;
    double headSteady = 0;
    Coat coat;
    bool socks = false;
    double scale = 1;
    FootPattern footPattern = FootPattern::lateral;
    double tailTipCurl = 0;
    bool shell = false;
    double swingFlex = 1;
    // Empty means the animal has no mask, so test it before reading the centre or size.
    std::optional<FaceMask> faceMask;
    double movingFPS = 60;

    static const PetSpecies& cat();
    static const PetSpecies& dog();
    static const PetSpecies& fox();
    static const PetSpecies& rabbit();
    static const PetSpecies& monkey();
    static const PetSpecies& turtle();
    // Falls back to the cat for a value that matches no known kind, so the reference is valid for
    // any input.
    static const PetSpecies& of(PetKind kind);
};
