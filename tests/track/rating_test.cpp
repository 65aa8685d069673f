// The final rating's figures: the crash rating's bounds, the score and its rounding, the stars.
#include "game/track/track_rating.h"

#include <gtest/gtest.h>

namespace game::track {
namespace {

TEST(TrackRating, CrashRatingBounds) {
    const struct {
        float impact;
        int rating;
    } cases[] = {{0.0f, 5},  {10.0f, 5},  {10.01f, 4}, {15.0f, 4},  {15.01f, 3},
                 {20.0f, 3}, {20.01f, 2}, {40.0f, 2},  {40.01f, 1}, {120.0f, 1}};
    for (const auto& c : cases) EXPECT_EQ(CrashRating(c.impact), c.rating) << c.impact;
}

TEST(TrackRating, ScoreIsBrakeDistanceLessTimeLessCrashRating) {
    // 120 feet, 6.5 s and crash rating 3: 110.5, shown as 110 (halves to even), no star.
    const double s = Score(120.0f, 6.5f, 3);
    EXPECT_DOUBLE_EQ(s, 110.5);
    EXPECT_EQ(ScoreLine(s), "Score: 110");
    EXPECT_EQ(GlowingStars(s), 0);
    EXPECT_EQ(ScoreLine(111.5), "Score: 112");
    EXPECT_EQ(ScoreLine(-3.2), "Score: -3");
}

TEST(TrackRating, StarsByScore) {
    const struct {
        double score;
        int stars;
    } cases[] = {{-50.0, 0}, {299.99, 0}, {300.0, 1},  {599.9, 1},  {600.0, 2},  {899.9, 2},
                 {900.0, 3}, {1199.9, 3}, {1200.0, 4}, {1499.9, 4}, {1500.0, 5}, {90000.0, 5}};
    for (const auto& c : cases) EXPECT_EQ(GlowingStars(c.score), c.stars) << c.score;
}

TEST(TrackRating, ResultLinesAsTheRatingShowsThem) {
    EXPECT_EQ(SpeedLine(7.434f), "0-60: 7.43 seconds");
    EXPECT_EQ(SpeedLine(0.0f), "0-60: 0.00 seconds");
    EXPECT_EQ(BrakeLine(118.4f), "Brake Distance: 118 feet");
    EXPECT_EQ(BrakeLine(118.5f), "Brake Distance: 118 feet");  // halves to even
    EXPECT_EQ(BrakeLine(119.5f), "Brake Distance: 120 feet");
    EXPECT_EQ(StarsLine(3), "Stars: 3 of 5");
}

TEST(TrackRating, TheSpeedometerRoundsHalvesToEven) {
    // The 0-60 run ends on the rounded speed: 23.9 m/s reads 59.75 and shows 60.
    EXPECT_EQ(RoundHalfEven(23.9 * 2.5), 60);
    EXPECT_EQ(RoundHalfEven(59.5), 60);
    EXPECT_EQ(RoundHalfEven(58.5), 58);
    EXPECT_EQ(RoundHalfEven(0.49), 0);
}

}  // namespace
}  // namespace game::track
