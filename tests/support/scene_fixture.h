#pragma once
// What every scene test shares: a fresh data folder of its own, the engine's statics put back (screen,
// clocks, input, log capture), a scene registered and started, frames run, taps the way a finger or
// the input script gives them, objects found by a path of names, texts read and files of the data
// folder written and read. The folder fixtures derive from this and add only what is theirs.
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/io/storage.h"
#include "engine/kits/strategy_camera.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/autoplay/finger.h"
#include "game/core/festival_manager.h"
#include "game/customers/npc_manager.h"
#include "game/flow/save_manager.h"
#include "game/lot/tile_property.h"
#include "game/scenes/scenes.h"
#include "game/staff/employee_manager.h"
#include "game/ui/ui_builder.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace testsupport {

// A file of the game's own data folder in the source tree.
inline std::string DataPath(const char* file) {
    return std::string(FORECOURT_SOURCE_DIR) + "/data/" + file;
}

class SceneFixture : public ::testing::Test {
  protected:
    static constexpr float kSixtieth = 1.0f / 60.0f;

    // `tag` names the data folders of a test folder ("forecourt-<tag>-<suite>-<test>-<pid>", so two
    // builds running the same test at once never share one); `frameSeconds` is what Frame() runs.
    explicit SceneFixture(std::string tag, float frameSeconds = kSixtieth) : tag_(std::move(tag)) {
        frameSeconds_ = frameSeconds;
    }

    void SetUp() override {
        testsupport::ResetEngine();
        engine::Log::SetCapture(true);
        engine::Log::ClearCaptured();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = "forecourt-" + tag_ + "-" + info->test_suite_name() + "-" + info->name() + "-" +
                           std::to_string(::getpid());
        std::replace(leaf.begin(), leaf.end(), '/', '_');  // parameterised names hold slashes
        dir_ = std::filesystem::temp_directory_path() / leaf;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Storage::SetDataDir(dir_.string());
        // A writer of its own: no failure an earlier test left is still counted.
        game::SaveManager::UseWriterMode(engine::SetWriter::kBuildMode);
    }
    void TearDown() override {
        engine::InputScript::Stop();
        engine::SceneManager::Shutdown(false);
        game::SaveManager::FlushSaves();  // nothing may still be writing into the folder
        engine::SceneManager::ClearRegistry();
        engine::Input::Reset();
        engine::Storage::SetDataDir("");
        engine::Log::SetCapture(false);
        std::filesystem::remove_all(dir_);
    }

