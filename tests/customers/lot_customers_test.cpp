// Customers and salespeople on the real lot at a fixed seed: arriving, claiming cars, waiting,
// giving up, being helped, the day end, the hand assignment and firing.
#include "game/customers/npc_issue.h"
#include "game/customers/person_info.h"
#include "game/sales/negotiation.h"
#include "game/staff/tab_menu.h"
#include "lot_fixture.h"

#include <algorithm>
#include <cmath>

using lottest::LotFixture;
using lottest::RecordingTalk;

namespace {

// Plays the lot with its real managers and follows customers from the entrance to a claimed car or
// to roaming, then to a salesperson or out again. Tests spawn customers, run until a condition
// holds or time runs out, and compare times, flags and windows. Customers are destroyed once they
// leave, so they are held through weak references across runs. The managers' static state, such as
// the open-window flag and the roster, ties the steps together. The second group of tests reaches
// the same logic through taps on the lot and its buttons.
class LotCustomers : public LotFixture {};

// The cars are of types 0 and 1 and the customer wants type 2, so there is nothing for it to
// claim.
TEST_F(LotCustomers, WrongTypeRoamsAndGivesUpAfterAHundredSecondsClaimingNothing) {
    StartWithCars({0, 1, 0});
    game::NPCWander* c = SpawnCustomer(2);
    ASSERT_NE(c, nullptr);
    engine::Weak<game::NPCWander> ref(c);
    // Negative means not seen yet, so each time is taken once, on the first frame the change
    // shows.
    double entered = -1.0, left = -1.0;
    bool everClaimed = false, roamed = false;
    Run(400.0f, [&] {
        game::NPCWander* w = ref.Get();
        if (ClaimedCars() > 0) everClaimed = true;
        // The customer is gone, so the run ends here. Claims are looked at before this, so the
        // frame of its removal is covered too.
        if (!w) return true;
        if (entered < 0 && !w->entering) entered = engine::Time::time();
        if (entered >= 0 && w->isRandomWalking) roamed = true;
        if (left < 0 && w->leftDealership) left = engine::Time::time();
        return false;
    });
    ASSERT_GE(entered, 0.0) << "the customer never reached the entrance";
    ASSERT_GE(left, 0.0) << "the customer never gave up";
    // The hundred seconds count from passing the entrance, not from the spawn, so the length of
    // the walk in does not matter.
    EXPECT_NEAR(left - entered, 100.0, 0.2);
    EXPECT_TRUE(roamed);
    EXPECT_FALSE(everClaimed);
    EXPECT_EQ(ref.Get(), nullptr) << "a customer that walked out is gone, not kept hidden";
    EXPECT_TRUE(Npc()->curCustomers.empty());
}

TEST_F(LotCustomers, TwoCustomersOfOneTypeNeverShareACar) {
    StartWithCars({0, 0, 1});
    game::NPCWander* a = SpawnCustomer(0);
    game::NPCWander* b = SpawnCustomer(0);
    engine::Weak<game::NPCWander> ra(a), rb(b);
    bool shared = false, bothHold = false;
    int claimedThen = 0;
    Run(200.0f, [&] {
        game::NPCWander *x = ra.Get(), *y = rb.Get();
        if (x && y && x->curVehStats && x->curVehStats.Get() == y->curVehStats.Get()) shared = true;
        // The claimed cars are counted on the first frame both customers hold one. Later the count
        // could drop again, as an unhelped customer gives its car back.
        if (x && y && x->curVehStats && y->curVehStats && !bothHold) {
            bothHold = true;
            claimedThen = ClaimedCars();
        }
        return false;
    });
    EXPECT_TRUE(bothHold);
    EXPECT_FALSE(shared);
    EXPECT_EQ(claimedThen, 2);
    for (auto* v : Fest()->vehStats) {
        if (v->drivingVehicleType == 1) {
            EXPECT_FALSE(v->personAtCar) << "the other type's car stays free";
        }
    }
}

TEST_F(LotCustomers, ASecondCustomerWithNoFreeCarRoams) {
    StartWithCars({0, 1});
    game::NPCWander* a = SpawnCustomer(0);
    engine::Weak<game::NPCWander> ra(a);
    // The only car of type 0 must be taken before the second customer comes; otherwise that one
    // could claim it.
    ASSERT_TRUE(Run(150.0f, [&] { return ra.Get() && ra->curVehStats; }));
    game::NPCWander* b = SpawnCustomer(0);
    engine::Weak<game::NPCWander> rb(b);
    ASSERT_TRUE(Run(100.0f, [&] { return rb.Get() && !rb->entering; }));
    Frame();
    EXPECT_TRUE(rb->isRandomWalking);
    EXPECT_FALSE(rb->curVehStats);
}

TEST_F(LotCustomers, WithEverySalespersonBusyACustomerLeavesAfterTenSecondsAndFreesItsCar) {
    // Nobody is hired: an empty roster counts as everyone being busy.
    StartWithCars({0});
    game::NPCWander* c = SpawnCustomer(0);
    engine::Weak<game::NPCWander> ref(c);
    ASSERT_TRUE(Run(200.0f, [&] { return ref.Get() && ref->atCar(); }));
    const double atCar = engine::Time::time();
    // The car is kept by pointer, because it must be checked after the customer has let go of it.
    game::VehicleStatistics* car = ref->curVehStats.Get();
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->personAtCar);
    EXPECT_FALSE(car->carBoxCol->enabled()) << "a car being looked at cannot be tapped";
    EXPECT_TRUE(ref->charSelectable);
    EXPECT_TRUE(ref->npcIssScript->exclamationAlert->activeSelf())
        << "the help marker asks for a salesperson";
    ASSERT_TRUE(Run(30.0f, [&] { return ref->leftDealership; }));
    // The wait starts on reaching the car. The run above stopped on the first frame at the car, so
    // both times are exact to about a frame.
    EXPECT_NEAR(engine::Time::time() - atCar, 10.0, 0.2);
    EXPECT_FALSE(car->personAtCar);
    EXPECT_TRUE(car->carBoxCol->enabled());
    EXPECT_FALSE(ref->charSelectable);
    // The freed car is claimable again.
    game::NPCWander* next = SpawnCustomer(0);
    engine::Weak<game::NPCWander> rn(next);
    ASSERT_TRUE(Run(200.0f, [&] { return rn.Get() && rn->curVehStats; }));
    EXPECT_EQ(rn->curVehStats.Get(), car);
}

