/*
 * Draws from engine::Random after a fixed seed and checks the ranges, the odd cases and the
 * repeatability of the results. The generator is static state shared by the whole test program, so
 * each test seeds it first; without that, its draws would depend on which tests ran before.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <set>

using engine::Random;

TEST(Random, IntegerDrawsIncludeBothEnds) {
    Random::Seed(7);
    std::set<int> seen;
    // With four possible values and 2000 draws, a value that never turns up means a wrong range,
    // not bad luck.
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::RangeInt(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
}

TEST(Random, EmptyAndReversedRangesReturnTheLowEnd) {
    Random::Seed(1);
    // The result is the first argument, not the smaller one: RangeInt(5, 2) gives 5.
    struct Case {
        int a, b, expect;
    } cases[] = {{0, -1, 0}, {0, 0, 0}, {5, 2, 5}, {-3, -3, -3}};
    for (auto c : cases) EXPECT_EQ(Random::RangeInt(c.a, c.b), c.expect) << c.a << ".." << c.b;
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(Random::Range(3.0f, 1.0f), 3.0f);
}

TEST(Random, WideRangeDoesNotOverflow) {
    // The span of the full int range does not fit an int; the draw must still cover both signs.
    Random::Seed(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        const int v = Random::RangeInt(INT32_MIN, INT32_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, SameSeedSameSequence) {
    Random::Seed(42);
    std::vector<float> a;
    for (int i = 0; i < 10; ++i) a.push_back(Random::Range(0.0f, 100.0f));
    Random::Seed(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(0.0f, 100.0f), a[static_cast<size_t>(i)]);
}

TEST(Random, ShapesStayInside) {
    Random::Seed(9);
    for (int i = 0; i < 500; ++i) {
        EXPECT_LE(glm::length(Random::insideUnitCircle()), 1.0f);
        EXPECT_LE(glm::length(Random::insideUnitSphere()), 1.0f);
        EXPECT_NEAR(glm::length(Random::onUnitSphere()), 1.0f, 1e-4f);
        const float f = Random::Range(-2.0f, 5.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 5.0f);
    }
}
