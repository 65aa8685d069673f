/*
 * Ties the entry, title and lot scene names to the functions that fill those scenes, and gives the
 * entry scene's name as the one to start from.
 */
#include "game/scenes/scenes.h"

#include "engine/core/scene_manager.h"
#include "game/core/scene_flow.h"
#include "game/scenes/title.h"
#include "game/scenes/town.h"

namespace game {

void RegisterGameScenes() {
    engine::SceneManager::Register(scenes::kEntry, [](engine::Scene& s) { BuildEntry(s); });
    engine::SceneManager::Register(scenes::kTitle, [](engine::Scene& s) { BuildMenu(s); });
    engine::SceneManager::Register(scenes::kLot, [](engine::Scene& s) { BuildTown(s); });
}

const char* FirstSceneName() {
    return scenes::kEntry;
}

}  // namespace game
