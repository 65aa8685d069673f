// The autoplayer plays a new game the way a player would: only through taps, never spending money it
// does not have, and the days it plays make money.
#include "engine/io/storage.h"
#include "game/core/festival_manager.h"
#include "game/customers/npc_manager.h"
#include "game/sales/reports_manager.h"
#include "game/vehicles/food_manager.h"
#include "game/vehicles/vehicle_statistics.h"
#include "tests/autoplay/days_fixture.h"

namespace game::testing {
namespace {

class Autoplay : public DaysTest {
  protected:
    // The lowest cash seen right after a payment.
    static inline int lowestAfterPayment = 0;
    static inline long payments = 0, credits = 0;
    static void Watch(long long amount, int cashAfter) {
        if (amount < 0) {
            ++payments;
            lowestAfterPayment = std::min(lowestAfterPayment, cashAfter);
        } else if (amount > 0) {
            ++credits;
        }
    }
};

TEST_F(Autoplay, ANewGameGrowsThroughTapsAlone) {
    Fresh("game", 5);
    autoplay::RunSettings s;
    s.autoplay = true;
    autoplay::DayRunner runner(s);
    std::string error;
    ASSERT_TRUE(runner.Start(error)) << error;
    ASSERT_EQ(PlayerManager::mCurrentCash, 40000) << "a new game";
    lowestAfterPayment = PlayerManager::mCurrentCash;
    payments = credits = 0;
    PlayerManager::cashWatcher = &Watch;

    std::vector<autoplay::DayFigures> days;
    for (int i = 0; i < 3; ++i) {
        autoplay::DayFigures d;
        ASSERT_TRUE(runner.RunDay(d, error)) << error;
        days.push_back(d);
    }
    const auto& moves = runner.autoplayer()->moves();
    EXPECT_GE(moves.designs, 1) << "it designed a model";
    EXPECT_GE(moves.purchases, 3);
    // A car bought late in the day may still be on its truck or waiting for a tile (one parked just
    // before the day's end keeps buying closed a moment longer, but it is parked).
    engine::GameObject* delivered = FoodManager::foodMan ? FoodManager::foodMan->vehicleDeliv.Get() : nullptr;
    const bool unparked = delivered && FestivalManager::mThisManager->RegistryIndexOf(delivered) < 0;
    EXPECT_EQ(moves.parked, moves.purchases - (unparked ? 1 : 0)) << "every car bought was parked";
    EXPECT_GE(moves.hires, 1);
    EXPECT_GE(moves.marketing, 1);
    EXPECT_GT(runner.finger().taps(), 20) << "all of it through taps";

    // Every payment left the cash at zero or above: nothing was bought that could not be paid.
    EXPECT_GT(payments, 0);
    EXPECT_GE(lowestAfterPayment, 0);
    EXPECT_GT(credits, 0) << "sales were credited";

    // The days tell a story of a dealership at work.
    int sold = 0;
    int64_t profit = 0, wages = 0;
    for (const auto& d : days) {
        sold += d.carsSold;
        profit += d.profit;
        wages += d.wages;
        EXPECT_GE(d.served, d.carsSold) << "day " << d.day << ": every sale had a salesperson";
    }
    // The staff were paid every evening, and the wages were among the payments the cash covered.
    EXPECT_GT(wages, 0);
    for (const auto& d : days) EXPECT_GT(d.wages, 0) << "day " << d.day;
    EXPECT_GT(sold, 10);
    EXPECT_GT(profit, 0);
    // Richer than the game began, counting what the services it bought cost (the shop and the wash
    // are bought outright and earn from the next morning on) and the stock it holds at what it paid
    // (a dealer that buys cars in the evening to sell the next day is not poorer for it).
    int64_t stock = 0;
    for (const auto* v : FestivalManager::mThisManager->vehStats) stock += v ? v->price : 0;
    if (unparked) stock += FoodManager::foodMan->pricePaid;
    EXPECT_GT(
        days.back().cash + static_cast<int64_t>(moves.unlocks) * autoplay::Autoplayer::kUnlockPrice + stock,
        40000)
        << "the third day ends richer than the game began";
    EXPECT_EQ(static_cast<int>(ReportsManager::reportMan->carsSoldForever->size()), sold);
    EXPECT_EQ(days.back().cash, PlayerManager::mCurrentCash)
        << "no money moved between the day's end and now";
}

TEST_F(Autoplay, WithoutTheAutoplayerTheDaysStillEndAndNothingIsBought) {
    autoplay::RunSettings s;
    std::vector<autoplay::DayFigures> days;
    const auto lines = RunDays("idle", 3, 2, s, &days);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(
        lines[0],
        "day 1: 0 cars sold, sales $0, profit $0, service $0, wages $0, cash $40,000, served 0, sent away 0");
    EXPECT_EQ(days[1].day, 2);
    EXPECT_GT(days[0].frames, 1000) << "a whole day ran";
}

TEST_F(Autoplay, ASaveSetAsideIsAcknowledgedAndTheDaysGoOn) {
    Fresh("corrupt", 8);
    ASSERT_TRUE(engine::Storage::WriteAll(SaveManager::kGameFile, "{ not a save"));
    autoplay::RunSettings s;
    autoplay::DayRunner runner(s);
    std::string error;
    ASSERT_TRUE(runner.Start(error)) << error;
    ASSERT_TRUE(runner.finger().Shown("NoticeCanvas/SaveNotice"))
        << "the game tells the player about the bad save";
    autoplay::DayFigures d;
    ASSERT_TRUE(runner.RunDay(d, error)) << error;
    EXPECT_FALSE(runner.finger().Shown("NoticeCanvas/SaveNotice")) << "acknowledged through its OK control";
    EXPECT_EQ(d.cash, 40000) << "a new game";
}

}  // namespace
}  // namespace game::testing
