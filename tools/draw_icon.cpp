// Draws the game's icon: an orange car on a navy tile, in the interface's colours, as a PNG of the
// given size. Shapes are distance fields sampled 4 x 4 times per pixel, so edges are smooth at any
// size. Usage: draw_icon SIZE FILE.png
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Vec {
    float x, y;
};
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
float Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}
float Length(Vec a) {
    return std::sqrt(Dot(a, a));
}

struct Colour {
    float r, g, b, a;
};
Colour Mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// `top` painted over `under` (straight alpha).
Colour Over(Colour top, Colour under) {
    const float a = top.a + under.a * (1.0f - top.a);
    if (a <= 0.0f) return {0, 0, 0, 0};
    auto ch = [&](float t, float u) { return (t * top.a + u * under.a * (1.0f - top.a)) / a; };
    return {ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), a};
}

// Signed distances: negative inside.
float Box(Vec p, Vec lo, Vec hi, float radius) {
    const Vec c{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
    const Vec half{(hi.x - lo.x) * 0.5f - radius, (hi.y - lo.y) * 0.5f - radius};
    const Vec q{std::fabs(p.x - c.x) - half.x, std::fabs(p.y - c.y) - half.y};
    const Vec outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
float Circle(Vec p, Vec c, float r) {
    return Length(p - c) - r;
}
float Ellipse(Vec p, Vec c, Vec radii) {
    // Good enough for a soft shadow: the distance in the circle the ellipse is squashed from.
    const Vec q{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
    return (Length(q) - 1.0f) * std::min(radii.x, radii.y);
}
// A closed polygon, rounded by `radius` (its outline grows by it).
float Polygon(Vec p, const std::vector<Vec>& v, float radius) {
    float best = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const Vec e = v[j] - v[i], w = p - v[i];
        const float t = std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        best = std::min(best, Length({w.x - e.x * t, w.y - e.y * t}));
        // Crossings of a ray to the right decide inside or out.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return (inside ? -best : best) - radius;
}

constexpr Colour kNavyTop{0.18f, 0.23f, 0.31f, 1.0f};
constexpr Colour kNavyBottom{0.10f, 0.13f, 0.18f, 1.0f};
constexpr Colour kShadow{0.03f, 0.04f, 0.06f, 0.55f};
constexpr Colour kOrange{0.98f, 0.55f, 0.15f, 1.0f};
constexpr Colour kOrangeDark{0.85f, 0.42f, 0.08f, 1.0f};
constexpr Colour kGlass{0.78f, 0.88f, 0.97f, 1.0f};
constexpr Colour kTyre{0.07f, 0.08f, 0.10f, 1.0f};
constexpr Colour kHub{0.82f, 0.84f, 0.87f, 1.0f};
constexpr Colour kHeadlight{1.0f, 0.95f, 0.72f, 1.0f};
constexpr Colour kTailLight{0.86f, 0.22f, 0.2f, 1.0f};
constexpr Colour kRoad{0.42f, 0.45f, 0.5f, 1.0f};

// The colour at a point of the unit square (y up).
Colour Sample(Vec p) {
    Colour c{0, 0, 0, 0};
    if (Box(p, {0.03f, 0.03f}, {0.97f, 0.97f}, 0.2f) > 0.0f) return c;
    c = Mix(kNavyBottom, kNavyTop, std::clamp((p.y - 0.03f) / 0.94f, 0.0f, 1.0f));
    // The road's dashes under the car.
    if (Box(p, {0.08f, 0.17f}, {0.92f, 0.19f}, 0.01f) < 0.0f && std::fmod(p.x + 0.02f, 0.16f) < 0.1f)
        c = Over(kRoad, c);
    if (Ellipse(p, {0.5f, 0.215f}, {0.4f, 0.045f}) < 0.0f) c = Over(kShadow, c);

    const Vec rear{0.3f, 0.3f}, front{0.7f, 0.3f};
    const float wheel = 0.095f, arch = 0.118f;
    // The body, with arches cut for the wheels, and its darker sill.
    const float body = std::max(
        {Box(p, {0.1f, 0.27f}, {0.9f, 0.5f}, 0.08f), -Circle(p, rear, arch), -Circle(p, front, arch)});
    const float cabin = Polygon(p, {{0.27f, 0.47f}, {0.37f, 0.64f}, {0.6f, 0.64f}, {0.73f, 0.47f}}, 0.04f);
    if (std::min(body, cabin) < 0.0f) c = Over(p.y < 0.33f ? kOrangeDark : kOrange, c);
    // Two side windows split by the door pillar.
    const float glass =
        Polygon(p, {{0.32f, 0.49f}, {0.395f, 0.625f}, {0.585f, 0.625f}, {0.68f, 0.49f}}, 0.0f);
    if (glass < 0.0f && std::fabs(p.x - 0.49f) > 0.015f) c = Over(kGlass, c);
    if (Box(p, {0.84f, 0.41f}, {0.895f, 0.46f}, 0.02f) < 0.0f) c = Over(kHeadlight, c);
    if (Box(p, {0.105f, 0.41f}, {0.14f, 0.46f}, 0.015f) < 0.0f) c = Over(kTailLight, c);
    for (const Vec w : {rear, front}) {
        if (Circle(p, w, wheel) < 0.0f) c = Over(kTyre, c);
        if (Circle(p, w, wheel * 0.48f) < 0.0f) c = Over(kHub, c);
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: draw_icon SIZE FILE.png\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "draw_icon: the size must be from 16 to 1024 pixels, not \"%s\"\n", argv[1]);
        return 2;
    }
    constexpr int kSub = 4;
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Premultiplied sums, so that the edge of the tile blends with transparency correctly.
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const Vec p{(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSub) /
                                    static_cast<float>(size),
                                1.0f - (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSub) /
                                           static_cast<float>(size)};
                    const Colour c = Sample(p);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            unsigned char* px =
                &rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            auto byte = [](float v) {
                return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            };
            px[0] = byte(a > 0 ? r / a : 0);
            px[1] = byte(a > 0 ? g / a : 0);
            px[2] = byte(a > 0 ? b / a : 0);
            px[3] = byte(a / (kSub * kSub));
        }
    if (!stbi_write_png(argv[2], size, size, 4, rgba.data(), size * 4)) {
        std::fprintf(stderr, "draw_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
