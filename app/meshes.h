#pragma once
// The meshes of the lot, made in code. Units are metres; shapes stand on y = 0 and face +z unless
// said otherwise (Box and Plane are centred, one unit across, for the scene to scale).
//
//   Box, Plane           unit shapes, tinted by the material colour
//   Ground               one unit across on x-z in 8 by 8 cells, for the scene to scale: 0 the country
//                        round the lot (grass that varies gently), 1 grass, 2 asphalt, 3 pavement, 4, 5
//                        fields in strips of two crops, 6 and 7 grass a shade lighter and darker; from
//                        game::mesh::kFirstBatch on, a published batch of pieces (see Scenery)
//   Patch                a Ground look as one quad (variant as Ground's), for a batch that cuts its
//                        ground into cells itself
//   Scenery              a published batch (game::mesh::PublishBatch): many pieces, one mesh
//   Road                 one unit wide along z, lane lines and dashes; scaled by the scene; variant:
//                        its length in metres, so the dashes come every 6 m (0: eight dashes)
//   Kerb, Fence          variant = length in decimetres along z, centred: a kerb's pale edge 0.3 m
//                        wide, flat on the ground; a white post-and-rail fence 1.1 m high
//   Island               a kerbed bed of grass, variant = width (x) in dm * 1000 + depth (z) in dm
//   Marking              paint on the ground: 0 an arrow pointing +z (3 m), 1 a zebra crossing
//                        (3 m across x, 4 m along z)
//   Planter              0 a bowl of flowers, 1 a trough with a hedge, 2 a box with a small tree
//   Flags                three flag poles 7 m high in a row along x
//   Hand                 a right hand held out to shake (fingers +z, palm +x, thumb up), about one
//                        unit long, in the skin of person variant `variant`
//   Sleeve               an arm in its sleeve, one unit along z (its front the forearm), in the
//                        clothes of person variant `variant`
//   Desk                 the hand game's sales desk (4 x 2.4 m, its top at 1.45 m) and what is on it
//   DeskWall             the showroom wall behind the desk (16 x 5 m, facing +z) on a tiled floor
//   TileOutline          one unit square frame; variant 0 plain, 1 free (green), 2 blocked (red),
//                        3 selected (yellow, thick)
//   BayLines             a parking bay's painted lines on a one unit square: both sides and the
//                        back (+z), open at the front (-z); scaled by the scene like a tile
//   Building             0 showroom, 1 mechanic shop, 2 car wash, 3 house: one unit across and one
//                        high, standing on y = 0 (the scene scales it to its footprint and height);
//                        4 the showroom's windows lit at night, in the showroom's box
//   Lamp, Sign           lot furniture; Sign is the lot's sign on two posts
//   Tree                 0 a fir, 1 a round leafy tree, 2 a grove (leafy and fir), 3 a poplar, 4 a young tree
//   Truck                the delivery truck with a car-carrying bed (about 12 m long)
//   Car                  variant = vehicle type * 100 + model: 0 coupe, 1 sports car, 2 pickup truck;
//                        the model changes proportions and details, and picks the paint when the
//                        material colour is left white
//   Person               a figure 1.8 m tall, the head a seventh of that, with a face (eyes, brows,
//                        mouth) and hair; its look (skin, hair, clothes) is LookOfPerson(variant);
//                        legs and arms are separate parts that swing; from kReachingLooks on, the look
//                        variant - kReachingLooks without its right arm (the hand game gives it one)
//   Prop                 variant = prop type, in the build list's order: fountain, flower bed, bench,
//                        flag pole, balloon arch, vending machine, statue, umbrella table (cycling)
//   Marker               a floating sign over a person or car: 0 help (red), 1 happy (green),
//                        2 mechanic (orange), 3 other (blue); centred at y = 0
//   Turntable            the catalogue's stage: a disc 7.2 m across and 0.2 m high (its top at
//                        y = 0.2, tinted by the material) on a studio floor 80 m across at y = 0
//   Ring                 a flat ring of radius 1 on the ground
//   GuideFlag ... Star   life around the lot and the fair: see game/ui/mesh_kinds.h for each
// Any other name gives a Box.
#include "game/ui/mesh_kinds.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    // rgb: the colour; a: how much of the material (or paint) colour multiplies it, 0..1.
    glm::vec4 color;
};

// Parts move on their own: people's limbs swing about a pivot with the walk; the head turns to what
// the figure looks at and the right arm reaches for what its hand is after (the animator's targets).
enum class Swing : uint8_t { None, LeftLeg, RightLeg, LeftArm, RightArm, Head };

struct MeshPart {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Swing swing = Swing::None;
    glm::vec3 pivot{0.0f};
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<MeshPart> parts;  // at least one
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    bool knownKind = true;  // false when the name was unknown and a box stands in
};

class MeshBuilder;

// A kind of mesh the game names (game/ui/mesh_kinds.h) and what the renderer must know of it
// beyond its shape. The one table of kinds is in meshes.cpp; nothing else compares mesh names.
struct MeshKind {
    const char* name;
    void (*build)(MeshBuilder& b, int variant);
    bool flat = false;     // lies on the ground: drawn after what stands on it, casts no shadow
    bool painted = false;  // a material left white takes DefaultPaint(name, variant)
    bool walks = false;    // its limbs are parts that swing with the animator's "Speed"
    bool unitBox = false;  // rescaled to one unit across and one high, standing on y = 0
};
// The kind of that name; null for a name the game does not give (drawn as a box).
const MeshKind* FindMeshKind(std::string_view name);

// Builds the mesh for a name and variant.
MeshData BuildMesh(const std::string& kind, int variant);