// Follows one sale by the salesperson's flags: `doingSales` while walking over, then `inTalk` once
// the talk has started.
TEST_F(LotCustomers, WithAFreeSalespersonTheCustomerWaitsAndTheSalespersonArrives) {
    StartWithCars({0});
    auto sales = Hire(1);
    ASSERT_EQ(sales.size(), 1u);
    ASSERT_NE(sales[0], nullptr);
    RecordingTalk* talk = nullptr;
    game::NPCWander* c = SpawnCustomer(0, &talk);
    engine::Weak<game::NPCWander> ref(c);
    ASSERT_TRUE(Run(200.0f, [&] { return ref.Get() && ref->atCar(); }));
    Frame();
    EXPECT_TRUE(ref->npcHelped);
    EXPECT_TRUE(sales[0]->doingSales);
    EXPECT_EQ(game::RandomEvents::randScript->alertText->text,
              Staff()->salesPersons[0].name + " walking over!");
    EXPECT_TRUE(game::RandomEvents::randScript->alertObj->activeSelf());
    // An automatic dispatch shows its message without opening a window, so the lot stays usable.
    EXPECT_FALSE(game::FestivalManager::windowOpen);
    engine::Weak<RecordingTalk> wt(talk);
    bool leftEarly = false;
    // The order matters: the talk goes away with its customer, so `talk` and `ref` are read only
    // while the weak reference still finds it. Once it is gone, `leftEarly` ends the run without
    // touching either.
    ASSERT_TRUE(Run(120.0f, [&] {
        if (!wt.Get() || ref->leftDealership) leftEarly = true;
        return leftEarly || talk->started > 0;
    })) << "the salesperson never arrived";
    ASSERT_FALSE(leftEarly) << "the helped customer left before the talk";
    EXPECT_EQ(talk->employee, 0);
    EXPECT_EQ(talk->salesperson, sales[0]);
    EXPECT_FALSE(sales[0]->doingSales);
    EXPECT_TRUE(sales[0]->inTalk);
    // Being in a talk does not count as busy, so slot 0 is offered as idle again while its talk
    // still runs.
    EXPECT_FALSE(sales[0]->busy()) << "free for the next customer as soon as the talk has started";
    EXPECT_EQ(Npc()->FirstIdleSalesperson(), 0);
    // Helped: no time limit.
    Run(60.0f);
    // A minute is six times the wait of an unhelped customer, so the limit really is off.
    EXPECT_FALSE(ref->leftDealership);
    EXPECT_TRUE(ref->curVehStats->personAtCar);
    // The talk's end (of its current job) sends the salesperson home.
    sales[0]->TalkEnded(sales[0]->salesJob());
    EXPECT_FALSE(sales[0]->inTalk);
    const glm::vec3 home = sales[0]->originalLocation;
    // This checks where the salesperson is heading, not where it stands, so no walking time is
    // needed. Height is left out.
    EXPECT_NEAR(sales[0]->mSetPos.x, home.x, 0.6f);
    EXPECT_NEAR(sales[0]->mSetPos.z, home.z, 0.6f);
}

