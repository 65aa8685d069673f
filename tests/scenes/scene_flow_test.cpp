// Where the game goes between its scenes: the entry decision, the title screen's play control with
// its swipe, and the way back from the lot to the title.
#include "game/core/scene_flow.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/io/settings.h"
#include "engine/kits/screen_transition.h"
#include "game/scenes/scenes.h"
#include "game/scenes/title.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

class SceneFlowTest : public testsupport::SceneFixture {
  protected:
    SceneFlowTest() : SceneFixture("flow") {}
    void TearDown() override {
        engine::Settings::Reload();
        SceneFixture::TearDown();
    }
    // The entry and title scenes as the game registers them, and a lot that only counts its builds.
    void RegisterWithCountedLot() {
        engine::SceneManager::ClearRegistry();
        RegisterGameScenes();
        engine::SceneManager::Register(scenes::kLot, [this](engine::Scene&) { ++lotBuilds; });
    }
    int lotBuilds = 0;
};

TEST_F(SceneFlowTest, TheEntrySceneOpensTheLotWhateverTheStoredName) {
    struct Case {
        const char* name;
        bool writeKey;
        const char* value;
    };
    const Case cases[] = {
        {"a fresh installation, no settings at all", false, ""},
        {"a name stored", true, "Sam"},
        {"an empty name stored", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Settings::DeleteAll();
        if (c.writeKey) engine::Settings::SetString(StartScene::kPlayerNameKey, c.value);
        RegisterWithCountedLot();
        lotBuilds = 0;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(FirstSceneName()));
        EXPECT_EQ(engine::SceneManager::ActiveSceneName(), scenes::kEntry);
        Frame();  // the entry scene decides in its first frame; the load follows at its end
        EXPECT_EQ(engine::SceneManager::ActiveSceneName(), scenes::kLot);
        EXPECT_EQ(lotBuilds, 1);
    }
}

TEST_F(SceneFlowTest, PlayPressedTwiceLoadsTheLotOnceThreeSecondsAfterTheFirstPress) {
    RegisterWithCountedLot();
    StartScene(scenes::kTitle);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f) << "the title runs at scale 1";
    engine::GameObject* play = FindPath("TitleCanvas/Play");
    ASSERT_NE(play, nullptr);
    TapButton(play);  // two frames
    RunSeconds(0.25f);
    TapButton(play);  // the cover has not reached the button yet
    auto* swipe = FindPath("TransitionCanvas")->GetComponent<engine::ScreenTransition>();
    ASSERT_NE(swipe, nullptr);

    // Covered by 0.6 s; the cover then stays up until the lot opens behind it.
    RunSeconds(2.3f);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), scenes::kTitle);
    EXPECT_TRUE(swipe->cover->gameObject()->activeInHierarchy());
    EXPECT_EQ(lotBuilds, 0);
    RunSeconds(0.5f);  // 3 s after the first press
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), scenes::kLot);
    EXPECT_EQ(lotBuilds, 1);
    RunSeconds(1.0f);  // the second press's wait died with the title scene
    EXPECT_EQ(lotBuilds, 1);
}

}  // namespace
}  // namespace game
