// Cars and the delivery truck. A car's body is one smooth surface lofted through cross-sections
// from nose to tail (bonnet, windscreen, cabin, rear window, boot), so its silhouette is the type's
// own: a family car's roof in the middle, a sports car's low cabin set back behind a long bonnet, a
// pickup's tall cab in front of an open bed. Wheels stand a little proud of the body under dark
// arches; lights, bumpers, grille, plates and mirrors are small parts on it.
#include "app/mesh_shapes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace app::shapes {
namespace {

constexpr glm::vec3 kTrim{0.17f, 0.18f, 0.2f};       // bumpers, grilles, sills
constexpr glm::vec3 kUnder{0.1f, 0.1f, 0.11f};       // the underside and wheel arches
constexpr glm::vec3 kTail{0.82f, 0.1f, 0.12f};       // rear lights
constexpr glm::vec3 kPlate{0.93f, 0.92f, 0.86f};     // number plates
constexpr glm::vec3 kGlassTop{0.34f, 0.44f, 0.56f};  // glass catches the sky towards its top
constexpr glm::vec3 kRimPaint{0.58f, 0.6f, 0.64f};   // alloy wheels, a little darker than chrome

// What the stretch from one section to the next shows above the shoulder line.
enum class Glass { None, Sides, Screen };

// A cross-section of the body: z along the car (+z the nose), the underside, the shoulder line
// (the top of the doors, bonnet or boot), the top (roof, or the bonnet's crown), the half width at
// the doors and the roof's half width.
struct Section {
    float z, y0, belt, top, w, wTop;
    Glass glass = Glass::None;  // from this section to the next
};

// Ten points around a section, counter-clockwise seen from the nose: the right side from the
// underside up to the roof, then the left side down. Segment j runs from point j to j + 1: 0-1 and
// 7-8 the sides, 2 and 6 the side windows, 3-5 the roof (4 its middle), 9 the underside.
std::vector<glm::vec3> Ring(const Section& s) {
    const float rr = std::clamp((s.top - s.belt) * 0.35f, 0.015f, 0.09f);
    const glm::vec2 right[5] = {{s.w * 0.86f, s.y0},
                                {s.w, s.y0 + (s.belt - s.y0) * 0.42f},
                                {s.w * 0.96f, s.belt},
                                {s.wTop, s.top - rr},
                                {std::max(0.02f, s.wTop - rr * 1.3f), s.top}};
    std::vector<glm::vec3> pts;
    for (const auto& p : right) pts.push_back({p.x, p.y, s.z});
    for (int k = 4; k >= 0; --k) pts.push_back({-right[k].x, right[k].y, s.z});
    return pts;
}

// The body in `paint` (times the material colour); white takes the material's colour alone.
void Body(MeshBuilder& b, const std::vector<Section>& sections, glm::vec3 paint = kWhite) {
    std::vector<std::vector<glm::vec3>> rings;
    for (const auto& s : sections) rings.push_back(Ring(s));
    b.Loft(rings, [&](int i, int j) -> MeshBuilder::Paint {
        if (i < 0 || i >= static_cast<int>(sections.size()) - 1) return {paint, 1.0f};  // nose and tail
        if (j == 9) return {kUnder, 0.0f, MeshBuilder::Fade::None, kUnder, true};       // nobody sees it
        const Glass g = sections[static_cast<size_t>(i)].glass;
        const bool sideWindow = j == 2 || j == 6, screen = j == 4;
        using Fade = MeshBuilder::Fade;
        // Glass darkens towards its foot: side windows from the roof down, the screens from the
        // roof towards the bonnet or the boot.
        if ((g == Glass::Sides || g == Glass::Screen) && sideWindow)
            return {j == 2 ? kGlass : kGlassTop, 0.0f, Fade::AlongRing, j == 2 ? kGlassTop : kGlass};
        if (g == Glass::Screen && screen) {
            const bool front =
                sections[static_cast<size_t>(i + 1)].top > sections[static_cast<size_t>(i)].top;
            return {front ? kGlass : kGlassTop, 0.0f, Fade::AcrossRings, front ? kGlassTop : kGlass};
        }
        return {paint, 1.0f};
    });
}

// A wheel on the axis x: a tyre and, on its outer face, a rim. `side` is +1 for a wheel on the
// right (+x), -1 on the left. Its inner face turns to the car and is left out.
void CarWheel(MeshBuilder& b, glm::vec3 c, float r, float width, float side, float rimShare) {
    constexpr int seg = 8;
    const float hx = width * 0.5f;
    auto disc = [&](float x, float radius, int n) {
        std::vector<glm::vec3> pts;
        for (int i = 0; i < n; ++i) {
            const float a = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
            pts.push_back({c.x + x, c.y + std::cos(a) * radius, c.z + std::sin(a) * radius});
        }
        return pts;
    };
    b.Loft(
        {disc(-hx, r, seg), disc(hx, r, seg)},
        [](int, int) {
            return MeshBuilder::Paint{kTyre, 0.0f};
        },
        false, false);
    b.Face(Outward(disc(side * hx, r, seg), c), kTyre, 0.0f);
    b.Face(Outward(disc(side * (hx + 0.008f), r * rimShare, 6), c), kRimPaint, 0.0f);
}

// A dark arch on the body's side over a wheel: a half disc a little wider than the tyre.
void Arch(MeshBuilder& b, float x, glm::vec3 wheel, float r) {
    std::vector<glm::vec3> pts;
    constexpr int n = 4;
    const float ra = r * 1.18f;
    for (int i = 0; i <= n; ++i) {
        const float a = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(n);
        pts.push_back({x, wheel.y + std::sin(a) * ra, wheel.z + std::cos(a) * ra});
    }
    b.Face(Outward(pts, {0.0f, wheel.y, wheel.z}), kUnder, 0.0f);
}

// Lights, bumpers, grille and plates at both ends; mirrors by the windscreen.
struct Ends {
    float front, back;           // z of the nose and the tail
    float lampY, tailY;          // heights of the head and rear lights
    float lampX;                 // their distance from the middle
    float bumperY, bumperW;      // the bumpers' height and half width
    float mirrorZ, mirrorY, w;   // the mirrors' place, and the body's half width
    bool bumperInPaint = false;  // bumpers in the body's colour
};

void Details(MeshBuilder& b, const Ends& e) {
    using F = MeshBuilder::BoxFaces;
    const glm::vec3 bumper = e.bumperInPaint ? kWhite : kTrim;
    const float bt = e.bumperInPaint ? 1.0f : 0.0f;
    const uint8_t front = F::kFront | F::kTop, back = F::kBack | F::kTop;
    for (float sx : {-1.0f, 1.0f}) {
        b.Box({sx * e.lampX, e.lampY, e.front - 0.05f}, {0.34f, 0.11f, 0.14f}, kLight, 0.0f, 0.0f, front);
        b.Box({sx * e.lampX, e.tailY, e.back + 0.05f}, {0.36f, 0.12f, 0.14f}, kTail, 0.0f, 0.0f, back);
        // Mirrors on the doors' top edge, just behind the windscreen's foot.
        b.Box({sx * (e.w * 0.96f + 0.05f), e.mirrorY, e.mirrorZ}, {0.12f, 0.1f, 0.16f}, kWhite, 1.0f, 0.0f,
              F::kAll & ~F::kBottom);
    }
    const uint8_t bar = F::kTop | F::kLeft | F::kRight;
    b.Box({0, e.bumperY, e.front - 0.02f}, {e.bumperW * 2.0f, 0.17f, 0.2f}, bumper, bt, 0.0f,
          bar | F::kFront);
    b.Box({0, e.bumperY, e.back + 0.02f}, {e.bumperW * 2.0f, 0.17f, 0.2f}, bumper, bt, 0.0f, bar | F::kBack);
    b.Box({0, (e.lampY + e.bumperY) * 0.5f + 0.02f, e.front + 0.01f}, {e.lampX * 1.2f, 0.12f, 0.06f}, kTrim,
          0.0f, 0.0f, F::kFront);
    b.Box({0, e.bumperY, e.front + 0.085f}, {0.46f, 0.11f, 0.02f}, kPlate, 0.0f, 0.0f, F::kFront);
    b.Box({0, e.bumperY, e.back - 0.085f}, {0.46f, 0.11f, 0.02f}, kPlate, 0.0f, 0.0f, F::kBack);
}

void Wheels(MeshBuilder& b, float w, float zFront, float zBack, float r, float width, float rimShare) {
    for (float sx : {-1.0f, 1.0f})
        for (float z : {zFront, zBack}) {
            // The tyre's eight sides stand on a flat, on the ground.
            const glm::vec3 c{sx * (w - width * 0.5f + 0.03f), r * std::cos(glm::pi<float>() / 8.0f), z};
            Arch(b, sx * (w + 0.004f), c, r);
            CarWheel(b, c, r, width, sx, rimShare);
        }
}

// The family car: 0 a hatchback, 1 a saloon, 2 an estate; later models vary their length.
void Coupe(MeshBuilder& b, int model) {
    const int shape = model % 3;
    const float stretch = 0.06f * static_cast<float>(model / 3 % 3);
    const float L = (shape == 0 ? 4.3f : shape == 1 ? 4.5f : 4.62f) + stretch, f = L / 2, w = 0.9f;
    const float roof = shape == 0 ? 1.46f : 1.42f;
    std::vector<Section> s = {
        {f, 0.32f, 0.7f, 0.74f, 0.76f, 0.62f},
        {f - 0.32f, 0.26f, 0.83f, 0.88f, w, 0.78f},
        {f - 1.22f, 0.26f, 0.9f, 0.96f, w, 0.8f, Glass::Screen},
        {f - 1.9f, 0.26f, 0.94f, roof, w, 0.68f, Glass::Sides},
        {f - 2.32f, 0.26f, 0.95f, roof + 0.01f, w, 0.68f},
        {f - 2.44f, 0.26f, 0.95f, roof + 0.01f, w, 0.68f, Glass::Sides},
    };
    if (shape == 0) {  // hatchback: the roof runs on, the rear window falls steeply to a short tail
        s.push_back({-f + 0.55f, 0.26f, 0.95f, roof - 0.04f, w, 0.66f, Glass::Screen});
        s.push_back({-f + 0.1f, 0.3f, 0.93f, 1.0f, 0.88f, 0.78f});
    } else if (shape == 1) {  // saloon: a rear window down to a boot
        s.push_back({-f + 1.4f, 0.26f, 0.95f, roof - 0.04f, w, 0.66f, Glass::Screen});
        s.push_back({-f + 0.7f, 0.26f, 0.95f, 1.0f, w, 0.8f});
        s.push_back({-f + 0.15f, 0.28f, 0.92f, 0.97f, 0.88f, 0.78f});
    } else {  // estate: the roof reaches the tail, an upright tailgate
        s.push_back({-f + 0.3f, 0.26f, 0.95f, roof - 0.04f, w, 0.66f, Glass::Screen});
        s.push_back({-f + 0.1f, 0.3f, 0.93f, 1.04f, 0.88f, 0.78f});
    }
    s.push_back({-f, 0.38f, 0.82f, 0.86f, 0.76f, 0.62f});
    Body(b, s);
    Wheels(b, w, f - 0.9f, -f + 0.82f, 0.33f, 0.24f, 0.62f);
    Details(b, {f, -f, 0.7f, 0.8f, 0.6f, 0.4f, 0.84f, f - 1.4f, 0.95f, w, true});
    if (shape == 2)  // roof rails
        for (float sx : {-0.55f, 0.55f})
            b.Box({sx, roof + 0.05f, -0.55f}, {0.05f, 0.06f, 2.2f}, kTrim, 0.0f, 0.0f,
                  MeshBuilder::kAll & ~MeshBuilder::kBottom);
}

// The sports car: low and wide, a long bonnet, the cabin set back, a fastback to a high tail.
// 0 plain, 1 a rear wing, 2 a wing and stripes, sitting lower.
void Sport(MeshBuilder& b, int model) {
    const int shape = model % 3;
    const float L = 4.42f + 0.08f * static_cast<float>(shape) + 0.05f * static_cast<float>(model / 3 % 3);
    const float f = L / 2, w = 0.97f, drop = shape == 2 ? 0.03f : 0.0f;
    const float roof = 1.16f - drop;
    const std::vector<Section> s = {
        {f, 0.24f, 0.5f, 0.52f, 0.84f, 0.66f},
        {f - 0.5f, 0.19f, 0.62f, 0.67f, w, 0.84f},
        {f - 1.7f, 0.19f, 0.7f - drop, 0.78f - drop, w, 0.84f, Glass::Screen},
        {f - 2.42f, 0.19f, 0.72f - drop, roof, w, 0.64f, Glass::Sides},
        {f - 3.0f, 0.19f, 0.74f - drop, roof - 0.03f, w, 0.62f, Glass::Screen},
        {-f + 0.5f, 0.19f, 0.77f - drop, 0.84f - drop, w, 0.82f},
        {-f + 0.08f, 0.26f, 0.75f - drop, 0.8f - drop, 0.94f, 0.76f},
        {-f, 0.32f, 0.68f - drop, 0.71f - drop, 0.84f, 0.66f},
    };
    Body(b, s);
    Wheels(b, w, f - 1.0f, -f + 0.95f, 0.34f, 0.3f, 0.72f);
    Details(b, {f, -f, 0.5f, 0.66f - drop, 0.62f, 0.3f, 0.9f, f - 1.8f, 0.76f - drop, w});
    if (shape >= 1) {  // a rear wing on two struts
        b.Box({0, 1.0f - drop, -f + 0.22f}, {1.5f, 0.05f, 0.32f}, kWhite, 1.0f);
        for (float sx : {-0.55f, 0.55f})
            b.Box({sx, 0.88f - drop, -f + 0.22f}, {0.05f, 0.2f, 0.14f}, kTrim, 0.0f, 0.0f,
                  MeshBuilder::kLeft | MeshBuilder::kRight | MeshBuilder::kBack);
    }
    if (shape == 2)  // racing stripes over bonnet and roof
        for (float sx : {-0.16f, 0.16f}) {
            b.Box({sx, 0.75f - drop, f - 1.1f}, {0.14f, 0.02f, 1.2f}, kWhite, 0.0f, 0.0f, MeshBuilder::kTop);
            b.Box({sx, roof + 0.005f, f - 2.72f}, {0.14f, 0.012f, 0.5f}, kWhite, 0.0f, 0.0f,
                  MeshBuilder::kTop);
        }
}

// The pickup: a tall cab with a short bonnet in front, an open bed behind on big wheels.
// 0 plain, 1 a light bar on the roof, 2 lifted, with a bull bar and a roll bar.
void Pickup(MeshBuilder& b, int model) {
    using F = MeshBuilder::BoxFaces;
    const int shape = model % 3;
    const float lift = shape == 2 ? 0.08f : 0.0f;
    const float L = 5.2f + 0.08f * static_cast<float>(shape) + 0.05f * static_cast<float>(model / 3 % 3);
    const float f = L / 2, w = 1.0f, roof = 1.9f + lift, y0 = 0.48f + lift, cabBack = -0.25f;
    const std::vector<Section> s = {
        {f, y0 + 0.1f, 1.04f + lift, 1.08f + lift, 0.9f, 0.78f},
        {f - 0.2f, y0, 1.14f + lift, 1.18f + lift, w, 0.88f},
        {f - 1.3f, y0, 1.18f + lift, 1.23f + lift, w, 0.9f, Glass::Screen},
        {f - 1.85f, y0, 1.22f + lift, roof, w, 0.84f, Glass::Sides},
        {cabBack + 0.06f, y0, 1.22f + lift, roof, w, 0.84f},
        {cabBack, y0 + 0.04f, 1.18f + lift, roof - 0.08f, 0.98f, 0.8f},
    };
    Body(b, s);
    // The bed: its body below the rails, the floor, two rails and the tailgate.
    const float bedLen = cabBack + f - 0.04f, bedZ = (cabBack - 0.04f - f) * 0.5f;
    const float rail = 1.26f + lift, floor = 0.98f + lift;
    const uint8_t noBottom = F::kAll & ~F::kBottom;
    b.Box({0, (y0 + floor) * 0.5f, bedZ}, {w * 2.0f, floor - y0, bedLen}, kWhite, 1.0f, 0.0f,
          F::kLeft | F::kRight | F::kBack);
    b.FlatQuad({-w + 0.08f, bedZ - bedLen * 0.5f + 0.08f}, {w - 0.08f, bedZ + bedLen * 0.5f}, floor, kTrim);
    for (float sx : {-1.0f, 1.0f})
        b.Box({sx * (w - 0.05f), (floor + rail) * 0.5f, bedZ}, {0.1f, rail - floor, bedLen}, kWhite, 1.0f,
              0.0f, noBottom);
    b.Box({0, (floor + rail) * 0.5f, -f + 0.05f}, {w * 2.0f - 0.2f, rail - floor, 0.1f}, kWhite, 1.0f, 0.0f,
          F::kTop | F::kBack | F::kFront);
    const float r = shape == 2 ? 0.45f : 0.42f;
    Wheels(b, w, f - 0.95f, -f + 1.0f, r, 0.34f, 0.58f);
    Details(b, {f, -f, 0.98f + lift, 1.1f + lift, 0.66f, y0 + 0.02f, 0.92f, f - 1.4f, 1.25f + lift, w});
    if (shape == 1)  // a light bar on the roof
        b.Box({0, roof + 0.06f, f - 2.05f}, {1.5f, 0.1f, 0.22f}, kYellow, 0.0f, 0.0f, noBottom);
    if (shape == 2) {  // bull bar in front, roll bar behind the cab
        for (float sx : {-0.45f, 0.45f}) b.Box({sx, 0.8f + lift, f + 0.1f}, {0.07f, 0.6f, 0.07f}, kTrim);
        b.Box({0, 1.08f + lift, f + 0.1f}, {1.1f, 0.07f, 0.07f}, kTrim);
        for (float sx : {-0.85f, 0.85f})
            b.Box({sx, rail + 0.3f, cabBack - 0.25f}, {0.07f, 0.6f, 0.07f}, kTrim);
        b.Box({0, rail + 0.6f, cabBack - 0.25f}, {1.77f, 0.07f, 0.07f}, kTrim);
    }
}

}  // namespace

