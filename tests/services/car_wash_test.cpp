// The car wash in the real lot scene: a car sent through the vehicle panel's Wash control, what it
// refuses, the price raise, the wait for another placement, and a car away in the wash when the lot
// scene goes at each stage of its trip.
#include "tests/services/services_fixture.h"

#include "game/lot/lot_layers.h"

#include <climits>

namespace game::testing {
namespace {
using json = nlohmann::json;

// The first `n` parking tiles.
std::vector<size_t> ParkingTiles(size_t n) {
    // Tiles come back in ascending order, as the same index that Tile() and TileRecord() take. The
    // loop stops on the number found, not at the end of the list, so `n` must not exceed the
    // parking tiles in the scene: past the last one, at() throws.
    std::vector<size_t> out;
    for (size_t i = 0; out.size() < n; ++i)
        if (game::SaveManager::saveMan->tilePropScripts.at(i)->isParkingSpot) out.push_back(i);
    return out;
}

// Pending saves are flushed before the read, so the record shows what the game would find on disk
// rather than what is still queued. A file that can't be read gives a null json value.
json TileRecord(size_t tile) {
    SaveManager::FlushSaves();
    const auto text = engine::Storage::ReadAll(SaveManager::kTileFile);
    return text ? json::parse(*text)["tileProps"][tile] : json();
}

TEST(CarWashPrice, FifteenPercentMoreHalvesToEvenAndHeldAtTheTop) {
    // Worked rows: 11500 is the first row's result washed again, so washes compound (10000, 11500,
    // 13225). 1010 gives 1161.5, which goes up to the even 1162, while 1030 gives 1184.5 and goes
    // down, so plain half-up rounding would fail the second. The two INT_MAX rows would overflow
    // an int if the result were not held at the top.
    const struct {
        int before, after;
    } cases[] = {
        {10000, 11500}, {11500, 13225}, {1010, 1162},       {1030, 1184},  // 1184.5 to the even 1184
        {0, 0},         {1, 1},         {INT_MAX, INT_MAX}, {INT_MAX - 1000, INT_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(CarWash::WashedPrice(c.before), c.after) << c.before;
}

// Follows one trip through its flags in order: drivingToWash, inWash, drivingOutWash, handedOver.
// The price and the dirt are checked on both sides of the wash, so a change made too early fails
// as surely as one never made.
TEST_F(ServicesTest, ACarWashedThroughThePanelComesBackCleanDearerAndOnATile) {
    StartHeld();
    UnlockWash();
    const std::vector<size_t> tiles = ParkingTiles(2);
    engine::GameObject* car = ParkedCar(tiles[0]);
    auto* stats = car->GetComponent<VehicleStatistics>();
    // The car is made dirty first, since the later checks that it came out clean would mean little
    // on a car that was never dirty.
    stats->curDirt = 0.8f;
    stats->ApplyDirtTexture();
    const int price = stats->salePrice;
    const int cash = PlayerManager::mCurrentCash;

    WashByPanel(car);
    VehicleDriveToWash* trip = TripOf(car);
    ASSERT_TRUE(trip->drivingToWash) << "the Wash control sent it";
    // Off the lot for the trip: out of the registry, its tile free and saved so, the panel going.
    EXPECT_LT(Fest()->RegistryIndexOf(car), 0);
    // The tile is checked twice, in the live scene and in the save file, because the two could
    // disagree if the tile were freed without a save.
    EXPECT_FALSE(Tile(tiles[0])->tileUsed);
    EXPECT_FALSE(TileRecord(tiles[0])["tileObjectUsed"]);
    EXPECT_EQ(car->layer, layers::kBeingPlaced);
    EXPECT_FALSE(FestivalManager::objectSelected);
    EXPECT_EQ(Wash()->vehWashScript.Get(), nullptr);
    EXPECT_TRUE(UIManager::uiMan->fadingRight_Out) << "the side panel fades out";
    // The held spot is a count, not a claim on one tile: the car left tiles[0], is put down on
    // tiles[1] below, and the count still returns to 0.
    EXPECT_EQ(GridTiles::spotsHeld, 1) << "its spot is kept for its return";
    Frames(20);
    EXPECT_FALSE(Shown("VehiclePanelCanvas/vehStatPopupObject")) << "the panel slid away";
    // Nobody taps it on its way.
    TapWorld(car->transform()->position() + glm::vec3(0, 1.0f, 0));
    EXPECT_FALSE(Shown("VehiclePanelCanvas/vehStatPopupObject"));
    EXPECT_NE(Fest()->lastTapAction, "VehiclePanel");

    ASSERT_TRUE(RunFramesUntil([&] { return trip->inWash; }));
    // Being inside is not enough: price and dirt are still the old ones here and change by the
    // time the car drives out.
    EXPECT_EQ(stats->salePrice, price);
    EXPECT_TRUE(stats->carDirtied);
    ASSERT_TRUE(RunFramesUntil([&] { return trip->drivingOutWash; }));
    EXPECT_EQ(stats->salePrice, CarWash::WashedPrice(price));
    EXPECT_FALSE(stats->carDirtied);
    EXPECT_EQ(stats->carRenderer->material.color, stats->regularCarMat.color);
    EXPECT_EQ(Wash()->carsWashed, 1);

    // Out of the wash, the player puts it back on a tile through the tile choice.
    ASSERT_TRUE(RunFramesUntil([&] { return trip->handedOver; }));
    EXPECT_TRUE(GridTiles::selectingParkingTiles);
    EXPECT_EQ(Grid()->vehicleObject.Get(), car);
    ChooseTile(tiles[1]);
    // The same settling time ParkedCar() allows after a placement, before the registry, the
    // obstacle and the saved record are looked at.
    Frames(70);
    EXPECT_GE(Fest()->RegistryIndexOf(car), 0) << "a lot car again";
    EXPECT_EQ(car->GetComponent<PlacingObject>()->tileScript, Tile(tiles[1]));
    EXPECT_TRUE(car->GetComponent<engine::NavMeshObstacle>()->enabled());
    EXPECT_EQ(car->layer, layers::kPlaced);
    EXPECT_EQ(Wash()->awayCar(), nullptr);
    EXPECT_EQ(GridTiles::spotsHeld, 0);
    EXPECT_EQ(PlayerManager::mCurrentCash, cash) << "the wash is free";
    const json rec = TileRecord(tiles[1]);
    EXPECT_TRUE(rec["tileObjectUsed"]);
    EXPECT_EQ(rec["currentObjectOn"], car->GetComponent<PlacingObject>()->objectNumber);
    EXPECT_NEAR(rec["currentObjectPosition"]["x"].get<float>(), car->transform()->position().x, 0.01f);
    EXPECT_FALSE(TileRecord(tiles[0])["tileObjectUsed"]);
}

TEST_F(ServicesTest, ALockedWashOpensItsUnlockScreenAndTheCarStays) {
    // UnlockWash() is left out on purpose, so the Wash control meets the lock.
    StartHeld();
    engine::GameObject* car = ParkedCar(ParkingTiles(1)[0]);
    EXPECT_TRUE(Wash()->washLock->activeSelf()) << "the lock shows over the Wash control";
    WashByPanel(car);
    EXPECT_TRUE(Shown("WindowCanvas/unlockCarwashScreen"));
    EXPECT_TRUE(Shown("VehiclePanelCanvas/vehStatPopupObject")) << "the panel stays open";
    EXPECT_FALSE(TripOf(car)->OnTrip());
    // Cash is set to exactly the unlock price, so the purchase must both be allowed at equality
    // and leave 0.
    PlayerManager::mCurrentCash = SaveManager::kUnlockPrice;
    TapButton("WindowCanvas/unlockCarwashScreen/Unlock");
    EXPECT_TRUE(SaveRequest::saveDat.unlockedCarWash);
    EXPECT_EQ(PlayerManager::mCurrentCash, 0);
    EXPECT_FALSE(Wash()->washLock->activeSelf()) << "bought: the lock goes";
}

TEST_F(ServicesTest, AWashIsRefusedForAClaimedCarDuringAPlacementAndWhileTheWashIsBusy) {
    StartHeld();
    UnlockWash();
    const std::vector<size_t> tiles = ParkingTiles(3);
    engine::GameObject* a = ParkedCar(tiles[0]);
    engine::GameObject* b = ParkedCar(tiles[1]);
    engine::GameObject* stand = Scene().CreateGameObject("Something being placed");
    struct Case {
        const char* name;
        engine::GameObject* car;
        std::function<void()> block, unblock;
        const char* alert;
    };
    // The lambdas capture by reference, so `a` and `stand` have to be declared before this table
    // and outlive it. Each block is paired with its undoing, so one refusal's cause can't leak
    // into the next case.
    const Case cases[] = {
        {"a customer has claimed it", a, [&] { a->GetComponent<VehicleStatistics>()->personAtCar = true; },
         [&] { a->GetComponent<VehicleStatistics>()->personAtCar = false; }, CarWash::kClaimed},
        {"another placement is under way", a, [&] { TilesManager::tileMan->objectToMove = stand; },
         [&] { TilesManager::tileMan->objectToMove = nullptr; }, CarWash::kPlacing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TapWorld(c.car->transform()->position() + glm::vec3(0, 1.0f, 0));
        ASSERT_TRUE(Shown("VehiclePanelCanvas/vehStatPopupObject"));
        // The block goes on after the panel has opened, so the refusal comes from the Wash control
        // itself and not from the tap on the car.
        c.block();
        TapButton("VehiclePanelCanvas/vehStatPopupObject/Wash");
        c.unblock();
        EXPECT_FALSE(TripOf(c.car)->OnTrip());
        EXPECT_GE(Fest()->RegistryIndexOf(c.car), 0);
        // Both cases use car `a`, which stands on tiles[0].
        EXPECT_TRUE(Tile(tiles[0])->tileUsed);
        EXPECT_EQ(RandomEvents::randScript->alertText->text, c.alert);
        EXPECT_TRUE(Shown("VehiclePanelCanvas/vehStatPopupObject")) << "the panel stays for another try";
        // Closed again so that the next tap starts from a lot without an open panel.
        TapButton("VehiclePanelCanvas/vehStatPopupObject/Close");
    }
    // One car at a time through the wash.
    WashByPanel(a);
    ASSERT_TRUE(TripOf(a)->OnTrip());
    Frames(30);
    WashByPanel(b);
    EXPECT_FALSE(TripOf(b)->OnTrip());
    EXPECT_EQ(RandomEvents::randScript->alertText->text, CarWash::kBusy);
}

TEST_F(ServicesTest, AFullLotKeepsTheWashedCarsSpotFromANewPurchase) {
    StartHeld();
    UnlockWash();
    OwnModels(0, 1);
    // The lot level serves as the number of parking tiles to fill, which leaves no free one. After
    // the wash takes a car, one tile is empty but its spot is held, so the lot still counts as
    // full.
    const std::vector<size_t> tiles = ParkingTiles(static_cast<size_t>(Lot()->curLotLevel));
    std::vector<engine::GameObject*> cars;
    for (size_t t : tiles) cars.push_back(ParkedCar(t));
    WashByPanel(cars.front());
    ASSERT_TRUE(TripOf(cars.front())->OnTrip());
    EXPECT_FALSE(Grid()->CheckSpotAvailability()) << "the one free tile is the washed car's";
    // Plenty of cash, so that lack of money can't be what stops the purchase.
    PlayerManager::mCurrentCash = 1000000;
    OpenBuy();
    PressPurchase();
    EXPECT_TRUE(Shown("ShopCanvas/lotFull"));
    EXPECT_EQ(Food()->vehicleDeliv.Get(), nullptr) << "nothing was bought";
}

TEST_F(ServicesTest, TheCarOutOfTheWashWaitsUntilNoOtherPlacementRuns) {
    StartHeld();
    UnlockWash();
    engine::GameObject* car = ParkedCar(ParkingTiles(1)[0]);
    WashByPanel(car);
    VehicleDriveToWash* trip = TripOf(car);
    ASSERT_TRUE(RunFramesUntil([&] { return trip->drivingOutWash; }));
    engine::GameObject* stand = Scene().CreateGameObject("A prop being placed");
    // Set only once the car is driving out: a placement under way at the start would make the Wash
    // control refuse the trip.
    TilesManager::tileMan->objectToMove = stand;
    ASSERT_TRUE(RunFramesUntil([&] { return trip->waitingToPark; }));
    Frames(120);
    EXPECT_TRUE(trip->waitingToPark);
    EXPECT_FALSE(GridTiles::selectingParkingTiles) << "the other placement keeps the tile choice";
    TilesManager::tileMan->objectToMove = nullptr;
    Frames(2);
    EXPECT_TRUE(trip->handedOver);
    EXPECT_EQ(Grid()->vehicleObject.Get(), car);
}

// The lot scene goes (the game quits) while a car is away in the wash: it is kept on a parking tile's
// record, its own while that is free, or its price comes back when no tile is free.
TEST_F(ServicesTest, ACarAwayInTheWashIsKeptWhenTheGameQuitsAtEachStage) {
    // Which parking tiles other cars take while this one is away: none, the one it left, or all of
    // them.
    enum class Taken { None, OwnTile, Every };
    struct Case {
        const char* stage;
        std::function<bool(VehicleDriveToWash*)> reached;
        bool otherPlacement;  // another placement runs when the car comes out
        Taken taken;
    };
    const Case cases[] = {
        {"on its way to the wash", [](VehicleDriveToWash* w) { return w->drivingToWash; }, false,
         Taken::None},
        {"in the wash", [](VehicleDriveToWash* w) { return w->inWash; }, false, Taken::None},
        {"on its way out", [](VehicleDriveToWash* w) { return w->drivingOutWash; }, false, Taken::None},
        {"waiting for another placement", [](VehicleDriveToWash* w) { return w->waitingToPark; }, true,
         Taken::None},
        {"in the tile choice", [](VehicleDriveToWash* w) { return w->handedOver; }, false, Taken::None},
        {"its own tile taken meanwhile", [](VehicleDriveToWash* w) { return w->inWash; }, false,
         Taken::OwnTile},
        {"every tile taken meanwhile", [](VehicleDriveToWash* w) { return w->inWash; }, false, Taken::Every},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        testsupport::WriteFinishedTutorialSave();  // each stage from a returning player's fresh lot
        StartHeld();
        UnlockWash();
        const std::vector<size_t> tiles = ParkingTiles(static_cast<size_t>(Lot()->curLotLevel));
        engine::GameObject* car = ParkedCar(tiles[0]);
        // Template and price are noted now, as the car object does not outlive the shutdown below.
        const int templ = car->GetComponent<PlacingObject>()->objectNumber;
        const int paid = car->GetComponent<VehicleStatistics>()->price;
        engine::GameObject* stand = Scene().CreateGameObject("A prop being placed");
        WashByPanel(car);
        VehicleDriveToWash* trip = TripOf(car);
        if (c.otherPlacement) {
            ASSERT_TRUE(RunFramesUntil([&] { return trip->drivingOutWash; }));
            TilesManager::tileMan->objectToMove = stand;
        }
        ASSERT_TRUE(RunFramesUntil([&] { return c.reached(trip); }));
        // The other cars come from template 1 and the washed one from template 0, so the saved
        // template tells which car a tile's record holds.
        if (c.taken != Taken::None) ParkedCar(tiles[0], 1);
        if (c.taken == Taken::Every)
            for (size_t i = 1; i < tiles.size(); ++i) ParkedCar(tiles[i], 1);
        // No frame runs between this and the shutdown, so a car waiting for the placement is still
        // waiting when the scene goes.
        TilesManager::tileMan->objectToMove = nullptr;
        // Taken after the other cars are parked, so the comparison covers just the shutdown and
        // the reload.
        const int cash = PlayerManager::mCurrentCash;

        engine::SceneManager::Shutdown(true);
        // Read before the next StartHeld(), so it is what the shutdown wrote and not something the
        // reloaded lot saved.
        const json tilesSaved = ReadJson(SaveManager::kTileFile)["tileProps"];
        StartHeld();
        if (c.taken == Taken::Every) {
            EXPECT_EQ(PlayerManager::mCurrentCash, cash + paid) << "no tile was free: its price came back";
            EXPECT_EQ(Fest()->vehOnLot.size(), tiles.size());
        } else {
            // With its own tile taken the car goes to the next one, tiles[1], making two cars on
            // the lot with the one on tiles[0]. This needs a starting lot level of at least 2.
            const size_t kept = c.taken == Taken::OwnTile ? tiles[1] : tiles[0];
            EXPECT_TRUE(tilesSaved[kept]["tileObjectUsed"]);
            EXPECT_EQ(tilesSaved[kept]["currentObjectOn"], templ);
            EXPECT_TRUE(Tile(kept)->tileUsed) << "the car stands on tile " << kept << " again";
            EXPECT_EQ(PlayerManager::mCurrentCash, cash);
            EXPECT_EQ(Fest()->vehOnLot.size(), c.taken == Taken::OwnTile ? 2u : 1u);
        }
        engine::SceneManager::Shutdown(false);
    }
}

TEST_F(ServicesTest, LeavingForTheTitleScreenKeepsTheCarAwayInTheWash) {
    StartHeld();
    UnlockWash();
    const size_t tile = ParkingTiles(1)[0];
    engine::GameObject* car = ParkedCar(tile);
    WashByPanel(car);
    ASSERT_TRUE(RunFramesUntil([&] { return TripOf(car)->inWash; }));
    // No frame is run after this call, so the record has to be settled within LoadMain() itself,
    // not by a later update.
    Cycle()->LoadMain();
    EXPECT_TRUE(TileRecord(tile)["tileObjectUsed"]) << "settled and saved before the scene goes";
}

}  // namespace
}  // namespace game::testing
