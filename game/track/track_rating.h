#pragma once
// The test sequence's figures and what the final rating shows of them: the crash rating from the
// impact speed, the score, the glowing stars and the three result lines.
//
// The score is the brake distance less the 0-60 time less the crash rating, so a longer stop scores
// higher; that is how the track has always rated cars and the results are only shown.
#include <string>

namespace game::track {

// Rounds to the nearest whole number, halves to the even one (59.5 -> 60, 60.5 -> 60).
int RoundHalfEven(double v);

// 1 above 40, 2 above 20 to 40, 3 above 15 to 20, 4 above 10 to 15, 5 at 10 or less.
int CrashRating(float impactSpeed);

double Score(float brakeDistance, float speedTime, int crashRating);

// Stars that glow for a score: none below 300, one more for each 300 up to five from 1,500 (the
// unrounded score is compared).
int GlowingStars(double score);
inline constexpr int kStars = 5;

// "0-60: 7.43 seconds"
std::string SpeedLine(float speedTime);
// "Brake Distance: 118 feet"
std::string BrakeLine(float brakeDistance);
// "Score: 110"
std::string ScoreLine(double score);
// "Stars: 2 of 5" (the headless run's line for the stars the rating shows).
std::string StarsLine(int glowing);

}  // namespace game::track
