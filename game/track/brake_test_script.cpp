/*
 * Latches a flag once the car meets a collider tagged as the brake area.
 */
#include "game/track/brake_test_script.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"

namespace game {

void BrakeTestScript::OnTriggerEnter(engine::Collider* other) {
    if (other && other->gameObject()->CompareTag(kBrakeAreaTag)) isInBrakeArea = true;
}

}  // namespace game
