#include "game/scenes/scenes.h"

#include "engine/core/scene_manager.h"
#include "game/scenes/town.h"

namespace game {

void RegisterGameScenes() {
    engine::SceneManager::Register("Town", [](engine::Scene& s) { BuildTown(s); });
}

// PENDING(scene flow): the entry and title scenes come first once they exist.
const char* FirstSceneName() {
    return "Town";
}

}  // namespace game
