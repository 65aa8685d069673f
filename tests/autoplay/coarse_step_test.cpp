// Headless days run frames of 0.1 s instead of the played 1/60 s. The game's arrival tests (distance
// and speed at the car, the entrance, the exit), its timers (traffic, the 10 s wait at a car, the
// 40 s talk, the 100 s give-up) and the clock must hold at that step: a busy day played both ways
// tells the same story.
//
// One difference is the clock's own: it drops the fraction of a game second past each full minute,
// and a 0.1 s frame carries about 7 game seconds, so a business day lasts a few percent longer at
// a coarse step (about 1 % at 1/60 s). Traffic runs on that longer day, so the customers who come and
// go unserved grow with it; sales, which the parked cars limit, do not.
#include "game/customers/npc_manager.h"
#include "game/flow/save_json.h"
#include "game/growth/marketing_manager.h"
#include "game/scenes/town_data.h"
#include "game/staff/employee_manager.h"
#include "tests/autoplay/days_fixture.h"
#include "tests/support/parked_lot.h"

#include <cmath>

namespace game::testing {
namespace {

constexpr int kParkedCars = 17;
constexpr int kSalespeople = 5;
constexpr int kCustomersPerMinute = 5;

class CoarseStep : public DaysTest {
  protected:
    // A lot of 17 parked cars of all three types, 5 salespeople and marketing bringing 5 customers a
    // minute for coupes and for sports cars, none for trucks; one day run at `frameSeconds`. The
    // coupes and sports cars sell out early; the trucks nobody asks for keep the lot open, so the
    // traffic runs all day and the later customers roam, find nothing and give up.
    // (With traffic for every type the lot would sell out within minutes, and how many are sent
    // away would follow the random moment the last car goes rather than the timers.)
    autoplay::DayFigures BusyDay(const std::string& name, float frameSeconds) {
        Fresh(name, 11);
        const TownData town = LoadTownData(DataFolder() + "/town.json");
        const TileData tiles = ParkedLotTiles(town, kParkedCars);
        EXPECT_TRUE(engine::Storage::WriteAll(SaveManager::kTileFile, savejson::Write(tiles)));

        autoplay::RunSettings s;
        s.frameSeconds = frameSeconds;
        autoplay::DayRunner runner(s);
        std::string error;
        autoplay::DayFigures d;
        if (!runner.Start(error)) {
            ADD_FAILURE() << error;
            return d;
        }
        for (int i = 0; i < kSalespeople; ++i) EmployeeManager::Instance->HireSalesNew();
        auto* mm = MarketingManager::marketMan;
        mm->curCoupePeopleMin = mm->curSportsPeopleMin = kCustomersPerMinute;
        mm->curTruckPeopleMin = 0;
        EXPECT_EQ(autoplay::Autoplayer::CarsOnLot(), kParkedCars);
        EXPECT_TRUE(runner.RunDay(d, error)) << error;
        return d;
    }
    // Within `percent` of each other (and never more than a couple apart for small counts).
    static bool Close(double a, double b, double percent) {
        return std::abs(a - b) <= std::max(2.0, percent / 100.0 * std::max(a, b));
    }
};

TEST_F(CoarseStep, ABusyDayTellsTheSameStoryAtTheCoarseStep) {
    const autoplay::DayFigures played = BusyDay("played", autoplay::RunSettings::kPlayedFrame);
    const autoplay::DayFigures coarse = BusyDay("coarse", autoplay::RunSettings::kHeadlessFrame);
    ::testing::Test::RecordProperty("played", played.Line());
    ::testing::Test::RecordProperty("coarse", coarse.Line());
    std::printf("at 1/60 s: %s (%.0f s)\nat %.2f s: %s (%.0f s)\n", played.Line().c_str(), played.simSeconds,
                static_cast<double>(autoplay::RunSettings::kHeadlessFrame), coarse.Line().c_str(),
                coarse.simSeconds);
    ASSERT_GT(played.carsSold, 10) << "the busy day sells";
    ASSERT_GT(played.sentAway, 50) << "and sends many away";
    const std::string both = played.Line() + "\n" + coarse.Line();
    EXPECT_TRUE(Close(played.carsSold, coarse.carsSold, 5)) << both;
    EXPECT_TRUE(Close(static_cast<double>(played.sales), static_cast<double>(coarse.sales), 5)) << both;
    EXPECT_TRUE(Close(played.served, coarse.served, 5)) << both;
    EXPECT_TRUE(Close(played.sentAway, coarse.sentAway, 8)) << both;
    // The business day in real time a player would wait: a few percent longer at the coarse step.
    EXPECT_GE(coarse.simSeconds, played.simSeconds * 0.99);
    EXPECT_TRUE(Close(played.simSeconds, coarse.simSeconds, 6))
        << played.simSeconds << " s against " << coarse.simSeconds << " s";
}

}  // namespace
}  // namespace game::testing
