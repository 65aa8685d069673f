// A first start with no files, and the parts of the lot that a new game shows.
#include "tests/support/town_fixture.h"

#include "engine/kits/strategy_camera.h"
#include "engine/render/render.h"
#include "game/scenes/town_data.h"
#include "game/vehicles/vehicle_database.h"

namespace game::testing {
namespace {

TEST_F(TownTest, FirstStartIsANewGameAndWritesNothing) {
    StartNewGame();
    EXPECT_EQ(PlayerManager::mCurrentCash, 40000);
    EXPECT_EQ(TextOf("HUD/MoneyPanel/mMoneyText"), "$40,000");
    EXPECT_EQ(FestivalManager::currentFestivalDay, 1);
    EXPECT_EQ(Xp()->curLevel, 1);
    EXPECT_EQ(TextOf("HUD/MoneyPanel/lvlText"), "Lvl: 1");
    EXPECT_EQ(TextOf("HUD/MoneyPanel/xpTextAmt"), "0/250");
    EXPECT_EQ(Cycle()->gameStart, TimeStamp(7, 0, 0));
    EXPECT_EQ(WorldClock::CurrentTime().hour, 7);
    EXPECT_EQ(WorldClock::CurrentTime().minute, 0);
    EXPECT_EQ(TextOf("HUD/ClockPanel/mTimeText"), "7:00 am");
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.2f);
    EXPECT_EQ(Save()->masName, "Brasterkin");
    EXPECT_EQ(Save()->masNum, 3);
    ASSERT_TRUE(Save()->empsStats_Sales);
    EXPECT_EQ(Save()->empsStats_Sales->size(), 5u);
    EXPECT_EQ(Save()->empsStats_Mechanics->size(), 5u);
    EXPECT_EQ(SaveManager::saveDat.coupeCost, 100);
    ASSERT_TRUE(SaveManager::saveDat.hired_Sales);
    EXPECT_EQ(SaveManager::saveDat.hired_Sales->size(), 3u);

    // Every tile empty, its record fresh and shared with the tile file's entry.
    ASSERT_GE(Save()->tilePropScripts.size(), 18u + 1u);
    for (size_t i = 0; i < Save()->tilePropScripts.size(); ++i) {
        TileProperty* t = Tile(i);
        EXPECT_FALSE(t->tileUsed);
        EXPECT_EQ(t->objectOn, -1);
        ASSERT_TRUE(t->properties);
        EXPECT_EQ(t->properties.get(), Save()->tileDat.tileProps[i].get());
    }
    for (size_t i = Save()->tilePropScripts.size(); i < TileData::kTileCount; ++i)
        EXPECT_FALSE(Save()->tileDat.tileProps[i]);
    EXPECT_TRUE(Fest()->vehOnLot.empty());
    EXPECT_TRUE(Fest()->vehStats.empty());
    EXPECT_TRUE(Fest()->randomDestinations.empty());
    EXPECT_EQ(VehicleDatabase::curVehiclesOnLot, 0);

    // The lot opens at least one parking tile and a free one is there.
    EXPECT_GE(Lot()->curLotLevel, 1);
    EXPECT_TRUE(Grid()->CheckSpotAvailability());

