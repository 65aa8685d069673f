#pragma once
// On each drivable twin: notes that the car has driven into the brake area (a trigger tagged
// "BrakeArea"). The flag stays set when the car leaves the area again; only the test sequence's start
// clears it.
#include "engine/core/component.h"

namespace game {

class BrakeTestScript : public engine::Component {
  public:
    static constexpr const char* kBrakeAreaTag = "BrakeArea";
    bool isInBrakeArea = false;
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace game