TEST_F(LotCustomers, DayEndSendsEveryoneAwayAndReleasesTheirCars) {
    StartWithCars({0, 0, 1});
    std::vector<engine::Weak<game::NPCWander>> refs;
    // Four customers for three cars: the one of type 2 finds no match and roams, so the day end
    // meets customers both with and without a car.
    for (int t : {0, 0, 1, 2}) refs.emplace_back(SpawnCustomer(t));
    Run(200.0f, [&] { return ClaimedCars() == 3; });
    ASSERT_EQ(Npc()->curCustomers.size(), 4u);
    // The player is choosing a salesperson for one of them when the day ends.
    game::NPCWander* asking = nullptr;
    ASSERT_TRUE(Run(60.0f, [&] {
        for (auto& r : refs)
            if (r.Get() && r->atCar() && !r->npcHelped) asking = r.Get();
        return asking != nullptr;
    }));
    asking->npcIssScript->SendHelpToNPC();
    auto* events = game::RandomEvents::randScript;
    ASSERT_TRUE(events->employeeSalesWindow->activeSelf());
    // The checks up to the next frame need no time to pass: the day end closes the window, empties
    // the list, frees the cars and stops the clock within this call.
    game::FestivalManager::AddDayToFestival();
    EXPECT_FALSE(events->employeeSalesWindow->activeSelf()) << "the window of a customer sent away closes";
    EXPECT_FALSE(game::FestivalManager::windowOpen);
    EXPECT_EQ(events->curNPCwander.Get(), nullptr);
    EXPECT_TRUE(Npc()->curCustomers.empty());
    EXPECT_EQ(ClaimedCars(), 0);
    EXPECT_TRUE(Staff()->mLog->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    // The figures themselves go only when the frame is processed, which works although the clock
    // stands still.
    Frame();
    for (auto& r : refs) EXPECT_EQ(r.Get(), nullptr);
    EXPECT_TRUE(game::RandomEvents::randScript->npcC.empty())
        << "the profiles of customers that left are gone";
    Staff()->CloseEmpScreen();
    // The game's running speed is 1.2, so closing the summary must bring back that value and not
    // 1.
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.2f);
}

