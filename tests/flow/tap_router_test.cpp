// The coordinator's taps on the lot in the real scene: a tap waits while anything blocks the lot,
// a tap that one test has used does not also open the vehicle panel behind it, and the happy marker
// over a buyer offers the handshake round.
#include "engine/kits/strategy_camera.h"
#include "engine/physics/physics.h"
#include "game/customers/npc_issue.h"
#include "game/customers/npc_manager.h"
#include "game/customers/npc_wander.h"
#include "game/lot/lot_layers.h"
#include "game/sales/negotiation.h"
#include "game/sales/negotiation_talk.h"
#include "game/sales/random_events.h"
#include "game/staff/employee_manager.h"
#include "tests/support/shop_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace game::testing {
namespace {

class TapRouter : public ShopTest {
  protected:
    // A coupe parked on the first parking tile, the clock held so the day's traffic stays out.
    engine::GameObject* ParkCar() {
        StartTown();
        DayNightCycle::timeGoing = false;
        size_t tile = 0;
        while (!Tile(tile)->isParkingSpot) ++tile;
        engine::GameObject* car = DeliverAndPlace(0, tile);
        Frames(70);
        EXPECT_EQ(Fest()->vehOnLot.size(), 1u);
        return car;
    }
    static bool PanelShown() { return Fest()->vehStatPopupObject->activeInHierarchy(); }
    static void ClosePanel() { TapButton("VehiclePanelCanvas/vehStatPopupObject/Close"); }
    // The top of a car: the tap point used below.
    static glm::vec3 RoofOf(engine::GameObject* car) {
        return car->transform()->position() + glm::vec3(0, 1.0f, 0);
    }
};

TEST_F(TapRouter, ATapOnACarWaitsWhileAnythingBlocksTheLot) {
    engine::GameObject* car = ParkCar();
    ASSERT_NE(car, nullptr);
    engine::GameObject* stand = Scene().CreateGameObject("Something being placed");
    struct Block {
        const char* what;
        std::function<void(bool)> set;
    };
    const Block blocks[] = {
        {"something selected", [](bool on) { FestivalManager::objectSelected = on; }},
        {"a window open", [](bool on) { FestivalManager::windowOpen = on; }},
        {"a parking tile being chosen", [](bool on) { GridTiles::selectingParkingTiles = on; }},
        {"an object being placed",
         [stand](bool on) { TilesManager::tileMan->objectToMove = on ? stand : nullptr; }},
    };
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.what);
        b.set(true);
        TapWorld(RoofOf(car));
        EXPECT_FALSE(PanelShown());
        b.set(false);
        TapWorld(RoofOf(car));
        EXPECT_TRUE(PanelShown()) << "the same tap acts once nothing blocks";
        EXPECT_TRUE(FestivalManager::objectSelected);
        ClosePanel();
        EXPECT_FALSE(FestivalManager::objectSelected);
        ASSERT_FALSE(PanelShown());
    }
}

TEST_F(TapRouter, AMarkerOverACarTakesTheTapAndTheCarPanelStaysShut) {
    engine::GameObject* car = ParkCar();
    ASSERT_NE(car, nullptr);
    // A "needs a mechanic" marker floating over the car, as the shop puts one over a car it serves.
    engine::GameObject* marker = Scene().CreateGameObject("Mechanic Marker");
    marker->tag = "NeedMechanic";
    marker->transform()->SetPosition(car->transform()->position() + glm::vec3(0, 2.4f, 0));
    marker->AddComponent<engine::SphereCollider>()->radius = 0.8f;
    Frames(2);

    // The tap through the marker meets the marker first, and the car behind it on the vehicle ray.
    const glm::vec2 at = ScreenOf(marker->transform()->position());
    const engine::Ray ray = engine::Camera::main()->ScreenPointToRay(at);
    auto* world = engine::PhysicsWorld::Of(&Scene());
    engine::RaycastHit hit;
    ASSERT_TRUE(world->Raycast(ray, hit, INFINITY, engine::kAllLayers, false));
    ASSERT_EQ(hit.gameObject, marker);
    ASSERT_TRUE(world->Raycast(ray, hit, INFINITY, Fest()->propMask, false));
    ASSERT_EQ(hit.gameObject, car) << "the set-up must put the car behind the marker";

    TapScreen(at);
    EXPECT_EQ(Fest()->lastTapAction, "NeedMechanicAlert");
    EXPECT_EQ(RandomEvents::randScript->alertText->text, "You need to hire a mechanic!");
    EXPECT_FALSE(PanelShown()) << "one tap, one action";
    EXPECT_FALSE(FestivalManager::objectSelected);

    // The car itself, tapped away from the marker, still opens its panel.
    marker->SetActive(false);
    Frames(2);
    TapScreen(at);
    EXPECT_TRUE(PanelShown());
}

