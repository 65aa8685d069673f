#pragma once
// What the driver of a test-drive car holds this frame. The app writes the keyboard's part (arrows
// or W A S D, Space the handbrake), the built-in driver writes its own, and the on-screen pedals and
// steering are read where they stand; the track hands the car whatever is held in any of them.
#include "engine/physics/vehicle.h"

namespace game {

struct DriveInput {
    using Controls = engine::CarController::Controls;
    static inline Controls keyboard;  // set by the app each frame from the keys held
    static inline Controls driver;    // set by the built-in test driver

    static void Reset() {
        keyboard = {};
        driver = {};
    }
};

inline DriveInput::Controls Combine(const DriveInput::Controls& a, const DriveInput::Controls& b) {
    return {a.gas || b.gas, a.brake || b.brake, a.left || b.left, a.right || b.right,
            a.handbrake || b.handbrake};
}

}  // namespace game
