#pragma once
// Builds the lot scene "Town" from data/town.json: the manager object and its managers, the ground,
// the tiles, the sign, markers, vehicle and prop templates, camera, sun, lamps and the screens.
#include "engine/core/scene.h"
#include "game/scenes/town_data.h"

#include <glm/glm.hpp>

namespace game {

// The body colour of a vehicle type and model: the lot car and its test-track twin share it.
glm::vec4 VehicleBodyColour(int type, int model);

// Throws DataFileError when data/town.json is missing or wrong.
void BuildTown(engine::Scene& scene);
// Builds from data already read (tests, benchmarks).
void BuildTown(engine::Scene& scene, const TownData& data);

}  // namespace game
