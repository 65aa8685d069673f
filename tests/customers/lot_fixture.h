#pragma once
// The real lot scene "Town", built headless in a fresh data folder at a fixed seed, with chosen cars
// parked through the tile file the way a saved game brings them back. The clock is held at the
// morning so the day's own traffic never mixes into a test; tests send customers themselves.
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/storage.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/player_manager.h"
#include "game/core/save_json.h"
#include "game/core/save_manager.h"
#include "game/customers/character_emotion.h"
#include "game/customers/npc_manager.h"
#include "game/customers/npc_wander.h"
#include "game/customers/sales_talk.h"
#include "game/lot/tile_property.h"
#include "game/sales/random_events.h"
#include "game/scenes/scenes.h"
#include "game/scenes/town_data.h"
#include "game/staff/employee_manager.h"
#include "game/time/day_night_cycle.h"
#include "game/ui/ui_builder.h"
#include "game/vehicles/vehicle_statistics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lottest {

inline std::string DataPath(const char* file) {
    return std::string(FORECOURT_SOURCE_DIR) + "/data/" + file;
}

// A sales talk that only records that it started (the negotiation is not part of these tests).
class RecordingTalk : public engine::Component, public game::SalesTalk {
  public:
    int started = 0;
    int employee = -1;
    game::NPCWander* salesperson = nullptr;
    void CheckForNegotiation(int emp, game::NPCWander* wand) override {
        ++started;
        employee = emp;
        salesperson = wand;
    }
};

class LotFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 0.05f;  // real seconds per frame; 0.06 s of game time at 1.2

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("forecourt-lot-") + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Storage::SetDataDir(dir_.string());
        engine::Log::SetCapture(true);
        engine::Time::ResetClocks();
        engine::Input::Reset();
        town = game::LoadTownData(DataPath("town.json"));
        game::RegisterGameScenes();
    }
    void TearDown() override {
        engine::SceneManager::Shutdown(false);
        engine::Input::Reset();
        engine::Storage::SetDataDir("");
        engine::Log::SetCapture(false);
        std::filesystem::remove_all(dir_);
    }

    // Vehicle template index of a type's first model.
    int TemplateOf(int type) const {
        int index = 0;
        for (int t = 0; t < type; ++t)
            index += static_cast<int>(town.vehicleTypes[static_cast<size_t>(t)].models.size());
        return index;
    }

    // Parks one car of each listed type on the first parking tiles (a tile file), then starts the lot.
    void StartWithCars(const std::vector<int>& types, uint64_t seed = 7) {
        game::TileData tiles;
        size_t tile = 0;
        for (int type : types) {
            while (!town.tiles[tile].parking) ++tile;
            auto rec = std::make_shared<game::myProp>();
            rec->tileObjectUsed = true;
            rec->currentObjectOn = TemplateOf(type);
            rec->currentObjectPosition = town.tiles[tile].position;
            rec->currentObjectOrientation = {0.0f, town.tiles[tile].yaw, 0.0f};
            tiles.tileProps[tile] = rec;
            ++tile;
        }
        for (size_t i = 0; i < town.tiles.size() && i < tiles.tileProps.size(); ++i)
            if (!tiles.tileProps[i]) tiles.tileProps[i] = std::make_shared<game::myProp>();
        ASSERT_TRUE(engine::Storage::WriteAll(game::SaveManager::kTileFile, game::savejson::Write(tiles)));
        engine::Random::Seed(seed);
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Town"));
        Frame();
        game::DayNightCycle::timeGoing = false;  // the clock stays at the morning: no traffic
        ASSERT_EQ(Fest()->vehStats.size(), types.size());
    }

    static void Frame() { engine::SceneManager::Frame(kFrame); }
    // Runs game seconds, or until `done`.
    static bool Run(float gameSeconds, const std::function<bool()>& done = {}) {
        const double until = engine::Time::time() + gameSeconds;
        while (engine::Time::time() < until) {
            Frame();
            if (done && done()) return true;
        }
        return false;
    }

    // A press and release at a screen point, as a finger gives it.
    static void TapScreen(glm::vec2 p) {
        engine::Input::SetPointerPosition(p);
        engine::Input::SetButton(0, true);
        Frame();
        engine::Input::SetButton(0, false);
        Frame();
    }
    static void TapWorld(glm::vec3 world) {
        const glm::vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
        TapScreen({p.x, p.y});
    }
    static void TapControl(const engine::Component* c) { TapScreen(game::ui::ScreenCentre(c)); }

    static game::FestivalManager* Fest() { return game::FestivalManager::mThisManager; }
    static engine::Scene* scene() { return engine::SceneManager::ActiveScene(); }
    static game::NPCManager* Npc() { return game::NPCManager::npcMan; }
    static game::EmployeeManager* Staff() { return game::EmployeeManager::Instance; }

    // A customer who wants `type`, made by the lot's spawner; a recording talk goes on it.
    static game::NPCWander* SpawnCustomer(int type, RecordingTalk** talk = nullptr) {
        engine::GameObject* go = Npc()->popGenCustomers_Coupe->SpawnPeople(type);
        if (!go) return nullptr;
        // The recorder stands in for the lot's own sales talk.
        while (auto* own = go->GetComponent<game::SalesTalk>())
            engine::SceneManager::ActiveScene()->Destroy(dynamic_cast<engine::Component*>(own));
        auto* t = go->AddComponent<RecordingTalk>();
        if (talk) *talk = t;
        return go->GetComponent<game::NPCWander>();
    }
    // Hires salespeople through the staff manager; returns their walkers.
    static std::vector<game::NPCWander*> Hire(int n) {
        std::vector<game::NPCWander*> out;
        for (int i = 0; i < n; ++i) {
            Staff()->HireSalesNew();
            out.push_back(Npc()->SalesAt(Staff()->curEmployee));
        }
        Frame();
        return out;
    }
    static int ClaimedCars() {
        int n = 0;
        for (auto* v : Fest()->vehStats) n += v && v->personAtCar ? 1 : 0;
        return n;
    }

    game::TownData town;

  private:
    std::filesystem::path dir_;
};

}  // namespace lottest
