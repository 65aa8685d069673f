/*
 * Draws the UI's sprites as vector shapes on an ImGui draw list, chosen by the sprite's name.
 * DrawGlyph asks GlyphFor for the kind, then hands faces, cars, props and arrows to their own
 * painters and draws the simpler kinds itself. Shapes are laid out in fractions of a fitted box,
 * so one set of numbers serves different sizes. Colours pass through Col, which applies the
 * caller's tint and opacity. The draw list paints in call order, so the sequence of calls decides
 * what covers what.
 */
#include "app/glyphs.h"

#include "app/meshes.h"
#include "game/ui/mesh_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace app {
namespace {

constexpr float kPi = 3.14159265f;

ImU32 Col(uint32_t rgb, const glm::vec4& mul, float a = 1.0f) {
    const float r = ((rgb >> 16) & 255) / 255.0f * mul.r, g = ((rgb >> 8) & 255) / 255.0f * mul.g,
                b = (rgb & 255) / 255.0f * mul.b;
    return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, std::clamp(a * mul.a, 0.0f, 1.0f)));
}

// Each axis has its own fraction: (0, 0) is corner `a`, (1, 1) is corner `b`, and y grows
// downwards as on the screen.
ImVec2 Lerp(ImVec2 a, ImVec2 b, float tx, float ty) {
    return {a.x + (b.x - a.x) * tx, a.y + (b.y - a.y) * ty};
}

// A square of the largest size that fits, centred.
void FitSquare(ImVec2& mn, ImVec2& mx) {
    // The corners are changed in place. A rect from (0, 0) to (100, 60) has s = 60 and centre (50,
    // 30), so it becomes (20, 0) to (80, 60).
    const float w = mx.x - mn.x, h = mx.y - mn.y, s = std::min(w, h);
    const ImVec2 c{(mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f};
    mn = {c.x - s * 0.5f, c.y - s * 0.5f};
    mx = {c.x + s * 0.5f, c.y + s * 0.5f};
}

void CentredText(ImDrawList* dl, ImFont* font, float size, ImVec2 c, ImU32 col, const char* text) {
    // Without a font the text falls back on ImGui's current one, so an ImGui context must be
    // active. The huge width limit and the zero wrap width keep the text on one line, and half its
    // measured size is taken off because AddText wants the top left corner.
    if (!font) font = ImGui::GetFont();
    const ImVec2 ts = font->CalcTextSizeA(size, 1e9f, 0.0f, text);
    dl->AddText(font, size, {c.x - ts.x * 0.5f, c.y - ts.y * 0.5f}, col, text);
}

// Fills the area between an arc and the straight line joining its ends. With y growing downwards,
// the range kPi to 2 * kPi is the upper half, which gives a dome with a flat bottom; hair,
// shoulders and leaves use it that way. With the default range the last point falls on the first
// and the whole ellipse is filled.
void Ellipse(ImDrawList* dl, ImVec2 c, float rx, float ry, ImU32 col, float fromA = 0, float toA = 2 * kPi) {
    std::vector<ImVec2> pts;
    constexpr int seg = 28;
    for (int i = 0; i <= seg; ++i) {
        const float a = fromA + (toA - fromA) * i / seg;
        pts.push_back({c.x + std::cos(a) * rx, c.y + std::sin(a) * ry});
    }
    dl->AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), col);
}

void Smile(ImDrawList* dl, ImVec2 c, float r, ImU32 col, float thick) {
    // The angles run from 27 to 153 degrees, which lie below the centre on the screen, so the arc
    // curves like a smile. `c` is the centre of the circle, and the mouth itself sits lower than
    // that point.
    dl->PathArcTo(c, r, 0.15f * kPi, 0.85f * kPi, 12);
    dl->PathStroke(col, 0, thick);
}

ImU32 ColOf(glm::vec3 c, const glm::vec4& mul) {
    // Clamping comes before the scaling so that each channel stays within 0 to 255 and cannot
    // spill into its neighbour when shifted. Adding 0.5 rounds to nearest: 0.5 becomes 127.5, then
    // 128.
    const glm::vec3 k = glm::clamp(c, glm::vec3(0.0f), glm::vec3(1.0f)) * 255.0f + 0.5f;
    return Col(
        static_cast<uint32_t>(k.r) << 16 | static_cast<uint32_t>(k.g) << 8 | static_cast<uint32_t>(k.b), mul);
}

