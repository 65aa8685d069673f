// Buying a car: the catalogue, the purchase checks in order, the truck, the drive-off, the parking
// tile and buying opening again one second after the car is placed.
#include "tests/support/shop_fixture.h"

#include "engine/nav/navigation.h"
#include "game/sales/reports_manager.h"
#include "game/vehicles/vehicle_database.h"

namespace game::testing {
namespace {

// A tab of the bottom bar that a tap opens is drawn in the bar's own colour, not greyed.
void ExpectTheBarLooksAsItWorks(const char* when) {
    const FestivalManager* f = FestivalManager::mThisManager;
    for (const engine::Image* img : f->bottomBtns) {
        const auto* b = img->gameObject()->GetComponent<engine::Button>();
        if (!b || !b->IsInteractable()) continue;
        EXPECT_EQ(img->color, f->tabCol) << img->gameObject()->name << ", " << when;
    }
}

TEST_F(ShopTest, CatalogueShowsTheChosenModelsOwnLinesAndPrices) {
    StartTown();
    OwnModels(0, 2);
    OpenBuy();
    EXPECT_TRUE(Shown("ShopCanvas/foodWindow"));
    EXPECT_TRUE(FestivalManager::windowOpen);
    EXPECT_TRUE(FoodManager::inSelector);
    EXPECT_EQ(TextOf("ShopCanvas/foodWindow/vehBrandText"), "Make: Calder");
    EXPECT_EQ(TextOf("ShopCanvas/foodWindow/vehModelText"), "Model: Brisk");
    EXPECT_EQ(TextOf("ShopCanvas/foodWindow/vehYearText"), "Year: 2016");
    EXPECT_EQ(TextOf("ShopCanvas/foodWindow/vehCostText"), "Price: $12,500");
    EXPECT_EQ(TextOf("ShopCanvas/foodWindow/vehSuggCostText"), "Sell Price: $15,900");
    // The second cell: the list settles on it and the lines follow.
    TapButton("ShopCanvas/foodWindow/Cell 1");
    Frames(60);
    EXPECT_EQ(Food()->curVehicle, 1);
    EXPECT_EQ(TextOf("ShopCanvas/foodWindow/vehModelText"), "Model: Vela");
    EXPECT_EQ(TextOf("ShopCanvas/foodWindow/vehCostText"), "Price: $16,800");
    // Only the shown model stands on the turntable, and the turntable turns.
    const auto& shown = Food()->owned->vehiclePrefabs;
    EXPECT_FALSE(shown[0]->activeSelf());
    EXPECT_TRUE(shown[1]->activeSelf());
    const glm::quat before = Food()->vehRotator->transform()->rotation();
    Frames(60);
    EXPECT_GT(glm::angle(before * glm::inverse(Food()->vehRotator->transform()->rotation())), 0.05f);
    // Closing gives the lot back.
    TapButton("ShopCanvas/foodWindow/Card/Close");
    EXPECT_FALSE(Shown("ShopCanvas/foodWindow"));
    EXPECT_FALSE(FestivalManager::windowOpen);
    EXPECT_FALSE(FoodManager::inSelector);
    EXPECT_TRUE(Food()->gameCamera->enabled());
}

TEST_F(ShopTest, NoOwnedModelOrAFreeModelCannotBeBought) {
    StartTown();
    OpenBuy();
    EXPECT_FALSE(Button("ShopCanvas/foodWindow/Purchase")->interactable);
    EXPECT_TRUE(Shown("ShopCanvas/foodWindow/emptyNotice"));
    TapButton("ShopCanvas/foodWindow/Card/Close");

    OwnModels(0, 1);
    Food()->owned->vehiclePrefabs[0]->GetComponent<ShowroomVehicle>()->price = 0;
    OpenBuy();
    EXPECT_FALSE(Button("ShopCanvas/foodWindow/Purchase")->interactable);
    const int cash = PlayerManager::mCurrentCash;
    Food()->PurchaseVehicle();
    EXPECT_EQ(PlayerManager::mCurrentCash, cash);
    EXPECT_EQ(Food()->vehicleDeliv.Get(), nullptr);
}

// The checks run in order: a free spot first, then a delivery under way, then the cash.
TEST_F(ShopTest, PurchaseRefusalsComeInOrder) {
    struct Case {
        const char* name;
        bool lotFull;
        bool deliveryUnderWay;
        int cash;  // the coupe costs 12,500
        bool lotFullShown, notEnoughShown, bought;
    };
    const Case cases[] = {
        {"full lot and short of cash: only the lot-full panel", true, false, 100, true, false, false},
        {"full lot during a delivery: the lot-full panel", true, true, 100000, true, false, false},
        {"a delivery under way and short of cash: nothing said", false, true, 100, false, false, false},
        {"short of cash", false, false, 12499, false, true, false},
        {"exactly the price", false, false, 12500, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        StartTown();
        OwnModels(0, 1);
        engine::GameObject* first = nullptr;
        if (c.deliveryUnderWay) {
            OpenBuy();
            PressPurchase();
            first = Food()->vehicleDeliv.Get();
            ASSERT_NE(first, nullptr);
            // The Buy tab is greyed now; the window is opened directly to press again.
            Frames(2);
            EXPECT_FALSE(Food()->carBuyButton->interactable);
            Food()->OpenCatalogue();
        } else {
            OpenBuy();
        }
        if (c.lotFull) Lot()->curLotLevel = 0;
        PlayerManager::UpdateMoneyAmount(c.cash - PlayerManager::mCurrentCash);
        const size_t objects = Scene().objects().size();
        PressPurchase();
        EXPECT_EQ(Shown("ShopCanvas/foodWindow/lotFull"), c.lotFullShown);
        EXPECT_EQ(Shown("ShopCanvas/foodWindow/notEnoughPopup"), c.notEnoughShown);
        if (c.bought) {
            EXPECT_EQ(PlayerManager::mCurrentCash, 0);
            EXPECT_NE(Food()->vehicleDeliv.Get(), nullptr);
            EXPECT_FALSE(Food()->canBuyCars);
            EXPECT_EQ(ReportsManager::reportMan->vehicleCostsToday, 12500);
        } else {
            EXPECT_EQ(PlayerManager::mCurrentCash, c.cash);
            EXPECT_EQ(Food()->vehicleDeliv.Get(), first);
            EXPECT_EQ(Scene().objects().size(), objects) << "no car was made";
        }
    }
}

TEST_F(ShopTest, TruckDeliversTheCarWhichDrivesToTheEntranceAndIsParked) {
    StartTown();
    OwnModels(0, 1);
    OpenBuy();
    PressPurchase();
    engine::GameObject* car = Food()->vehicleDeliv.Get();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(PlayerManager::mCurrentCash, 40000 - 12500);
    EXPECT_FALSE(Shown("ShopCanvas/foodWindow"));
    EXPECT_FALSE(FestivalManager::windowOpen);
    EXPECT_FALSE(FoodManager::inSelector);
    EXPECT_TRUE(Food()->gameCamera->enabled());
    ExpectTheBarLooksAsItWorks("the truck on its way");
    // On the truck, small, not a lot car yet.
    EXPECT_EQ(car->transform()->parent(), Food()->deliveryTruckPoint);
    EXPECT_NEAR(car->transform()->localScale().x, FoodManager::kOnTruckScale, 1e-5f);
    EXPECT_LT(Fest()->RegistryIndexOf(car), 0);
    EXPECT_TRUE(Truck()->deliveringVehicle);

    // The truck stops at the last marker but one and the car rolls off at its own size.
    ASSERT_TRUE(RunFramesUntil([] { return Truck()->carDelivered; }));
    const auto& route = Truck()->deliveryPoints;
    EXPECT_LT(GroundDistance(Truck()->transform()->position(), route[route.size() - 2]->position()),
              VehicleDeliveryTruck::kArriveDistance);
    EXPECT_EQ(car->transform()->parent(), nullptr);
    EXPECT_NEAR(car->transform()->localScale().x, 1.0f, 1e-5f);
    auto* drive = car->GetComponent<VehicleDriveOff>();
    ASSERT_NE(drive, nullptr);
    EXPECT_TRUE(drive->deliveringVehicle);

    // At the entrance the tile choice starts and the truck leaves.
    const int onLot = VehicleDatabase::curVehiclesOnLot;
    ASSERT_TRUE(RunUntilTileChoice());
    ExpectTheBarLooksAsItWorks("the tile choice");
    EXPECT_EQ(VehicleDatabase::curVehiclesOnLot, onLot + 1);
    const auto& off = Truck()->driveOffPts;
    EXPECT_LT(GroundDistance(car->transform()->position(), off[off.size() - 2]->position()),
              VehicleDriveOff::kArriveDistance);
    EXPECT_TRUE(Truck()->exitingPlace);
    ASSERT_TRUE(RunFramesUntil([] { return Truck()->waitingAtStart(); }));
    EXPECT_LT(GroundDistance(Truck()->transform()->position(), Truck()->startPoint->position()), 0.5f);

    // The player picks a tile; buying opens one second later, not at once.
    ChooseTile(1);
    EXPECT_GE(Fest()->RegistryIndexOf(car), 0);
    EXPECT_TRUE(Tile(1)->tileUsed);
    EXPECT_FALSE(GridTiles::selectingParkingTiles);
    EXPECT_FALSE(Food()->canBuyCars);
    Frames(20);
    EXPECT_FALSE(Food()->canBuyCars);
    Frames(60);
    EXPECT_TRUE(Food()->canBuyCars);
    EXPECT_TRUE(Food()->carBuyButton->interactable);
    EXPECT_EQ(Food()->vehicleDeliv.Get(), nullptr);
    EXPECT_TRUE(car->GetComponent<engine::NavMeshObstacle>()->enabled());
    // The tile save holds the car.
    const auto tiles = ReadJson(SaveManager::kTileFile);
    ASSERT_TRUE(tiles.is_object());
    EXPECT_TRUE(tiles.dump().find("\"tileObjectUsed\":true") != std::string::npos);
}

TEST_F(ShopTest, TruckWithATwoMarkerRouteStopsAtTheFirst) {
    StartTown();
    OwnModels(0, 1);
    auto& route = Truck()->deliveryPoints;
    route.resize(2);
    OpenBuy();
    PressPurchase();
    ASSERT_TRUE(RunFramesUntil([] { return Truck()->atDelivertPt; }));
    EXPECT_EQ(Truck()->curDeliveryPtNum, 1);
    EXPECT_LT(GroundDistance(Truck()->transform()->position(), route[0]->position()),
              VehicleDeliveryTruck::kArriveDistance);
    EXPECT_GT(GroundDistance(Truck()->transform()->position(), route[1]->position()), 1.0f);
}

TEST_F(ShopTest, QuitBeforeTheCarIsPlacedRefundsItsPrice) {
    StartTown();
    OwnModels(0, 1);
    OpenBuy();
    PressPurchase();
    EXPECT_EQ(PlayerManager::mCurrentCash, 27500);
    SaveManager::SaveDataToDisk();  // a save point during the delivery (a sale, a day end)
    EXPECT_EQ(ReadJson(SaveManager::kGameFile)["curCash"], 27500);
    engine::SceneManager::Shutdown(true);
    EXPECT_EQ(ReadJson(SaveManager::kGameFile)["curCash"], 40000);
    EXPECT_TRUE(LogHas("refunded"));
}

TEST_F(ShopTest, QuitAfterTheCarIsPlacedKeepsTheCarAndTheCost) {
    StartTown();
    OwnModels(0, 1);
    OpenBuy();
    PressPurchase();
    ASSERT_TRUE(RunUntilTileChoice());
    ChooseTile(0);  // placed; buying is still closed for a second
    engine::SceneManager::Shutdown(true);
    EXPECT_EQ(ReadJson(SaveManager::kGameFile)["curCash"], 27500);
    EXPECT_FALSE(LogHas("refunded"));
    // The next start finds the car on its tile.
    StartTown();
    EXPECT_EQ(Fest()->vehOnLot.size(), 1u);
    EXPECT_TRUE(Tile(0)->tileUsed);
}

TEST_F(ShopTest, StartingOverDuringADeliveryGivesANewGame) {
    StartTown();
    OwnModels(0, 1);
    OpenBuy();
    PressPurchase();
    Frames(30);
    Fest()->ResetGame();
    Frames(2);
    ASSERT_NE(Food(), nullptr);
    EXPECT_TRUE(Food()->canBuyCars);
    EXPECT_EQ(Food()->vehicleDeliv.Get(), nullptr);
    EXPECT_EQ(PlayerManager::mCurrentCash, 40000);
    EXPECT_TRUE(Truck()->waitingAtStart());
    EXPECT_FALSE(FoodManager::inSelector);
}

// Leaving the lot for the title screen settles what is in flight as the quit does, and writes the
// save only when something was settled.
TEST_F(ShopTest, LeavingForTheTitleSettlesAsTheQuitDoesAndSavesOnlyThen) {
    struct Case {
        const char* name;
        bool buy, place;
        int cashInFile;  // -1: no game file written
    };
    const Case cases[] = {
        {"a car on its way is refunded and saved", true, false, 40000},
        {"a placed car is kept and nothing is saved", true, true, -1},
        {"nothing bought: nothing is saved", false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFinishedTutorialSave();
        StartTown();
        OwnModels(0, 1);
        if (c.buy) {
            OpenBuy();
            PressPurchase();
            ASSERT_EQ(PlayerManager::mCurrentCash, 27500);
        }
        if (c.place) {
            ASSERT_TRUE(RunUntilTileChoice());
            ChooseTile(0);
        }
        // Every change so far was saved when it was made; the file is taken away to see whether
        // leaving writes it again.
        SaveManager::FlushSaves();
        engine::Storage::Delete(SaveManager::kGameFile);
        engine::Log::ClearCaptured();
        TapButton("HUD/Tab Menu");
        TapButton("WindowCanvas/pauseMenu/TitleScreen");
        EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
        if (c.cashInFile < 0) {
            EXPECT_FALSE(FileExists(SaveManager::kGameFile));
            EXPECT_FALSE(LogHas("refunded"));
        } else {
            ASSERT_TRUE(FileExists(SaveManager::kGameFile));
            EXPECT_EQ(ReadJson(SaveManager::kGameFile)["curCash"], c.cashInFile);
            EXPECT_TRUE(LogHas("refunded"));
        }
        engine::SceneManager::Shutdown(false);
        DeleteSaves();
    }
}

}  // namespace
}  // namespace game::testing
