#pragma once
// The first-time hints that need a look across the subsystems: "no customers yet" when the lot
// has cars but no customer traffic because no marketing reaches the types parked there. The hint
// stays while that holds and goes the moment it does not (marketing bought, a customer on the lot,
// the last car sold).
#include "engine/core/component.h"

#include <string>

namespace game {

class LotHints : public engine::Component {
  public:
    static constexpr const char* kNoCustomersKey = "NoCustomers";
    static constexpr const char* kNoCustomersText =
        "No customers yet: buy Marketing for the cars on your lot";
    // How long the lot stands with cars and no traffic before the hint shows (game seconds).
    static constexpr float kWaitSeconds = 6.0f;

    void Update() override;

    // Whether the lot has cars and no marketing draws customers for any of their types.
    static bool CarsWithoutTraffic();

  private:
    float waited_ = 0.0f;
    bool shown_ = false;
};

}  // namespace game
