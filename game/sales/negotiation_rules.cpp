/*
 * Steps the offer once per frame and converts it to dollars, with both money functions going
 * through Shown so unrounded fractions never reach the price.
 */
#include "game/sales/negotiation_rules.h"

#include "game/ui/format.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

float HandGameRules::Step(float percent, bool standingStill, float armSpeed, float elapsed, float dt) const {
    if (!(dt > 0.0f)) return percent;
    // Chasing outranks standing still; a slower or negative speed without standing still leaves
    // the offer unchanged.
    if (armSpeed >= chaseSpeed)
        percent -= chaseRate * dt;
    else if (standingStill)
        percent += (elapsed < interestSeconds ? patienceRate : -impatientRate) * dt;
    return std::clamp(percent, minPercent, maxPercent);
}

float HandGameRules::Shown(float percent) {
    return RoundHalfEven(percent);
}

int32_t HandGameRules::Bonus(int32_t askingPrice, float percent) {
    // At 12345 and 2.5 percent, Shown gives 2, so 246.9 becomes 247.
    const double b = std::round(static_cast<double>(askingPrice) * Shown(percent) / 100.0);
    return static_cast<int32_t>(std::clamp(b, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

int32_t HandGameRules::FinalPrice(int32_t askingPrice, float percent) {
    // Summed in 64 bits so the addition cannot overflow before the clamp.
    const long long p = static_cast<long long>(askingPrice) + Bonus(askingPrice, percent);
    return static_cast<int32_t>(
        std::clamp<long long>(p, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace game
