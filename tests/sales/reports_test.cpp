/*
 * Checks how ReportsManager books sales, turns them into report rows and charts the days. A sale
 * enters through UpdateCarSold or RecordSale and joins both today's list and the all-time list;
 * InstantiateReports then ends the day, moving today's list into the daily report, adding a chart
 * entry and clearing the day's spending. Totals and lists can be read at any time, but row texts
 * need an open report page and a frame to build the row objects, which is what Shown takes care
 * of. Loading goes through RestoreFrom, which replaces the all-time list and its totals.
 */
#include "game/vehicles/vehicle_records.h"
#include "game/vehicles/vehicle_statistics.h"
#include "tests/support/business_fixture.h"

#include <limits>

namespace biztest {
namespace {

using game::CarSoldData;
using game::ReportsManager;

class ReportsTest : public BusinessFixture {
  protected:
    ReportsManager* rm() { return screens.reports; }

    // A lot car with a descriptive record, bought for `paid` and asking `asking`.
    game::VehicleStatistics* MakeCar(const std::string& brand, const std::string& model, int paid,
                                     int asking) {
        engine::GameObject* go = scene->CreateGameObject("Car");
        auto* v = go->AddComponent<game::VehicleStatistics>();
        // Sell dereferences veh, so a car without this record could not be sold here. Brand and
        // model are joined into the name of the booking, as in "Calder Brisk".
        v->veh = std::make_shared<game::LotVehicle>();
        v->veh->brand = brand;
        v->veh->model = model;
        v->price = paid;
        v->salePrice = asking;
        return v;
    }
    // The profit passed on is asking price minus price paid, so 18500 - 20000 books -1500. The
    // result is false when nothing was booked.
    bool Sell(game::VehicleStatistics* v) {
        return ReportsManager::UpdateCarSold(*v->veh, v->price, v->salePrice, v->salePrice - v->price, *v);
    }
    // Joins the four texts of a row so that one comparison covers them all.
    static std::string Texts(const game::CarSoldReport* r) {
        return r->carName->text + " | " + r->carPrice->text + " | " + r->soldPrice->text + " | " +
               r->profit->text;
    }
    // Opens the report's page and gives the texts of the row object that shows row `index` on screen.
    std::string Shown(ReportsManager::RowKind kind, int index) {
        // The order matters: the window opens, the page is chosen, and a frame runs so that the
        // list can make its row objects before one is looked up. The window stays open afterwards.
        // A row without an object comes back as a sentence, so the comparison fails with a
        // readable message instead of following a null pointer.
        screens.OpenReports();
        screens.ShowReportPage(kind == Forever ? 0 : 1);
        Frames(1);
        const game::CarSoldReport* r = rm()->ShownRow(kind, index);
        return r ? Texts(r) : "row " + std::to_string(index) + " not on screen";
    }
    static constexpr ReportsManager::RowKind Forever = ReportsManager::RowKind::Forever;
    static constexpr ReportsManager::RowKind Daily = ReportsManager::RowKind::Daily;
};

TEST_F(ReportsTest, SaleAtALossIsBookedOnceEverywhere) {
    game::PlayerManager::mCurrentCash = 1000;
    ASSERT_TRUE(Sell(MakeCar("Calder", "Brisk", 20000, 18500)));

    ASSERT_EQ(rm()->carsSoldToday.size(), 1u);
    ASSERT_EQ(rm()->carsSoldForever->size(), 1u);
    const CarSoldData& rec = rm()->carsSoldForever->front();
    EXPECT_EQ(rec.carName, "Calder Brisk");
    EXPECT_EQ(rec.salePrice, 18500);
    EXPECT_EQ(rec.cost, 20000);
    EXPECT_EQ(rec.profit, -1500);
    EXPECT_EQ(rm()->salesProfits, -1500);
    EXPECT_EQ(rm()->vehSalesTotal, 18500);
    // The whole sale price is paid in, 1000 + 18500, and not just the loss of 1500. What the car
    // cost does not come off again here.
    EXPECT_EQ(game::PlayerManager::mCurrentCash, 19500);
    EXPECT_EQ(rm()->report_CarProfit->text, "$-1,500");
    EXPECT_EQ(rm()->report_VehSales->text, "$18,500");
    EXPECT_EQ(rm()->report_ServiceRevenue->text, "$0");

    ASSERT_EQ(rm()->foreverRowCount(), 1);
    EXPECT_EQ(rm()->dailyRowCount(), 0) << "today's sales reach the daily report at the day change";
    EXPECT_EQ(rm()->foreverList->cellCount, 1);
    EXPECT_EQ(Shown(Forever, 0), "Calder Brisk | MSRP: $20,000 | Sale Price: $18,500 | Profit: $-1,500");
    EXPECT_EQ(rm()->ShownRow(Forever, 0)->profit->color, game::ui::colour::kMoneyDown);
}

TEST_F(ReportsTest, TheBookingKeepsItsValuesWhenTheCarGoesAway) {
    game::VehicleStatistics* v = MakeCar("Hollis", "Arrow GT", 42000, 52900);
    ASSERT_TRUE(Sell(v));
    // v is not used after this; the checks below read only the manager's own record, which has to
    // hold copies of the name and prices.
    scene->Destroy(v->gameObject());
    Frames(2);
    ASSERT_EQ(rm()->carsSoldForever->size(), 1u);
    EXPECT_EQ(rm()->carsSoldForever->front().carName, "Hollis Arrow GT");
    EXPECT_EQ(rm()->carsSoldForever->front().salePrice, 52900);
    EXPECT_EQ(Shown(Forever, 0), "Hollis Arrow GT | MSRP: $42,000 | Sale Price: $52,900 | Profit: $10,900");
}

TEST_F(ReportsTest, WithoutAReportsManagerNothingIsBookedOrPaid) {
    game::VehicleStatistics* v = MakeCar("Tough", "XL", 19000, 23900);
    // Only the manager component goes, not its window. UpdateCarSold is static and can still be
    // called, so it has to notice the null reportMan and return false before any cash moves.
    scene->Destroy(rm());
    Frames(1);
    ASSERT_EQ(ReportsManager::reportMan, nullptr);
    const int cash = game::PlayerManager::mCurrentCash;
    EXPECT_FALSE(Sell(v));
    EXPECT_EQ(game::PlayerManager::mCurrentCash, cash);
}

TEST_F(ReportsTest, LoadedSalesAreListedOldestFirstAndOnlyOnce) {
    game::GameData d;
    // CarSoldData lists the sale price before the cost, the reverse of RecordSale's arguments. "A
    // One" was sold for 10000 and cost 8000, which the row shows as its MSRP.
    d.carsSoldForeverReport = game::MakeList<CarSoldData>(
        {{"A One", 10000, 8000, 2000}, {"B Two", 20000, 21000, -1000}, {"C Three", 30000, 25000, 5000}});
    // These totals agree with the three sales: 10000 + 20000 + 30000 and 2000 - 1000 + 5000.
    d.vehSales = 60000;
    d.vehProfit = 6000;
    d.serviceRev = 1234;
    rm()->RestoreFrom(d);
    rm()->LoadForeverReportStart();
    rm()->LoadForeverReportStart();  // a second load lists nothing twice
    rm()->UpdateForeverReport();
    ASSERT_EQ(rm()->foreverRowCount(), 3);
    EXPECT_EQ(rm()->foreverList->cellCount, 3);
    EXPECT_EQ(Shown(Forever, 0), "A One | MSRP: $8,000 | Sale Price: $10,000 | Profit: $2,000");
    EXPECT_EQ(Shown(Forever, 1), "B Two | MSRP: $21,000 | Sale Price: $20,000 | Profit: $-1,000");
    EXPECT_EQ(Shown(Forever, 2), "C Three | MSRP: $25,000 | Sale Price: $30,000 | Profit: $5,000");
    // Index 3 is one past the last row; asking for it gives null.
    EXPECT_EQ(rm()->ShownRow(Forever, 3), nullptr);
    EXPECT_EQ(rm()->report_VehSales->text, "$60,000");
    EXPECT_EQ(rm()->report_CarProfit->text, "$6,000");
    EXPECT_EQ(rm()->report_ServiceRevenue->text, "$1,234");
    // The manager and the record share one list, so the next save writes what the screen shows.
    EXPECT_EQ(rm()->carsSoldForever, d.carsSoldForeverReport);
    game::GameData back;
    rm()->StoreInto(back);
    EXPECT_EQ(back.carsSoldForeverReport, d.carsSoldForeverReport);
    EXPECT_EQ(back.vehSales, 60000);
    EXPECT_EQ(back.vehProfit, 6000);
    EXPECT_EQ(back.serviceRev, 1234);
}

TEST_F(ReportsTest, ADayChangeMovesTodaysSalesIntoTheDailyReport) {
    // Ending a day without sales still adds an entry to the chart. That is why the second call
    // below produces "Day 2" and a history of two.
    rm()->InstantiateReports();
    EXPECT_EQ(rm()->dailyRowCount(), 0) << "a day with no sales adds no rows";
    EXPECT_TRUE(rm()->carsSoldToday.empty());

    rm()->RecordSale("Calder Vela", 16800, 21500, 4700);
    // The daily row shows the profit the seller passed in; the all-time row works it out.
    rm()->RecordSale("Tough XL", 19000, 23900, 4000);
    rm()->AddToVehicleCosts(12500);
    rm()->AddToAdvertisementCosts(500);
    EXPECT_EQ(rm()->report_vehicleCosts->text, "$12,500");
    // Taken just before the day ends, since the chart entry must hold the cash of that moment.
    const int cash = game::PlayerManager::mCurrentCash;
    rm()->InstantiateReports();
    EXPECT_TRUE(rm()->carsSoldToday.empty());
    ASSERT_EQ(rm()->dailyRowCount(), 2);
    EXPECT_EQ(rm()->dailyList->cellCount, 2);
    EXPECT_EQ(rm()->report_vehicleCosts->text, "$0") << "today's spending starts over each day";
    EXPECT_EQ(Shown(Daily, 0), "Calder Vela | MSRP: $16,800 | Sale Price: $21,500 | Profit: $4,700");
    EXPECT_EQ(Shown(Daily, 1), "Tough XL | MSRP: $19,000 | Sale Price: $23,900 | Profit: $4,000");
    EXPECT_EQ(Shown(Forever, 1), "Tough XL | MSRP: $19,000 | Sale Price: $23,900 | Profit: $4,900");

    // The chart gained one day: the cash at its end and its profit.
    ASSERT_EQ(rm()->dayHistory.size(), 2u);
    EXPECT_EQ(rm()->dayHistory.back().cash, cash);
    // 4700 + 4000, the profits handed to RecordSale. The all-time rows would give 4700 + 4900 =
    // 9600, and the 12500 and 500 spent today are not taken off.
    EXPECT_EQ(rm()->dayHistory.back().profit, 8700);
    EXPECT_EQ(rm()->chartDayLabels[1]->text, "Day 2");
    EXPECT_GT(rm()->chartProfitBars[1]->sizeDelta.y, 0.0f);
    // Day 1 had no sales, so its profit bar has no height.
    EXPECT_EQ(rm()->chartProfitBars[0]->sizeDelta.y, 0.0f);

    rm()->InstantiateReports();
    EXPECT_EQ(rm()->dailyRowCount(), 2) << "rows of earlier days stay";
}

TEST_F(ReportsTest, TheChartKeepsTheLastDaysOnly) {
    // Fourteen days overfill a chart of ten, so the first label is day 14 - 10 + 1 = 5 while the
    // history itself keeps all fourteen.
    for (int day = 0; day < 14; ++day) {
        rm()->RecordSale("Calder Brisk", 12500, 15900, 3400);
        rm()->InstantiateReports();
    }
    ASSERT_EQ(rm()->dayHistory.size(), 14u);                 // every day is kept
    EXPECT_EQ(rm()->chartDayLabels.front()->text, "Day 5");  // the chart shows the last ten
    EXPECT_EQ(rm()->chartDayLabels.back()->text, "Day 14");
    // Its scale: the largest bar rounded up to a plain figure, with the values of its lines.
    const long long cash = rm()->dayHistory.back().cash;
    EXPECT_GE(rm()->chartTop, cash);
    ASSERT_EQ(rm()->chartAxisLabels.size(), 3u);
    EXPECT_EQ(rm()->chartAxisLabels[0]->text, game::FormatMoney(rm()->chartTop));
    EXPECT_EQ(rm()->chartAxisLabels[1]->text, game::FormatMoney(rm()->chartTop / 2));
    EXPECT_EQ(rm()->chartAxisLabels[2]->text, "$0");
}

TEST_F(ReportsTest, TotalsStopAtTheEndsOfTheirRange) {
    // Both totals start 100 away from a limit. The sale of 1000 would pass the maximum by 900 and
    // the loss of 89000 would go below the minimum, so plain 32-bit addition would overflow; the
    // totals must stop at the limits.
    rm()->vehSalesTotal = std::numeric_limits<int32_t>::max() - 100;
    rm()->salesProfits = std::numeric_limits<int32_t>::min() + 100;
    rm()->RecordSale("Hollis Comet RS", 90000, 1000, -89000);
    EXPECT_EQ(rm()->vehSalesTotal, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(rm()->salesProfits, std::numeric_limits<int32_t>::min());
    rm()->AddToServiceRevenue(500);
    rm()->AddToServiceRevenue(250);
    EXPECT_EQ(rm()->serviceRevenue, 750);
    EXPECT_EQ(rm()->report_ServiceRevenue->text, "$750");
}

// Sales are rows of data: row objects exist only for the rows in and next to the view of a report on
// screen, however many sales there are, and the scene does not grow with the sales.
TEST_F(ReportsTest, ALongReportHasRowObjectsOnlyForTheRowsInView) {
    // The baseline for both checks with the window closed: before it is first opened and after
    // CloseScreen.
    const size_t objectsBefore = scene->objects().size();
    auto sales = game::MakeList<CarSoldData>();
    for (int i = 0; i < 300; ++i) sales->push_back({"Car " + std::to_string(i), 15900, 12500, 3400});
    game::GameData d;
    d.carsSoldForeverReport = sales;
    rm()->RestoreFrom(d);
    rm()->LoadForeverReportStart();
    // The 300 loaded sales go straight into the all-time list, while these 50 also pass through
    // today's list. Hence 350 all-time rows but only 50 daily ones.
    for (int i = 0; i < 50; ++i) rm()->RecordSale("Calder Brisk", 12500, 15900, 3400);
    rm()->InstantiateReports();
    Frames(2);
    ASSERT_EQ(rm()->foreverRowCount(), 350);
    EXPECT_EQ(rm()->dailyRowCount(), 50);
    EXPECT_EQ(rm()->rowObjectCount(), 0) << "a closed window has no row objects";
    EXPECT_EQ(scene->objects().size(), objectsBefore);

    screens.OpenReports();
    Frames(2);
    // The number of row objects depends on the height of the view, so the test only bounds it and
    // later compares against this value.
    const int ring = rm()->rowObjectCount();
    EXPECT_GT(ring, 0);
    EXPECT_LT(ring, 20);
    EXPECT_NE(rm()->ShownRow(Forever, 0), nullptr);
    EXPECT_EQ(rm()->ShownRow(Forever, 200), nullptr);
    rm()->foreverList->ScrollTo(200, true);
    Frames(2);
    ASSERT_NE(rm()->ShownRow(Forever, 200), nullptr);
    EXPECT_EQ(rm()->ShownRow(Forever, 203)->carName->text, "Car 203");
    // Row 0 still exists as data, but its object now serves another row, so the lookup gives null.
    // Callers must expect that for a valid index.
    EXPECT_EQ(rm()->ShownRow(Forever, 0), nullptr);
    EXPECT_EQ(rm()->rowObjectCount(), ring) << "scrolling reuses the same row objects";
    // Each shown row stands at its own place in the list.
    EXPECT_FLOAT_EQ(
        rm()->ShownRow(Forever, 201)->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition.y,
        -201 * rm()->rowHeight);

    // A sale made now joins at the end and shows when the list reaches it.
    rm()->RecordSale("Newest Car", 12500, 15900, 3400);
    // With 350 rows before it, the new sale has index 350. The view still stands near row 200, so
    // the sale has no object until the list is scrolled.
    Frames(1);
    EXPECT_EQ(rm()->ShownRow(Forever, 350), nullptr);
    rm()->foreverList->ScrollTo(350, true);
    Frames(2);
    ASSERT_NE(rm()->ShownRow(Forever, 350), nullptr);
    EXPECT_EQ(rm()->ShownRow(Forever, 350)->carName->text, "Newest Car");

    // Another page shows its own rows; closing the window takes every row object away.
    screens.ShowReportPage(1);
    // The all-time page is hidden now, so even the row that was just in view loses its object.
    Frames(2);
    EXPECT_EQ(rm()->ShownRow(Forever, 350), nullptr);
    EXPECT_NE(rm()->ShownRow(Daily, 0), nullptr);
    rm()->CloseScreen();
    Frames(2);
    EXPECT_EQ(rm()->rowObjectCount(), 0);
    EXPECT_EQ(scene->objects().size(), objectsBefore);
}

// A load replaces the list: the rows on screen show the loaded sales, not the ones before.
TEST_F(ReportsTest, ALoadRefillsTheRowsOnScreen) {
    rm()->RecordSale("Before Load", 12500, 15900, 3400);
    // This call leaves the window open, so the load below meets a row already on screen. Both
    // lists have a row 0, which means a text that was not refreshed would still read "Before
    // Load".
    EXPECT_EQ(Shown(Forever, 0), "Before Load | MSRP: $12,500 | Sale Price: $15,900 | Profit: $3,400");
    game::GameData d;
    d.carsSoldForeverReport = game::MakeList<CarSoldData>({{"Loaded", 10000, 8000, 2000}});
    rm()->RestoreFrom(d);
    EXPECT_EQ(Shown(Forever, 0), "Loaded | MSRP: $8,000 | Sale Price: $10,000 | Profit: $2,000");
}

TEST_F(ReportsTest, ThePageButtonsSwitchThePages) {
    screens.OpenReports();
    Frames(1);
    EXPECT_TRUE(game::FestivalManager::windowOpen);
    // Real taps on the buttons are used here, unlike the direct ShowReportPage calls elsewhere, so
    // the wiring of the buttons is tested too.
    Tap(screens.reportPageButtons[1]);
    EXPECT_FALSE(screens.reportPages[0]->activeSelf());
    EXPECT_TRUE(screens.reportPages[1]->activeSelf());
    Tap(screens.reportPageButtons[2]);
    EXPECT_TRUE(screens.reportPages[2]->activeSelf());
    // The close button has to clear windowOpen as well as hide the window, since that flag is
    // shared with the rest of the game.
    Tap(screens.reportsWindow.close);
    EXPECT_FALSE(screens.reportsWindow.root->activeSelf());
    EXPECT_FALSE(game::FestivalManager::windowOpen);
}

// The top is the smallest such figure not below the value: 10 stays 10, 11 goes to 20 and 50001 to
// 100000. Zero gives 1, so the scale never has a height of zero. The largest 32-bit value needs
// 5000000000, which is why the type is long long.
TEST(ChartScale, TopsAreOneTwoOrFiveTimesAPowerOfTen) {
    const std::pair<long long, long long> cases[] = {
        {0, 1},   {1, 1},         {3, 5},          {10, 10},
        {11, 20}, {38600, 50000}, {50001, 100000}, {2147483647, 5000000000}};
    for (const auto& [v, top] : cases) EXPECT_EQ(ReportsManager::NiceTop(v), top) << v;
}

}  // namespace
}  // namespace biztest
