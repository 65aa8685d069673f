#pragma once
// The lot scene's guidance: the hint banner and the hint list (the pause menu's Tips), the mascot's
// name over the lot's sign, and the tutorial of a new game with its intro, its step cards and what
// each step points at. Built after every other screen, since the steps point into all of them.
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/scenes/town_data.h"

namespace game {

class UIManager;

void BuildTownGuidance(engine::Scene& s, const TownData& d, engine::GameObject* manager, UIManager* shell);

}  // namespace game
