/*
 * Turns a test run's measurements into a crash rating, a score, a star count and the text lines
 * for them; the functions keep no state.
 */
#include "game/track/track_rating.h"

#include <fmt/format.h>

#include <cmath>

namespace game::track {

int RoundHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));  // the default rounding mode rounds halves to even
}

int CrashRating(float v) {
    // The comparisons are strict, so exactly 20 falls through to 3.
    if (v > 40.0f) return 1;
    if (v > 20.0f) return 2;
    if (v > 15.0f) return 3;
    if (v > 10.0f) return 4;
    return 5;
}

double Score(float brakeDistance, float speedTime, int crashRating) {
    return static_cast<double>(brakeDistance) - static_cast<double>(speedTime) - crashRating;
}

int GlowingStars(double score) {
    if (!(score >= 300.0)) return 0;  // NaN glows nothing
    // 650 gives 2 stars; 1,800 gives 6, which the next line cuts to kStars.
    const int n = static_cast<int>(std::floor(score / 300.0));
    return n > kStars ? kStars : n;
}

std::string SpeedLine(float speedTime) {
    return fmt::format("0-60: {:.2f} seconds", speedTime);
}

std::string BrakeLine(float brakeDistance) {
    return fmt::format("Brake Distance: {} feet", RoundHalfEven(brakeDistance));
}

std::string ScoreLine(double score) {
    // Only the text is rounded: 299.6 reads 300 yet glows no star.
    return fmt::format("Score: {}", RoundHalfEven(score));
}

std::string StarsLine(int glowing) {
    return fmt::format("Stars: {} of {}", glowing, kStars);
}

}  // namespace game::track
