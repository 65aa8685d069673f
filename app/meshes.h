#pragma once
// The meshes of the lot, made in code. Units are metres; shapes stand on y = 0 and face +z unless
// said otherwise (Box and Plane are centred, one unit across, for the scene to scale).
//
//   Box, Plane           unit shapes, tinted by the material colour
//   Ground               variant 0: asphalt lot with a kerb on a grass border; 1: grass; 2: asphalt
//                        (one unit across on x-z, for the scene to scale)
//   Road                 one unit wide along z, lane lines and dashes; scaled by the scene
//   TileOutline          one unit square frame; variant 0 plain, 1 free (green), 2 blocked (red),
//                        3 selected (yellow, thick)
//   BayLines             a parking bay's painted lines on a one unit square: both sides and the
//                        back (+z), open at the front (-z); scaled by the scene like a tile
//   Building             0 showroom, 1 mechanic shop, 2 car wash, 3 house: one unit across and one
//                        high, standing on y = 0 (the scene scales it to its footprint and height)
//   Lamp, Tree, Sign     lot furniture; Sign is the lot's sign on two posts
//   Truck                the delivery truck with a car-carrying bed (about 12 m long)
//   Car                  variant = vehicle type * 100 + model: 0 coupe, 1 sports car, 2 pickup truck;
//                        the model changes proportions and details, and picks the paint when the
//                        material colour is left white
//   Person               a chunky figure about 2.1 m tall; legs and arms are separate parts that swing
//   Prop                 variant = prop type, in the build list's order: fountain, flower bed, bench,
//                        flag pole, balloon arch, vending machine, statue, umbrella table (cycling)
//   Marker               a floating sign over a person or car: 0 help (red), 1 happy (green),
//                        2 mechanic (orange), 3 other (blue); centred at y = 0
//   Turntable            the catalogue's stage: a disc 7.2 m across and 0.2 m high (its top at
//                        y = 0.2, tinted by the material) on a studio floor 80 m across at y = 0
//   Ring                 a flat ring of radius 1 on the ground
// Any other name gives a Box.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    // rgb: the colour; a: how much of the material (or paint) colour multiplies it, 0..1.
    glm::vec4 color;
};

// Parts move on their own: people's limbs swing about a pivot with the walk.
enum class Swing : uint8_t { None, LeftLeg, RightLeg, LeftArm, RightArm };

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

// Builds the mesh for a name and variant.
MeshData BuildMesh(const std::string& kind, int variant);

// The paint a car or person's clothes take when the material colour is left white.
glm::vec3 DefaultPaint(const std::string& kind, int variant);

// A small builder of flat-shaded shapes, used by BuildMesh and open to tests.
class MeshBuilder {
  public:
    explicit MeshBuilder(MeshData& out) : m_(out) {}
    // Starts a new part (the current one is closed).
    void BeginPart(Swing swing, glm::vec3 pivot);
    // An axis-aligned box given by centre and size, optionally turned about y by `yawDeg`.
    void Box(glm::vec3 centre, glm::vec3 size, glm::vec3 color, float tint = 0.0f, float yawDeg = 0.0f);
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
    // A flat ring on y.
    void FlatRing(float rInner, float rOuter, float y, int seg, glm::vec3 color, float tint = 0.0f);
    // Any convex face (vertices in order, counter-clockwise seen from the front).
    void Face(const std::vector<glm::vec3>& pts, glm::vec3 color, float tint);
    void Finish();

  private:
    MeshData& m_;
    bool open_ = false;
};

}  // namespace app
