#pragma once
// The real lot scene "Town", headless in a fresh data folder at a fixed seed, with chosen cars parked
// through the tile file. The world clock is held in the morning so the day's own traffic stays out;
// the tests send customers and hire salespeople themselves, and drive frames and taps.
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/storage.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/player_experience.h"
#include "game/core/player_manager.h"
#include "game/core/save_json.h"
#include "game/core/save_manager.h"
#include "game/customers/character_emotion.h"
#include "game/customers/npc_manager.h"
#include "game/customers/npc_wander.h"
#include "game/lot/tile_property.h"
#include "game/sales/negotiation.h"
#include "game/sales/negotiation_talk.h"
#include "game/sales/reports_manager.h"
#include "game/scenes/scenes.h"
#include "game/scenes/town_data.h"
#include "game/staff/employee_manager.h"
#include "game/time/day_night_cycle.h"
#include "game/ui/ui_builder.h"
#include "game/vehicles/vehicle_leave_lot.h"
#include "game/vehicles/vehicle_statistics.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace salestest {

inline std::string DataPath(const char* file) {
    return std::string(FORECOURT_SOURCE_DIR) + "/data/" + file;
}

class SalesFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 0.05f;  // real seconds per frame: 0.06 s of game time at 1.2

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("forecourt-sales-") + info->test_suite_name() + "-" + info->name() + "-" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Storage::SetDataDir(dir_.string());
        engine::Log::SetCapture(true);
        engine::Log::ClearCaptured();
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

    int TemplateOf(int type, int model = 0) const {
        int index = 0;
        for (int t = 0; t < type; ++t)
            index += static_cast<int>(town.vehicleTypes[static_cast<size_t>(t)].models.size());
        return index + model;
    }

    // Parks one car of each listed type on the first parking tiles (through the tile file, as a saved
    // lot comes back) and starts the lot with the clock held.
    void StartWithCars(const std::vector<int>& types, uint64_t seed = 11) {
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
            parkedOn.push_back(tile);
            ++tile;
        }
        for (size_t i = 0; i < town.tiles.size() && i < tiles.tileProps.size(); ++i)
            if (!tiles.tileProps[i]) tiles.tileProps[i] = std::make_shared<game::myProp>();
        ASSERT_TRUE(engine::Storage::WriteAll(game::SaveManager::kTileFile, game::savejson::Write(tiles)));
        engine::Random::Seed(seed);
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Town"));
        Frame();
        game::DayNightCycle::timeGoing = false;  // no traffic of the day's own
        ASSERT_EQ(Fest()->vehStats.size(), types.size());
    }

    static void Frame() { engine::SceneManager::Frame(kFrame); }
    // Runs game seconds, or until `done` holds.
    static bool Run(float gameSeconds, const std::function<bool()>& done = {}) {
        const double until = engine::Time::time() + gameSeconds;
        while (engine::Time::time() < until) {
            Frame();
            if (done && done()) return true;
        }
        return done ? false : true;
    }

    static engine::Scene& Scene() { return *engine::SceneManager::ActiveScene(); }
    static game::FestivalManager* Fest() { return game::FestivalManager::mThisManager; }
    static game::NPCManager* Npc() { return game::NPCManager::npcMan; }
    static game::EmployeeManager* Staff() { return game::EmployeeManager::Instance; }
    static game::CustomerNegotiation* Neg() { return game::CustomerNegotiation::cusNegotScript; }
    static game::ReportsManager* Reports() { return game::ReportsManager::reportMan; }
    static game::TileProperty* Tile(size_t i) { return game::SaveManager::saveMan->tilePropScripts.at(i); }

    static game::NPCWander* SpawnCustomer(int type) {
        engine::GameObject* go = Npc()->popGenCustomers_Coupe->SpawnPeople(type);
        return go ? go->GetComponent<game::NPCWander>() : nullptr;
    }
    static game::NPCnegotiation* TalkOf(game::NPCWander* w) {
        return w ? w->gameObject()->GetComponent<game::NPCnegotiation>() : nullptr;
    }
    static std::vector<game::NPCWander*> Hire(int n) {
        std::vector<game::NPCWander*> out;
        for (int i = 0; i < n; ++i) {
            Staff()->HireSalesNew();
            out.push_back(Npc()->SalesAt(Staff()->curEmployee));
        }
        Frame();
        return out;
    }

    // A press and release at a screen point, as a finger gives it.
    static void TapScreen(glm::vec2 p) {
        engine::Input::SetPointerPosition(p);
        engine::Input::SetButton(0, true);
        Frame();
        engine::Input::SetButton(0, false);
        Frame();
    }
    static void TapButton(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(go->activeInHierarchy()) << go->name;
        auto* b = go->GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << go->name;
        TapScreen(game::ui::ScreenCentre(b));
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
    static bool LogHas(const std::string& part) {
        for (const auto& l : engine::Log::Captured())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    static nlohmann::json ReadJson(const char* name) {
        const auto text = engine::Storage::ReadAll(name);
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }

    // Every entry i of the three registry lists is the same car.
    static bool RegistryParallel() {
        const auto* f = Fest();
        if (f->vehStats.size() != f->vehOnLot.size() || f->vehStats.size() != f->randomDestinations.size())
            return false;
        for (size_t i = 0; i < f->vehStats.size(); ++i) {
            const game::VehicleStatistics* v = f->vehStats[i];
            if (!v || v->gameObject() != f->vehOnLot[i] || v->carGoTo != f->randomDestinations[i])
                return false;
        }
        return true;
    }

    game::TownData town;
    std::vector<size_t> parkedOn;  // the tile of each car StartWithCars parked

  private:
    std::filesystem::path dir_;
};

}  // namespace salestest
