// Lot vehicles on tiles: choosing a parking tile, placing, moving and placing again, the vehicle
// panel, the tile file and the lot rebuilt from it.
#include "tests/support/town_fixture.h"

#include "engine/kits/strategy_camera.h"
#include "engine/physics/physics.h"
#include "game/lot/prop_object.h"
#include "game/staff/employee_manager.h"
#include "game/vehicles/vehicle_database.h"
#include "game/vehicles/vehicle_info_popup.h"

#include <glm/gtx/norm.hpp>

#include <limits>

namespace game::testing {
namespace {

TEST_F(TownTest, PlacingAVehicleRecordsItAndRegistersIt) {
    StartTown();
    engine::GameObject* car = DeliverAndPlace(0, 1);
    EXPECT_FALSE(GridTiles::selectingParkingTiles);
    EXPECT_FALSE(FestivalManager::objectSelected);
    EXPECT_TRUE(engine::StrategyCamera::canMove);
    TileProperty* t = Tile(1);
    EXPECT_TRUE(t->tileUsed);
    EXPECT_EQ(t->objectOn, 0);
    EXPECT_EQ(t->daysOnLot, 0);
    EXPECT_TRUE(t->properties->tileObjectUsed);
    EXPECT_NEAR(car->transform()->position().x, t->transform()->position().x, 1e-4f);
    EXPECT_NEAR(car->transform()->position().z, t->transform()->position().z, 1e-4f);
    EXPECT_EQ(car->layer, 22);
    ASSERT_EQ(Fest()->vehOnLot.size(), 1u);
    EXPECT_EQ(Fest()->vehOnLot[0], car);
    EXPECT_EQ(Fest()->vehStats.size(), 1u);
    EXPECT_EQ(Fest()->randomDestinations.size(), 1u);
    // Placement saved the lot.
    ASSERT_TRUE(FileExists(SaveManager::kTileFile));
    EXPECT_EQ(ReadJson(SaveManager::kTileFile)["tileProps"][1]["tileObjectUsed"], true);
    // The placement component switches itself off a second later.
    auto* pl = car->GetComponent<PlacingObject>();
    EXPECT_TRUE(pl->enabled());
    Frames(80);
    EXPECT_FALSE(pl->enabled());
}

TEST_F(TownTest, OnlyAFreeOpenParkingTileCanBeChosen) {
    StartTown();
    ASSERT_EQ(Lot()->curLotLevel, 2);
    DeliverAndPlace(0, 0);
    engine::GameObject* car = Scene().Instantiate(Save()->vehPrefabs[1], {30, 0, -20}, glm::quat(1, 0, 0, 0));
    Frame();
    Grid()->ShowTiles(car);
    // Beyond the lot level, on a used tile and on a prop tile: no prompt.
    for (size_t i : {size_t{0}, size_t{5}, size_t{24}}) {
        TapWorld(Tile(i)->transform()->position());
        EXPECT_FALSE(Grid()->parkingTileSelected) << i;
    }
    // Even a tile whose collider someone switched on stays refused.
    Grid()->boxColliders[5]->SetEnabled(true);
    TapWorld(Tile(5)->transform()->position());
    EXPECT_FALSE(Grid()->parkingTileSelected);
    TapWorld(Tile(1)->transform()->position());
    EXPECT_TRUE(Grid()->parkingTileSelected);
    EXPECT_EQ(Grid()->tileSelScript, Tile(1));
    // While the prompt is up, another tap changes nothing; cancel lets the player choose again.
    TapWorld(Tile(0)->transform()->position());
    EXPECT_EQ(Grid()->tileSelScript, Tile(1));
    TapButton("PlacementCanvas/tileSelectedPrompt/Cancel");
    EXPECT_FALSE(Grid()->parkingTileSelected);
    EXPECT_TRUE(GridTiles::selectingParkingTiles);
    TapWorld(Tile(1)->transform()->position());
    TapButton("PlacementCanvas/tileSelectedPrompt/Confirm");
    EXPECT_TRUE(Tile(1)->tileUsed);
    EXPECT_FALSE(Grid()->CheckSpotAvailability());
}

TEST_F(TownTest, APlacementThatCannotFinishKeepsTheChoiceOpen) {
    StartTown();
    engine::GameObject* car = Scene().Instantiate(Save()->vehPrefabs[2], {30, 0, -20}, glm::quat(1, 0, 0, 0));
    Frame();
    auto* pl = car->GetComponent<PlacingObject>();
    const auto footprint = pl->vertexPositions;
    pl->vertexPositions.push_back({0.0f, 1.0f, 9.0f});  // a point off the tile
    Grid()->ShowTiles(car);
    TapWorld(Tile(0)->transform()->position());
    TapButton("PlacementCanvas/tileSelectedPrompt/Confirm");
    EXPECT_TRUE(GridTiles::selectingParkingTiles);
    EXPECT_FALSE(Tile(0)->tileUsed);
    EXPECT_TRUE(Fest()->vehOnLot.empty());
    EXPECT_TRUE(Grid()->bottomInstructionSpot->activeSelf());
    // The player can go on and place it.
    pl->vertexPositions = footprint;
    TapWorld(Tile(0)->transform()->position());
    TapButton("PlacementCanvas/tileSelectedPrompt/Confirm");
    EXPECT_FALSE(GridTiles::selectingParkingTiles);
    EXPECT_TRUE(Tile(0)->tileUsed);
    EXPECT_EQ(Fest()->vehOnLot.size(), 1u);
}

TEST_F(TownTest, VehiclePanelShowsTheCarAndSteppedPrices) {
    StartTown();
    engine::GameObject* car = DeliverAndPlace(1, 0);
    Frames(2);
    TapWorld(car->transform()->position() + glm::vec3(0, 1, 0));
    ASSERT_TRUE(Fest()->vehStatPopupObject->activeSelf());
    EXPECT_TRUE(FestivalManager::objectSelected);
    EXPECT_EQ(TextOf("VehiclePanelCanvas/vehStatPopupObject/Title"), "Calder Vela");
    EXPECT_EQ(TextOf("VehiclePanelCanvas/vehStatPopupObject/Year"), "Year: 2018");
    EXPECT_EQ(TextOf("VehiclePanelCanvas/vehStatPopupObject/Price"), "$21,500");
    EXPECT_EQ(TextOf("VehiclePanelCanvas/vehStatPopupObject/Days"), "Days On Lot: 0");
    TapButton("VehiclePanelCanvas/vehStatPopupObject/IncreasePrice");
    EXPECT_EQ(TextOf("VehiclePanelCanvas/vehStatPopupObject/Price"), "$17,800");
    auto* popup = Fest()->vehInfoPopup;
    popup->curCarPrice = 1500;
    popup->DecreasePrice();
    EXPECT_EQ(popup->curCarPrice, 500);
    popup->DecreasePrice();
    EXPECT_EQ(popup->curCarPrice, 0);
    // A sale always uses the asking price.
    EXPECT_EQ(car->GetComponent<VehicleStatistics>()->salePrice, 21500);
    TapButton("VehiclePanelCanvas/vehStatPopupObject/Close");
    EXPECT_FALSE(Fest()->vehStatPopupObject->activeSelf());
    EXPECT_FALSE(FestivalManager::objectSelected);
}

TEST_F(TownTest, MovingAndPlacingAgainLeavesOneRegistryEntry) {
    StartTown();
    engine::GameObject* car = DeliverAndPlace(0, 0);
    Frames(80);
    TapWorld(car->transform()->position() + glm::vec3(0, 1, 0));
    ASSERT_TRUE(Fest()->vehStatPopupObject->activeSelf());
    TapButton("VehiclePanelCanvas/vehStatPopupObject/Move");
    EXPECT_TRUE(GridTiles::selectingParkingTiles);
    EXPECT_FALSE(engine::StrategyCamera::canMove);
    EXPECT_FALSE(Tile(0)->tileUsed);
    EXPECT_EQ(Tile(0)->objectOn, -1);
    EXPECT_FALSE(Tile(0)->properties->tileObjectUsed);
    // Taps on the lot do nothing while a tile is being chosen.
    TapWorld(Scene().Find("Prop_MallSign")->transform()->position() + glm::vec3(0, 2, 0));
    EXPECT_FALSE(Lot()->parkingWindow->activeSelf());

    TapWorld(Tile(1)->transform()->position());
    TapButton("PlacementCanvas/tileSelectedPrompt/Confirm");
    EXPECT_TRUE(Tile(1)->tileUsed);
    EXPECT_FALSE(Tile(0)->tileUsed);
    EXPECT_EQ(Tile(0)->objectOn, -1);
    EXPECT_EQ(Fest()->vehOnLot.size(), 1u);
    EXPECT_EQ(Fest()->vehStats.size(), 1u);
    EXPECT_EQ(Fest()->randomDestinations.size(), 1u);
    EXPECT_EQ(car->GetComponent<PlacingObject>()->tileScript, Tile(1));
    const auto tiles = ReadJson(SaveManager::kTileFile)["tileProps"];
    EXPECT_EQ(tiles[0]["tileObjectUsed"], false);
    EXPECT_EQ(tiles[0]["currentObjectOn"], -1);
    EXPECT_EQ(tiles[1]["tileObjectUsed"], true);
}

class DaysOnLot : public TownTest {
  protected:
    // Closes a day the way the clock does (summary, days on the lot, save) and the summary after it.
    static void EndADay() {
        FestivalManager::AddDayToFestival();
        EmployeeManager::Instance->CloseEmpScreen();
    }
    static std::string DaysShownFor(engine::GameObject* car) {
        Fest()->vehInfoPopup->SetProperties(car->GetComponent<VehicleStatistics>());
        return TextOf("VehiclePanelCanvas/vehStatPopupObject/Days");
    }
};

TEST_F(DaysOnLot, CountParkedCarsFollowAMoveAndSurviveAReload) {
    StartTown();
    while (Lot()->curLotLevel < 3) Lot()->UpgradeLot();  // three spaces open
    DeliverAndPlace(0, 0);
    engine::GameObject* moved = DeliverAndPlace(8, 1);
    Frames(80);
    EndADay();
    EndADay();
    // Parked cars only: a free spot and a prop tile keep 0; the saved record has the count too.
    EXPECT_EQ(Tile(0)->daysOnLot, 2);
    EXPECT_EQ(Tile(0)->properties->daysOnLot, 2);
    EXPECT_EQ(Tile(2)->daysOnLot, 0);
    EXPECT_EQ(Tile(24)->daysOnLot, 0);
    EXPECT_EQ(ReadJson(SaveManager::kTileFile)["tileProps"][0]["daysOnLot"], 2);
    EXPECT_EQ(DaysShownFor(moved), "Days On Lot: 2");

    // A car moved to another spot keeps its days there.
    TapWorld(moved->transform()->position() + glm::vec3(0, 1, 0));
    ASSERT_TRUE(Fest()->vehStatPopupObject->activeSelf());
    TapButton("VehiclePanelCanvas/vehStatPopupObject/Move");
    TapWorld(Tile(2)->transform()->position());
    TapButton("PlacementCanvas/tileSelectedPrompt/Confirm");
    ASSERT_EQ(moved->GetComponent<PlacingObject>()->tileScript, Tile(2));
    EXPECT_EQ(Tile(2)->daysOnLot, 2);
    Frames(80);
    EndADay();

    // The game quits and comes back: the panel shows what the cars have stood.
    StartTown();
    ASSERT_EQ(Fest()->vehOnLot.size(), 2u);
    EXPECT_EQ(Tile(0)->daysOnLot, 3);
    EXPECT_EQ(Tile(2)->daysOnLot, 3);
    EXPECT_EQ(DaysShownFor(Fest()->vehOnLot[0]), "Days On Lot: 3");
    TapWorld(Fest()->vehOnLot[1]->transform()->position() + glm::vec3(0, 1, 0));
    ASSERT_TRUE(Fest()->vehStatPopupObject->activeSelf());
    EXPECT_EQ(TextOf("VehiclePanelCanvas/vehStatPopupObject/Days"), "Days On Lot: 3");
}

TEST_F(DaysOnLot, ACarThatNeverSellsStopsCountingAtTheLargestCount) {
    StartTown();
    const glm::vec3 p = Tile(0)->transform()->position();
    engine::SceneManager::Shutdown(false);
    nlohmann::json tiles;
    tiles["tileProps"] =
        nlohmann::json::array({nlohmann::json{{"tileObjectUsed", true},
                                              {"currentObjectOn", 1},
                                              {"currentObjectOrientation", {{"x", 0}, {"y", 0}, {"z", 0}}},
                                              {"currentObjectPosition", {{"x", p.x}, {"y", p.y}, {"z", p.z}}},
                                              {"daysOnLot", std::numeric_limits<int32_t>::max() - 1}}});
    WriteFile(SaveManager::kTileFile, tiles.dump());
    StartTown();
    EndADay();
    EndADay();  // one past the largest count: it stays there (the sanitizer build aborts on a wrap)
    EXPECT_EQ(Tile(0)->daysOnLot, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(ReadJson(SaveManager::kTileFile)["tileProps"][0]["daysOnLot"],
              std::numeric_limits<int32_t>::max());
    EXPECT_EQ(DaysShownFor(Fest()->vehOnLot[0]), "Days On Lot: 2,147,483,647");
}

TEST_F(TownTest, TheLotIsRebuiltFromTheTileFile) {
    StartTown();
    engine::GameObject* a = DeliverAndPlace(0, 0);
    engine::GameObject* b = DeliverAndPlace(8, 1);
    ASSERT_TRUE(Tile(0)->tileUsed && Tile(1)->tileUsed);
    // A prop on a prop tile, placed through its footprint.
    engine::GameObject* prop = Scene().Instantiate(
        "Prop", Tile(24)->transform()->position() + glm::vec3(0, 0.5f, 0), glm::quat(1, 0, 0, 0));
    Frame();
    prop->GetComponent<PropObject>()->SetPropType(2);
    TilesManager::EnableAllTiles(1);
    auto* ppl = prop->GetComponent<PlacingObject>();
    ppl->UpdateGroundCheck();
    ASSERT_TRUE(ppl->DisableScriptAndResetMat());
    Frames(80);
    const glm::vec3 posA = a->transform()->position(), posB = b->transform()->position();
    const glm::vec3 rotB = b->transform()->eulerAngles();
    const glm::vec3 posP = prop->transform()->position();

    StartTown();
    ASSERT_EQ(Fest()->vehOnLot.size(), 2u);
    EXPECT_EQ(Fest()->vehStats.size(), 2u);
    EXPECT_EQ(Fest()->randomDestinations.size(), 2u);
    EXPECT_EQ(VehicleDatabase::curVehiclesOnLot, 2);
    engine::GameObject* ra = Fest()->vehOnLot[0];
    engine::GameObject* rb = Fest()->vehOnLot[1];
    EXPECT_LT(glm::distance(ra->transform()->position(), posA), 1e-3f);
    EXPECT_LT(glm::distance(rb->transform()->position(), posB), 1e-3f);
    EXPECT_LT(glm::distance(rb->transform()->eulerAngles(), rotB), 1e-2f);
    EXPECT_EQ(rb->GetComponent<VehicleStatistics>()->drivingVehicleType, 2);
    EXPECT_EQ(ra->GetComponent<PlacingObject>()->tileScript, Tile(0));
    EXPECT_EQ(rb->GetComponent<PlacingObject>()->tileScript, Tile(1));
    // The prop is back with its look, and it cannot be tapped.
    PropObject* rp = nullptr;
    for (auto& go : Scene().objects())
        if (auto* p = go->GetComponent<PropObject>(); p && go->activeInHierarchy()) rp = p;
    ASSERT_NE(rp, nullptr);
    EXPECT_LT(glm::distance(rp->transform()->position(), posP), 1e-3f);
    EXPECT_TRUE(rp->propObjects[2]->activeSelf());
    EXPECT_FALSE(rp->propObjects[0]->activeSelf());
    EXPECT_FALSE(rp->plScript->boxColSelectors[0]->enabled());
    EXPECT_TRUE(ra->GetComponent<PlacingObject>()->boxColSelectors[0]->enabled());
    // Every tile outline is hidden once the lot is loaded.
    for (auto* r : Grid()->meshRenderers) EXPECT_FALSE(r->enabled());
    // A restored car can be tapped.
    TapWorld(rb->transform()->position() + glm::vec3(0, 1, 0));
    EXPECT_TRUE(Fest()->vehStatPopupObject->activeSelf());
    EXPECT_EQ(TextOf("VehiclePanelCanvas/vehStatPopupObject/Title"), "Ridgeback Summit HD");
}

TEST_F(TownTest, ARestoredCarKeepsTheTileThatRecordedIt) {
    // Tile 0 says its car stands where tile 3 is; tile 1 says its car stands off the lot.
    nlohmann::json tiles;
    tiles["tileProps"] = nlohmann::json::array();
    StartTown();
    const glm::vec3 p3 = Tile(3)->transform()->position();
    engine::SceneManager::Shutdown(false);
    auto rec = [](glm::vec3 p) {
        return nlohmann::json{{"tileObjectUsed", true},
                              {"currentObjectOn", 1},
                              {"currentObjectOrientation", {{"x", 0}, {"y", 0}, {"z", 0}}},
                              {"currentObjectPosition", {{"x", p.x}, {"y", p.y}, {"z", p.z}}},
                              {"daysOnLot", 4}};
    };
    tiles["tileProps"].push_back(rec(p3));
    tiles["tileProps"].push_back(rec({200, 0, 200}));
    WriteFile(SaveManager::kTileFile, tiles.dump());
    StartTown();
    ASSERT_EQ(Fest()->vehOnLot.size(), 2u);
    EXPECT_EQ(Fest()->vehOnLot[0]->GetComponent<PlacingObject>()->tileScript, Tile(0));
    EXPECT_EQ(Fest()->vehOnLot[1]->GetComponent<PlacingObject>()->tileScript, Tile(1));
    EXPECT_EQ(Tile(0)->daysOnLot, 4);
    EXPECT_TRUE(LogHas("it keeps tile 0"));
    // Lifting it frees its own tile.
    Fest()->vehOnLot[0]->GetComponent<PlacingObject>()->ResetCurrentToMove();
    EXPECT_FALSE(Tile(0)->tileUsed);
}

}  // namespace
}  // namespace game::testing
