#pragma once
// The lot's ground and scenery, shared by the lot scene and the title's view of it: the surfaces of
// TownData::dressing laid on the country (asphalt, pavement, grass, fields, the road) with kerbs,
// kerbed islands and road markings, as one flat mesh ("Ground"), and its fences, trees (the data's
// own and the dressing's), planters and flags as standing meshes ("Scenery", one for each square of
// 40 m: what stands round the walkable ground casts shadows, what stands farther off and the fences
// do not).
// Nothing in it moves or can be tapped.
#include "engine/core/scene.h"
#include "game/scenes/town_data.h"

#include <vector>

namespace game {

// Builds the objects inactive and returns them, for the caller to switch on. The ground is the
// square round the data's ground, every part of it covered once: software GL pays for each layer of
// it over most of the screen.
std::vector<engine::GameObject*> BuildLotDressing(engine::Scene& s, const TownData& d);

}  // namespace game
