#pragma once
// The hints that need a look across the subsystems: "no customers yet" when the lot has cars but no
// customer traffic because no marketing reaches the types parked there, and "your lot is empty" when
// the last car is sold and none is on its way (a new player's lot right after the first sale). Each
// stays while it holds and goes the moment it does not (marketing bought, a customer on the lot, a
// car bought).
#include "engine/core/component.h"

#include <string>

namespace game {

class LotHints : public engine::Component {
  public:
    static constexpr const char* kNoCustomersKey = "NoCustomers";
    static constexpr const char* kNoCustomersText =
        "No customers yet: buy Marketing for the cars on your lot";
    static constexpr const char* kEmptyLotKey = "EmptyLot";
    static constexpr const char* kEmptyLotText = "Your lot is empty: Buy a car to sell";
    // How long the lot stands so before its hint shows (real seconds, whatever the game's speed).
    static constexpr float kWaitSeconds = 6.0f;

    void Update() override;

    // Whether the lot has cars and no marketing draws customers for any of their types.
    static bool CarsWithoutTraffic();
    // Whether the lot has no car, none is on its way or waiting to be parked, and the game has begun
    // (the tutorial over).
    static bool EmptyLot();

  private:
    struct Watch {
        const char* key;
        const char* text;
        float waited = 0.0f;
        bool shown = false;
        void Step(bool holds, float dt);
    };
    Watch noCustomers_{kNoCustomersKey, kNoCustomersText};
    Watch emptyLot_{kEmptyLotKey, kEmptyLotText};
};

}  // namespace game
