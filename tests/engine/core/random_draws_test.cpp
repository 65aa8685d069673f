// The first draws after seeding, as literal values: a seed's run is only repeatable (and the golden
// replays only hold) while these stay the same, so any change of the generator, of its seeding or of
// how a draw turns its bits into a number fails here first, with the draw that moved.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <array>

using engine::Random;

namespace {

struct FirstDraws {
    uint64_t seed;
    std::array<uint64_t, 3> raw;  // the generator itself
    std::array<int, 6> dice;      // RangeInt(0, 99)
    std::array<float, 4> unit;    // Range(0, 1)
    int mixedInt;                 // then, seeded again: RangeInt(-5, 5),
    float mixedRange;             //   Range(10, 20),
    int mixedDie;                 //   RangeInt(1, 6),
    float mixedValue;             //   value(),
    float circleX, circleY;       //   insideUnitCircle()
};

constexpr FirstDraws kDraws[] = {
    {1,
     {2469588189546311528ull, 2516265689700432462ull, 8323445853463659930ull},
     {28, 62, 30, 46, 84, 9},
     {0.133876637f, 0.136407033f, 0.45121491f, 0.021024229f},
     -3,
     11.3640699f,
     1,
     0.021024229f,
     0.822716117f,
     -0.298203766f},
    {42,
     {13930160852258120406ull, 11788048577503494824ull, 13874630024467741450ull},
     {6, 24, 50, 62, 81, 28},
     {0.755155504f, 0.63903141f, 0.752145171f, 0.136272684f},
     -3,
     16.3903141f,
     5,
     0.136272684f,
     -0.254224598f,
     0.149140611f},
    {20240601,
     {2131363353009838922ull, 3365856385504734695ull, 3091805213556246317ull},
     {22, 95, 17, 92, 35, 92},
     {0.115541436f, 0.182463437f, 0.167607099f, 0.842316151f},
     2,
     11.8246346f,
     6,
     0.842316151f,
     0.507559359f,
     -0.821665883f},
};

TEST(RandomFirstDraws, EachSeedGivesTheSameFirstDraws) {
    for (const FirstDraws& d : kDraws) {
        SCOPED_TRACE("seed " + std::to_string(d.seed));
        Random::Seed(d.seed);
        EXPECT_EQ(Random::CurrentSeed(), d.seed);
        for (size_t i = 0; i < d.raw.size(); ++i) EXPECT_EQ(Random::Engine()(), d.raw[i]) << "raw draw " << i;

        Random::Seed(d.seed);
        for (size_t i = 0; i < d.dice.size(); ++i)
            EXPECT_EQ(Random::RangeInt(0, 99), d.dice[i]) << "die " << i;

        Random::Seed(d.seed);
        for (size_t i = 0; i < d.unit.size(); ++i)
            EXPECT_EQ(Random::Range(0.0f, 1.0f), d.unit[i]) << "unit " << i;

        // Each draw takes one number from the generator, whatever its kind: a mixed sequence
        // lands on the same values as the single-kind ones above.
        Random::Seed(d.seed);
        EXPECT_EQ(Random::RangeInt(-5, 5), d.mixedInt);
        EXPECT_EQ(Random::Range(10.0f, 20.0f), d.mixedRange);
        EXPECT_EQ(Random::RangeInt(1, 6), d.mixedDie);
        EXPECT_EQ(Random::value(), d.mixedValue);
        const glm::vec2 c = Random::insideUnitCircle();
        EXPECT_EQ(c.x, d.circleX);
        EXPECT_EQ(c.y, d.circleY);
    }
}

}  // namespace
