#pragma once
// The saved game a new player has once the tutorial is over, less what the tutorial had them buy:
// a new game's lot, cash, staff and clock, saved with "didTutorial": true. Whole-scene tests of
// anything but the tutorial start from it, as a returning player does. It is made once per test
// program from the real lot scene, whose tutorial is ended at once, and written into the data folder
// of each test that asks for it.
#include "engine/core/scene_manager.h"
#include "engine/io/storage.h"
#include "game/flow/save_manager.h"
#include "game/guidance/tutorial_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The lot scene "Town" must be registered. Leaves no scene running. `ofThisLot`: made afresh from
// the lot scene registered now (a test's own lot data), not the one kept for the program.
inline void WriteFinishedTutorialSave(bool ofThisLot = false) {
    static std::vector<std::pair<std::string, std::string>> kept;
    std::vector<std::pair<std::string, std::string>> fresh;
    auto& files = ofThisLot ? fresh : kept;
    game::SaveManager::FlushSaves();  // nothing the writer still holds may land over these files
    const char* const names[] = {game::SaveManager::kGameFile, game::SaveManager::kTileFile,
                                 game::SaveManager::kEmployeeFile};
    if (files.empty()) {
        for (const char* n : names) engine::Storage::Delete(n);
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Town"));
        engine::SceneManager::Frame(1.0f / 60.0f);  // the load: a new game, its tutorial switched on
        ASSERT_NE(game::TutorialManager::tutMan, nullptr);
        game::TutorialManager::tutMan->EndTutorial();  // saved as done
        engine::SceneManager::Shutdown(false);
        for (const char* n : names) {
            const auto text = engine::Storage::ReadAll(n);
            ASSERT_TRUE(text.has_value()) << n;
            files.emplace_back(n, *text);
        }
        return;
    }
    for (const auto& [name, text] : files) ASSERT_TRUE(engine::Storage::WriteAll(name, text)) << name;
}

}  // namespace testsupport