// A person's face and shoulders in a round badge, in the colours of the person's look on the lot.
void DrawFace(ImDrawList* dl, std::string_view name, ImVec2 mn, ImVec2 mx, const glm::vec4& mul) {
    FitSquare(mn, mx);
    // The digits after the first underscore pick the person: "Face_12" gives 12, and a name with
    // no underscore or no digits gives 0. The absolute value keeps n usable as an index below, and
    // the copy into a string gives atoi the terminator that a string_view lacks.
    const auto us = name.find('_');
    const int n =
        us == std::string_view::npos ? 0 : std::abs(std::atoi(std::string(name.substr(us + 1)).c_str()));
    const bool mascot = name.rfind("Mascot_", 0) == 0;
    // Mascots and people share one numbering of looks, with the mascots starting at kMascotLooks:
    // "Mascot_2" asks for look kMascotLooks + 2.
    const PersonLook l = LookOfPerson(mascot ? kMascotLooks + n : n);
    using C = PersonLook::Costume;
    using H = PersonLook::Hair;
    static const uint32_t backs[] = {0xdcecf7, 0xf7e6d6, 0xe4f2df, 0xf2e0ee};
    const float s = mx.x - mn.x;
    const ImVec2 c{(mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f};
    // The backdrop goes round the four colours by number, so 7 takes the last one and 8 the first
    // again.
    dl->AddCircleFilled(c, s * 0.5f, Col(backs[n % 4], mul), 40);
    const ImU32 skin = ColOf(l.skin, mul), hair = ColOf(l.hair, mul), top = ColOf(l.top, mul);
    // The features of the head are placed in multiples of its radius hr. In a badge 100 pixels
    // wide the head's centre is 44 from the top and hr is 20.
    const ImVec2 head{c.x, c.y - s * 0.06f};
    const float hr = s * 0.2f;
    // Long hair falls behind the shoulders.
    if (l.costume == C::None && l.hairStyle == H::Long)
        dl->AddRectFilled({head.x - hr * 1.1f, head.y - hr * 0.2f}, {head.x + hr * 1.1f, head.y + hr * 1.5f},
                          hair, hr * 0.45f);
    // Shoulders rise from the bottom edge of the badge; the neck between them.
    Ellipse(dl, {c.x, mx.y}, s * 0.34f, s * 0.27f, top, kPi, 2 * kPi);
    // The neck overlaps both neighbours so that no gap shows. In a 100 pixel badge it runs from 58
    // to 76, while the round head reaches down to 64 and the shoulders begin at 73.
    dl->AddRectFilled({c.x - s * 0.065f, head.y + hr * 0.7f}, {c.x + s * 0.065f, mx.y - s * 0.24f}, skin);
    if (l.uniform) {  // the polo's collar and the name badge
        dl->AddTriangleFilled({c.x - s * 0.1f, mx.y - s * 0.25f}, {c.x + s * 0.1f, mx.y - s * 0.25f},
                              {c.x, mx.y - s * 0.16f}, ColOf(l.top * 0.8f, mul));
        dl->AddRectFilled({c.x + s * 0.1f, mx.y - s * 0.13f}, {c.x + s * 0.2f, mx.y - s * 0.08f},
                          Col(0xffffff, mul), s * 0.01f);
    }
    // Ears of a costume first, so the head overlaps them.
    if (l.costume == C::Bear)
        for (float sx : {-1.0f, 1.0f})
            dl->AddCircleFilled({head.x + sx * hr * 0.8f, head.y - hr * 0.85f}, hr * 0.38f,
                                ColOf(l.skin * 0.8f, mul), 16);
    // The tips rise to 1.5 hr above the head's centre, while the inner and outer corners lie near
    // the head's outline, which then covers the base of each ear.
    if (l.costume == C::Fox)
        for (float sx : {-1.0f, 1.0f})
            dl->AddTriangleFilled({head.x + sx * hr * 0.25f, head.y - hr * 0.8f},
                                  {head.x + sx * hr * 1.0f, head.y - hr * 0.5f},
                                  {head.x + sx * hr * 0.8f, head.y - hr * 1.5f}, skin);
    // The robot's head is a rounded box instead of a circle. The antenna starts at the box's top
    // edge, and its line keeps a width of at least one pixel in small badges.
    if (l.costume == C::Robot) {
        dl->AddLine({head.x, head.y - hr}, {head.x, head.y - hr * 1.5f}, Col(0x333840, mul),
                    std::max(1.0f, hr * 0.1f));
        dl->AddCircleFilled({head.x, head.y - hr * 1.55f}, hr * 0.16f, Col(0xe0452c, mul), 12);
        dl->AddRectFilled({head.x - hr, head.y - hr}, {head.x + hr, head.y + hr}, skin, hr * 0.3f);
    } else {
        dl->AddCircleFilled(head, hr, skin, 32);
    }
    // Hair is painted over the head and only for people without a costume. Each style is a dome
    // whose flat edge forms the hairline: the cropped one ends 0.35 hr above the centre, the short
    // one 0.2 hr. A bun adds a knot on top. Long hair shares the short cap, as its falling part
    // had to be painted before the shoulders.
    if (l.costume == C::None) {
        switch (l.hairStyle) {
            case H::Cropped:
                Ellipse(dl, {head.x, head.y - hr * 0.35f}, hr * 1.0f, hr * 0.68f, hair, kPi, 2 * kPi);
                break;
            case H::Bun:
                dl->AddCircleFilled({head.x, head.y - hr * 1.05f}, hr * 0.36f, hair, 16);
                Ellipse(dl, {head.x, head.y - hr * 0.25f}, hr * 1.05f, hr * 0.85f, hair, kPi, 2 * kPi);
                break;
            case H::Short:
            case H::Long:
                Ellipse(dl, {head.x, head.y - hr * 0.2f}, hr * 1.06f, hr * 0.9f, hair, kPi, 2 * kPi);
                break;
        }
    } else if (l.costume == C::Bear || l.costume == C::Fox) {
        // Bear and fox differ here only in the muzzle's colour. The nose is painted after the
        // muzzle and sits on its upper part.
        const uint32_t muzzle = l.costume == C::Bear ? 0xd9b08a : 0xf4efe6;
        Ellipse(dl, {head.x, head.y + hr * 0.45f}, hr * 0.5f, hr * 0.36f, Col(muzzle, mul));
        dl->AddCircleFilled({head.x, head.y + hr * 0.3f}, hr * 0.13f, Col(0x2a2420, mul), 10);
    } else if (l.costume == C::Car) {
        // This costume is marked by a white band across the forehead, slightly narrower than the
        // head. It keeps the ordinary eyes and smile that follow.
        dl->AddRectFilled({head.x - hr * 0.95f, head.y - hr * 0.62f},
                          {head.x + hr * 0.95f, head.y - hr * 0.48f}, Col(0xffffff, mul));
    }
    const ImU32 ink = Col(0x2a2420, mul);
    // The robot has lit rectangles for eyes and a flat bar for a mouth, so it returns before the
    // round eyes and the smile would be painted over them.
    if (l.costume == C::Robot) {
        for (float sx : {-1.0f, 1.0f})
            dl->AddRectFilled({head.x + sx * hr * 0.55f - hr * 0.2f, head.y - hr * 0.15f},
                              {head.x + sx * hr * 0.55f + hr * 0.2f, head.y + hr * 0.12f}, Col(0x6fe0ff, mul),
                              hr * 0.05f);
        dl->AddRectFilled({head.x - hr * 0.4f, head.y + hr * 0.45f},
                          {head.x + hr * 0.4f, head.y + hr * 0.55f}, ink);
        return;
    }
    // Eyes, brows and mouth each have a floor of one pixel so they do not fade out in tiny badges.
    // Brows use a darker shade of the hair colour, so they are left out under a costume, where no
    // hair shows.
    const float eye = std::max(1.0f, hr * 0.11f);
    for (float sx : {-1.0f, 1.0f}) {
        dl->AddCircleFilled({head.x + sx * hr * 0.38f, head.y + hr * 0.08f}, eye, ink, 10);
        if (l.costume == C::None)
            dl->AddLine({head.x + sx * hr * 0.22f, head.y - hr * 0.2f},
                        {head.x + sx * hr * 0.54f, head.y - hr * 0.22f}, ColOf(l.hair * 0.8f, mul),
                        std::max(1.0f, hr * 0.07f));
    }
    Smile(dl, {head.x, head.y + hr * 0.22f}, hr * 0.42f, ink, std::max(1.0f, hr * 0.09f));
}

void DrawCar(ImDrawList* dl, std::string_view name, ImVec2 mn, ImVec2 mx, const glm::vec4& mul) {
    // Keep a 2:1 side view inside the rect.
    float w = mx.x - mn.x, h = mx.y - mn.y;
    // The longer direction is trimmed around its middle. A 300 x 100 rect keeps x from 50 to 250,
    // and a 100 x 100 rect keeps y from 25 to 75. The width and height must be measured again
    // afterwards, because P and the wheel radius rely on them.
    if (w > 2 * h) {
        const float cx = (mn.x + mx.x) * 0.5f;
        mn.x = cx - h;
        mx.x = cx + h;
    } else {
        const float cy = (mn.y + mx.y) * 0.5f;
        mn.y = cy - w * 0.25f;
        mx.y = cy + w * 0.25f;
    }
    w = mx.x - mn.x;
    h = mx.y - mn.y;
    auto P = [&](float x, float y) { return ImVec2(mn.x + x * w, mn.y + y * h); };
    const ImU32 glass = Col(0x9fd0ee, mul), tyre = Col(0x222326, mul), rim = Col(0xc9ccd2, mul);
    float wheelY = 0.78f, wheelR = 0.14f, wx0 = 0.24f, wx1 = 0.78f;
    // "Car_<type>_<model>": the lot's own paint for that model; "Car_Sport" and the like: the type.
    int type = name.find("Truck") != std::string_view::npos
                   ? 2
                   : (name.find("Sport") != std::string_view::npos ? 1 : 0);
    // These paints serve names that spell the type as a word. A name with neither word is drawn as
    // type 0.
    uint32_t paint = type == 2 ? 0x3c8f4a : (type == 1 ? 0xd23a2e : 0x2d62b8);
    // The index 4 is the character after "Car_"; a digit there means the numbered form. "Car_1_3"
    // gives type 1 and model 3, and a missing model counts as 0. This choice replaces the type and
    // paint guessed from the words above.
    if (name.size() > 4 && name[4] >= '0' && name[4] <= '9') {
        const std::string rest(name.substr(4));
        const int t = std::atoi(rest.c_str());
        const auto us = rest.find('_');
        const int m = us == std::string::npos ? 0 : std::atoi(rest.c_str() + us + 1);
        type = std::clamp(t, 0, 2);
        // Type and model are packed into one number for the paint lookup: type 1 with model 3 asks
        // for 103. The type is clamped to 0 to 2 first, so "Car_7" is painted and drawn as type 2.
        // Unlike in ColOf the channels are not clamped here, so they must come back within 0 to 1
        // for the shifts below to keep them apart.
        const glm::vec3 p = DefaultPaint(game::mesh::kCar, type * 100 + m) * 255.0f;
        paint =
            static_cast<uint32_t>(p.r) << 16 | static_cast<uint32_t>(p.g) << 8 | static_cast<uint32_t>(p.b);
    }
    if (type == 2) {
        const ImU32 body = Col(paint, mul);
        // The truck is a long low body with the cab on the right and a strip along the bed on the
        // left. The strip has its own fixed colour and does not follow the paint.
        dl->AddRectFilled(P(0.04f, 0.48f), P(0.96f, 0.78f), body, h * 0.06f);
        const ImVec2 cab[] = {P(0.56f, 0.48f), P(0.60f, 0.16f), P(0.80f, 0.16f), P(0.90f, 0.48f)};
        dl->AddConvexPolyFilled(cab, 4, body);
        const ImVec2 win[] = {P(0.63f, 0.44f), P(0.65f, 0.22f), P(0.78f, 0.22f), P(0.85f, 0.44f)};
        dl->AddConvexPolyFilled(win, 4, glass);
        dl->AddRectFilled(P(0.06f, 0.42f), P(0.52f, 0.5f), Col(0x2d6b38, mul));
        // Each body may move or resize the wheels that the shared loop at the end draws. The
        // truck's are larger and set further apart than the defaults.
        wheelR = 0.16f;
        wx0 = 0.2f;
        wx1 = 0.8f;
    } else if (type == 1) {
        const ImU32 body = Col(paint, mul);
        // Body, roof and window are separate polygons because the fill handles convex shapes only,
        // and the outline of the car as a whole is not convex. The window comes last so that the
        // roof does not hide it.
        const ImVec2 b[] = {P(0.02f, 0.72f), P(0.02f, 0.55f), P(0.30f, 0.44f), P(0.98f, 0.58f),
                            P(0.98f, 0.72f)};
        dl->AddConvexPolyFilled(b, 5, body);
        const ImVec2 roof[] = {P(0.22f, 0.48f), P(0.40f, 0.28f), P(0.62f, 0.30f), P(0.80f, 0.52f)};
        dl->AddConvexPolyFilled(roof, 4, body);
        const ImVec2 win[] = {P(0.30f, 0.46f), P(0.42f, 0.33f), P(0.60f, 0.34f), P(0.70f, 0.49f)};
        dl->AddConvexPolyFilled(win, 4, glass);
        dl->AddRectFilled(P(0.02f, 0.36f), P(0.12f, 0.40f), body);  // wing
        dl->AddRectFilled(P(0.06f, 0.40f), P(0.08f, 0.5f), body);
        wheelY = 0.74f;
        wheelR = 0.13f;
    } else {
        const ImU32 body = Col(paint, mul);
        // The roof reaches slightly below the body's top edge, 0.47 against 0.45, so the two join
        // without a seam. The two windows leave a strip of paint between them as the door pillar.
        dl->AddRectFilled(P(0.03f, 0.45f), P(0.97f, 0.76f), body, h * 0.12f);
        const ImVec2 roof[] = {P(0.22f, 0.47f), P(0.34f, 0.18f), P(0.66f, 0.18f), P(0.80f, 0.47f)};
        dl->AddConvexPolyFilled(roof, 4, body);
        const ImVec2 w1[] = {P(0.28f, 0.45f), P(0.37f, 0.24f), P(0.49f, 0.24f), P(0.49f, 0.45f)};
        const ImVec2 w2[] = {P(0.52f, 0.45f), P(0.52f, 0.24f), P(0.64f, 0.24f), P(0.74f, 0.45f)};
        dl->AddConvexPolyFilled(w1, 4, glass);
        dl->AddConvexPolyFilled(w2, 4, glass);
    }
    // Wheels come last so they cover the lower edge of the body. Their radius is a share of the
    // height alone, which keeps them round: at h = 50 the default 0.14 gives a tyre of 7 pixels
    // and a rim of 3.5.
    for (float x : {wx0, wx1}) {
        dl->AddCircleFilled(P(x, wheelY), wheelR * h * 1.0f, tyre, 20);
        dl->AddCircleFilled(P(x, wheelY), wheelR * h * 0.5f, rim, 16);
    }
}

void DrawStar(ImDrawList* dl, ImVec2 c, float r, ImU32 col) {
    // A star is not convex, so it is filled in pieces: the pentagon of inner corners, then one
    // triangle for each tip. Tips start at the top and follow every 72 degrees, with each inner
    // corner 36 degrees after its tip at 0.45 of the radius. Tip i stands on inner corners i and i
    // - 1, which (i + 4) % 5 wraps round, so tip 0 uses corners 0 and 4.
    ImVec2 outer[5], inner[5];
    for (int i = 0; i < 5; ++i) {
        const float a = -kPi / 2 + i * 2 * kPi / 5, b = a + kPi / 5;
        outer[i] = {c.x + std::cos(a) * r, c.y + std::sin(a) * r};
        inner[i] = {c.x + std::cos(b) * r * 0.45f, c.y + std::sin(b) * r * 0.45f};
    }
    dl->AddConvexPolyFilled(inner, 5, col);
    for (int i = 0; i < 5; ++i) dl->AddTriangleFilled(outer[i], inner[i], inner[(i + 4) % 5], col);
}

// The lot's props as little pictures, in the build list's order (and the prop mesh's).
void DrawProp(ImDrawList* dl, std::string_view name, ImVec2 mn, ImVec2 mx, const glm::vec4& mul) {
    FitSquare(mn, mx);
    const float s = mx.x - mn.x;
    auto P = [&](float x, float y) { return Lerp(mn, mx, x, y); };
    // The number wraps over the five pictures, so "Prop_7" shows the bench, number 2. Skipping
    // five characters needs a name at least that long; GlyphFor ensures it by choosing this kind
    // only for names that begin with "Prop_".
    const int n = std::abs(std::atoi(std::string(name.substr(5)).c_str())) % 5;
    const ImU32 stone = Col(0xbdb7ab, mul), stoneDark = Col(0x9c968a, mul), water = Col(0x5fb4e0, mul);
    switch (n) {
        case 0: {  // fountain: basin, column, a jet falling both ways
            // The lower ellipse goes first and the wall covers its upper half, leaving a curved
            // foot. The rim and then the smaller water surface close the basin, and the column
            // stands on top of them.
            Ellipse(dl, P(0.5f, 0.78f), s * 0.42f, s * 0.12f, stoneDark);
            dl->AddRectFilled(P(0.08f, 0.62f), P(0.92f, 0.78f), stone);
            Ellipse(dl, P(0.5f, 0.62f), s * 0.42f, s * 0.1f, stone);
            Ellipse(dl, P(0.5f, 0.62f), s * 0.36f, s * 0.07f, water);
            dl->AddRectFilled(P(0.45f, 0.3f), P(0.55f, 0.62f), stone);
            // One curve is mirrored by `side`. It leaves the top of the column and ends at x = 0.2
            // or 0.8, inside the water, which spans 0.14 to 0.86.
            for (float side : {-1.0f, 1.0f}) {
                dl->PathLineTo(P(0.5f, 0.22f));
                dl->PathBezierCubicCurveTo(P(0.5f + side * 0.18f, 0.08f), P(0.5f + side * 0.3f, 0.3f),
                                           P(0.5f + side * 0.3f, 0.56f), 16);
                dl->PathStroke(water, 0, std::max(1.5f, s * 0.05f));
            }
            dl->AddCircleFilled(P(0.5f, 0.22f), s * 0.05f, water, 12);
            break;
        }
        case 1: {  // flower bed: a stone box of leaves with flowers
            dl->AddRectFilled(P(0.1f, 0.58f), P(0.9f, 0.86f), stone, s * 0.04f);
            Ellipse(dl, P(0.5f, 0.58f), s * 0.38f, s * 0.2f, Col(0x4c9a48, mul), 3.14159265f, 6.2831853f);
            static const uint32_t petals[] = {0xe0452c, 0xf2c230, 0xe86fb0, 0xffffff};
            const ImVec2 at[] = {P(0.28f, 0.5f), P(0.42f, 0.4f), P(0.58f, 0.44f), P(0.72f, 0.52f),
                                 P(0.5f, 0.52f)};
            // There are five flowers for four petal colours, so the last repeats the first. Each
            // centre is painted straight after its petals to stay visible.
            for (int i = 0; i < 5; ++i) {
                dl->AddCircleFilled(at[i], s * 0.06f, Col(petals[i % 4], mul), 12);
                dl->AddCircleFilled(at[i], s * 0.025f, Col(0xf7e08a, mul), 8);
            }
            break;
        }
        case 2: {  // bench: seat, back and legs
            const ImU32 wood = Col(0xa8743f, mul), iron = Col(0x33363b, mul);
            dl->AddRectFilled(P(0.12f, 0.3f), P(0.88f, 0.44f), wood, s * 0.03f);
            dl->AddRectFilled(P(0.08f, 0.52f), P(0.92f, 0.62f), wood, s * 0.03f);
            // Each upright is drawn in two pieces, one between back and seat and one below the
            // seat, so the iron does not cross the wood.
            for (float x : {0.18f, 0.78f}) {
                dl->AddRectFilled(P(x, 0.44f), P(x + 0.05f, 0.52f), iron);
                dl->AddRectFilled(P(x, 0.62f), P(x + 0.05f, 0.84f), iron);
            }
            break;
        }
        case 3: {  // flag pole with a waving flag
            dl->AddRectFilled(P(0.28f, 0.08f), P(0.33f, 0.9f), Col(0xc8ccd2, mul));
            dl->AddRectFilled(P(0.2f, 0.86f), P(0.42f, 0.92f), Col(0x8a9099, mul), s * 0.02f);
            // The cloth waves: strips between a top and a bottom edge that rise and fall together.
            const ImU32 cloth = Col(0xe0452c, mul);
            constexpr int kStrips = 8;
            for (int i = 0; i < kStrips; ++i) {
                // Gives the point where strip edge k meets height y. The sine makes one full wave
                // along the cloth: at k = 2, t is 0.25 and the edge dips by 0.04. Neighbouring
                // strips share an edge, so they meet exactly, and each strip is convex although
                // the waving flag is not.
                auto edge = [&](int k, float y) {
                    const float t = static_cast<float>(k) / kStrips;
                    return P(0.33f + 0.52f * t, y + 0.04f * std::sin(t * 6.2831853f));
                };
                const ImVec2 q[] = {edge(i, 0.12f), edge(i + 1, 0.12f), edge(i + 1, 0.44f), edge(i, 0.44f)};
                dl->AddConvexPolyFilled(q, 4, cloth);
            }
            break;
        }
        default: {  // balloon arch
            static const uint32_t cols[3] = {0xe0452c, 0xf2c230, 0x2f8fd8};
            // Nine balloons follow half an ellipse from the right foot (i = 0, at 0.86, 0.82) over
            // the top (i = 4, at 0.5, 0.26) to the left foot (i = 8). Three colours repeat along
            // it, and each balloon gets a faint highlight towards its upper left.
            for (int i = 0; i < 9; ++i) {
                const float a = 3.14159265f * static_cast<float>(i) / 8.0f;
                const ImVec2 c = P(0.5f + std::cos(a) * 0.36f, 0.82f - std::sin(a) * 0.56f);
                dl->AddCircleFilled(c, s * 0.085f, Col(cols[i % 3], mul), 16);
                dl->AddCircleFilled({c.x - s * 0.025f, c.y - s * 0.03f}, s * 0.02f, Col(0xffffff, mul, 0.6f),
                                    8);
            }
        }
    }
}

// A fat arrow filling the rect, pointing the way its name says.
void DrawArrow(ImDrawList* dl, std::string_view name, ImVec2 mn, ImVec2 mx, const glm::vec4& mul) {
    FitSquare(mn, mx);
    // Drawn pointing down in a unit square, then turned: (x, y) with y growing downwards.
    const bool up = name == "Arrow_Up", left = name == "Arrow_Left", right = name == "Arrow_Right";
    // The tip shows the mapping: (0.5, 0.96) stays put for down, and becomes (0.5, 0.04) for up,
    // (0.04, 0.5) for left and (0.96, 0.5) for right. The shapes below are written once, for the
    // downward arrow.
    auto P = [&](float x, float y) {
        float u = x, v = y;
        if (up) v = 1.0f - y;
        if (left) {
            u = 1.0f - y;
            v = x;
        }
        if (right) {
            u = y;
            v = x;
        }
        return Lerp(mn, mx, u, v);
    };
    const ImU32 fill = Col(0xffffff, mul), edge = Col(0xf08c1e, mul);
    const ImVec2 head[] = {P(0.08f, 0.46f), P(0.92f, 0.46f), P(0.5f, 0.96f)};
    const ImVec2 shaft[] = {P(0.32f, 0.04f), P(0.68f, 0.04f), P(0.68f, 0.5f), P(0.32f, 0.5f)};
    // The edge is 7 percent of the side but at least 2 pixels. Dividing it by the side later turns
    // it into the unit coordinates P takes: 7 pixels of 100 give k = 0.07.
    const float t = std::max(2.0f, (mx.x - mn.x) * 0.07f);
    dl->AddConvexPolyFilled(shaft, 4, edge);
    dl->AddConvexPolyFilled(head, 3, edge);
    // The white inside, inset by the edge's width.
    const float k = t / (mx.x - mn.x);
    // The slanted sides need a larger inset than k along the axes to leave a similar border, hence
    // the factors 2.2 and 2.4. The inner shaft ends at 0.5 + k, below the inner head's top at 0.46
    // + k, so the two white parts merge with no edge colour between them.
    const ImVec2 headIn[] = {P(0.08f + 2.2f * k, 0.46f + k), P(0.92f - 2.2f * k, 0.46f + k),
                             P(0.5f, 0.96f - 2.4f * k)};
    const ImVec2 shaftIn[] = {P(0.32f + k, 0.04f + k), P(0.68f - k, 0.04f + k), P(0.68f - k, 0.5f + k),
                              P(0.32f + k, 0.5f + k)};
    dl->AddConvexPolyFilled(shaftIn, 4, fill);
    dl->AddConvexPolyFilled(headIn, 3, fill);
}

}  // namespace