    Frames(120);
    EXPECT_FALSE(FileExists(SaveManager::kGameFile));
    EXPECT_FALSE(FileExists(SaveManager::kTileFile));
    EXPECT_FALSE(FileExists(SaveManager::kEmployeeFile));
}

TEST_F(TownTest, SceneHoldsTheNamedObjects) {
    StartTown();
    for (const char* name : {"Entry Point", "Leave Lot Point 2", "Prop_MallSign"})
        EXPECT_NE(Scene().FindAny(name), nullptr) << name;
    EXPECT_EQ(Scene().FindWithTag("Manager"), Fest()->gameObject());
    EXPECT_NE(Scene().FindWithTag("LeaveArea"), nullptr);
    EXPECT_NE(engine::Camera::main(), nullptr);
    // One template per vehicle type and model, each a full lot vehicle.
    ASSERT_EQ(Save()->vehPrefabs.size(), 9u);
    for (size_t i = 0; i < Save()->vehPrefabs.size(); ++i) {
        engine::GameObject* car = Scene().Instantiate(Save()->vehPrefabs[i]);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->tag, "Vehicle_Lot");
        auto* pl = car->GetComponent<PlacingObject>();
        auto* st = car->GetComponent<VehicleStatistics>();
        ASSERT_TRUE(pl && st);
        EXPECT_EQ(pl->objectNumber, static_cast<int>(i));
        EXPECT_EQ(st->drivingVehicleType, static_cast<int>(i / 3));
        EXPECT_GT(st->salePrice, st->price);
        EXPECT_EQ(st->festMan, Fest());
        Scene().Destroy(car);
    }
    Frame();
    // Parking tiles come first, and every lot level up to 17 has one.
    size_t parking = 0;
    while (parking < Save()->tilePropScripts.size() && Tile(parking)->isParkingSpot) ++parking;
    EXPECT_GE(parking, 18u);
    for (size_t i = parking; i < Save()->tilePropScripts.size(); ++i) EXPECT_FALSE(Tile(i)->isParkingSpot);
    EXPECT_EQ(Lot()->MaxLevel(), 17);
}

TEST_F(TownTest, ADayRunsFromMorningToTheNextMorning) {
    StartTown();
    DeleteSaves();  // the loaded saves are taken away: nothing of the day writes them before its end
    // Lamps are on in the early morning.
    EXPECT_TRUE(Cycle()->lightsOn);
    RunUntil(8, 0);
    Frames(2, 0.1f);
    EXPECT_TRUE(Cycle()->startedDaySpawning);
    Frames(10, 0.1f);  // past the timers' first 0.5 s
    for (int t = 0; t < 3; ++t) EXPECT_GE(Cycle()->customerTimerRuns[t], 1) << t;
    // An empty lot polls every 5 seconds.
    EXPECT_TRUE(Cycle()->IsInvoking(&DayNightCycle::SpawnCoupeNPCs));
    RunUntil(9, 0);
    Frames(2, 0.1f);
    EXPECT_FALSE(Cycle()->lightsOn);
    EXPECT_EQ(TextOf("HUD/ClockPanel/mTimeText").substr(0, 2), "9:");
    RunUntil(13, 5);
    Frames(1, 0.1f);
    EXPECT_EQ(TextOf("HUD/ClockPanel/mTimeText").find("1:0"), 0u);
    EXPECT_NE(TextOf("HUD/ClockPanel/mTimeText").find("pm"), std::string::npos);
    RunUntil(19, 0);
    Frames(2, 0.1f);
    EXPECT_TRUE(Cycle()->finishedDaySpawning);
    EXPECT_TRUE(Cycle()->lightsOn);
    EXPECT_FALSE(Cycle()->IsInvoking());
    const int runsAtStop = Cycle()->customerTimerRuns[0];
    EXPECT_FALSE(FileExists(SaveManager::kGameFile));

    // The day ends at 20:00: next morning 7:30 and all three files written.
    RunUntilDayEnd();
    EXPECT_EQ(WorldClock::CurrentTime().hour, 7);
    EXPECT_EQ(WorldClock::CurrentTime().minute, 30);
    // The day end in its order (the purchasing manager's vendor tallies are zeroed before the save).
    EXPECT_EQ(Fest()->lastDayEndSteps,
              (std::vector<std::string>{"CloseOpenWindows", "SetUpNextDay", "SetCameraMove", "LoadLog",
                                        "InstantiateReports", "ClearSpawnFlags", "ClearWalkers",
                                        "ZeroVendorTallies", "SaveDataToDisk"}));
    EXPECT_FALSE(Cycle()->startedDaySpawning);
    EXPECT_FALSE(Cycle()->finishedDaySpawning);
    EXPECT_EQ(DayNightCycle::currentHourActual, 7);
    EXPECT_EQ(Cycle()->customerTimerRuns[0], runsAtStop);
    ASSERT_TRUE(FileExists(SaveManager::kGameFile));
    EXPECT_TRUE(FileExists(SaveManager::kTileFile));
    EXPECT_TRUE(FileExists(SaveManager::kEmployeeFile));
    const auto game = ReadJson(SaveManager::kGameFile);
    EXPECT_EQ(game["curDayTime"].dump(), R"({"hour":7,"minute":30,"second":0})");
    EXPECT_EQ(game["curDay"], 1);  // the day end leaves the day counter alone
    EXPECT_EQ(game["curCash"], 40000);
    EXPECT_EQ(ReadJson(SaveManager::kTileFile)["tileProps"].size(), 59u);

    // The summary holds the game at 7:30:00 until the player closes it.
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_FALSE(engine::StrategyCamera::canMove);
    Frames(300);
    EXPECT_EQ(WorldClock::CurrentTime(), TimeStamp(7, 30, 0));
    TapButton("SummaryCanvas/mLog/Continue");
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.2f);
    EXPECT_TRUE(engine::StrategyCamera::canMove);
    Frames(120);
    EXPECT_NE(WorldClock::CurrentTime(), TimeStamp(7, 30, 0));
}