void BuildCar(MeshBuilder& b, int variant) {
    const int type = Wrap(variant / 100, 3), model = Wrap(variant % 100, 100);
    if (type == 0)
        Coupe(b, model);
    else if (type == 1)
        Sport(b, model);
    else
        Pickup(b, model);
}

// The delivery truck, about 12 m: a cab over the front axle, a flat car-carrying bed behind it with
// rails, a headboard and loading ramps, on six wheels. The car it carries rides on the bed at
// y 1.25, its middle 1.2 m behind the truck's.
void BuildTruck(MeshBuilder& b) {
    using F = MeshBuilder::BoxFaces;
    const uint8_t open = F::kAll & ~F::kBottom;
    const glm::vec3 cab = Hex(0xd94f30), deck = Hex(0x9aa3ad), rail = Hex(0xe2b52a);
    Body(b,
         {{6.0f, 0.85f, 1.7f, 2.6f, 1.12f, 0.96f},
          {5.85f, 0.75f, 1.8f, 2.85f, 1.24f, 1.08f, Glass::Screen},
          {5.35f, 0.75f, 1.85f, 3.05f, 1.25f, 1.12f, Glass::Sides},
          {4.2f, 0.75f, 1.85f, 3.05f, 1.25f, 1.12f},
          {3.8f, 0.8f, 1.8f, 2.95f, 1.22f, 1.08f}},
         cab);
    b.Box({0, 1.45f, 6.02f}, {2.1f, 0.18f, 0.04f}, cab * 0.7f, 0.0f, 0.0f, F::kFront);
    b.Box({0, 0.65f, 6.05f}, {2.5f, 0.35f, 0.3f}, kTrim, 0.0f, 0.0f,
          F::kFront | F::kTop | F::kLeft | F::kRight);
    for (float sx : {-1.0f, 1.0f}) {
        b.Box({sx * 0.85f, 1.05f, 6.03f}, {0.4f, 0.2f, 0.1f}, kLight, 0.0f, 0.0f, F::kFront | F::kTop);
        b.Box({sx * 1.38f, 2.2f, 5.55f}, {0.08f, 0.5f, 0.22f}, kTrim, 0.0f, 0.0f, open);  // mirrors
        b.Box({sx * 0.85f, 1.1f, -5.7f}, {0.35f, 0.16f, 0.1f}, kTail, 0.0f, 0.0f, F::kBack | F::kTop);
    }
    b.Box({0, 0.75f, 0.2f}, {1.1f, 0.4f, 11.4f}, kTrim, 0.0f, 0.0f, open);  // chassis
    b.Box({0, 1.16f, -1.2f}, {2.5f, 0.16f, 8.9f}, deck, 0.0f, 0.0f, open);  // the bed
    for (float sx : {-1.0f, 1.0f}) {
        b.Box({sx * 1.2f, 1.36f, -1.2f}, {0.1f, 0.24f, 8.9f}, rail, 0.0f, 0.0f, open);
        b.Cylinder({sx * 1.34f, 0.6f, 2.8f}, 0.28f, 0.28f, 0.5f, 6, Hex(0xc9ccd2));  // fuel tanks
        b.Box({sx * 0.6f, 0.9f, -6.1f}, {0.7f, 0.08f, 1.2f}, kTrim, 0.0f, 0.0f, F::kTop | F::kBack);  // ramps
    }
    b.Box({0, 1.9f, 3.55f}, {2.5f, 1.3f, 0.14f}, kTrim, 0.0f, 0.0f, open);  // headboard behind the cab
    b.Cylinder({1.05f, 1.9f, 3.75f}, 0.08f, 0.08f, 1.6f, 6, kRim);          // exhaust stack
    for (float sx : {-1.0f, 1.0f})
        for (float z : {4.6f, -2.6f, -4.0f}) {
            const glm::vec3 c{sx * 1.05f, 0.5f * std::cos(glm::pi<float>() / 8.0f), z};
            CarWheel(b, c, 0.5f, 0.4f, sx, 0.55f);
        }
}

}  // namespace app::shapes
