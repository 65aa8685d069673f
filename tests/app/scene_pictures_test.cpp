// Every picture the lot scene names is drawn as a glyph of its own kind, never as the neutral
// stand-in badge a missing picture gets.
#include "app/game_app.h"
#include "app/glyphs.h"
#include "app/options.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <set>
#include <string>

namespace {

TEST(ScenePictures, EveryPictureTheLotNamesHasItsGlyph) {
    app::Options o;
    o.dataDir =
        (std::filesystem::temp_directory_path() / ("forecourt_pictures_" + std::to_string(::getpid())))
            .string();
    std::filesystem::remove_all(o.dataDir);
    std::filesystem::copy(std::string(FORECOURT_SOURCE_DIR) + "/tests/app/busy_lot", o.dataDir);
    std::string error;
    ASSERT_TRUE(app::PrepareGame(o, error)) << error;
    if (!engine::SceneManager::IsRegistered("Town")) GTEST_SKIP() << "this build has no lot scene";
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Town"));
    // A few minutes of a busy lot: customers arrive and the windows fill their rows.
    for (int i = 0; i < 3600; ++i) engine::SceneManager::Frame(1.0f / 60.0f);

    std::set<std::string> names, neutral;
    for (const engine::Image* img :
         engine::SceneManager::ActiveScene()->FindObjectsOfType<engine::Image>(true)) {
        if (img->sprite.empty()) continue;
        names.insert(img->sprite);
        if (app::GlyphFor(img->sprite) == app::GlyphKind::Neutral) neutral.insert(img->sprite);
    }
    engine::SceneManager::Shutdown(false);
    std::filesystem::remove_all(o.dataDir);

    EXPECT_GE(names.size(), 8u) << "faces, car types, tabs, locks, props and the talk ring at least";
    std::string list;
    for (const auto& n : neutral) list += " " + n;
    EXPECT_TRUE(neutral.empty()) << "pictures drawn as a stand-in badge:" << list;
}

}  // namespace
