#pragma once
// The real lot scene "Town" at a fixed seed with chosen cars parked through the tile file, the way a
// saved game brings them back. The clock is held at the morning so the day's own traffic never mixes
// into a test; the tests send customers and hire salespeople themselves. Frames are 0.05 real
// seconds (0.06 s of game time at the lot's 1.2).
#include "engine/core/random.h"
#include "engine/io/storage.h"
#include "game/customers/day_night_cycle.h"
#include "game/customers/npc_manager.h"
#include "game/customers/npc_wander.h"
#include "game/flow/save_json.h"
#include "game/flow/save_manager.h"
#include "game/lot/tile_property.h"
#include "game/scenes/scenes.h"
#include "game/scenes/town_data.h"
#include "game/staff/employee_manager.h"
#include "game/vehicles/vehicle_statistics.h"
#include "tests/support/scene_fixture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class ParkedLotFixture : public SceneFixture {
  protected:
    static constexpr float kFrame = 0.05f;

    ParkedLotFixture(std::string tag, uint64_t seed) : SceneFixture(std::move(tag), kFrame), seed_(seed) {}

    void SetUp() override {
        SceneFixture::SetUp();
        town = game::LoadTownData(DataPath("town.json"));
        game::RegisterGameScenes();
    }

    // Vehicle template index of a type's model (its first by default).
    int TemplateOf(int type, int model = 0) const {
        int index = 0;
        for (int t = 0; t < type; ++t)
            index += static_cast<int>(town.vehicleTypes[static_cast<size_t>(t)].models.size());
        return index + model;
    }

    // Parks one car of each listed type on the first parking tiles (a tile file), then starts the lot
    // with the clock held, at the folder's seed or the given one.
    void StartWithCars(const std::vector<int>& types) { StartWithCars(types, seed_); }
    void StartWithCars(const std::vector<int>& types, uint64_t seed) {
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
        StartTown();
        if (HasFatalFailure()) return;
        game::DayNightCycle::timeGoing = false;  // the clock stays at the morning: no traffic
        ASSERT_EQ(Fest()->vehStats.size(), types.size());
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

    game::TownData town;
    std::vector<size_t> parkedOn;  // the tile of each car StartWithCars parked

  private:
    uint64_t seed_;
};

}  // namespace testsupport