static bool EndsWith(std::string_view s, std::string_view end) {
    // The length test must come first: with a shorter `s` the subtraction would wrap round and
    // substr would throw.
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

GlyphKind GlyphFor(std::string_view s) {
    // The order of the tests matters. Panel endings are checked before the prefixes, so
    // "Car_Button" is a panel and not a car. The icon names must match in full, which keeps
    // "Icon_StarGlow" apart from "Icon_Star". A name that matches nothing ends as Neutral and
    // still gets a visible badge.
    if (s == "Tab" || s == "TabSelected" || EndsWith(s, "Panel") || EndsWith(s, "Button") ||
        EndsWith(s, "Background"))
        return GlyphKind::Panel;
    if (s.rfind("Face_", 0) == 0 || s.rfind("Mascot_", 0) == 0) return GlyphKind::Face;
    if (s.rfind("Car_", 0) == 0) return GlyphKind::Car;
    if (s == "Icon_Lock") return GlyphKind::Lock;
    if (s == "Icon_Money") return GlyphKind::Money;
    if (s == "Icon_Help") return GlyphKind::Help;
    if (s == "Icon_Happy") return GlyphKind::Happy;
    if (s == "Icon_Wrench") return GlyphKind::Wrench;
    if (s == "Icon_Star") return GlyphKind::Star;
    if (s == "Icon_StarGlow") return GlyphKind::StarGlow;
    if (s == "Icon_StarDim") return GlyphKind::StarDim;
    if (s == "Icon_Pause") return GlyphKind::Pause;
    if (s == "Icon_Play") return GlyphKind::Play;
    if (s.rfind("Prop_", 0) == 0) return GlyphKind::Prop;
    if (s == "Ring") return GlyphKind::Ring;
    if (s == "Icon_Coin") return GlyphKind::Coin;
    if (s == "Arrow_Up" || s == "Arrow_Down" || s == "Arrow_Left" || s == "Arrow_Right")
        return GlyphKind::Arrow;
    if (s == "Frame") return GlyphKind::Frame;
    if (s == "BubbleTail") return GlyphKind::Tail;
    return GlyphKind::Neutral;
}

void DrawGlyph(ImDrawList* dl, std::string_view sprite, ImVec2 mn, ImVec2 mx, glm::vec4 mul, ImFont* font) {
    // Rects thinner than a pixel, including empty and reversed ones, draw nothing, so the painters
    // below can divide by the size.
    if (mx.x - mn.x < 1.0f || mx.y - mn.y < 1.0f) return;
    const GlyphKind kind = GlyphFor(sprite);
    if (kind == GlyphKind::Face) return DrawFace(dl, sprite, mn, mx, mul);
    if (kind == GlyphKind::Car) return DrawCar(dl, sprite, mn, mx, mul);
    if (kind == GlyphKind::Prop) return DrawProp(dl, sprite, mn, mx, mul);
    if (kind == GlyphKind::Arrow) return DrawArrow(dl, sprite, mn, mx, mul);
    if (kind == GlyphKind::Frame) {
        // A thick rounded outline just inside the rect, on a softer, wider band.
        const float t = std::max(3.0f, std::min(mx.x - mn.x, mx.y - mn.y) * 0.06f);
        const float r = std::min(18.0f, std::min(mx.x - mn.x, mx.y - mn.y) * 0.3f);
        // The inset of 0.8 t is half the width of the soft band, so its outer edge just touches
        // the rect. For 100 x 40, t is 3 and the inset 2.4, with the band 4.8 wide. The radius
        // there is 12, below its cap of 18.
        const ImVec2 a{mn.x + t * 0.8f, mn.y + t * 0.8f}, b{mx.x - t * 0.8f, mx.y - t * 0.8f};
        dl->AddRect(a, b, Col(0xffffff, glm::vec4(mul.r, mul.g, mul.b, mul.a * 0.35f)), r, 0, t * 1.6f);
        dl->AddRect(a, b, Col(0xffffff, mul), r, 0, t);
        return;
    }
    if (kind == GlyphKind::Tail) {
        // A speech bubble's tail: a triangle across the whole rect, pointing down, in the image colour.
        dl->AddTriangleFilled(mn, {mx.x, mn.y}, {(mn.x + mx.x) * 0.5f, mx.y}, Col(0xffffff, mul));
        return;
    }
    if (kind == GlyphKind::Panel) {
        // Corners scale with the shorter side up to 16 pixels, so large panels do not become too
        // round: a side of 40 gives 8.8, and from about 73 the cap holds.
        const float r = std::min(mx.x - mn.x, mx.y - mn.y) * 0.22f;
        dl->AddRectFilled(mn, mx, Col(0xffffff, mul), std::min(r, 16.0f));
        // The selected tab gets a bar under the middle 60 percent of its width. It takes only the
        // opacity from `mul`, so it stays white on a tinted tab. On a tab 40 pixels tall the bar
        // is 3 high and lies from 34 to 37.
        if (sprite == "TabSelected") {
            const float h = std::max(3.0f, (mx.y - mn.y) * 0.07f);
            dl->AddRectFilled({mn.x + (mx.x - mn.x) * 0.2f, mx.y - h * 2.0f},
                              {mx.x - (mx.x - mn.x) * 0.2f, mx.y - h},
                              Col(0xffffff, glm::vec4(1, 1, 1, mul.a * 0.8f)), h * 0.5f);
        }
        return;
    }
    // The frame, tail and panel above fill the rect as given; the icons from here on keep their
    // proportions, so they are fitted to a square first.
    FitSquare(mn, mx);
    const float s = mx.x - mn.x;
    const ImVec2 c{(mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f};
    auto P = [&](float x, float y) { return Lerp(mn, mx, x, y); };
    switch (kind) {
        case GlyphKind::Lock: {
            // The shackle is an upper half circle whose ends, at x = 0.3 and 0.7, are lengthened
            // by two short lines. These reach down to 0.5, and the body painted next starts at
            // 0.47 and hides their ends.
            dl->PathArcTo(P(0.5f, 0.42f), s * 0.2f, kPi, 2 * kPi, 16);
            dl->PathStroke(Col(0x8a9099, mul), 0, s * 0.09f);
            dl->AddLine(P(0.3f, 0.42f), P(0.3f, 0.5f), Col(0x8a9099, mul), s * 0.09f);
            dl->AddLine(P(0.7f, 0.42f), P(0.7f, 0.5f), Col(0x8a9099, mul), s * 0.09f);
            dl->AddRectFilled(P(0.2f, 0.47f), P(0.8f, 0.9f), Col(0xe8b22c, mul), s * 0.08f);
            dl->AddCircleFilled(P(0.5f, 0.63f), s * 0.06f, Col(0x5a4210, mul), 12);
            dl->AddRectFilled(P(0.47f, 0.64f), P(0.53f, 0.78f), Col(0x5a4210, mul));
            break;
        }
        case GlyphKind::Money: {
            dl->AddRectFilled(P(0.06f, 0.24f), P(0.94f, 0.76f), Col(0x3e9a4f, mul), s * 0.06f);
            dl->AddRect(P(0.11f, 0.29f), P(0.89f, 0.71f), Col(0xbfe6c4, mul), s * 0.04f, 0,
                        std::max(1.0f, s * 0.02f));
            dl->AddCircleFilled(c, s * 0.16f, Col(0x2f7d3d, mul), 20);
            // The sign is centred on the disc, and both are painted after the note and its inner
            // border so they stay on top.
            CentredText(dl, font, s * 0.28f, c, Col(0xe8f6ea, mul), "$");
            break;
        }
        case GlyphKind::Help: {
            dl->AddCircleFilled(c, s * 0.46f, Col(0x2f7fd8, mul), 32);
            CentredText(dl, font, s * 0.62f, {c.x, c.y + s * 0.02f}, Col(0xffffff, mul), "?");
            break;
        }
        case GlyphKind::Happy: {
            dl->AddCircleFilled(c, s * 0.46f, Col(0xf5c531, mul), 32);
            dl->AddCircle(c, s * 0.46f, Col(0xc9951a, mul), 32, std::max(1.0f, s * 0.03f));
            dl->AddCircleFilled(P(0.36f, 0.4f), s * 0.05f, Col(0x4a3512, mul), 12);
            dl->AddCircleFilled(P(0.64f, 0.4f), s * 0.05f, Col(0x4a3512, mul), 12);
            Smile(dl, P(0.5f, 0.5f), s * 0.24f, Col(0x4a3512, mul), std::max(1.0f, s * 0.06f));
            break;
        }
        case GlyphKind::Wrench: {
            const ImU32 steel = Col(0x8e97a3, mul);
            dl->AddLine(P(0.3f, 0.7f), P(0.62f, 0.38f), steel, s * 0.13f);
            dl->AddCircleFilled(P(0.27f, 0.73f), s * 0.09f, steel, 16);
            // The jaw is an arc from 9 to 279 degrees. The quarter left open faces the upper
            // right, away from the handle, which meets the arc from the lower left.
            dl->PathArcTo(P(0.68f, 0.32f), s * 0.15f, 0.05f * kPi, 1.55f * kPi, 20);
            dl->PathStroke(steel, 0, s * 0.11f);
            break;
        }
        case GlyphKind::Star:
            // The centre is lowered a little because a star reaches its full radius at the top but
            // only about 0.81 of it at the lower tips. With s = 100 that is 48 above against about
            // 39 below, and the shift of 3 evens out part of the difference.
            DrawStar(dl, {c.x, c.y + s * 0.03f}, s * 0.48f, Col(0xf5b82e, mul));
            break;
        case GlyphKind::StarGlow:
            // The halo uses 35 percent of the tint's opacity and fades along with it. A smaller,
            // lighter star over the larger one leaves a darker rim, and the dim star is built the
            // same way in greys.
            dl->AddCircleFilled(c, s * 0.5f, Col(0xffe27a, glm::vec4(mul.r, mul.g, mul.b, mul.a * 0.35f)),
                                32);
            DrawStar(dl, {c.x, c.y + s * 0.03f}, s * 0.46f, Col(0xf5a81e, mul));
            DrawStar(dl, {c.x, c.y + s * 0.03f}, s * 0.3f, Col(0xffd54a, mul));
            break;
        case GlyphKind::StarDim:
            DrawStar(dl, {c.x, c.y + s * 0.03f}, s * 0.46f, Col(0x9aa3ad, mul));
            DrawStar(dl, {c.x, c.y + s * 0.03f}, s * 0.34f, Col(0xd5dae0, mul));
            break;
        case GlyphKind::Pause: {
            dl->AddRectFilled(P(0.24f, 0.18f), P(0.42f, 0.82f), Col(0xffffff, mul), s * 0.04f);
            dl->AddRectFilled(P(0.58f, 0.18f), P(0.76f, 0.82f), Col(0xffffff, mul), s * 0.04f);
            break;
        }
        case GlyphKind::Ring: {
            const float t = std::max(2.0f, s * 0.11f);
            // The stroke is centred on its radius, so half the thickness is taken off to keep it
            // inside the square: with s = 100, t is 11, the radius 44.5 and the outer edge exactly
            // 50.
            dl->AddCircle(c, s * 0.5f - t * 0.5f, Col(0xffffff, mul), 48, t);
            break;
        }
        case GlyphKind::Coin: {
            dl->AddCircleFilled(c, s * 0.47f, Col(0xc98a12, mul), 40);
            // The face is shifted up and to the left of the rim, which leaves more of the darker
            // rim at the lower right. At s = 100 about 7 pixels show on the right and 3 on the
            // left, giving the coin some thickness.
            dl->AddCircleFilled({c.x - s * 0.02f, c.y - s * 0.02f}, s * 0.42f, Col(0xf6c333, mul), 40);
            dl->AddCircle(c, s * 0.33f, Col(0xd9a21c, mul), 40, std::max(1.0f, s * 0.04f));
            CentredText(dl, font, s * 0.46f, {c.x, c.y + s * 0.01f}, Col(0x8a5a06, mul), "$");
            break;
        }
        case GlyphKind::Play:
            dl->AddTriangleFilled(P(0.28f, 0.18f), P(0.28f, 0.82f), P(0.82f, 0.5f), Col(0xffffff, mul));
            break;
        // Names GlyphFor does not know end here, so an unfamiliar sprite shows as a plain badge
        // instead of leaving a hole in the interface.
        default: {
            // A neutral badge: a soft rounded square with a ring.
            dl->AddRectFilled(P(0.1f, 0.1f), P(0.9f, 0.9f), Col(0xc9d3de, mul, 0.9f), s * 0.18f);
            dl->AddCircle(c, s * 0.22f, Col(0x7d8a99, mul), 24, std::max(1.0f, s * 0.06f));
        }
    }
}

}  // namespace app
