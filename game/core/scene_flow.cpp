#include "game/core/scene_flow.h"

#include "engine/core/scene_manager.h"
#include "engine/io/settings.h"
#include "engine/kits/screen_transition.h"
#include "game/time/time_scale.h"

namespace game {

std::string StartScene::EntryDecision() {
    // The title screen would open only if the store gave no string at all for the player's name;
    // it answers every key with a string ("" for one never written), so the lot opens.
    const std::string name = engine::Settings::GetString(kPlayerNameKey, "");
    (void)name;
    return scenes::kLot;
}

void StartScene::Start() {
    engine::SceneManager::LoadScene(EntryDecision());
}

void MainMenu::Start() {
    TimeScale::SetTitle(true);
}

void MainMenu::LoadGame() {
    StartCoroutine(WaitForSecond());
    if (transitionScript) transitionScript->StartSwipe();
}

engine::Routine MainMenu::WaitForSecond() {
    co_await engine::WaitForSeconds(kWaitSeconds);
    engine::SceneManager::LoadScene(scenes::kLot);
}

}  // namespace game
