#pragma once
// The real lot scene headless in a fresh data folder, driven the way a player does: frames of 1/60 s,
// taps through the engine's input path; the lot's own managers at hand.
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
#include "game/customers/day_night_cycle.h"
#include "game/flow/save_manager.h"
#include "game/lot/grid_tiles.h"
#include "game/lot/parking_lot.h"
#include "game/lot/placing_object.h"
#include "game/lot/tile_property.h"
#include "game/lot/tiles_manager.h"
#include "game/scenes/scenes.h"
#include "game/time/world_clock.h"
#include "game/ui/ui_builder.h"
#include "game/vehicles/vehicle_statistics.h"
#include "tests/support/finished_tutorial.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace game::testing {

class TownTest : public testsupport::SceneFixture {
  protected:
    TownTest() : SceneFixture("town") {}

    // The lot starts from the finished tutorial's save, as a returning player's does; a test of a
    // first start begins with StartNewGame.
    void SetUp() override {
        SceneFixture::SetUp();
        RegisterGameScenes();
        testsupport::WriteFinishedTutorialSave();
    }
    // No save files at all: a first start, with its tutorial.
    static void StartNewGame(int frames = 1) {
        DeleteSaves();
        StartTown(frames);
    }
    static void DeleteSaves() {
        SaveManager::FlushSaves();  // nothing the writer still holds may bring them back
        for (const char* f : {SaveManager::kGameFile, SaveManager::kTileFile, SaveManager::kEmployeeFile})
            engine::Storage::Delete(f);
    }

    static GridTiles* Grid() { return GridTiles::grScript; }
    static DayNightCycle* Cycle() { return DayNightCycle::mInst; }
    static ParkingLot* Lot() { return Fest()->parkMan; }
    static PlayerExperience* Xp() { return Save()->playerExp; }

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
};

}  // namespace game::testing
