#pragma once
// The rule of the handshake game, the short bonus round a player may play on a sale just made.
//
// The offer is a signed percentage of the sold car's asking price, starting at 0 and kept within
// [minPercent, maxPercent]. While the dealer's hand stands still the customer warms to the deal
// and the offer rises; chasing the customer's hand (moving at chaseSpeed or faster) makes it fall
// quickly. The customer's interest does not last: after interestSeconds of the round, standing
// still loses ground too. So the best deal goes to a player who waits, then closes in one calm
// reach; the customer's hand creeps towards a player who holds still, and when the hands meet the
// round ends at the offer shown.
//
// The bonus is the shown whole percentage of the asking price in whole dollars, credited once; the
// sale itself was booked at the car at its asking price.
#include "game/ui/format.h"  // FormatOneDecimal, which shows the offer

#include <cstdint>
#include <string>

namespace game {

struct HandGameRules {
    float patienceRate = 2.0f;     // percentage points per second gained standing still
    float impatientRate = 1.0f;    // points per second lost standing still once interest is gone
    float interestSeconds = 6.0f;  // game seconds of the round before the customer tires
    float chaseRate = 5.0f;        // points per second lost while chasing
    float chaseSpeed = 0.01f;      // arm speed, in units per second, that counts as chasing
    float minPercent = -10.0f;
    float maxPercent = 10.0f;

    // One frame of `dt` seconds, `elapsed` seconds into the round: the new offer.
    float Step(float percent, bool standingStill, float armSpeed, float elapsed, float dt) const;
    // The offer as it is shown and paid: rounded to a whole number, halves to the even neighbour.
    static float Shown(float percent);
    // The bonus in whole dollars for an asking price (rounded to the nearest dollar).
    static int32_t Bonus(int32_t askingPrice, float percent);
    // The final price of the deal: asking price plus bonus, kept within 32 bits.
    static int32_t FinalPrice(int32_t askingPrice, float percent);
};

}  // namespace game
