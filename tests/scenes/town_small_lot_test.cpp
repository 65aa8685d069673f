// The lot scene built from very short lists: one parking tile, no prop tiles, no lamps, no trees and
// no mascot figures. Every part of the lot that walks a scene list must cope: the level stays at the
// one tile there is, a car can be parked, the day ends, and the save and the load hold together.
#include "tests/support/town_fixture.h"

#include "game/scenes/town.h"
#include "game/scenes/town_data.h"

#include <fstream>
#include <sstream>

namespace game::testing {
namespace {

TownData SmallTown() {
    std::ifstream in(DataFolder() + "/town.json");
    std::stringstream ss;
    ss << in.rdbuf();
    TownData d = ParseTownData(ss.str(), "town.json");
    d.tiles.resize(1);  // the first parking tile only
    d.lamps.clear();
    d.trees.clear();
    d.mascots.clear();
    d.startLotLevel = 3;  // more than the lot holds
    return d;
}

class SmallLotTest : public TownTest {
  protected:
    void SetUp() override {
        TownTest::SetUp();
        static const TownData data = SmallTown();
        engine::SceneManager::Register("Town", [](engine::Scene& s) { BuildTown(s, data); });
        testsupport::WriteFinishedTutorialSave(true);  // of this lot
    }
};

TEST_F(SmallLotTest, ALotOfOneTileStillPlays) {
    StartTown();
    ASSERT_EQ(Save()->tilePropScripts.size(), 1u);
    EXPECT_EQ(Lot()->MaxLevel(), 1);
    EXPECT_EQ(Lot()->curLotLevel, 1);  // a new game opens what there is, no more
    EXPECT_TRUE(Grid()->CheckSpotAvailability());
    EXPECT_TRUE(Save()->mascots.empty());

    DeliverAndPlace(0, 0);
    ASSERT_TRUE(Tile(0)->tileUsed);
    EXPECT_EQ(Fest()->vehOnLot.size(), 1u);
    EXPECT_FALSE(Grid()->CheckSpotAvailability());
    PlayerManager::mCurrentCash = 1000000;
    Lot()->UpgradeLot();  // nothing more to open
    EXPECT_EQ(Lot()->curLotLevel, 1);
    EXPECT_EQ(PlayerManager::mCurrentCash, 1000000);

    // A day ends without lamps to switch.
    WorldClock::currentTime = {19, 59, 59};
    WorldClock::seconds = 59.9f;
    RunUntilDayEnd(1.0f / 60.0f);
    EXPECT_EQ(WorldClock::CurrentTime(), TimeStamp(7, 30, 0));
    EXPECT_EQ(Tile(0)->daysOnLot, 1);
    const auto tiles = ReadJson(SaveManager::kTileFile)["tileProps"];
    ASSERT_EQ(tiles.size(), 59u);
    EXPECT_EQ(tiles[0]["tileObjectUsed"], true);
    for (size_t i = 1; i < tiles.size(); ++i) EXPECT_TRUE(tiles[i].is_null()) << i;

    // The saved lot comes back; a saved level above the lot's size is brought down to it.
    auto game = ReadJson(SaveManager::kGameFile);
    game["parkingLotLvl"] = 12;
    game["mascotNumber"] = 2;
    WriteFile(SaveManager::kGameFile, game.dump());
    StartTown();
    EXPECT_EQ(Lot()->curLotLevel, 1);
    EXPECT_EQ(Fest()->vehOnLot.size(), 1u);
    EXPECT_TRUE(Tile(0)->tileUsed);
    EXPECT_TRUE(LogHas("Saved parking lot level 12 is outside 1..1"));
}

}  // namespace
}  // namespace game::testing
