// One placement at a time, and the construction window: prices, level locks, buying and placing a
// prop.
#include "tests/support/shop_fixture.h"

#include "game/lot/prop_object.h"

namespace game::testing {
namespace {

TEST_F(ShopTest, DeliveredCarWaitsAtTheEntranceWhileAPropIsPlaced) {
    StartTown();
    OwnModels(0, 1);
    OpenBuy();
    PressPurchase();
    engine::GameObject* car = Food()->vehicleDeliv.Get();
    ASSERT_NE(car, nullptr);
    // While the truck drives, the player buys a flower bed.
    TapButton("HUD/Tab Build");
    ASSERT_TRUE(Shown("ShopCanvas/ConstructWindow"));
    TapButton("ShopCanvas/ConstructWindow/Item 1");
    // The object being placed at the moment, or null when there is none. The tests read it to see
    // whether a placement is open.
    engine::GameObject* prop = TilesManager::tileMan->objectToMove;
    ASSERT_NE(prop, nullptr);
    // The car and the flower bed are both paid for at purchase, before either has its place:
    // 27,000 is left.
    EXPECT_EQ(PlayerManager::mCurrentCash, 40000 - 12500 - 500);
    EXPECT_FALSE(Shown("ShopCanvas/ConstructWindow"));

    auto* drive = car->GetComponent<VehicleDriveOff>();
    ASSERT_TRUE(RunFramesUntil([drive] { return drive->waitingForLot; }));
    EXPECT_FALSE(GridTiles::selectingParkingTiles) << "the car must not start a second placement";
    // Holds the situation for a while: the car must go on waiting, and the prop must stay the
    // object being placed.
    Frames(30);
    EXPECT_TRUE(drive->waitingForLot);
    EXPECT_EQ(TilesManager::tileMan->objectToMove, prop);

    // The prop goes down where it appeared; then the car's tile choice begins.
    TapButton("PlacementCanvas/editPropButtons/Finish");
    EXPECT_EQ(TilesManager::tileMan->objectToMove, nullptr);
    // Gives the waiting car time to see that the placement has ended and to begin its own.
    Frames(2);
    EXPECT_FALSE(drive->waitingForLot);
    EXPECT_TRUE(GridTiles::selectingParkingTiles);
    EXPECT_EQ(Grid()->vehicleObject.Get(), car);
    ChooseTile(0);
    // Choosing the tile does not settle the car at once. The frames let it finish, after which
    // buying opens again.
    Frames(70);
    EXPECT_TRUE(Food()->canBuyCars);
}

TEST_F(ShopTest, NoPropCanBeBoughtWhileAParkingTileIsChosen) {
    StartTown();
    OwnModels(0, 1);
    OpenBuy();
    PressPurchase();
    ASSERT_TRUE(RunUntilTileChoice());
    // Taken after the car was paid for, so any later difference would come from the prop.
    const int cash = PlayerManager::mCurrentCash;
    TapButton("HUD/Tab Build");
    // The tap is made with the window open and a purchase already under way. It must be refused
    // before money is taken, and the tile choice must go on undisturbed.
    TapButton("ShopCanvas/ConstructWindow/Item 1");
    EXPECT_EQ(PlayerManager::mCurrentCash, cash);
    EXPECT_EQ(TilesManager::tileMan->objectToMove, nullptr);
    EXPECT_TRUE(GridTiles::selectingParkingTiles);
}

// A moved car and a delivered car use the same tile choice, and this test keeps their endings
// apart: finishing the move must not count as finishing the delivery.
TEST_F(ShopTest, PlacingAMovedCarDoesNotOpenBuying) {
    StartTown();
    OwnModels(0, 1);
    engine::GameObject* first = BuyAndPlace(0);
    ASSERT_TRUE(Food()->canBuyCars);
    OpenBuy();
    PressPurchase();
    engine::GameObject* second = Food()->vehicleDeliv.Get();
    ASSERT_NE(second, nullptr);

    // The first car is moved to the other open tile while the second is on its way.
    TapWorld(first->transform()->position() + glm::vec3(0.0f, 0.8f, 0.0f));
    ASSERT_TRUE(Shown("VehiclePanelCanvas/vehStatPopupObject"));
    TapButton("VehiclePanelCanvas/vehStatPopupObject/Move");
    // The grid now handles the first car, while vehicleDeliv still refers to the second.
    ASSERT_EQ(Grid()->vehicleObject.Get(), first);
    ChooseTile(1);
    Frames(90);
    EXPECT_FALSE(Food()->canBuyCars) << "only the delivered car opens buying";
    EXPECT_NE(Food()->vehicleDeliv.Get(), nullptr);

    ASSERT_TRUE(RunUntilTileChoice());
    EXPECT_EQ(Grid()->vehicleObject.Get(), second);
    // Tile 0 is free again because the first car has moved to tile 1.
    ChooseTile(0);
    Frames(70);
    EXPECT_TRUE(Food()->canBuyCars);
    // The lot keeps three lists with one entry per car. Moving a car must not add a second entry
    // to any of them.
    EXPECT_EQ(Fest()->vehOnLot.size(), 2u);
    EXPECT_EQ(Fest()->vehStats.size(), 2u);
    EXPECT_EQ(Fest()->randomDestinations.size(), 2u);
}

TEST_F(ShopTest, ConstructionCardsShowPricesAndLevelLocks) {
    StartTown();
    EXPECT_EQ(TextOf("ShopCanvas/ConstructWindow/Item 0/Name"), "Fountain");
    EXPECT_EQ(TextOf("ShopCanvas/ConstructWindow/Item 0/Cost"), "$2,500");
    EXPECT_EQ(TextOf("ShopCanvas/ConstructWindow/Item 2/Cost"), "$800");
    // The level is added to the price only on items above the player's level; the fountain and
    // item 2 show the price alone.
    EXPECT_EQ(TextOf("ShopCanvas/ConstructWindow/Item 3/Cost"), "$1,500   Level: 2");
    EXPECT_EQ(TextOf("ShopCanvas/ConstructWindow/Item 4/Cost"), "$4,000   Level: 3");
    TapButton("HUD/Tab Build");
    EXPECT_TRUE(Button("ShopCanvas/ConstructWindow/Item 2")->interactable);
    EXPECT_FALSE(Button("ShopCanvas/ConstructWindow/Item 3")->interactable);
    EXPECT_FALSE(Shown("ShopCanvas/ConstructWindow/Item 2/Lock"));
    EXPECT_TRUE(Shown("ShopCanvas/ConstructWindow/Item 3/Lock"));
    // A locked item is refused whoever asks.
    EXPECT_FALSE(Fest()->SpawnProp(3));
    // SpawnProp checks the level itself and does not rely on the disabled button, so a direct call
    // is refused with the cash untouched.
    EXPECT_EQ(PlayerManager::mCurrentCash, 40000);
    TapButton("ShopCanvas/ConstructWindow/Card/Close");
    EXPECT_FALSE(Shown("ShopCanvas/ConstructWindow"));
    // At level 2 it opens.
    Xp()->curLevel = 2;
    // The level was raised while the window was closed, so the locks have to be worked out again
    // when it opens.
    TapButton("HUD/Tab Build");
    EXPECT_TRUE(Button("ShopCanvas/ConstructWindow/Item 3")->interactable);
    EXPECT_FALSE(Shown("ShopCanvas/ConstructWindow/Item 3/Lock"));
    EXPECT_TRUE(Fest()->SpawnProp(3));
}

TEST_F(ShopTest, APropCostingAllTheCashIsBoughtPlacedAndSaved) {
    StartTown();
    // Adds the difference, here 2,500 - 40,000, so the cash ends at exactly the fountain's price.
    PlayerManager::UpdateMoneyAmount(2500 - PlayerManager::mCurrentCash);
    // Numbers below and above the list are refused. Had either call charged anything, the fountain
    // could no longer be paid for.
    EXPECT_FALSE(Fest()->SpawnProp(-1));
    EXPECT_FALSE(Fest()->SpawnProp(99));
    TapButton("HUD/Tab Build");
    TapButton("ShopCanvas/ConstructWindow/Item 0");
    // A price equal to the cash is accepted and leaves zero.
    EXPECT_EQ(PlayerManager::mCurrentCash, 0);
    engine::GameObject* prop = TilesManager::tileMan->objectToMove;
    ASSERT_NE(prop, nullptr);
    // The prop keeps its number in the construction list; once it is placed, the tile under it
    // records the same number in objectOn.
    EXPECT_EQ(prop->GetComponent<PlacingObject>()->objectNumber, 0);
    EXPECT_TRUE(Shown("PlacementCanvas/tapSpotPopup"));
    EXPECT_EQ(TextOf("PlacementCanvas/editPropButtons/editText"), "Place Prop");
    // A second prop waits for this one.
    PlayerManager::UpdateMoneyAmount(10000);
    EXPECT_FALSE(Fest()->SpawnProp(1));
    // There is cash enough for the second prop, so it is the open placement that refuses it, and
    // nothing is charged.
    EXPECT_EQ(PlayerManager::mCurrentCash, 10000);

    TapButton("PlacementCanvas/editPropButtons/Finish");
    EXPECT_EQ(TilesManager::tileMan->objectToMove, nullptr);
    EXPECT_FALSE(Shown("PlacementCanvas/tapSpotPopup"));
    TileProperty* under = prop->GetComponent<PlacingObject>()->tileScript;
    ASSERT_NE(under, nullptr);
    EXPECT_FALSE(under->isParkingSpot);
    EXPECT_EQ(under->objectOn, 0);
    // Lets the finished placement settle before the next purchase is tried.
    Frames(70);
    EXPECT_TRUE(Fest()->SpawnProp(1));
    // Quitting while the second is still being placed gives its price back.
    engine::SceneManager::Shutdown(true);
    // The flower bed had brought the cash down to 9,500. Its 500 comes back before the save is
    // written, because a prop without a place would otherwise be paid for and lost.
    EXPECT_EQ(ReadJson(SaveManager::kGameFile)["curCash"], 10000);
}

}  // namespace
}  // namespace game::testing