TEST_F(TapRouter, TheHappyMarkerOverABuyerOffersTheHandshakeRound) {
    ParkCar();
    EmployeeManager::Instance->HireSalesNew();
    Frame();
    engine::GameObject* go = NPCManager::npcMan->popGenCustomers_Coupe->SpawnPeople(0);
    ASSERT_NE(go, nullptr);
    auto* talk = go->GetComponent<NPCnegotiation>();
    ASSERT_NE(talk, nullptr);
    ASSERT_TRUE(RunFramesUntil([&] { return talk->customerWon; }, 20000, 0.05f)) << "no sale";
    CustomerNegotiation* neg = CustomerNegotiation::cusNegotScript;
    ASSERT_NE(neg, nullptr);
    ASSERT_TRUE(talk->happyEmoji->activeInHierarchy());
    ASSERT_FALSE(neg->successOrNotWindow->activeInHierarchy());

    TapWorld(talk->happyEmoji->transform()->position());
    EXPECT_EQ(Fest()->lastTapAction, "Negotiation");
    EXPECT_TRUE(neg->successOrNotWindow->activeInHierarchy()) << "the round is offered";
    EXPECT_TRUE(talk->bonusOffered);
    EXPECT_FALSE(PanelShown());
}

TEST_F(TapRouter, ClosingTheSaleWindowSendsTheServedCustomerAwayAndFreesItsCar) {
    engine::GameObject* car = ParkCar();
    ASSERT_NE(car, nullptr);
    auto* stats = car->GetComponent<VehicleStatistics>();
    engine::GameObject* go = NPCManager::npcMan->popGenCustomers_Coupe->SpawnPeople(0);
    ASSERT_NE(go, nullptr);
    engine::Weak<NPCWander> customer(go->GetComponent<NPCWander>());
    ASSERT_TRUE(RunFramesUntil([&] { return customer.Get() && customer->atCar(); }, 20000, 0.05f));
    ASSERT_TRUE(stats->personAtCar);
    EXPECT_FALSE(stats->carBoxCol->enabled()) << "a claimed car cannot be tapped";

    // Someone is hired while the customer waits: the tap on its help marker makes it the one served.
    EmployeeManager::Instance->HireSalesNew();
    Frame();
    TapWorld(customer->npcIssScript->exclamationAlert->transform()->position());
    ASSERT_EQ(Fest()->lastTapAction, "HelpCustomer");
    ASSERT_EQ(Fest()->curNPCsale.Get(), customer.Get());

    Fest()->CloseSaleWindow();
    EXPECT_EQ(Fest()->curNPCsale.Get(), nullptr);
    EXPECT_TRUE(customer->leftDealership);
    EXPECT_FALSE(stats->personAtCar) << "the car is free for the next customer";
    EXPECT_TRUE(stats->carBoxCol->enabled()) << "and can be tapped again";
    Fest()->CloseSaleWindow();  // a second close has no one to send away
    EXPECT_EQ(Fest()->curNPCsale.Get(), nullptr);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Buying a prop from the Build window and finishing its placement gives the player the lot and the
// bottom bar back: the camera moves, the tabs open their windows, the Build tab is no longer marked.
TEST_F(TapRouter, AfterAPropIsPlacedTheBottomBarAndTheCameraWorkAgain) {
    StartTown();
    TapButton("HUD/Tab Build");
    EXPECT_FALSE(engine::StrategyCamera::canMove) << "the lot stands still behind the Build window";
    TapButton("ShopCanvas/ConstructWindow/Item 1");
    ASSERT_NE(TilesManager::tileMan->objectToMove, nullptr);
    EXPECT_FALSE(Shown("ShopCanvas/ConstructWindow"));
    EXPECT_FALSE(Button("HUD/Tab Buy")->interactable) << "no other window while the prop is placed";
    TapButton("PlacementCanvas/editPropButtons/Finish");
    ASSERT_EQ(TilesManager::tileMan->objectToMove, nullptr);
    Frames(70);

    EXPECT_TRUE(engine::StrategyCamera::canMove);
    EXPECT_FALSE(FestivalManager::windowOpen);
    for (const char* tab : {"Build", "Buy", "Staff", "Marketing", "Designer", "Reports", "Research"})
        EXPECT_TRUE(Button(std::string("HUD/Tab ") + tab)->interactable) << tab;
    EXPECT_EQ(Fest()->bottomBtns[0]->sprite, Fest()->regSprite) << "the Build tab is no longer marked";
    TapButton("HUD/Tab Buy");
    EXPECT_TRUE(Shown("ShopCanvas/foodWindow"));
}

}  // namespace
}  // namespace game::testing
