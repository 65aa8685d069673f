/*
 * Gives the mesh sources one palette, two small number helpers and a common way of building. Each
 * builder adds its shapes to the MeshBuilder the caller passes in and returns nothing, so the
 * builder object carries the whole result. Where a `variant` is taken, one integer selects the
 * model or look, and Wrap folds such numbers into table range.
 */
#pragma once
// Inside the mesh builder: the shape builders of each family of meshes, and the colours they share.
// BuildMesh (meshes.cpp) picks one by name.
#include "app/meshes.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace app::shapes {

inline constexpr glm::vec3 kGlass{0.16f, 0.22f, 0.30f};
inline constexpr glm::vec3 kTyre{0.08f, 0.08f, 0.09f};
inline constexpr glm::vec3 kRim{0.72f, 0.74f, 0.78f};
// Car bodies pass this with a paint weight of 1 to show the material's colour unchanged; with
// weight 0 it stays plain white.
inline constexpr glm::vec3 kWhite{1.0f};
inline constexpr glm::vec3 kAsphalt{0.28f, 0.29f, 0.31f};
inline constexpr glm::vec3 kGrass{0.26f, 0.43f, 0.2f};
inline constexpr glm::vec3 kConcrete{0.74f, 0.73f, 0.70f};
inline constexpr glm::vec3 kLine{0.93f, 0.93f, 0.90f};
inline constexpr glm::vec3 kYellow{0.96f, 0.80f, 0.20f};
inline constexpr glm::vec3 kDark{0.20f, 0.21f, 0.23f};
inline constexpr glm::vec3 kLight{1.0f, 0.95f, 0.75f};

// Reads 0xRRGGBB and ignores higher bits: 0xf58c26 gives about (0.96, 0.55, 0.15).
inline glm::vec3 Hex(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f};
}

// C++ `%` keeps the dividend's sign, hence the second step: Wrap(-1, 4) goes -1, 3, 3. `n` must be
// positive.
inline int Wrap(int v, int n) {
    return ((v % n) + n) % n;
}

// Orders a face's points so its normal points away from `inside`.
std::vector<glm::vec3> Outward(std::vector<glm::vec3> pts, glm::vec3 inside);

// Hundreds pick the type, the rest the model: 214 is a pickup, model 14, whose 14 % 3 = 2 makes it
// the lifted one.
void BuildCar(MeshBuilder& b, int variant);
void BuildTruck(MeshBuilder& b);
// From kReachingLooks up, the offset is subtracted to find the look and the right arm is left out.
// Calls Finish itself, unlike BuildCar and BuildTruck.
void BuildPerson(MeshBuilder& b, int variant);
void BuildGround(MeshBuilder& b, int variant);
void BuildPatch(MeshBuilder& b, int variant);
void BuildRoad(MeshBuilder& b, int variant);
void BuildKerb(MeshBuilder& b, int variant);
void BuildFence(MeshBuilder& b, int variant);
void BuildIsland(MeshBuilder& b, int variant);
void BuildMarking(MeshBuilder& b, int variant);
void BuildPlanter(MeshBuilder& b, int variant);
void BuildFlags(MeshBuilder& b);
void BuildHand(MeshBuilder& b, int variant);
void BuildSleeve(MeshBuilder& b, int variant);
void BuildDesk(MeshBuilder& b);
void BuildDeskWall(MeshBuilder& b);
void BuildBayLines(MeshBuilder& b);
void BuildBuilding(MeshBuilder& b, int variant);
void BuildLamp(MeshBuilder& b);
void BuildTree(MeshBuilder& b, int variant);
void BuildSign(MeshBuilder& b);
void BuildProp(MeshBuilder& b, int variant);

// Life around the lot (mesh_fair.cpp).
void BuildGuideFlag(MeshBuilder& b);
void BuildSearchlight(MeshBuilder& b, int variant);
void BuildFairground(MeshBuilder& b);
void BuildFerrisStand(MeshBuilder& b);
void BuildFerrisWheel(MeshBuilder& b);
void BuildGondola(MeshBuilder& b, int variant);
void BuildCarousel(MeshBuilder& b);
void BuildStage(MeshBuilder& b);
void BuildSpeaker(MeshBuilder& b);
void BuildStall(MeshBuilder& b, int variant);
void BuildDumpster(MeshBuilder& b, int variant);
void BuildGarbageTruck(MeshBuilder& b);
void BuildTent(MeshBuilder& b, int variant);
void BuildCampfire(MeshBuilder& b);
void BuildBalloon(MeshBuilder& b, int variant);
void BuildBeachBall(MeshBuilder& b, int variant);
void BuildFairArch(MeshBuilder& b);
void BuildStar(MeshBuilder& b);

}  // namespace app::shapes
