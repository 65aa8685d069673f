// The sky box's faces meet without a seam and paint what their look says; the lights a frame uses
// are the nearest ones in view, within the budget.
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/render/sky.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

// On each face u runs to the right and v runs downwards, from 0 to 1. Front at u = 1 must
// therefore give the same direction as Right at u = 0, and the top of Front (v = 0) the same as
// the bottom of Up (v = 1). A flipped or turned face would show as a seam.
TEST(SkyTest, NeighbouringFacesMeetAtTheirEdges) {
    using namespace engine::sky;
    struct Case {
        int a;
        float au, av;
        int b;
        float bu, bv;
    };
    // The middle of each shared edge, seen from both faces.
    const Case cases[] = {
        {Front, 1.0f, 0.5f, Right, 0.0f, 0.5f}, {Right, 1.0f, 0.5f, Back, 0.0f, 0.5f},
        {Back, 1.0f, 0.5f, Left, 0.0f, 0.5f},   {Left, 1.0f, 0.5f, Front, 0.0f, 0.5f},
        {Front, 0.5f, 0.0f, Up, 0.5f, 1.0f},    {Front, 0.5f, 1.0f, Down, 0.5f, 0.0f},
        {Back, 0.5f, 0.0f, Up, 0.5f, 0.0f},     {Right, 0.5f, 0.0f, Up, 1.0f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_LT(glm::distance(FaceDirection(c.a, c.au, c.av), FaceDirection(c.b, c.bu, c.bv)), 1e-5f)
            << c.a << " and " << c.b;
    // Matching edges alone would also hold for a box turned as a whole, so the centres pin Up to
    // +y and Front to +z.
    EXPECT_GT(FaceDirection(Up, 0.5f, 0.5f).y, 0.99f);
    EXPECT_GT(FaceDirection(Front, 0.5f, 0.5f).z, 0.99f);
}

// Averages R + G + B over the pixels of the six faces, stepping four values at a time and leaving
// out alpha. The result is a sum of three channels, good for comparing skies with each other. It
// needs at least one pixel, or it divides by zero.
float MeanBrightness(const SkyFaces& f) {
    double sum = 0;
    size_t n = 0;
    for (const auto& t : f.faces)
        for (size_t i = 0; i < t->rgba.size(); i += 4, ++n)
            sum += t->rgba[i] + t->rgba[i + 1] + t->rgba[i + 2];
    return static_cast<float>(sum / static_cast<double>(n));
}

TEST(SkyTest, PaintedLooksShowTheirSkyAndSun) {
    const SkyFaces noon = PaintSky(SkyLook::Midday(), 32), night = PaintSky(SkyLook::Night(), 32);
    for (const auto& t : noon.faces) {
        ASSERT_EQ(t->width, 32);
        EXPECT_NE(t->id, 0u);
    }
    EXPECT_GT(MeanBrightness(noon), 4.0f * MeanBrightness(night));
    // The sun's disc is the brightest place of the sky: paint a look and read the face it is on.
    SkyLook k = SkyLook::Midday();
    // Without clouds nothing can cover the disc or compete with it for the brightest pixel.
    k.clouds = 0.0f;
    // Mostly +z and a little up, so the disc lands on the Front face. It is not of unit length,
    // which is why the check below normalizes it.
    k.sunDirection = {0.0f, 0.3f, 1.0f};
    const SkyFaces f = PaintSky(k, 64);
    const Texture& front = *f.faces[sky::Front];
    glm::vec2 best(0.0f);
    float top = -1.0f;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const glm::vec4 p = front.Pixel(x, y);
            // The strict comparison keeps the first of equally bright pixels, so `best` may be at
            // the rim of the disc instead of its centre.
            if (p.r + p.g + p.b > top) {
                top = p.r + p.g + p.b;
                best = {x, y};
            }
        }
    // Half a pixel is added to aim at the pixel's centre: x = 0 of 64 gives u = 0.0078, not the
    // face's edge.
    const glm::vec3 d = FaceDirection(sky::Front, (best.x + 0.5f) / 64.0f, (best.y + 0.5f) / 64.0f);
    // A dot product of 0.995 allows about 5.7 degrees between the two directions.
    EXPECT_GT(glm::dot(d, glm::normalize(k.sunDirection)), 0.995f);
    // A blended material holds both sets and the blend.
    const Material m = BlendedSky(noon, night, 0.25f);
    EXPECT_EQ(m.shader, sky::kBlendedShader);
    EXPECT_EQ(m.GetTexture("_UpTex"), noon.faces[sky::Up]);
    EXPECT_EQ(m.GetTexture("_UpTex2"), night.faces[sky::Up]);
    EXPECT_FLOAT_EQ(m.GetFloat(sky::kBlend), 0.25f);
    EXPECT_EQ(BlackSky(8).faces[0]->Pixel(3, 3), glm::vec4(0, 0, 0, 1));
}

TEST(LightsTest, AFrameUsesTheNearestLightsInViewWithinTheBudget) {
    Scene s("Lights");
    GameObject* camGo = s.CreateGameObject("Cam");
    auto* cam = camGo->AddComponent<Camera>();  // at the origin, looking along +z
    auto light = [&](const char* name, glm::vec3 at, Light::Type type = Light::Type::Point) {
        GameObject* g = s.CreateGameObject(name);
        g->transform()->SetPosition(at);
        auto* l = g->AddComponent<Light>();
        l->type = type;
        l->range = 5.0f;
        return l;
    };
    // Ten lights at z = 10, 20 and so on up to 100, straight ahead of the camera.
    for (int i = 0; i < 10; ++i) light("Row", {0.0f, 0.0f, 10.0f + 10.0f * static_cast<float>(i)});
    // With a range of 5 it reaches no nearer than z = -25, so its light cannot enter the view.
    Light* behind = light("Behind", {0, 0, -30});
    // This one and the next two stand nearer than most of the row, so distance would pick them
    // early if they were not ruled out first.
    Light* off = light("Off", {0, 0, 12});
    off->gameObject()->SetActive(false);
    Light* dark = light("Dark", {0, 0, 11});
    dark->intensity = 0.0f;
    Light* sun = light("Sun", {0, 0, 11}, Light::Type::Directional);
    // Its distance is the root of 1 + 81, about 9.06, just nearer than the first of the row at 10.
    Light* spot = light("Spot", {1, 0, 9}, Light::Type::Spot);

    // With a budget of 4 the picks are the spot and the row's lights at 10, 20 and 30.
    const auto picked = LightsForFrame(s, *cam, 4);
    ASSERT_EQ(picked.size(), 4u);
    EXPECT_EQ(picked[0], spot) << "the nearest first";
    for (size_t i = 1; i < picked.size(); ++i)
        EXPECT_LT(picked[i - 1]->transform()->position().z, picked[i]->transform()->position().z + 1e-3f);
    for (const Light* l : LightsForFrame(s, *cam, 100)) {
        EXPECT_NE(l, behind) << "out of view";
        EXPECT_NE(l, off);
        EXPECT_NE(l, dark);
        EXPECT_NE(l, sun) << "the sun is not a lamp";
    }
    // The ten of the row and the spot; a large budget adds nothing that was ruled out.
    EXPECT_EQ(LightsForFrame(s, *cam, 100).size(), 11u);
    EXPECT_TRUE(LightsForFrame(s, *cam, 0).empty());
}

}  // namespace
