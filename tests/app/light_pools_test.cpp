// The lamps' pools on the ground: brightest at a lamp's foot, nothing past its reach, and the map
// painted again only when a light changes.
#include "app/light_pools.h"

#include <gtest/gtest.h>

namespace {

glm::vec3 At(const app::PoolMap& m, glm::vec2 xz) {
    const glm::vec2 t = (xz - m.origin) / m.size * glm::vec2(m.width, m.height);
    const int x = std::clamp(static_cast<int>(t.x), 0, m.width - 1),
              z = std::clamp(static_cast<int>(t.y), 0, m.height - 1);
    const float* p =
        &m.rgb[(static_cast<size_t>(z) * static_cast<size_t>(m.width) + static_cast<size_t>(x)) * 3];
    return {p[0], p[1], p[2]};
}

TEST(LightPoolsTest, APoolIsBrightestUnderTheLampAndEndsAtItsReach) {
    app::PointLight lamp;
    lamp.position = {10, 6, -4};
    lamp.range = 14;
    lamp.color = {1.0f, 0.9f, 0.7f};
    app::PoolMap m;
    ASSERT_TRUE(app::PaintPools({lamp}, 0.0f, m));
    const float foot = At(m, {10, -4}).r;
    EXPECT_GT(foot, 0.2f);
    float last = foot;
    for (float d : {2.0f, 5.0f, 9.0f, 12.0f}) {
        const float v = At(m, {10 + d, -4}).r;
        EXPECT_LT(v, last) << d;
        last = v;
    }
    // Reach on the ground: sqrt(14² - 6²) ≈ 12.6 m.
    EXPECT_EQ(At(m, {10 + 13.0f, -4}).r, 0.0f);
    EXPECT_NEAR(At(m, {10, -4}).g / foot, 0.9f, 1e-3f) << "the lamp's colour";

    // A spot pointing down lights a smaller round; one pointing up lights nothing below it.
    app::PointLight spot = lamp;
    spot.axis = {0, -1, 0};
    spot.cosOuter = std::cos(glm::radians(20.0f));
    spot.cosInner = std::cos(glm::radians(16.0f));
    ASSERT_TRUE(app::PaintPools({spot}, 0.0f, m));
    EXPECT_GT(At(m, {10, -4}).r, 0.2f);
    EXPECT_EQ(At(m, {10 + 4.0f, -4}).r, 0.0f) << "outside the cone (tan 20° × 6 m ≈ 2.2 m)";
    // A light too high to reach the ground paints no map.
    app::PointLight high = lamp;
    high.position.y = 20;
    EXPECT_FALSE(app::PaintPools({high}, 0.0f, m));
    EXPECT_TRUE(m.rgb.empty());
    // The key changes with any light and not otherwise.
    EXPECT_EQ(app::PoolKey({lamp}, 0.0f), app::PoolKey({lamp}, 0.0f));
    app::PointLight moved = lamp;
    moved.position.x += 0.5f;
    EXPECT_NE(app::PoolKey({lamp}, 0.0f), app::PoolKey({moved}, 0.0f));
}

}  // namespace