    // Registers `build` as the only scene there is, under `name`, and starts it with `frames` frames.
    static void StartBuiltScene(const std::string& name, int frames,
                                std::function<void(engine::Scene&)> build) {
        engine::SceneManager::ClearRegistry();
        engine::SceneManager::Register(name, std::move(build));
        StartScene(name, frames);
    }
    // Builds scene `name` and runs its first frames (the first one runs the starts and the load).
    static void StartScene(const std::string& name, int frames = 1) {
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(name)) << name;
        Frames(frames);
    }
    // The real lot scene (the fixture registers the game's scenes in its set-up).
    static void StartTown(int frames = 1) { StartScene("Town", frames); }

    static void Frame() { engine::SceneManager::Frame(frameSeconds_); }
    static void Frame(float s) { engine::SceneManager::Frame(s); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    static void Frames(int n, float s) {
        for (int i = 0; i < n; ++i) Frame(s);
    }
    // Seconds at time scale 1, in frames of 1/60 s.
    static void RunSeconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f), kSixtieth); }
    // Runs game seconds, or until `done` holds; false when `done` never did.
    static bool Run(float gameSeconds, const std::function<bool()>& done = {}) {
        const double until = engine::Time::time() + gameSeconds;
        while (engine::Time::time() < until) {
            Frame();
            if (done && done()) return true;
        }
        return !done;
    }

    static engine::Scene& Scene() { return *engine::SceneManager::ActiveScene(); }
    static game::FestivalManager* Fest() { return game::FestivalManager::mThisManager; }
    static game::SaveManager* Save() { return game::SaveManager::saveMan; }
    static game::NPCManager* Npc() { return game::NPCManager::npcMan; }
    static game::EmployeeManager* Staff() { return game::EmployeeManager::Instance; }
    static game::TileProperty* Tile(size_t i) { return Save()->tilePropScripts.at(i); }

    // An object by a path of names from a scene root, e.g. "vehStatPopupObject/Move"; a name after
    // the first may stand deeper than a child. The autoplayer's finger reads the paths the same way.
    static engine::GameObject* FindPath(const std::string& path) {
        return game::autoplay::Finger([] { Frame(); }).Find(path);
    }
    // The first object of this name under a root, depth first.
    static engine::GameObject* Under(engine::GameObject* root, const std::string& name) {
        if (!root) return nullptr;
        for (engine::Transform* ch : root->transform()->children()) {
            if (ch->gameObject()->name == name) return ch->gameObject();
            if (auto* f = Under(ch->gameObject(), name)) return f;
        }
        return nullptr;
    }
    static std::string TextOf(const std::string& path) {
        engine::GameObject* go = FindPath(path);
        auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string("<no text at ") + path + ">";
    }

    // A press and release at a screen point, as a finger gives it, one frame each.
    static void TapScreen(glm::vec2 p) {
        engine::Input::SetPointerPosition(p);
        engine::Input::SetButton(0, true);
        Frame();
        engine::Input::SetButton(0, false);
        Frame();
    }
    // A control in a panel still sliding into place is tapped once the panel stands still.
    static void TapControl(const engine::Component* c) {
        for (int i = 0; i < 60 && game::autoplay::Finger::Settling(c); ++i) Frame();
        TapScreen(game::ui::ScreenCentre(c));
    }
    // A tap on the button of a shown object.
    static void TapButton(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(go->activeInHierarchy()) << go->name;
        auto* b = go->GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << go->name;
        TapControl(b);
    }
    static void TapButton(const std::string& path) {
        engine::GameObject* go = FindPath(path);
        ASSERT_NE(go, nullptr) << path;
        TapButton(go);
    }
    // A tap at a control's screen centre played by the input script, then three frames.
    static void Tap(const engine::Component* c) {
        ASSERT_NE(c, nullptr);
        engine::InputScript script;
        script.Tap(0, game::ui::ScreenCentre(c));
        engine::InputScript::Start(script);
        Frames(3);
    }
    static glm::vec2 ScreenOf(glm::vec3 world) {
        const glm::vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // A tap on a point of the lot. The view is first moved over the point, as a player pans to
    // what they want to tap, so the tap never lands under the bars whatever the data's framing.
    static void TapWorld(glm::vec3 world) {
        if (auto* kit = engine::StrategyCamera::main()) {
            engine::Transform* rig = kit->transform();
            rig->SetPosition({world.x, rig->position().y, world.z});
            kit->ApplyPose();
        }
        TapScreen(ScreenOf(world));
    }

    // Files of the test's data folder, as they are once the save writer has written what it was
    // given.
    static bool FileExists(const char* name) {
        game::SaveManager::FlushSaves();
        return engine::Storage::Exists(name);
    }
    static std::optional<std::string> ReadText(const char* name) {
        game::SaveManager::FlushSaves();
        return engine::Storage::ReadAll(name);
    }
    static nlohmann::json ReadJson(const char* name) {
        const auto text = ReadText(name);
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }
    static void WriteFile(const char* name, const std::string& text) {
        game::SaveManager::FlushSaves();
        ASSERT_TRUE(engine::Storage::WriteAll(name, text)) << name;
    }
    static bool LogHas(const std::string& part) {
        for (const auto& l : engine::Log::Captured())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    const std::filesystem::path& DataDir() const { return dir_; }

  private:
    static inline float frameSeconds_ = kSixtieth;
    std::string tag_;
    std::filesystem::path dir_;
};

}  // namespace testsupport