TEST_F(LotCustomers, ASalespersonSentToACustomerWhoLeavesTurnsBackHome) {
    StartWithCars({0});
    auto sales = Hire(1);
    RecordingTalk* talk = nullptr;
    game::NPCWander* c = SpawnCustomer(0, &talk);
    engine::Weak<game::NPCWander> ref(c);
    ASSERT_TRUE(Run(200.0f, [&] { return sales[0]->doingSales; }));
    // Removes the customers only; the salesperson stays and has to notice that its customer is
    // gone.
    game::NPCManager::RemoveAllNPC();
    // Two frames leave room for the removal and for the salesperson's own update after it.
    Frame();
    Frame();
    EXPECT_FALSE(sales[0]->doingSales);
    EXPECT_FALSE(sales[0]->busy());
    const glm::vec3 home = sales[0]->originalLocation;
    EXPECT_NEAR(sales[0]->mSetPos.x, home.x, 0.6f);
    EXPECT_NEAR(sales[0]->mSetPos.z, home.z, 0.6f);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(LotCustomers, HandAssignmentSendsTheChosenSalespersonAndClosingGivesTheWaitBack) {
    // Three cars of one type, so each of the three customers gets one and none of them roams.
    StartWithCars({0, 0, 0});
    auto sales = Hire(2);
    // Both salespeople set off for two other customers first, and are held on their way.
    game::NPCWander* first = SpawnCustomer(0);
    game::NPCWander* second = SpawnCustomer(0);
    (void)first;
    (void)second;
    // Holding both on their way keeps them busy for as long as the test needs; once a talk had
    // started they would be free again.
    ASSERT_TRUE(HoldOnTheirWay(sales, 250.0f));
    game::NPCWander* c = SpawnCustomer(0);
    engine::Weak<game::NPCWander> ref(c);
    ASSERT_TRUE(Run(250.0f, [&] { return ref.Get() && ref->atCar(); }));
    EXPECT_FALSE(ref->npcHelped) << "nobody was free, so nobody was sent";
    // Salesperson 1's customer goes away: it turns back and is free again.
    ASSERT_NE(sales[1]->curNPCToHelp.Get(), nullptr);
    // The customer is looked up through the salesperson, as the test does not fix who was sent to
    // whom. Only this one customer is sent away, not the whole lot.
    sales[1]->curNPCToHelp->SetEndDay();
    Frame();
    ASSERT_FALSE(sales[1]->busy());
    ASSERT_TRUE(sales[0]->busy());

    // The player taps the help marker: the window holds the customer's wait.
    auto* events = game::RandomEvents::randScript;
    // Salesperson 1 is free now but was not sent to this customer, so the choice is left to the
    // player.
    ref->npcIssScript->SendHelpToNPC();
    ASSERT_TRUE(events->employeeSalesWindow->activeSelf());
    EXPECT_TRUE(game::FestivalManager::windowOpen);
    EXPECT_TRUE(events->employeeSalesButtons[0]->activeSelf());
    // A slot shows in one of three ways: hired and free can be pressed, hired and busy is greyed,
    // not hired is hidden.
    EXPECT_FALSE(events->employeeSalesBtnItem[0]->interactable) << "a busy salesperson cannot be chosen";
    EXPECT_TRUE(events->employeeSalesBtnItem[1]->interactable);
    EXPECT_FALSE(events->employeeSalesButtons[2]->activeSelf()) << "slot 2 is not hired";
    EXPECT_EQ(events->desireText->text, "Wants a Coupe");
    EXPECT_EQ(events->personalityText->text, "Personality: " + ref->charEmoScript->PersonalityWord());
    // Longer than the 10-second wait, so a wait that kept running would have sent the customer
    // away by now.
    Run(15.0f);
    EXPECT_FALSE(ref->leftDealership) << "the wait stands still while the player chooses";

    // Closing without a choice: not helped, and a fresh 10-second wait.
    events->CloseSalesEmployeesWindow();
    EXPECT_FALSE(game::FestivalManager::windowOpen);
    // Opening the window sets `npcHelped` to hold the customer, so closing it without a choice has
    // to clear the flag again.
    EXPECT_FALSE(ref->npcHelped);
    // 15 s have already passed with the window open, so staying 9 s more shows that the wait began
    // afresh instead of resuming.
    Run(9.0f);
    EXPECT_FALSE(ref->leftDealership);
    // Again, and this time salesperson 1 is chosen.
    ref->npcIssScript->SendHelpToNPC();
    ASSERT_TRUE(events->SendNPCservice(1, events->curNPCwander.Get(), true));
    EXPECT_FALSE(events->employeeSalesWindow->activeSelf());
    EXPECT_TRUE(ref->npcHelped);
    EXPECT_TRUE(sales[1]->doingSales);
    EXPECT_EQ(sales[1]->curNPCToHelp.Get(), ref.Get());
    EXPECT_EQ(sales[1]->curEmpNumber, 1);
    Run(30.0f);
    EXPECT_FALSE(ref->leftDealership);
}

TEST_F(LotCustomers, TheAssignmentWindowFollowsTheStaffAndAChoiceThatCannotGoKeepsTheWait) {
    // Four cars: two for the customers that occupy the staff, one for the customer in the window
    // and one for the newcomer.
    StartWithCars({0, 0, 0, 0});
    auto sales = Hire(2);
    // Both salespeople are taken by two customers, and held on their way to them.
    SpawnCustomer(0);
    game::NPCWander* second = SpawnCustomer(0);
    engine::Weak<game::NPCWander> rSecond(second);
    ASSERT_TRUE(HoldOnTheirWay(sales, 250.0f));
    game::NPCWander* c = SpawnCustomer(0);
    engine::Weak<game::NPCWander> ref(c);
    ASSERT_TRUE(Run(250.0f, [&] { return ref.Get() && ref->atCar(); }));
    ASSERT_FALSE(ref->npcHelped);
    // A customer already helped is not asked about again.
    ASSERT_TRUE(rSecond->npcHelped);
    rSecond->npcIssScript->SendHelpToNPC();
    auto* events = game::RandomEvents::randScript;
    EXPECT_FALSE(events->employeeSalesWindow->activeSelf());
    EXPECT_TRUE(rSecond->npcHelped);

    // Salesperson 1 comes free; the player opens the window for the waiting customer.
    game::NPCWander* servedBy1 = sales[1]->curNPCToHelp.Get();
    ASSERT_NE(servedBy1, nullptr);
    servedBy1->SetEndDay();
    Frame();
    ASSERT_FALSE(sales[1]->busy());
    ref->npcIssScript->SendHelpToNPC();
    ASSERT_TRUE(events->employeeSalesWindow->activeSelf());
    EXPECT_TRUE(events->employeeSalesBtnItem[1]->interactable);

    // While it is open, a newcomer takes salesperson 1: its button greys at once.
    game::NPCWander* newcomer = SpawnCustomer(0);
    engine::Weak<game::NPCWander> rNew(newcomer);
    // The newcomer gets salesperson 1 by automatic dispatch. The customer in the window arrived
    // earlier but is held for the player's choice.
    ASSERT_TRUE(HoldOnTheirWay({sales[1]}, 250.0f));
    Frame();
    EXPECT_EQ(sales[1]->curNPCToHelp.Get(), rNew.Get());
    EXPECT_FALSE(events->employeeSalesBtnItem[1]->interactable);
    EXPECT_FALSE(ref->leftDealership) << "the wait stands still while the window is open";

    // A press that lands anyway sends nobody: the player is told, the customer waits its 10 s again.
    const double pressed = engine::Time::time();
    // The window passes on its customer even though the salesperson is taken. The refusal returns
    // false, yet still closes the window and clears its flag.
    EXPECT_FALSE(events->SendNPCservice(1, events->curNPCwander.Get(), true));
    EXPECT_FALSE(events->employeeSalesWindow->activeSelf());
    EXPECT_FALSE(game::FestivalManager::windowOpen);
    EXPECT_EQ(events->alertText->text, "All of your salespeople are working!");
    EXPECT_FALSE(ref->npcHelped);
    EXPECT_EQ(sales[1]->curNPCToHelp.Get(), rNew.Get()) << "the salesperson kept its own customer";

    // Opened again and a salesperson fired meanwhile: that button goes.
    ref->npcIssScript->SendHelpToNPC();
    ASSERT_TRUE(events->employeeSalesButtons[0]->activeSelf());
    // Firing works in two steps: the first picks the slot, the second dismisses whoever is in it.
    Staff()->UpdateCurSalespersonEmployee(0);
    Staff()->FireSalesEmployee();
    Frame();
    EXPECT_FALSE(events->employeeSalesButtons[0]->activeSelf());
    events->CloseSalesEmployeesWindow();
    ASSERT_TRUE(Run(30.0f, [&] { return ref->leftDealership; }));
    // Only a lower limit, because the time spent with the window open again comes on top of the 10
    // s.
    EXPECT_GT(engine::Time::time() - pressed, 10.0);
}

TEST_F(LotCustomers, AnAutomaticDispatchLeavesAnotherWindowsFlagsAlone) {
    StartWithCars({0});
    auto sales = Hire(1);
    game::NPCWander* c = SpawnCustomer(0);
    engine::Weak<game::NPCWander> ref(c);
    ASSERT_TRUE(Run(100.0f, [&] { return ref.Get() && !ref->entering; }));
    // The player has a window open (the staff screen) while the customer reaches its car.
    game::FestivalManager::windowOpen = true;
    game::FestivalManager::objectSelected = true;
    ASSERT_TRUE(Run(200.0f, [&] { return sales[0]->doingSales; }));
    EXPECT_TRUE(ref->npcHelped);
    EXPECT_TRUE(game::FestivalManager::windowOpen);
    EXPECT_TRUE(game::FestivalManager::objectSelected);
}

TEST_F(LotCustomers, FiringASalespersonOnTheWayLetsItFinishTheTalkThenLeave) {
    StartWithCars({0});
    auto sales = Hire(1);
    engine::Weak<game::NPCWander> s0(sales[0]);
    RecordingTalk* talk = nullptr;
    game::NPCWander* c = SpawnCustomer(0, &talk);
    ASSERT_TRUE(Run(200.0f, [&] { return s0->doingSales; }));
    Staff()->UpdateCurSalespersonEmployee(0);
    Staff()->FireSalesEmployee();
    // Slot and figure part at once: the roster forgets the salesperson while the figure stays
    // alive to finish its job.
    EXPECT_EQ(Npc()->SalesAt(0), nullptr) << "the slot has nobody from now on";
    // -1 means nobody can be sent, so no new customer is given to someone already fired.
    EXPECT_EQ(Npc()->FirstIdleSalesperson(), -1);
    ASSERT_TRUE(Run(120.0f, [&] { return talk->started > 0; })) << "the talk under way still happens";
    ASSERT_NE(s0.Get(), nullptr);
    s0->SendSalesNPCBack();  // the talk ends
    ASSERT_TRUE(Run(200.0f, [&] { return s0.Get() == nullptr; })) << "it walks off the lot and is gone";
    (void)c;
    // Hiring again fills slot 0 with a new figure.
    Staff()->HireSalesNew();
    Frame();
    EXPECT_NE(Npc()->SalesAt(0), nullptr);
}

TEST_F(LotCustomers, ASalespersonFiredInTheMiddleOfATalkClosesTheSaleThenLeaves) {
    StartWithCars({0});
    auto sales = Hire(1);
    engine::Weak<game::NPCWander> s0(sales[0]);
    // The lot's own sales talk this time.
    engine::GameObject* go = Npc()->popGenCustomers_Coupe->SpawnPeople(0);
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(Run(250.0f, [&] { return s0->inTalk; })) << "the talk never started";
    const int cash = game::PlayerManager::mCurrentCash;
    Staff()->UpdateCurSalespersonEmployee(0);
    Staff()->FireSalesEmployee();
    EXPECT_EQ(Npc()->SalesAt(0), nullptr);
    EXPECT_TRUE(s0->inTalk) << "the talk goes on";
    // The lot had one car, so an empty list means that very car was sold.
    ASSERT_TRUE(Run(120.0f, [&] { return Fest()->vehStats.empty(); })) << "the car was sold";
    // The exact price depends on the talk, so only a gain is asked for.
    EXPECT_GT(game::PlayerManager::mCurrentCash, cash);
    ASSERT_TRUE(Run(200.0f, [&] { return s0.Get() == nullptr; })) << "then it walked off the lot";
    EXPECT_TRUE(scene()->FindGameObjectsWithTag("NPC_Sales").empty());
}

TEST_F(LotCustomers, AHandAssignmentKeepsTheCarTheCustomerStandsAt) {
    // The second car is free, so choosing again would have another car to switch to.
    StartWithCars({0, 0});
    game::NPCWander* c = SpawnCustomer(0);
    engine::Weak<game::NPCWander> ref(c);
    ASSERT_TRUE(Run(200.0f, [&] { return ref.Get() && ref->atCar(); }));
    game::VehicleStatistics* car = ref->curVehStats.Get();
    ref->SelectVehicle();
    EXPECT_EQ(ref->curVehStats.Get(), car);
    EXPECT_EQ(ClaimedCars(), 1);
}

TEST_F(LotCustomers, ACustomerGivingUpLeavesAnotherWindowsFlagsAlone) {
    // The one car is of the wrong type, so both customers below roam and leave after 100 s, within
    // the 150 s allowed.
    StartWithCars({1});
    game::NPCWander* c = SpawnCustomer(0);
    engine::Weak<game::NPCWander> ref(c);
    ASSERT_TRUE(Run(100.0f, [&] { return ref.Get() && !ref->entering; }));
    // The player opens the staff screen meanwhile.
    game::FestivalManager::windowOpen = true;
    ASSERT_TRUE(Run(150.0f, [&] { return ref->leftDealership; }));
    EXPECT_TRUE(game::FestivalManager::windowOpen);
    // The run stops on the frame the customer leaves, when its object still exists. Its tag is
    // already cleared, so searches by tag no longer find it.
    EXPECT_EQ(c->gameObject()->tag, "Untagged");
    // But the info panel showing this very customer closes with it.
    game::NPCWander* d = SpawnCustomer(0);
    engine::Weak<game::NPCWander> rd(d);
    ASSERT_TRUE(Run(100.0f, [&] { return rd.Get() && !rd->entering; }));
    // Opens the info panel on this customer. The panel remembers whom it shows, which decides
    // whether a departure closes it.
    rd->charEmoScript->SetPersonScriptToGo(game::PersonInfo::mInst);
    game::FestivalManager::objectSelected = true;
    ASSERT_TRUE(game::PersonInfo::mInst->gameObject()->activeSelf());
    ASSERT_TRUE(Run(150.0f, [&] { return rd->leftDealership; }));
    EXPECT_FALSE(game::PersonInfo::mInst->gameObject()->activeSelf());
    EXPECT_FALSE(game::FestivalManager::objectSelected);
}

TEST_F(LotCustomers, NoTimerFiresOnACustomerThatHasLeft) {
    StartWithCars({0});
    game::NPCWander* c = SpawnCustomer(0);
    engine::Weak<game::NPCWander> ref(c);
    ASSERT_TRUE(Run(200.0f, [&] { return ref.Get() && ref->atCar(); }));
    EXPECT_TRUE(ref->IsInvoking()) << "the 10-second wait is pending";
    ref->SetEndDay();
    // Hidden and on its way out: nothing is left pending on it.
    EXPECT_FALSE(ref.Get() && ref->IsInvoking());
    Frame();
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(LotCustomers, TheNegotiationPopupShowsTheCustomersOwnFigure) {
    StartWithCars({0});
    game::NPCWander* c = SpawnCustomer(0);
    Frame();
    auto* emo = c->charEmoScript;
    auto* neg = game::CustomerNegotiation::cusNegotScript;
    ASSERT_NE(neg, nullptr);
    // The cast turns a negative number into a huge one, so this catches both ends of the range
    // before the loop.
    ASSERT_LT(static_cast<size_t>(emo->curCharacterNumber), neg->charSelection.size());
    emo->ShowNegotiationBox();
    EXPECT_TRUE(neg->successOrNotWindow->activeSelf());
    // Exactly one figure may show: the customer's own is on and every other one is off.
    for (size_t i = 0; i < neg->charSelection.size(); ++i)
        EXPECT_EQ(neg->charSelection[i]->activeSelf(), static_cast<int>(i) == emo->curCharacterNumber) << i;
}

TEST_F(LotCustomers, SpawnRequestsAreDelayedAndCanBeCancelled) {
    StartWithCars({0});
    const size_t before = Npc()->curCustomers.size();
    game::NPCManager::SpawnNPCs(1, 2);
    // The spawn comes between 6.5 and 7.5 s after the request, so nothing may have arrived yet.
    Run(6.5f);
    EXPECT_EQ(Npc()->curCustomers.size(), before);
    Run(1.0f);
    ASSERT_EQ(Npc()->curCustomers.size(), before + 1);
    auto* emo = Npc()->curCustomers.back()->GetComponent<game::CharacterEmotion>();
    EXPECT_EQ(emo->vehType, 2);
    EXPECT_EQ(emo->vehTypeString, "Truck");
    EXPECT_EQ(emo->carWantImg->material.textures.at("icon"), "Car_Truck");
    // A customer wanting a truck hangs under this spawner too, so its child count covers more than
    // one type.
    EXPECT_EQ(Npc()->curCustomers.back()->transform()->parent(), Npc()->popGenCustomers_Coupe->transform());
    game::NPCManager::SpawnNPCs(1, 0);
    // Cancelled 3 s in, well before the spawn is due; the 10 s after that go past the moment it
    // would have come.
    Run(3.0f);
    game::NPCManager::CancelSpawnings();
    Run(10.0f);
    EXPECT_EQ(Npc()->curCustomers.size(), before + 1);
}

}  // namespace

namespace {

// The same lot worked as a player would: taps go to points in the world or to buttons, so finding
// the thing under the finger is tested along with what it does.
class LotTaps : public LotFixture {};

TEST_F(LotTaps, TappingACustomerShowsItsProfileAndItsMarkerAssignsASalesperson) {
    StartWithCars({0});
    game::NPCWander* c = SpawnCustomer(0);
    engine::Weak<game::NPCWander> ref(c);
    ASSERT_TRUE(Run(200.0f, [&] { return ref.Get() && ref->atCar(); }));
    auto* events = game::RandomEvents::randScript;
    engine::GameObject* marker = ref->npcIssScript->exclamationAlert;
    ASSERT_TRUE(marker->activeSelf());

    // Nobody on staff: the marker says so.
    TapWorld(marker->transform()->position());
    EXPECT_TRUE(events->alertObj->activeSelf());
    EXPECT_EQ(events->alertText->text, "All of your salespeople are working!");
    EXPECT_FALSE(ref->npcHelped);

    // The body opens the info panel.
    TapWorld(ref->transform()->position() + glm::vec3(0.0f, 1.0f, 0.0f));
    auto* info = game::PersonInfo::mInst;
    ASSERT_TRUE(info->gameObject()->activeSelf());
    EXPECT_EQ(info->wantsAText->text, "Wants a Coupe");
    EXPECT_EQ(info->ageText->text, "Age: " + std::to_string(ref->charEmoScript->npcAge));
    EXPECT_TRUE(game::FestivalManager::objectSelected);
    // The close button is found by its name under the panel, so the name is part of what this test
    // relies on.
    TapControl(info->transform()->Find("Close")->gameObject()->GetComponent<engine::Button>());
    EXPECT_FALSE(info->gameObject()->activeSelf());
    EXPECT_FALSE(game::FestivalManager::objectSelected);

    // Someone is hired while the customer still waits: the marker opens the assignment window.
    auto sales = Hire(1);
    TapWorld(marker->transform()->position());
    ASSERT_TRUE(events->employeeSalesWindow->activeSelf());
    // The flag only holds the customer here; no salesperson is on the way until a button is
    // pressed.
    EXPECT_TRUE(ref->npcHelped) << "held while the player chooses";
    TapControl(events->employeeSalesBtnItem[0]);
    EXPECT_FALSE(events->employeeSalesWindow->activeSelf());
    EXPECT_FALSE(game::FestivalManager::windowOpen);
    EXPECT_TRUE(sales[0]->doingSales);
    EXPECT_EQ(sales[0]->curNPCToHelp.Get(), ref.Get());
    EXPECT_EQ(events->alertText->text, Staff()->salesPersons[0].name + " walking over!");
}

TEST_F(LotTaps, TheStaffTabOpensTheStaffScreenAndHiresAtTheCaptionsPrice) {
    StartWithCars({0});
    engine::GameObject* tab = nullptr;
    // Tabs are found by their caption, and the button sits on the caption's parent.
    for (auto* t : Fest()->btmTabTexts)
        if (t && t->text == "Staff") tab = t->transform()->parent()->gameObject();
    ASSERT_NE(tab, nullptr);
    TapControl(tab->GetComponent<engine::Button>());
    ASSERT_TRUE(Staff()->staffWindow->activeSelf());
    EXPECT_TRUE(game::FestivalManager::windowOpen);
    EXPECT_EQ(Staff()->hireSalesText->text, "Hire $100");
    const int cash = game::PlayerManager::mCurrentCash;
    TapControl(Staff()->hireButton->GetComponent<engine::Button>());
    EXPECT_EQ(game::PlayerManager::mCurrentCash, cash - 100);
    // The caption moves on to the next hire's price, while the cash above fell by the price shown
    // before the tap.
    EXPECT_EQ(Staff()->hireSalesText->text, "Hire $200");
    EXPECT_EQ(scene()->FindGameObjectsWithTag("NPC_Sales").size(), 1u);
    // The hire reaches the save files at the next save, with the roster's stats.
    game::SaveManager::SaveDataToDisk();
    // Two files are read back: the game file says which slots are hired, the employee file holds
    // their stats.
    const auto text = ReadText(game::SaveManager::kGameFile);
    ASSERT_TRUE(text.has_value());
    game::GameData back;
    ASSERT_TRUE(game::savejson::Read(*text, back).ok);
    // The field is optional, so it must be known to be set before it is read.
    ASSERT_TRUE(back.hired_Sales);
    EXPECT_TRUE((*back.hired_Sales)[0]);
    const auto staffText = ReadText(game::SaveManager::kEmployeeFile);
    ASSERT_TRUE(staffText.has_value());
    game::EmployeeData emp;
    ASSERT_TRUE(game::savejson::Read(*staffText, emp).ok);
    ASSERT_TRUE(emp.empSalesStats);
    // The saved list runs parallel to the roster: entry 0 belongs to salesperson 0, which the
    // salary below confirms.
    EXPECT_EQ(emp.empSalesStats->size(), Staff()->salesPersons.size());
    EXPECT_EQ((*emp.empSalesStats)[0].salary, Staff()->salesPersons[0].empSalary);
    // Closing the screen frees the lot again.
    engine::GameObject* close = Staff()->staffWindow->transform()->Find("Card")->Find("Close")->gameObject();
    TapControl(close->GetComponent<engine::Button>());
    EXPECT_FALSE(Staff()->staffWindow->activeSelf());
    EXPECT_FALSE(game::FestivalManager::windowOpen);
}

TEST_F(LotTaps, TheMechanicTabOpensTheStaffScreenOnTheMechanicsOnceTheShopIsOpen) {
    StartWithCars({0});
    engine::Button* tab = nullptr;
    for (auto* t : Fest()->btmTabTexts)
        if (t && t->text == "Mechanic")
            tab = t->transform()->parent()->gameObject()->GetComponent<engine::Button>();
    ASSERT_NE(tab, nullptr);
    // A new game has no mechanic shop: the unlock window opens instead.
    TapControl(tab);
    EXPECT_FALSE(Staff()->staffWindow->activeSelf());
    EXPECT_TRUE(game::SaveManager::saveMan->unlockMechScreen->activeSelf());
    game::SaveManager::saveMan->unlockMechScreen->SetActive(false);
    // Hiding the screen by hand leaves the flag up. It is cleared here so that the check after the
    // next tap proves that the tap raised it.
    game::FestivalManager::windowOpen = false;

    // Exactly the price, so the unlock must also work when it takes all the cash.
    game::PlayerManager::mCurrentCash = game::SaveManager::kUnlockPrice;
    game::SaveManager::saveMan->UnlockMechanic();
    ASSERT_TRUE(tab->interactable);
    TapControl(tab);
    ASSERT_TRUE(Staff()->staffWindow->activeSelf());
    EXPECT_TRUE(game::FestivalManager::windowOpen);
    EXPECT_EQ(Staff()->curEmyType, game::EmployeeManager::kMechanic);
    // Both values must agree: the staff type the screen works on and the page its menu shows,
    // where 1 is the mechanics' page.
    EXPECT_EQ(Staff()->tabMenu->curSelected, 1);
    EXPECT_TRUE(Staff()->hireMechanicButton->activeSelf());
    EXPECT_EQ(Staff()->hireMechText->text, "Hire $100");
    TapControl(Staff()->hireMechanicButton->GetComponent<engine::Button>());
    EXPECT_TRUE(Staff()->IsHired(game::EmployeeManager::kMechanic, 0));
    // The mechanics' price climbs from $100 to $200 as the salespeople's does, with a caption of
    // its own.
    EXPECT_EQ(Staff()->hireMechText->text, "Hire $200");
}

TEST_F(LotTaps, ARestartBringsBackTheHiredSalespeopleInTheirSlots) {
    StartWithCars({0});
    Hire(3);
    // Firing the middle one leaves a gap between slots 0 and 2, which a restart must not close up.
    Staff()->UpdateCurSalespersonEmployee(1);
    Staff()->FireSalesEmployee();  // saves
    // Loads the scene anew, so the staff checked below has to come from what the firing saved.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Town"));
    Frame();
    Frame();
    EXPECT_NE(Npc()->SalesAt(0), nullptr);
    EXPECT_EQ(Npc()->SalesAt(1), nullptr);
    EXPECT_NE(Npc()->SalesAt(2), nullptr);
    // Two are still hired, yet the price is the one seen after a first hire: it goes by the slot
    // to be filled.
    EXPECT_EQ(Staff()->hireSalesText->text, "Hire $200") << "the next hire fills slot 1";
    EXPECT_EQ(scene()->FindGameObjectsWithTag("NPC_Sales").size(), 2u);
}

}  // namespace
