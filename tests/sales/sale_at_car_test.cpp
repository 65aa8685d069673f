// The sales talk at the car on the real lot: 40 s of talk, one sale booked at once (report, cash,
// save), the car off the lot registry and its tile before it drives off, and nobody else claiming it.
#include "tests/sales/sales_fixture.h"

#include "engine/physics/physics.h"
#include "game/lot/placing_object.h"
#include "game/ui/format.h"
#include "game/vehicles/food_manager.h"
#include "game/vehicles/vehicle_info_popup.h"

namespace salestest {
namespace {

using game::NPCWander;
using game::VehicleLeaveLot;
using game::VehicleStatistics;

class SaleAtCar : public SalesFixture {
  protected:
    // Sends a customer of `type` to the lot and runs until its talk starts.
    NPCWander* CustomerInTalk(int type) {
        NPCWander* c = SpawnCustomer(type);
        EXPECT_NE(c, nullptr);
        if (!c) return nullptr;
        engine::Weak<NPCWander> ref(c);
        const bool talking = Run(240.0f, [&] { return ref.Get() && TalkOf(ref.Get())->talkingToSales; });
        EXPECT_TRUE(talking) << "the talk never started";
        return talking ? ref.Get() : nullptr;
    }
};

TEST_F(SaleAtCar, FortySecondsOfTalkSellTheCarOnceAtItsAskingPrice) {
    StartWithCars({0});
    auto sales = Hire(1);
    VehicleStatistics* car = Fest()->vehStats[0];
    engine::Weak<engine::GameObject> carObj(car->gameObject());
    const size_t tile = parkedOn[0];
    const int asking = car->salePrice, cost = car->price;
    NPCWander* c = CustomerInTalk(0);
    ASSERT_NE(c, nullptr);
    game::NPCnegotiation* talk = TalkOf(c);
    EXPECT_EQ(talk->employeeP, 0);
    EXPECT_EQ(talk->wandP.Get(), sales[0]);
    EXPECT_TRUE(talk->talkBubble->activeSelf());
    EXPECT_TRUE(talk->salesMakerImage->gameObject()->activeSelf());
    const int cashBefore = game::PlayerManager::mCurrentCash;
    const double started = engine::Time::time();
    engine::Weak<NPCWander> ref(c);
    float midFill = -1.0f;
    ASSERT_TRUE(Run(60.0f, [&] {
        if (midFill < 0.0f && engine::Time::time() - started >= 20.0)
            midFill = talk->salesMakerImage->fillAmount;
        return talk->customerWon;
    }));
    EXPECT_NEAR(engine::Time::time() - started, 40.0, 0.15);
    EXPECT_NEAR(midFill, 0.5f, 0.01f);

    // Booked in the same frame: report, cash, totals and the files.
    EXPECT_EQ(game::PlayerManager::mCurrentCash, cashBefore + asking);
    ASSERT_EQ(Reports()->carsSoldForever->size(), 1u);
    EXPECT_EQ(Reports()->carsSoldForever->at(0).salePrice, asking);
    EXPECT_EQ(Reports()->carsSoldForever->at(0).profit, asking - cost);
    EXPECT_EQ(Reports()->carsSoldToday.size(), 1u);
    EXPECT_EQ(Reports()->vehSalesTotal, asking);
    EXPECT_EQ(Reports()->salesProfits, asking - cost);
    ASSERT_EQ(Reports()->foreverRowCount(), 1);
    EXPECT_EQ(Reports()->dailyRowCount(), 0);  // daily rows come at the day change
    EXPECT_EQ(game::ReportsManager::RowTexts(Reports()->carsSoldForever->at(0),
                                             game::ReportsManager::RowKind::Forever)[2],
              "Sale Price: " + game::FormatMoney(asking));
    EXPECT_EQ(Reports()->report_VehSales->text, game::FormatMoney(asking));
    EXPECT_TRUE(Fest()->vehStats.empty());
    EXPECT_TRUE(Fest()->vehOnLot.empty());
    EXPECT_TRUE(Fest()->randomDestinations.empty());
    EXPECT_FALSE(Tile(tile)->tileUsed);
    const auto tiles = ReadJson(game::SaveManager::kTileFile);
    EXPECT_EQ(tiles["tileProps"][tile]["tileObjectUsed"], false);
    const auto game = ReadJson(game::SaveManager::kGameFile);
    EXPECT_EQ(game["curCash"], cashBefore + asking);
    EXPECT_EQ(game["carsSoldForeverReport"].size(), 1u);

    // The sold car: untappable, claimed for good, and still parked for the happy moment.
    auto* leave = car->gameObject()->GetComponent<VehicleLeaveLot>();
    EXPECT_TRUE(leave->sold);
    EXPECT_TRUE(VehicleLeaveLot::IsDeparting(car->gameObject()));
    EXPECT_FALSE(car->carBoxCol->enabled());
    EXPECT_EQ(car->gameObject()->tag, "Untagged");
    EXPECT_TRUE(talk->happyEmoji->activeSelf());
    EXPECT_FALSE(talk->talkBubble->activeSelf());
    EXPECT_FALSE(talk->salesMakerImage->gameObject()->activeSelf());
    EXPECT_TRUE(ref->npcHelpedAndSuccess);
    EXPECT_TRUE(ref->leftDealership);
    EXPECT_FALSE(ref->curVehStats);  // the customer let go of it without freeing it
    EXPECT_FALSE(leave->leaving);
    EXPECT_FALSE(sales[0]->inTalk);

    // After 2 s the car pulls away; the happy customer walks off the lot under its marker, which
    // stays there to be found, and is gone once off the lot (at the latest after the linger time).
    Run(2.2f);
    ASSERT_TRUE(ref.Get());
    EXPECT_TRUE(talk->happyEmoji->activeSelf());
    EXPECT_TRUE(leave->leaving);
    EXPECT_TRUE(Run(game::NPCnegotiation::kHappyLingerSeconds, [&] { return !ref.Get(); }))
        << "the happy customer never left";
    // The car may already be gone (it leaves while the happy customer lingers); while it is not,
    // it stays untappable.
    EXPECT_TRUE(!carObj.Get() || !car->carBoxCol->enabled()) << "the leaving car became tappable";
    ASSERT_TRUE(Run(90.0f, [&] { return !carObj.Get(); })) << "the sold car never left";
    EXPECT_FALSE(LogHas("no way off the lot"));
    EXPECT_FALSE(LogHas("did not reach the road"));
    // Still exactly one sale, and the salesperson is free again.
    EXPECT_EQ(Reports()->carsSoldForever->size(), 1u);
    EXPECT_EQ(game::PlayerManager::mCurrentCash, cashBefore + asking);
    EXPECT_FALSE(sales[0]->busy());
}

TEST_F(SaleAtCar, NoOtherCustomerClaimsTheSoldCarAndLeavingTwiceDoesNothing) {
    StartWithCars({0});
    Hire(1);
    VehicleStatistics* car = Fest()->vehStats[0];
    NPCWander* c = CustomerInTalk(0);
    ASSERT_NE(c, nullptr);
    game::NPCnegotiation* talk = TalkOf(c);
    // A second coupe customer arrives while the talk runs and roams: no free coupe.
    NPCWander* other = SpawnCustomer(0);
    engine::Weak<NPCWander> otherRef(other);
    ASSERT_TRUE(Run(60.0f, [&] { return talk->customerWon; }));
    // In the 2 s before the sold car drives off, and after, it is nobody's to claim.
    Run(6.0f);
    ASSERT_TRUE(otherRef.Get());
    EXPECT_NE(otherRef->curVehStats.Get(), car);
    EXPECT_FALSE(otherRef->curVehStats);

    // Taking it off the lot again does nothing: no second entry removed, no second save of it.
    const int cash = game::PlayerManager::mCurrentCash;
    auto* leave = car->gameObject()->GetComponent<VehicleLeaveLot>();
    EXPECT_FALSE(leave->LeaveLot(0));
    EXPECT_FALSE(leave->TakeOffLot(0));
    EXPECT_EQ(game::PlayerManager::mCurrentCash, cash);
    EXPECT_EQ(Reports()->carsSoldForever->size(), 1u);
}

TEST_F(SaleAtCar, TheSaleStandsAndTheCarLeavesWhenTheBuyerIsTakenAwayAtOnce) {
    StartWithCars({0});
    Hire(1);
    engine::Weak<engine::GameObject> carObj(Fest()->vehStats[0]->gameObject());
    NPCWander* c = CustomerInTalk(0);
    ASSERT_NE(c, nullptr);
    engine::Weak<NPCWander> ref(c);
    ASSERT_TRUE(Run(60.0f, [&] { return TalkOf(c)->customerWon; }));
    // The day ends in the very frame of the sale: the buyer is let go before its 2 s are up.
    c->SetEndDay();
    Frame();
    EXPECT_FALSE(ref.Get());
    ASSERT_TRUE(Run(90.0f, [&] { return !carObj.Get(); })) << "the sold car never left";
    EXPECT_EQ(Reports()->carsSoldForever->size(), 1u);
    EXPECT_TRUE(Fest()->vehStats.empty());
    EXPECT_FALSE(Tile(parkedOn[0])->tileUsed);
}

TEST_F(SaleAtCar, TwoSalesInARowRemoveExactlyTheirOwnRegistryEntries) {
    // Cars of types 0, 1, 0, 2, 0 on tiles 0..4; the coupes at 0, 2 and 4.
    StartWithCars({0, 1, 0, 2, 0});
    VehicleStatistics* a = Fest()->vehStats[0];
    VehicleStatistics* b = Fest()->vehStats[1];
    VehicleStatistics* cc = Fest()->vehStats[2];
    VehicleStatistics* d = Fest()->vehStats[3];
    VehicleStatistics* e = Fest()->vehStats[4];
    // Both registered before either sale: b at 1, d at 3.
    auto* lb = b->gameObject()->GetComponent<VehicleLeaveLot>();
    auto* ld = d->gameObject()->GetComponent<VehicleLeaveLot>();
    ASSERT_TRUE(lb && ld);
    EXPECT_TRUE(lb->LeaveLot(1));
    EXPECT_TRUE(RegistryParallel());
    EXPECT_EQ(Fest()->vehStats, (std::vector<VehicleStatistics*>{a, cc, d, e}));
    EXPECT_TRUE(ld->LeaveLot(3));  // now at index 2: its own entries go, not e's
    EXPECT_TRUE(RegistryParallel());
    EXPECT_EQ(Fest()->vehStats, (std::vector<VehicleStatistics*>{a, cc, e}));
    EXPECT_TRUE(LogHas("was registered as car 3 and leaves as car 2"));
    for (size_t i : {size_t{0}, size_t{2}, size_t{4}}) EXPECT_TRUE(Tile(parkedOn[i])->tileUsed) << i;
    for (size_t i : {size_t{1}, size_t{3}}) EXPECT_FALSE(Tile(parkedOn[i])->tileUsed) << i;
    const auto tiles = ReadJson(game::SaveManager::kTileFile);
    EXPECT_EQ(tiles["tileProps"][parkedOn[1]]["tileObjectUsed"], false);
    EXPECT_EQ(tiles["tileProps"][parkedOn[3]]["tileObjectUsed"], false);
    EXPECT_EQ(tiles["tileProps"][parkedOn[4]]["tileObjectUsed"], true);
}

TEST_F(SaleAtCar, TwoCustomersBuyOneAfterTheOtherEachTheirOwnCar) {
    // Sport, coupe, truck: the coupe buyer registers its car as 1 and the truck buyer its car as 2,
    // both before the first sale; that sale moves the truck to entry 1, and the second sale must
    // still take the truck's own entries (not the sport car's, not past the end).
    StartWithCars({1, 0, 2});
    Hire(2);
    VehicleStatistics* sport = Fest()->vehStats[0];
    const int cash = game::PlayerManager::mCurrentCash;
    // Customers and sold cars are let go at the end of their way: only weak handles outlive them.
    NPCWander* first = CustomerInTalk(0);
    ASSERT_NE(first, nullptr);
    engine::Weak<NPCWander> firstRef(first);
    engine::Weak<VehicleStatistics> firstCar(first->curVehStats.Get());
    EXPECT_EQ(first->vehNumber, 1);
    NPCWander* second = SpawnCustomer(2);
    ASSERT_NE(second, nullptr);
    engine::Weak<NPCWander> secondRef(second);
    ASSERT_TRUE(Run(40.0f, [&] { return secondRef.Get() && secondRef->curVehStats; }));
    ASSERT_TRUE(firstRef.Get() && !TalkOf(firstRef.Get())->customerWon) << "the first sale came too soon";
    engine::Weak<VehicleStatistics> secondCar(secondRef->curVehStats.Get());
    EXPECT_EQ(secondRef->vehNumber, 2);
    ASSERT_TRUE(firstCar.Get() && secondCar.Get());
    const int firstPrice = firstCar->salePrice, secondPrice = secondCar->salePrice;

    ASSERT_TRUE(Run(60.0f, [] { return Reports()->carsSoldForever->size() == 1; }));
    EXPECT_EQ(Fest()->vehStats, (std::vector<VehicleStatistics*>{sport, secondCar.Get()}));
    EXPECT_TRUE(RegistryParallel());
    ASSERT_TRUE(Run(240.0f, [] { return Reports()->carsSoldForever->size() == 2; }));
    EXPECT_TRUE(LogHas("was registered as car 2 and leaves as car 1"));
    EXPECT_EQ(Fest()->vehStats, (std::vector<VehicleStatistics*>{sport}));
    EXPECT_TRUE(RegistryParallel());
    EXPECT_EQ(Reports()->vehSalesTotal, firstPrice + secondPrice);
    EXPECT_EQ(game::PlayerManager::mCurrentCash, cash + firstPrice + secondPrice);
    EXPECT_TRUE(Tile(parkedOn[0])->tileUsed);
    EXPECT_FALSE(Tile(parkedOn[1])->tileUsed);
    EXPECT_FALSE(Tile(parkedOn[2])->tileUsed);
    // Both cars drive off and are let go; nothing else is booked.
    ASSERT_TRUE(Run(120.0f, [&] { return !firstCar.Get() && !secondCar.Get(); }));
    EXPECT_EQ(Reports()->carsSoldForever->size(), 2u);
    EXPECT_EQ(Fest()->vehStats, (std::vector<VehicleStatistics*>{sport}));
    EXPECT_TRUE(Tile(parkedOn[0])->tileUsed);
}

TEST_F(SaleAtCar, ALossMakingPriceIsBookedAsItStands) {
    StartWithCars({0});
    Hire(1);
    VehicleStatistics* car = Fest()->vehStats[0];
    car->price = 20000;
    car->salePrice = 18500;
    const int cash = game::PlayerManager::mCurrentCash;
    const int profits = Reports()->salesProfits;
    NPCWander* c = CustomerInTalk(0);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(Run(60.0f, [&] { return TalkOf(c)->customerWon; }));
    EXPECT_EQ(game::PlayerManager::mCurrentCash, cash + 18500);
    EXPECT_EQ(Reports()->salesProfits, profits - 1500);
    EXPECT_EQ(Reports()->carsSoldForever->back().profit, -1500);
}

TEST_F(SaleAtCar, ASoldCarCannotBeTappedAndAPanelOpenOnItCloses) {
    StartWithCars({0, 0});
    Hire(1);
    VehicleStatistics* car = Fest()->vehStats[0];
    VehicleStatistics* other = Fest()->vehStats[1];
    NPCWander* c = CustomerInTalk(0);
    ASSERT_NE(c, nullptr);
    VehicleStatistics* sold = c->curVehStats.Get();
    ASSERT_TRUE(sold == car || sold == other);
    // The player opened the panel on the claimed car before the talk ended.
    game::VehicleInfoPopup* popup = Fest()->vehInfoPopup;
    popup->SetProperties(sold);
    popup->objToMove.Reset(sold->gameObject());
    popup->placeObjectScript = sold->gameObject()->GetComponent<game::PlacingObject>();
    Fest()->vehStatPopupObject->SetActive(true);
    game::FestivalManager::objectSelected = true;
    ASSERT_TRUE(Run(60.0f, [&] { return TalkOf(c)->customerWon; }));
    EXPECT_FALSE(Fest()->vehStatPopupObject->activeSelf());
    EXPECT_FALSE(game::FestivalManager::objectSelected);
    EXPECT_FALSE(popup->objToMove.Get());
    // A tap on the departing car opens nothing, neither parked nor driving.
    for (float wait : {0.5f, 3.0f}) {
        Run(wait);
        const glm::vec3 p = engine::Camera::main()->WorldToScreenPoint(sold->transform()->position() +
                                                                       glm::vec3(0.0f, 0.8f, 0.0f));
        TapScreen({p.x, p.y});
        EXPECT_FALSE(Fest()->vehStatPopupObject->activeSelf()) << wait;
        EXPECT_FALSE(game::FestivalManager::objectSelected) << wait;
    }
}

TEST_F(SaleAtCar, AClaimedOrSoldCarStaysWhereItIsAndAFreeOneCanBeMoved) {
    StartWithCars({0, 0});
    Hire(1);
    NPCWander* c = CustomerInTalk(0);
    ASSERT_NE(c, nullptr);
    VehicleStatistics* claimed = c->curVehStats.Get();
    VehicleStatistics* free = Fest()->vehStats[0] == claimed ? Fest()->vehStats[1] : Fest()->vehStats[0];
    game::VehicleInfoPopup* popup = Fest()->vehInfoPopup;
    const auto tapCar = [&](VehicleStatistics* car) {
        const glm::vec3 p = engine::Camera::main()->WorldToScreenPoint(car->transform()->position() +
                                                                       glm::vec3(0.0f, 0.8f, 0.0f));
        TapScreen({p.x, p.y});
    };
    // Move straight from the panel's operation, as a stale panel would call it.
    const auto tryMove = [&](VehicleStatistics* car) {
        popup->SetProperties(car);
        popup->objToMove.Reset(car->gameObject());
        popup->placeObjectScript = car->gameObject()->GetComponent<game::PlacingObject>();
        popup->MoveVehicle();
        return game::FoodManager::PlacementUnderWay();
    };

    // The claimed car cannot be picked on the lot (its box is off while the customer holds it), and
    // moving it through a panel left open on it does nothing.
    tapCar(claimed);
    EXPECT_FALSE(Fest()->vehStatPopupObject->activeSelf());
    EXPECT_FALSE(tryMove(claimed));

    ASSERT_TRUE(Run(60.0f, [&] { return TalkOf(c)->customerWon; }));
    // The sold car, standing for its 2 s and driving off: neither moves.
    EXPECT_FALSE(tryMove(claimed));
    engine::Weak<VehicleStatistics> soldRef(claimed);
    Run(3.0f);
    ASSERT_TRUE(soldRef.Get());  // still on its way out
    EXPECT_TRUE(soldRef->gameObject()->GetComponent<VehicleLeaveLot>()->leaving);
    EXPECT_FALSE(tryMove(soldRef.Get()));
    popup->Close();

    // The free car moves: the panel's Move control starts its placement.
    tapCar(free);
    ASSERT_TRUE(Fest()->vehStatPopupObject->activeSelf());
    ASSERT_TRUE(Fest()->moveBtn->interactable);
    TapButton(Fest()->moveBtn->gameObject());
    EXPECT_TRUE(game::FoodManager::PlacementUnderWay());
}

TEST_F(SaleAtCar, AfterASaleAndAReloadTheCarIsGoneAndItsTileFree) {
    StartWithCars({0, 2});
    Hire(1);
    NPCWander* c = CustomerInTalk(0);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(Run(60.0f, [&] { return TalkOf(c)->customerWon; }));
    // The game quits at once and comes back.
    engine::SceneManager::Shutdown(false);
    engine::Time::ResetClocks();
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Town"));
    Frame();
    ASSERT_EQ(Fest()->vehStats.size(), 1u);
    EXPECT_EQ(Fest()->vehStats[0]->drivingVehicleType, 2);
    EXPECT_FALSE(Tile(parkedOn[0])->tileUsed);
    EXPECT_TRUE(Tile(parkedOn[1])->tileUsed);
    EXPECT_EQ(Reports()->carsSoldForever->size(), 1u);
}

TEST_F(SaleAtCar, ACustomerSentOffMidTalkLetsTheSalespersonGoHome) {
    StartWithCars({0});
    auto sales = Hire(1);
    NPCWander* c = CustomerInTalk(0);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(sales[0]->inTalk);
    Run(5.0f);
    c->SetEndDay();  // the day's end takes every customer away
    Run(1.0f);
    EXPECT_FALSE(sales[0]->inTalk);
    EXPECT_FALSE(sales[0]->busy());
    EXPECT_EQ(Fest()->vehStats.size(), 1u);  // no sale
    EXPECT_FALSE(Fest()->vehStats[0]->personAtCar);
    EXPECT_TRUE(Reports()->carsSoldForever->empty());
}

// One salesperson and two customers: the salesperson is free as soon as its first talk has started,
// so the second customer is served while the first talk runs; the first talk's end sends the
// salesperson home only if it has not been sent to the second customer meanwhile.
struct TwoCustomers {
    const char* name;
    std::vector<int> cars;  // the two coupes at the ends, other types between
    float secondAfter;      // seconds after the first talk starts that the second customer comes
    enum { Talking, Walking, Idle } atFirstEnd;  // the salesperson when the first talk ends
};
void PrintTo(const TwoCustomers& c, std::ostream* os) {
    *os << c.name;
}

class OneSalespersonTwoCustomers : public SalesFixture, public ::testing::WithParamInterface<TwoCustomers> {};

TEST_P(OneSalespersonTwoCustomers, BothAreServedAndBothBuy) {
    const TwoCustomers& tc = GetParam();
    StartWithCars(tc.cars);
    auto sales = Hire(1);
    NPCWander* seller = sales[0];
    const int servedBefore = Npc()->customersServed, sentAwayBefore = Npc()->customersSentAway;
    NPCWander* a = SpawnCustomer(0);
    engine::Weak<NPCWander> ra(a);
    ASSERT_TRUE(Run(240.0f, [&] { return ra.Get() && TalkOf(ra.Get())->talkingToSales; }));
    game::NPCnegotiation* firstTalk = TalkOf(a);
    EXPECT_FALSE(seller->busy()) << "free once the talk has started";
    Run(tc.secondAfter);
    NPCWander* b = SpawnCustomer(0);
    engine::Weak<NPCWander> rb(b);

    // The second customer reaches its car; during the first talk it gets the salesperson at once.
    bool firstEnded = false, secondAtCar = false, sentAtOnce = false, secondTalk = false;
    float sellerFromSecond = -1.0f;
    ASSERT_TRUE(Run(300.0f, [&] {
        if (!firstEnded && firstTalk->customerWon) {
            firstEnded = true;
            switch (tc.atFirstEnd) {
                case TwoCustomers::Talking:
                    EXPECT_TRUE(seller->inTalk);
                    EXPECT_TRUE(rb.Get() && TalkOf(rb.Get())->wandP.Get() == seller)
                        << "talking to the second customer";
                    break;
                case TwoCustomers::Walking:
                    EXPECT_TRUE(seller->doingSales);
                    EXPECT_EQ(seller->curNPCToHelp.Get(), rb.Get());
                    break;
                case TwoCustomers::Idle:
                    EXPECT_FALSE(rb.Get() && rb->atCar()) << "the second customer was to come later";
                    break;
            }
        }
        if (!secondAtCar && rb.Get() && rb->atCar()) {
            secondAtCar = true;
            sentAtOnce = rb->npcHelped;
        }
        if (!secondTalk && rb.Get() && TalkOf(rb.Get())->talkingToSales) {
            secondTalk = true;
            sellerFromSecond = glm::distance(seller->transform()->position(), rb->transform()->position());
        }
        return Reports()->carsSoldForever->size() == 2;
    })) << "the two customers did not both buy";
    EXPECT_TRUE(firstEnded);
    EXPECT_TRUE(sentAtOnce) << "the salesperson was free for the second customer";
    // The talk started with the salesperson at the customer, not wherever the first talk's end sent it.
    ASSERT_TRUE(secondTalk);
    EXPECT_LE(sellerFromSecond, NPCWander::kSalesArriveDistance);
    EXPECT_EQ(Npc()->customersServed - servedBefore, 2);
    EXPECT_EQ(Npc()->customersSentAway - sentAwayBefore, 0);
    // The last talk's end sends the salesperson home.
    const glm::vec3 home = seller->originalLocation;
    EXPECT_NEAR(seller->mSetPos.x, home.x, 0.6f);
    EXPECT_NEAR(seller->mSetPos.z, home.z, 0.6f);
    EXPECT_FALSE(seller->inTalk);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneSalespersonTwoCustomers,
    ::testing::Values(
        // Neighbouring coupes: the salesperson is in the second talk before the first one ends.
        TwoCustomers{"SecondTalkBeforeTheFirstEnds", {0, 0}, 0.0f, TwoCustomers::Talking},
        // Coupes far apart: the salesperson still walks to the second customer when the first talk
        // ends, and must not be turned round.
        TwoCustomers{
            "StillWalkingWhenTheFirstEnds", {0, 1, 1, 1, 1, 1, 1, 1, 0}, 1.0f, TwoCustomers::Walking},
        // The second customer comes after the first sale: an ordinary second job.
        TwoCustomers{"SecondComesAfterTheFirstSale", {0, 0}, 20.0f, TwoCustomers::Idle}),
    [](const ::testing::TestParamInfo<TwoCustomers>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace salestest
