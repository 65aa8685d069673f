#pragma once
// The entry scene, which only decides where the game opens, and the title scene "Menu": the game's
// name over a view of the lot, and the play control that sweeps the screen across to the lot.
#include "engine/core/scene.h"
#include "game/scenes/town_data.h"

namespace game {

void BuildEntry(engine::Scene& scene);
// Throws DataFileError when data/town.json is missing or wrong (the lot behind the title).
void BuildMenu(engine::Scene& scene);
void BuildMenu(engine::Scene& scene, const TownData& data);

}  // namespace game