TEST_F(TownTest, ARestartResumesAtTheSavedMorning) {
    StartTown();
    WorldClock::currentTime = {19, 59, 59};
    WorldClock::seconds = 59.9f;
    Frames(3);
    ASSERT_TRUE(FileExists(SaveManager::kGameFile));
    StartTown();
    EXPECT_EQ(Cycle()->gameStart, TimeStamp(7, 30, 0));
    EXPECT_EQ(WorldClock::CurrentTime().hour, 7);
    EXPECT_EQ(WorldClock::CurrentTime().minute, 30);
}

TEST_F(TownTest, ClockStandsStillWhileTimeIsNotGoing) {
    StartTown();
    DayNightCycle::timeGoing = false;
    const TimeStamp before = WorldClock::CurrentTime();
    const std::string shown = TextOf("HUD/ClockPanel/mTimeText");
    Frames(600);
    EXPECT_EQ(WorldClock::CurrentTime(), before);
    EXPECT_EQ(TextOf("HUD/ClockPanel/mTimeText"), shown);
    DayNightCycle::timeGoing = true;
    Frames(120);
    EXPECT_NE(WorldClock::CurrentTime(), before);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Every street lamp lights the lot with a spot light of its own shining down, and the showroom's windows glow
// with lights before them, all switched on and off together with the day.
TEST_F(TownTest, TheLampsAndTheShowroomsWindowsLightUpTogether) {
    StartTown();
    const TownData d = LoadTownData(DataFolder() + "/town.json");
    auto lampLights = [&] {
        int lit = 0;
        for (size_t i = 0; i < d.lamps.size(); ++i) {
            engine::GameObject* lamp = Scene().FindAny(fmt::format("Lamp {}", i));
            if (!lamp) continue;
            for (auto* light : lamp->GetComponentsInChildren<engine::Light>(true))
                if (light->type == engine::Light::Type::Spot && light->isActiveAndEnabled() &&
                    light->transform()->forward().y < -0.95f)
                    ++lit;
        }
        return lit;
    };
    auto windowsLit = [&] {
        engine::GameObject* panes = Scene().FindAny("Lit Windows");
        return panes && panes->activeInHierarchy();
    };
    ASSERT_TRUE(Cycle()->lightsOn) << "lamps are on in the early morning";
    EXPECT_EQ(lampLights(), static_cast<int>(d.lamps.size()));
    EXPECT_TRUE(windowsLit());
    RunUntil(9, 0);
    Frames(2, 0.1f);
    ASSERT_FALSE(Cycle()->lightsOn);
    EXPECT_EQ(lampLights(), 0);
    EXPECT_FALSE(windowsLit());
}

}  // namespace
}  // namespace game::testing