// The paint a car or person's clothes take when the material colour is left white.
glm::vec3 DefaultPaint(const std::string& kind, int variant);

// How a person looks, the same on the lot and in the interface's faces (Face_<n> is person n):
// variants 0 to 99 are customers in varied clothes, 100 and on salespeople in the uniform,
// 200 to 203 the lot's mascots in costume (a bear, a fox, a robot, a car).
struct PersonLook {
    enum class Hair : uint8_t { Short, Long, Bun, Cropped };
    enum class Costume : uint8_t { None, Bear, Fox, Robot, Car };
    glm::vec3 skin{1.0f}, hair{0.0f}, top{1.0f}, bottoms{0.3f}, shoes{0.15f};
    Hair hairStyle = Hair::Short;
    bool longSleeves = false;
    bool skirt = false;
    bool uniform = false;  // a salesperson: the uniform's colours and a name badge
    Costume costume = Costume::None;
};
PersonLook LookOfPerson(int variant);
// Person variants: customers from 0, salespeople from kSalesLooks, mascots from kMascotLooks.
inline constexpr int kCustomerLooks = 12;  // customer looks before they repeat
using game::mesh::kMascotLooks;
using game::mesh::kReachingLooks;
using game::mesh::kSalesLooks;

// A small builder of flat-shaded shapes, used by BuildMesh and open to tests.
class MeshBuilder {
  public:
    explicit MeshBuilder(MeshData& out) : m_(out) {}
    // Starts a new part (the current one is closed).
    void BeginPart(Swing swing, glm::vec3 pivot);
    // The faces of a box, to leave out those nobody sees (a part's underside, its back on a wall).
    enum BoxFaces : uint8_t {
        kBack = 1,
        kFront = 2,
        kLeft = 4,
        kRight = 8,
        kTop = 16,
        kBottom = 32,
        kAll = 63
    };
    // An axis-aligned box given by centre and size, optionally turned about y by `yawDeg`.
    void Box(glm::vec3 centre, glm::vec3 size, glm::vec3 color, float tint = 0.0f, float yawDeg = 0.0f,
             uint8_t faces = kAll);
    // A box whose top face is narrower (a car's cabin): top inset on x and z.
    void Wedge(glm::vec3 centre, glm::vec3 size, glm::vec2 topInset, float topShiftZ, glm::vec3 color,
               float tint = 0.0f);
    // An upright cylinder (or a cone when rTop differs), `seg` sides.
    void Cylinder(glm::vec3 base, float rBottom, float rTop, float height, int seg, glm::vec3 color,
                  float tint = 0.0f);
    // A cylinder lying along x (a wheel).
    void Wheel(glm::vec3 centre, float radius, float width, glm::vec3 color);
    // A flat quad on y (facing up) from min to max corner on x-z.
    void FlatQuad(glm::vec2 min, glm::vec2 max, float y, glm::vec3 color, float tint = 0.0f);
    // The same area as a grid of quads no larger than `cell` on a side: flat ground that the scene
    // scales up large keeps vertices close enough together for light and fog worked out per vertex.
    void FlatGrid(glm::vec2 min, glm::vec2 max, float y, glm::vec3 color, float tint = 0.0f,
                  glm::vec2 cell = glm::vec2(1.0f / 8.0f));
    // A flat ring on y.
    void FlatRing(float rInner, float rOuter, float y, int seg, glm::vec3 color, float tint = 0.0f);
    // Any convex face (vertices in order, counter-clockwise seen from the front).
    void Face(const std::vector<glm::vec3>& pts, glm::vec3 color, float tint);
    // The same with a colour at each point (a pane of glass fading from its foot to its top).
    void Face(const std::vector<glm::vec3>& pts, const std::vector<glm::vec3>& colors, float tint);

    // A colour and how much of the material colour multiplies it (see Vertex::color). A loft's
    // quad may fade to `color2`: across the rings (from ring i to ring i + 1) or along them (from
    // point j to point j + 1).
    enum class Fade : uint8_t { None, AcrossRings, AlongRing };
    struct Paint {
        glm::vec3 color{1.0f};
        float tint = 0.0f;
        Fade fade = Fade::None;
        glm::vec3 color2{1.0f};
        bool hidden = false;  // a loft's quad nobody sees (an underside): shapes the normals, not drawn
    };
    // A smooth surface through rings of points (every ring the same size, each closed): quad (i, j)
    // joins points j and j + 1 of ring i to those of ring i + 1 and takes `paint(i, j)`. Normals are
    // shared across the surface, so light runs over it in a gradient; the first and last rings are
    // closed with flat caps when asked (they must be convex).
    void Loft(const std::vector<std::vector<glm::vec3>>& rings, const std::function<Paint(int, int)>& paint,
              bool capFirst = true, bool capLast = true);
    // An ellipsoid (smooth) of `seg` sides and `bands` bands from pole to pole; `fromTop`..`toTop`
    // (0 the top pole, 1 the bottom) keeps a band of it, a cap of hair for instance.
    void Ellipsoid(glm::vec3 centre, glm::vec3 radii, int seg, int bands, glm::vec3 color, float tint = 0.0f,
                   float fromTop = 0.0f, float toTop = 1.0f);
    // A box with rounded edges (radius `r`, `cornerSeg` steps on each rounded corner), turned
    // about y by `yawDeg`.
    void RoundedBox(glm::vec3 centre, glm::vec3 size, float r, glm::vec3 color, float tint = 0.0f,
                    int cornerSeg = 1, float yawDeg = 0.0f);
    void Finish();

  private:
    MeshData& m_;
    bool open_ = false;
};

}  // namespace app
