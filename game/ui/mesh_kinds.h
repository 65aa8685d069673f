#pragma once
// Names of the meshes the app builds in code, shared by the scene builders and the renderer: the
// game's own vocabulary (the engine's MeshRenderer only carries the name and a variant).
// A MeshRenderer names one in `mesh` and picks a look with `variant`; the material colour tints it.
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace game::mesh {
inline constexpr const char* kBox = "Box";        // unit cube
inline constexpr const char* kPlane = "Plane";    // 1 x 1 on the x-z plane, facing up
inline constexpr const char* kGround = "Ground";  // a ground surface scaled to size; variant:
inline constexpr int kCountry = 0, kGrass = 1, kAsphalt = 2, kPavement = 3, kWheatField = 4,
                     kPloughedField = 5, kGrassLight = 6,
                     kGrassDark = 7;            // from kFirstBatch on: a published batch
inline constexpr const char* kPatch = "Patch";  // a Ground look as one quad, for batches (cut it small)
inline constexpr const char* kRoad = "Road";    // a road strip with lane markings; variant = length in m
inline constexpr const char* kTileOutline = "TileOutline";  // variant 0..3: the tile's four looks
inline constexpr const char* kBayLines = "BayLines";        // a parking bay's painted lines, open at local -z
inline constexpr const char* kBuilding = "Building";  // variant picks the shape (showroom, shop, wash, house)
inline constexpr int kShowroomLitWindows = 4;         // a Building variant: the showroom's windows at night
inline constexpr const char* kLamp = "Lamp";          // a lot lamp post
inline constexpr const char* kTruck = "Truck";        // the delivery truck
inline constexpr const char* kCar = "Car";            // variant = vehicle type * 100 + model number
inline constexpr const char* kPerson = "Person";      // legs and arms swing with the Animator's "Speed"
// A person's variant picks the look: customers from 0, salespeople (in the uniform) from
// kSalesLooks, the lot's mascots (bear, fox, robot, car) from kMascotLooks. The interface's
// "Face_<n>" is the face of person variant n, "Mascot_<n>" that of mascot n.
inline constexpr int kSalesLooks = 100;
inline constexpr int kMascotLooks = 200;
inline constexpr int kReachingLooks = 1000;     // + a look: that person without the right arm
inline constexpr const char* kProp = "Prop";    // variant = prop type
inline constexpr const char* kSign = "Sign";    // the lot's sign
inline constexpr const char* kTree = "Tree";    // 0 fir, 1 round leafy, 2 grove of two, 3 poplar, 4 young
inline constexpr const char* kKerb = "Kerb";    // variant = length in decimetres, along local z
inline constexpr const char* kFence = "Fence";  // variant = length in decimetres, along local z
inline constexpr const char* kIsland =
    "Island";  // a kerbed bed of grass; variant = width dm * 1000 + depth dm
inline constexpr const char* kMarking = "Marking";  // paint on the ground: 0 arrow (to +z), 1 zebra crossing
inline constexpr const char* kPlanter =
    "Planter";                                  // 0 bowl of flowers, 1 trough with a hedge, 2 box with a tree
inline constexpr const char* kFlags = "Flags";  // three flag poles in a row along x
inline constexpr const char* kHand = "Hand";    // a hand held out to shake; variant = whose (a person look)
inline constexpr const char* kSleeve = "Sleeve";  // an arm in its sleeve, one unit along z; variant = whose
inline constexpr const char* kDesk = "Desk";      // the hand game's sales desk, its top at 1.45 m
inline constexpr const char* kDeskWall = "DeskWall";  // the showroom wall behind it, on a tiled floor
inline constexpr const char* kMarker = "Marker";  // a floating icon over a person or car; variant picks it
inline constexpr const char* kTurntable = "Turntable";  // the catalogue's round stage on a wide studio floor
inline constexpr const char* kRing = "Ring";  // a flat ring on the ground (talk progress, highlights)

// Life around the lot: the guide's flag, the lead light, the fair beyond the showroom.
inline constexpr const char* kGuideFlag = "GuideFlag";  // a little pennant on a stick, held up
inline constexpr const char* kSearchlight =
    "Searchlight";                                        // variant 0 the pole, 1 the lamp head (lens to +z)
inline constexpr const char* kFairground = "Fairground";  // the fair's meadow, one unit across, scaled
inline constexpr const char* kFerrisStand = "FerrisStand";  // the wheel's legs and platform, hub at y = 13
inline constexpr const char* kFerrisWheel =
    "FerrisWheel";                                    // rim and spokes about the hub (radius 11), axle on z
inline constexpr const char* kGondola = "Gondola";    // a cabin hanging from its pin at y = 0; variant colour
inline constexpr const char* kCarousel = "Carousel";  // a merry-go-round about its centre
inline constexpr const char* kStage = "Stage";        // the band stage, its front to +z
inline constexpr const char* kSpeaker = "Speaker";    // a stage speaker on wheels
inline constexpr const char* kStall = "Stall";        // 0..3 food stalls, 4 the autograph tent; front +z
inline constexpr const char* kDumpster = "Dumpster";  // 0 the bin, 1 its heap of trash bags
inline constexpr const char* kGarbageTruck = "GarbageTruck";  // about 9 m long, its front to +z
inline constexpr const char* kTent = "Tent";            // a camping tent; variant picks colour and shape
inline constexpr const char* kCampfire = "Campfire";    // stones, logs and a flame
inline constexpr const char* kBalloon = "Balloon";      // on its string, the knot at y = 0; variant colour
inline constexpr const char* kBeachBall = "BeachBall";  // 1.2 m across, resting on y = 0
inline constexpr const char* kFairArch = "FairArch";    // the fair's gate with bunting, 14 m wide
inline constexpr const char* kStar = "Star";            // a five-pointed star facing +z, centred

// Batches: one mesh made of many pieces that stand still (the lot's ground with its paint and kerbs,
// its trees and fences), so the app draws them in one call each instead of one per piece. A scene
// publishes the pieces and gets a variant back; a renderer of kind "Ground" (drawn flat, last, no
// shadow) or "Scenery" (standing, casting shadows) with that variant draws them. Pieces are placed
// in the renderer's own space: position, then a turn about y, then a scale on each axis.
inline constexpr const char* kScenery = "Scenery";
inline constexpr int kFirstBatch = 1 << 20;  // variants from here on name published batches
struct Piece {
    std::string kind;
    int variant = 0;
    glm::vec3 position{0.0f};
    float yaw = 0.0f;  // degrees
    glm::vec3 scale{1.0f};
};
// The same pieces always get the same variant, so a scene built again names the mesh already made.
int PublishBatch(std::vector<Piece> pieces);
// The pieces of a published batch, or null.
const std::vector<Piece>* FindBatch(int variant);

// Gives `go` a renderer of mesh `meshName`, look `variant`, tinted `colour` (the scene builders' one
// way to put a shape in the scene).
engine::MeshRenderer* Render(engine::GameObject* go, const char* meshName, int variant = 0,
                             glm::vec4 colour = glm::vec4(1.0f));
}  // namespace game::mesh
