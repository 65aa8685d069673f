#pragma once
// Physics layers of the lot.
#include "engine/physics/physics.h"

#include <cstdint>

namespace game::layers {
inline constexpr int kBeingPlaced = 8;  // an object the player is placing or moving
inline constexpr int kTiles = 9;        // tile colliders (parking and prop tiles)
inline constexpr int kPlaced = 22;      // placed lot objects
inline constexpr int kFairGround = 23;  // the fair's meadow, under the toys dragged across it
inline constexpr int kFairToys = 24;    // the fair's toys (balls, stage speakers) a player may drag
inline constexpr uint32_t kTileMask = engine::LayerBit(kTiles);
inline constexpr uint32_t kLotObjectMask = engine::LayerBit(kBeingPlaced) | engine::LayerBit(kPlaced);
}  // namespace game::layers
