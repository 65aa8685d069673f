#pragma once
// Builds the real lot scene headless in a fresh data folder and drives it the way a player does:
// frames of 1/60 s, taps through the engine's input path.
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/storage.h"
#include "engine/kits/strategy_camera.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/player_experience.h"
#include "game/core/player_manager.h"
#include "game/core/save_manager.h"
#include "game/lot/grid_tiles.h"
#include "game/lot/parking_lot.h"
#include "game/lot/placing_object.h"
#include "game/lot/tile_property.h"
#include "game/lot/tiles_manager.h"
#include "game/scenes/scenes.h"
#include "game/time/day_night_cycle.h"
#include "game/time/world_clock.h"
#include "game/ui/ui_builder.h"
#include "game/vehicles/vehicle_statistics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace game::testing {

class TownTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("forecourt-town-") + info->test_suite_name() + "-" + info->name() + "-" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Storage::SetDataDir(dir_.string());
        engine::Log::SetCapture(true);
        engine::Log::ClearCaptured();
        engine::Time::ResetClocks();
        engine::Input::Reset();
        RegisterGameScenes();
    }
    void TearDown() override {
        engine::SceneManager::Shutdown(false);
        engine::Input::Reset();
        engine::Storage::SetDataDir("");
        engine::Log::SetCapture(false);
        std::filesystem::remove_all(dir_);
    }

    // Builds "Town" and runs its first frame (the load).
    void StartTown() {
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Town"));
        Frame();
    }
    static void Frame(float s = 1.0f / 60.0f) { engine::SceneManager::Frame(s); }
    static void Frames(int n, float s = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) Frame(s);
    }
    static engine::Scene& Scene() { return *engine::SceneManager::ActiveScene(); }

    static FestivalManager* Fest() { return FestivalManager::mThisManager; }
    static SaveManager* Save() { return SaveManager::saveMan; }
    static GridTiles* Grid() { return GridTiles::grScript; }
    static DayNightCycle* Cycle() { return DayNightCycle::mInst; }
    static ParkingLot* Lot() { return Fest()->parkMan; }
    static PlayerExperience* Xp() { return Save()->playerExp; }
    static TileProperty* Tile(size_t i) { return Save()->tilePropScripts.at(i); }

    // An object by a path of names from a root, e.g. "vehStatPopupObject/Move".
    static engine::GameObject* FindPath(const std::string& path) {
        const auto slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (auto& go : Scene().objects()) {
            if (go->name != first || go->destroyed()) continue;
            if (slash == std::string::npos) return go.get();
            if (auto* found = Below(go->transform(), path.substr(slash + 1))) return found;
        }
        return nullptr;
    }
    static engine::GameObject* Below(engine::Transform* t, const std::string& rest) {
        const auto slash = rest.find('/');
        const std::string name = rest.substr(0, slash);
        for (engine::Transform* ch : t->children()) {
            if (ch->gameObject()->name != name) continue;
            if (slash == std::string::npos) return ch->gameObject();
            if (auto* f = Below(ch, rest.substr(slash + 1))) return f;
        }
        for (engine::Transform* ch : t->children())
            if (auto* f = Below(ch, rest)) return f;
        return nullptr;
    }

    // A press and release at a screen point, as a finger gives it.
    static void TapScreen(glm::vec2 p) {
        engine::Input::SetPointerPosition(p);
        engine::Input::SetButton(0, true);
        Frame();
        engine::Input::SetButton(0, false);
        Frame();
    }
    static void TapButton(const std::string& path) {
        engine::GameObject* go = FindPath(path);
        ASSERT_NE(go, nullptr) << path;
        ASSERT_TRUE(go->activeInHierarchy()) << path;
        auto* b = go->GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << path;
        TapScreen(ui::ScreenCentre(b));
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
    static std::string TextOf(const std::string& path) {
        engine::GameObject* go = FindPath(path);
        auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string("<no text at ") + path + ">";
    }

    // A new car of template `templ` at the delivery point, placed on tile `tile` through the
    // parking-tile choice: the tap on the tile and the confirm button.
    engine::GameObject* DeliverAndPlace(int templ, size_t tile) {
        engine::GameObject* car = Scene().Instantiate(Save()->vehPrefabs.at(static_cast<size_t>(templ)),
                                                      {30.0f, 0.0f, -20.0f}, glm::quat(1, 0, 0, 0));
        Frame();
        Grid()->ShowTiles(car);
        TapWorld(Tile(tile)->transform()->position());
        if (!Grid()->parkingTileSelected) return car;
        TapButton("PlacementCanvas/tileSelectedPrompt/Confirm");
        return car;
    }

    static bool FileExists(const char* name) { return engine::Storage::Exists(name); }
    static nlohmann::json ReadJson(const char* name) {
        const auto text = engine::Storage::ReadAll(name);
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }
    static void WriteFile(const char* name, const std::string& text) {
        ASSERT_TRUE(engine::Storage::WriteAll(name, text));
    }
    static bool LogHas(const std::string& part) {
        for (const auto& l : engine::Log::Captured())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // Runs until the clock reaches h:m (or a frame limit), in frames of `s` real seconds.
    static void RunUntil(int h, int m, float s = 0.1f, int limit = 200000) {
        for (int i = 0; i < limit; ++i) {
            const TimeStamp t = WorldClock::CurrentTime();
            if (t.hour > h || (t.hour == h && t.minute >= m)) return;
            Frame(s);
        }
    }

    // Runs until the day-end handler has run once (or a frame limit).
    static void RunUntilDayEnd(float s = 0.1f, int limit = 100000) {
        Fest()->lastDayEndSteps.clear();
        for (int i = 0; i < limit && Fest()->lastDayEndSteps.empty(); ++i) Frame(s);
    }

    std::filesystem::path dir_;
};

}  // namespace game::testing
