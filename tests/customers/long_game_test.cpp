// Several business days of the real lot with its own traffic: whatever the customers of a day leave
// behind must be gone by the next morning, so a long game neither grows nor slows down.
#include "engine/nav/navigation.h"
#include "game/customers/lot_characters.h"
#include "game/customers/npc_motor.h"
#include "game/environment/environment_event_handler.h"
#include "game/festival/attractions.h"
#include "game/festival/festival_pieces.h"
#include "game/growth/marketing_manager.h"
#include "lot_fixture.h"

#include <vector>

using lottest::LotFixture;

namespace {

struct DayEndCounts {
    size_t customerObjects = 0;  // customers still in the scene, shown or hidden
    size_t spawnerChildren = 0;
    size_t listedCustomers = 0;  // curCustomers
    size_t profiles = 0;         // npcC
    size_t walkers = 0;          // npcScripts
    size_t agents = 0;
    size_t routines = 0;
    size_t pendingCalls = 0;
    size_t objects = 0;
};

class LongGame : public LotFixture {
  protected:
    template <typename T>
    static size_t CallsOf() {
        size_t n = 0;
        for (T* c : scene()->FindObjectsOfType<T>(true)) n += c->IsInvoking() ? 1 : 0;
        return n;
    }
    // Each of the scenery's components keeps one call pending at most.
    static size_t SceneryCalls() {
        return CallsOf<game::TreePoints>() + CallsOf<game::MottSounds>() + CallsOf<game::FerrisWheel>() +
               CallsOf<game::CampGround>() + CallsOf<game::GarbageTruck>();
    }
    static DayEndCounts Count() {
        DayEndCounts c;
        for (auto* w : scene()->FindObjectsOfType<game::NPCWander>(true))
            if (!w->isSales) ++c.customerObjects;
        c.spawnerChildren = static_cast<size_t>(Npc()->popGenCustomers_Coupe->transform()->childCount());
        c.listedCustomers = Npc()->curCustomers.size();
        c.profiles = game::RandomEvents::randScript->npcC.size();
        c.walkers = game::NPCMotor::npcScripts.size();
        // The lot's scenery (the guide, the mascot, the fair) walks apart and keeps timers of its own
        // for ever: only what is left is the customers'.
        size_t sceneryAgents = 0;
        for (auto* a : scene()->FindObjectsOfType<engine::NavMeshAgent>())
            sceneryAgents += a->separateCrowd && a->isActiveAndEnabled();
        c.agents = engine::NavMeshSystem::Of(scene())->agentCount() - sceneryAgents;
        // The lot's sunrise starts as the summary holds the clock at 7:30: its routine is the day's
        // look, not a customer's.
        const auto* env = game::EnvironmentEventHandler::instance;
        c.routines = scene()->routineCount() - static_cast<size_t>(env ? env->RoutineCount() : 0);
        c.pendingCalls = scene()->pendingCallCount() - SceneryCalls();
        c.objects = scene()->objects().size();
        return c;
    }
};

int SpawnsLogged() {
    int n = 0;
    for (const auto& l : engine::Log::Captured()) n += l == "Spawning NPC 3" ? 1 : 0;
    return n;
}

TEST_F(LongGame, EachDayEndLeavesNothingOfItsCustomersBehind) {
    // Cars of every type, so customers claim, wait, are served, leave unserved and roam.
    StartWithCars({0, 1, 2, 0, 1, 0, 1, 0, 1, 0, 1, 0});
    auto sales = Hire(1);
    engine::Weak<game::NPCWander> seller(sales[0]);
    // Marketing bought for every type: customers of each type every 30 to 60 s.
    auto* market = game::MarketingManager::marketMan;
    ASSERT_NE(market, nullptr);
    market->curCoupePeopleMin = 1;
    market->curSportsPeopleMin = 1;
    market->curTruckPeopleMin = 2;
    game::DayNightCycle::timeGoing = true;  // the day's own traffic from here on
    std::vector<DayEndCounts> days;
    std::vector<size_t> sellersOnLot;
    for (int day = 0; day < 3; ++day) {
        SCOPED_TRACE("day " + std::to_string(day + 1));
        engine::Log::ClearCaptured();
        const size_t carsBefore = Fest()->vehStats.size();
        if (day == 0) {
            // The salesperson makes a few sales and goes in the middle of the first day (it would
            // sell the whole lot by the evening): from then on customers wait, then leave.
            ASSERT_TRUE(Run(1000.0f, [&] { return Fest()->vehStats.size() + 3 <= carsBefore; }))
                << "the salesperson sold cars";
            Staff()->UpdateCurSalespersonEmployee(0);
            Staff()->FireSalesEmployee();
            ASSERT_TRUE(Run(120.0f, [&] { return seller.Get() == nullptr; })) << "the fired figure left";
            ASSERT_FALSE(Staff()->mLog->activeSelf()) << "the day is still under way";
        }
        ASSERT_TRUE(Run(2000.0f, [&] { return Staff()->mLog->activeSelf(); })) << "the day never ended";
        EXPECT_GT(SpawnsLogged(), 10) << "customers came";
        Frame();  // the day end's removals are flushed
        days.push_back(Count());
        sellersOnLot.push_back(seller.Get() ? 1u : 0u);
        Staff()->CloseEmpScreen();
        Frame();
        ASSERT_FALSE(Staff()->mLog->activeSelf());
    }
    ASSERT_FALSE(Fest()->vehStats.empty()) << "cars were left for the later days";
    for (size_t d = 0; d < days.size(); ++d) {
        SCOPED_TRACE("day end " + std::to_string(d + 1));
        const DayEndCounts& c = days[d];
        EXPECT_EQ(c.customerObjects, 0u);
        EXPECT_EQ(c.spawnerChildren, 0u);
        EXPECT_EQ(c.listedCustomers, 0u);
        EXPECT_EQ(c.walkers, 0u);
        // Only salespeople keep a profile and an agent.
        EXPECT_EQ(c.profiles, sellersOnLot[d]);
        EXPECT_EQ(c.agents, sellersOnLot[d]);
        // Nothing of the customers' timers survives them.
        EXPECT_EQ(c.routines, 0u);
        EXPECT_EQ(c.pendingCalls, 0u);
    }
    // Sold cars may stay in the scene hidden after they drove off; people leave nothing behind.
    EXPECT_EQ(days[2].objects, days[1].objects);
    EXPECT_LE(days[1].objects, days[0].objects);
}

}  // namespace
