// The shared desktop keys on the real lot: Escape closes the top window (one per press) or opens
// the pause menu, Space pauses, and neither gets in the way of typing.
#include "app/shortcuts.h"
#include "app/game_app.h"
#include "app/options.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/customers/day_night_cycle.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

namespace {

// Drives the real lot scene through simulated key presses and button clicks, one frame at a time,
// and looks at which windows are shown and whether the day is paused. The fixture prepares a fresh
// data folder, loads the lot and lets it run for half a second before each test. Input, the active
// scene and the day cycle are global state, so set-up and tear-down reset input and shut the scene
// down. The last test builds its own small scene without the fixture and has to do the same by
// hand.
class ShortcutsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = (std::filesystem::temp_directory_path() / ("forecourt_keys_" + std::to_string(::getpid())))
                   .string();
        std::filesystem::remove_all(dir_);
        app::Options o;
        o.dataDir = dir_;
        o.seed = 3;
        std::string error;
        ASSERT_TRUE(app::PrepareGame(o, error)) << error;
        // Skipping or failing here keeps the test body from running, but TearDown still runs, so
        // it must cope with a lot that was never loaded.
        if (!engine::SceneManager::IsRegistered("Town")) GTEST_SKIP() << "this build has no lot scene";
        engine::Input::Reset();
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Town"));
        Frames(30);
    }
    void TearDown() override {
        engine::SceneManager::Shutdown(false);
        engine::Input::Reset();
        std::filesystem::remove_all(dir_);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) app::RunFrame(1.0f / 60.0f);
    }
    // Down for one frame and up for the next, so two calls in a row are two separate presses and
    // not one key held.
    static void Press(engine::Key k) {
        engine::Input::SetKey(k, true);
        Frames(1);
        engine::Input::SetKey(k, false);
        Frames(1);
    }
    // Looked up afresh on each call, because loading the lot again replaces the active scene and a
    // kept reference would dangle.
    static engine::Scene& Lot() { return *engine::SceneManager::ActiveScene(); }
    static size_t OpenWindows() { return app::KeyboardShortcuts::OpenWindowCloseControls(Lot()).size(); }
    // A missing object counts as not shown, the same as one that is inactive or under an inactive
    // parent.
    static bool Shown(const char* name) {
        engine::GameObject* go = Lot().FindAny(name);
        return go && go->activeInHierarchy();
    }
    // Invokes the button's listeners directly, so neither the pointer nor the layout plays a part.
    // A failed ASSERT returns from this helper only; the calling test goes on.
    static void Click(const char* name) {
        engine::GameObject* go = Lot().FindAny(name);
        ASSERT_NE(go, nullptr) << name;
        go->GetComponent<engine::Button>()->onClick.Invoke();
        Frames(2);
    }
    std::string dir_;
};

TEST_F(ShortcutsTest, EscapeClosesOneWindowPerPressThenOpensAndClosesThePauseMenu) {
    ASSERT_EQ(OpenWindows(), 0u);
    Click("Tab Marketing");
    ASSERT_EQ(OpenWindows(), 1u);
    Press(engine::Key::Escape);
    EXPECT_EQ(OpenWindows(), 0u) << "the marketing window closed";
    // Closing a window and opening the menu share one key, so a press that closed something must
    // be used up by it.
    EXPECT_FALSE(Shown("pauseMenu")) << "and the same press did not open the menu too";
    Press(engine::Key::Escape);
    EXPECT_TRUE(Shown("pauseMenu"));
    EXPECT_TRUE(game::DayNightCycle::mInst->paused);
    // Settings opened from the menu: Escape goes back to the menu, then resumes.
    Click("Settings");
    EXPECT_TRUE(Shown("SettingsObject"));
    Press(engine::Key::Escape);
    EXPECT_FALSE(Shown("SettingsObject"));
    EXPECT_TRUE(Shown("pauseMenu"));
    Press(engine::Key::Escape);
    EXPECT_FALSE(Shown("pauseMenu"));
    EXPECT_FALSE(game::DayNightCycle::mInst->paused);
}

TEST_F(ShortcutsTest, SpacePausesAndResumes) {
    Press(engine::Key::Space);
    EXPECT_TRUE(game::DayNightCycle::mInst->paused);
    Press(engine::Key::Space);
    EXPECT_FALSE(game::DayNightCycle::mInst->paused);
}

TEST_F(ShortcutsTest, TheKeysWorkAfterTheLotIsLoadedAgain) {
    // The first round uses the lot from SetUp; the second loads it again over the running one,
    // with no shutdown between.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        if (load > 0) {
            ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Town"));
        }
        Frames(5);
        // Exactly one handler must exist after a reload: with two, both would answer the same
        // press, and a toggle done twice cancels itself.
        EXPECT_EQ(Lot().FindObjectsOfType<app::KeyboardShortcuts>(true).size(), 1u);
        Press(engine::Key::Space);
        EXPECT_TRUE(game::DayNightCycle::mInst->paused);
        Press(engine::Key::Space);
        EXPECT_FALSE(game::DayNightCycle::mInst->paused);
    }
}

// A small screen with a pause control and a text field: typing a space is not a pause.
TEST(Shortcuts, SpaceIsACharacterWhileTyping) {
    // Static, so that the listener can count without a capture; set to zero again below because a
    // static keeps its value if the test is repeated in one process.
    static int pauses = 0;
    pauses = 0;
    engine::SceneManager::Register("KeysAndField", [](engine::Scene& s) {
        s.AddSystem<engine::UISystem>(&s);
        engine::GameObject* canvas = s.CreateGameObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* pause = s.CreateGameObject("Pause", canvas->transform());
        pause->AddComponent<engine::RectTransform>()->Place({0, 0}, {0, 0}, {100, 100}, {0, 0});
        pause->AddComponent<engine::Image>();
        pause->AddComponent<engine::Button>()->onClick.AddListener([] { ++pauses; });
        engine::GameObject* field = s.CreateGameObject("Field", canvas->transform());
        field->AddComponent<engine::RectTransform>()->Place({0, 0}, {400, 300}, {300, 80}, {0, 0});
        field->AddComponent<engine::Image>();
        field->AddComponent<engine::InputField>();
    });
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    engine::Input::Reset();
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("KeysAndField"));
    auto press = [](engine::Key k) {
        engine::Input::SetKey(k, true);
        app::RunFrame(1.0f / 60.0f);
        engine::Input::SetKey(k, false);
        app::RunFrame(1.0f / 60.0f);
    };
    press(engine::Key::Space);
    // Proves that Space reaches the pause button in this scene; without it, the unchanged count
    // after typing would show nothing.
    EXPECT_EQ(pauses, 1);
    // Focus the field with a tap, as a player would.
    engine::Input::SetPointerPosition({550, 340});
    // The pointer is at the middle of the field: 400 + 300 / 2 = 550 and 300 + 80 / 2 = 340. The
    // button is held for one frame and released in the next to make a tap.
    engine::Input::SetButton(0, true);
    app::RunFrame(1.0f / 60.0f);
    engine::Input::SetButton(0, false);
    app::RunFrame(1.0f / 60.0f);
    engine::InputField* f =
        engine::SceneManager::ActiveScene()->FindAny("Field")->GetComponent<engine::InputField>();
    // Must hold before the next press, or the count would say nothing about typing.
    ASSERT_TRUE(f->isFocused());
    press(engine::Key::Space);
    EXPECT_EQ(pauses, 1);
    engine::SceneManager::Shutdown(false);
    engine::Input::Reset();
}

}  // namespace
