/*
 * Keeps the sales books and puts them on screen as totals, two scrolling lists and a bar chart. A
 * sale enters through UpdateCarSold or RecordSale, which extends the lists, raises the totals,
 * credits the cash and asks for a save. InstantiateReports closes a day: it moves the day's sales
 * into the daily report, adds a point to the history and zeroes the daily figures. Row objects are
 * handled apart from this, as LateUpdate compares each list with the scroll position every frame.
 * Without a window the books are still kept and the drawing is skipped.
 */
#include "game/sales/reports_manager.h"

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/ui.h"
#include "game/core/business_window.h"
#include "game/core/player_manager.h"
#include "game/core/saturating.h"
#include "game/core/save_request.h"
#include "game/sales/day_history.h"
#include "game/staff/employee_manager.h"
#include "game/ui/format.h"
#include "game/ui/ui_builder.h"
#include "game/vehicles/vehicle_records.h"
#include "game/vehicles/vehicle_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace game {
using namespace engine;

namespace {
StaticReset gReset([] {
    ReportsManager::reportMan = nullptr;
    Books::current = nullptr;
});
}  // namespace

void ReportsManager::CheckWiring() const {
    const auto allWired = [](const auto& v) {
        return std::none_of(v.begin(), v.end(), [](auto* p) { return !p; });
    };
    FC_ASSERT(window, "ReportsManager.window is wired");
    FC_ASSERT(
        report_VehSales && report_CarProfit && report_ServiceRevenue && report_Wages,
        "ReportsManager's totals (report_VehSales, report_CarProfit, report_ServiceRevenue, report_Wages) "
        "are wired");
    FC_ASSERT(report_vehicleCosts && report_advertCosts && report_wagesToday && report_serviceToday,
              "ReportsManager's daily figures (report_vehicleCosts, report_advertCosts, report_wagesToday, "
              "report_serviceToday) are wired");
    FC_ASSERT(prefabParent && prefabParentForever && dailyList && foreverList,
              "ReportsManager.prefabParent, prefabParentForever, dailyList and foreverList are wired");
    FC_ASSERT(chartCaption && !chartAxisLabels.empty() && allWired(chartAxisLabels),
              "ReportsManager.chartCaption and chartAxisLabels are wired");
    // RefreshChart indexes all three lists up to kChartDays without a check of its own, so the
    // exact sizes matter.
    FC_ASSERT(
        chartCashBars.size() == kChartDays && chartProfitBars.size() == kChartDays &&
            chartDayLabels.size() == kChartDays && allWired(chartCashBars) && allWired(chartProfitBars) &&
            allWired(chartDayLabels),
        "ReportsManager.chartCashBars, chartProfitBars and chartDayLabels are wired, one per chart day");
    FC_ASSERT(playerMan, "ReportsManager.playerMan is wired");
}

void ReportsManager::Awake() {
    reportMan = this;
    current = this;
}

void ReportsManager::LateUpdate() {
    SyncRows(RowKind::Daily);
    SyncRows(RowKind::Forever);
}

// The index is not checked. SyncRows passes only rows between first and last, which it has limited
// to the list's size.
const CarSoldData& ReportsManager::Record(RowKind kind, int index) const {
    return kind == RowKind::Daily ? dailyReport[static_cast<size_t>(index)]
                                  : (*carsSoldForever)[static_cast<size_t>(index)];
}

// Example with 72-unit rows in a 600-unit view: RowsInView gives 11, so the ring has 12 objects.
// At scroll offset 720, first is 9 and last is 20. One row further on, row 9 is hidden and row 21
// takes its object, since both leave remainder 9 when divided by 12.
void ReportsManager::SyncRows(RowKind kind) {
    RowPool& pool = PoolOf(kind);
    ScrollList* list = ListOf(kind);
    const int count = kind == RowKind::Daily ? dailyRowCount() : foreverRowCount();
    // Row objects only for a report on screen: a closed window or another page has none.
    if (!list || count == 0 || rowHeight <= 0.0f || !list->gameObject()->activeInHierarchy()) {
        if (!pool.rows.empty()) ReleaseRows(pool);
        return;
    }
    // The rows the view holds, one more that is partly in it, and one either side for the scroll.
    const int ring = RowsInView(list) + 1;
    // A row's object is its index modulo the ring size, so a view of another height changes the
    // whole mapping and the pool is rebuilt rather than extended.
    if (static_cast<int>(pool.rows.size()) != ring) {
        ReleaseRows(pool);
        for (int i = 0; i < ring; ++i) {
            CarSoldReport* row = MakeRow(kind);
            if (!row) {
                // A partly built pool is thrown away. It is then empty, so the next frame tries
                // again.
                ReleaseRows(pool);
                return;
            }
            pool.rows.push_back(row);
            pool.shows.push_back(-1);
        }
    }
    const float offset = list->content ? list->content->anchoredPosition.y : 0.0f;
    // The early return above guarantees at least one row and a positive height, so the division is
    // valid and the clamp bounds are in order. The clamp also covers a scroll pulled past either
    // end.
    const int first = std::clamp(static_cast<int>(std::floor(offset / rowHeight)) - 1, 0, count - 1);
    const int last = std::min(count - 1, first + ring - 1);
    // Rows that left the range are hidden before new ones are filled in. Near the end of a list
    // there are fewer rows than objects, and an unused object would otherwise stay visible with
    // its old row.
    for (int s = 0; s < ring; ++s) {
        const int shown = pool.shows[static_cast<size_t>(s)];
        if (shown >= 0 && (shown < first || shown > last)) {
            pool.rows[static_cast<size_t>(s)]->gameObject()->SetActive(false);
            pool.shows[static_cast<size_t>(s)] = -1;
        }
    }
    for (int i = first; i <= last; ++i) {
        // The range never holds more than ring consecutive rows, so no two of them fall on the
        // same object.
        const size_t s = static_cast<size_t>(i % ring);
        // A row already in place is not written again. Changing a record in the list therefore
        // needs its entry in shows set to -1 before the new values appear.
        if (pool.shows[s] == i) continue;
        CarSoldReport* row = pool.rows[s];
        const std::array<std::string, 4> texts = RowTexts(Record(kind, i), kind);
        if (row->carName) row->carName->text = texts[0];
        if (row->carPrice) row->carPrice->text = texts[1];
        if (row->soldPrice) row->soldPrice->text = texts[2];
        if (row->profit) {
            row->profit->text = texts[3];
            row->profit->color =
                ShownProfit(Record(kind, i), kind) < 0 ? ui::colour::kMoneyDown : ui::colour::kMoneyUp;
        }
        // Rows stack downwards from the top of their container, one list cell each.
        if (auto* rt = row->gameObject()->GetComponent<RectTransform>())
            rt->anchoredPosition = {0.0f, -rowHeight * static_cast<float>(i)};
        // The object is switched on after its texts and position are set, so it does not appear
        // with those of another row.
        row->gameObject()->SetActive(true);
        pool.shows[s] = i;
    }
}

// Creates one hidden row object under the report's container. SyncRows places it, fills it and
// switches it on. A null result makes SyncRows drop the whole pool.
CarSoldReport* ReportsManager::MakeRow(RowKind kind) {
    Transform* parent = kind == RowKind::Daily ? prefabParent : prefabParentForever;
    GameObject* go = scene()->Instantiate(recordCarPrefab, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), parent);
    if (!go) return nullptr;  // the scene has no row template: the engine logged it
    auto* row = go->GetComponent<CarSoldReport>();
    if (!row) {
        Log::Print("Report row template \"{}\" has no CarSoldReport", recordCarPrefab);
        // The instance is already in the scene, so it has to be destroyed here or it would be left
        // behind with no owner.
        scene()->Destroy(go);
        return nullptr;
    }
    if (auto* rt = go->GetComponent<RectTransform>()) {
        // Anchor and pivot sit at the top centre, which lets SyncRows place row i at minus i row
        // heights, for example -216 for row 3 at 72 units.
        rt->anchorMin = rt->anchorMax = {0.5f, 1.0f};
        rt->pivot = {0.5f, 1.0f};
    }
    go->SetActive(false);
    return row;
}

// Both vectors are emptied together because they are read with the same index.
void ReportsManager::ReleaseRows(RowPool& pool) {
    for (CarSoldReport* row : pool.rows) scene()->Destroy(row->gameObject());
    pool.rows.clear();
    pool.shows.clear();
}

// Has to follow a change to a report's list, since the scroll list holds its own copy of the
// count.
void ReportsManager::CountRows(RowKind kind) {
    if (ScrollList* l = ListOf(kind))
        l->cellCount = kind == RowKind::Daily ? dailyRowCount() : foreverRowCount();
}

// A 600-unit view with 72-unit rows gives 8.33, rounded up to 9, plus 2 makes 11. The lower limit
// of 1 keeps a tiny or zero row height from blowing up the division, and a list without a
// RectTransform counts as height 0.
int ReportsManager::RowsInView(const ScrollList* list) const {
    auto* view = list->gameObject()->GetComponent<RectTransform>();
    const float h = view ? view->sizeDelta.y : 0.0f;
    return static_cast<int>(std::ceil(h / std::max(1.0f, rowHeight))) + 2;
}

const CarSoldReport* ReportsManager::ShownRow(RowKind kind, int index) const {
    const RowPool& pool = PoolOf(kind);
    for (size_t s = 0; s < pool.rows.size(); ++s)
        if (pool.shows[s] == index) return pool.rows[s];
    return nullptr;
}

int ReportsManager::rowObjectCount() const {
    return static_cast<int>(dailyPool_.rows.size() + foreverPool_.rows.size());
}

// The all-time report works out sale price minus cost, so 18,000 against 15,000 shows 3,000, while
// the daily report shows the stored profit. The cost is widened before it is negated because the
// smallest int has no positive counterpart.
int ReportsManager::ShownProfit(const CarSoldData& rec, RowKind kind) {
    return kind == RowKind::Forever ? AddSaturated(rec.salePrice, -static_cast<long long>(rec.cost))
                                    : rec.profit;
}

std::array<std::string, 4> ReportsManager::RowTexts(const CarSoldData& rec, RowKind kind) {
    return {rec.carName, "MSRP: " + FormatMoney(rec.cost), "Sale Price: " + FormatMoney(rec.salePrice),
            "Profit: " + FormatMoney(ShownProfit(rec, kind))};
}

void ReportsManager::OnDestroy() {
    if (reportMan == this) reportMan = nullptr;
    if (current == this) current = nullptr;
}

bool ReportsManager::UpdateCarSold(const LotVehicle& veh, int costOfCar, int SoldFor, int Profit,
                                   const VehicleStatistics& v) {
    if (!reportMan) {
        Log::Print("Sale of {} {} not booked: no reports manager", veh.brand, veh.model);
        return false;
    }
    // The record's cost is what the dealership paid for this car; the caller passes the same value
    // as costOfCar.
    (void)costOfCar;
    reportMan->RecordSale(veh.brand + " " + veh.model, v.price, SoldFor, Profit);
    return true;
}

// The passed profit goes into the record alone, while the running total adds soldFor minus
// costOfCar. A sale at 18,000 with cost 15,000 and a passed profit of 2,500 raises salesProfits by
// 3,000, but the daily row and that day's chart point use 2,500.
void ReportsManager::RecordSale(const std::string& carName, int costOfCar, int soldFor, int profit) {
    CarSoldData rec;
    rec.carName = carName;
    rec.salePrice = soldFor;
    rec.cost = costOfCar;
    rec.profit = profit;
    carsSoldToday.push_back(rec);
    if (!carsSoldForever) carsSoldForever = MakeList<CarSoldData>();
    carsSoldForever->push_back(rec);
    // Only the all-time count changes now, because the daily report gains its rows when the day
    // ends.
    CountRows(RowKind::Forever);
    salesProfits = AddSaturated(salesProfits, static_cast<long long>(soldFor) - costOfCar);
    vehSalesTotal = AddSaturated(vehSalesTotal, soldFor);
    // The cash is credited even when no PlayerManager instance exists, through the static call.
    if (PlayerManager* pm = playerMan ? playerMan : PlayerManager::playerMan)
        pm->UpdateMoney(soldFor, true);
    else
        PlayerManager::UpdateMoneyAmount(soldFor);
    // The save is requested after the lists, totals and cash are updated, so that it can include
    // this sale.
    SaveRequest::SaveDataToDisk();
    UpdateForeverReport();
}

void ReportsManager::UpdateForeverReport() {
    // The window is the single check made here. Once it is set, the labels are used unchecked,
    // which relies on CheckWiring.
    if (!window) return;  // books only: no screen to show them on
    report_CarProfit->text = FormatMoney(salesProfits);
    report_ServiceRevenue->text = FormatMoney(serviceRevenue);
    report_VehSales->text = FormatMoney(vehSalesTotal);
    report_vehicleCosts->text = FormatMoney(vehicleCostsToday);
    report_advertCosts->text = FormatMoney(advertCostsToday);
    report_Wages->text = FormatMoney(wagesPaid);
    // This is the bill for the staff employed now, not a share of wagesPaid, so it changes with
    // hiring and firing before anything is paid.
    report_wagesToday->text =
        FormatMoney(EmployeeManager::Instance ? EmployeeManager::Instance->WageBill() : 0);
    report_serviceToday->text = FormatMoney(serviceRevenueToday);
}

// This and the three methods below change the books and the labels only. The cash itself is not
// touched here, so the caller has to move it.
void ReportsManager::AddToServiceRevenue(int val) {
    serviceRevenue = AddSaturated(serviceRevenue, val);
    serviceRevenueToday = AddSaturated(serviceRevenueToday, val);
    UpdateForeverReport();
}

void ReportsManager::AddToVehicleCosts(int cost) {
    vehicleCostsToday = AddSaturated(vehicleCostsToday, cost);
    UpdateForeverReport();
}

void ReportsManager::AddToAdvertisementCosts(int cost) {
    advertCostsToday = AddSaturated(advertCostsToday, cost);
    UpdateForeverReport();
}

void ReportsManager::AddToWages(int paid) {
    wagesPaid = AddSaturated(wagesPaid, paid);
    UpdateForeverReport();
}

void ReportsManager::LoadForeverReportStart() {
    // The rows on screen show the list loaded now: each is filled again.
    for (int& shown : foreverPool_.shows) shown = -1;
    CountRows(RowKind::Forever);
}

// Closes the day in a fixed order: the sales are copied and summed before their list is cleared,
// and the point is complete before it is stored. The daily figures are zeroed before the labels
// are rewritten, so the page starts the new day at zero.
void ReportsManager::InstantiateReports() {
    DayPoint p;
    // Numbering goes on from the last stored day: after day 14 comes 15, and an empty history
    // starts at 1. It does not use the history's length, which stops growing once old days are
    // dropped.
    p.day = dayHistory.empty() ? 1 : dayHistory.back().day + 1;
    p.cash = PlayerManager::mCurrentCash;
    for (const CarSoldData& rec : carsSoldToday) {
        dailyReport.push_back(rec);
        p.profit = AddSaturated(p.profit, rec.profit);
    }
    carsSoldToday.clear();
    CountRows(RowKind::Daily);
    dayHistory.push_back(p);
    // Each call adds one point, so removing one from the front is enough to hold the limit.
    if (dayHistory.size() > dayhistory::kKeptDays) dayHistory.erase(dayHistory.begin());
    DayHistoryFile::Save(dayHistory);
    vehicleCostsToday = 0;
    advertCostsToday = 0;
    serviceRevenueToday = 0;
    UpdateForeverReport();
    RefreshChart();
}

// A record without a sales list gets a new empty one, so carsSoldForever is not left null. The
// labels are not rewritten here; OpenScreen does that when the report is next opened.
void ReportsManager::RestoreFrom(const GameData& d) {
    carsSoldForever = d.carsSoldForeverReport ? d.carsSoldForeverReport : MakeList<CarSoldData>();
    LoadForeverReportStart();
    vehSalesTotal = d.vehSales;
    salesProfits = d.vehProfit;
    serviceRevenue = d.serviceRev;
    wagesPaid = d.wagesPaid;
}

// Today's figures and the daily report are left out of the record, and the day history goes to its
// own file in InstantiateReports.
void ReportsManager::StoreInto(GameData& d) const {
    d.carsSoldForeverReport = carsSoldForever;
    d.vehSales = vehSalesTotal;
    d.vehProfit = salesProfits;
    d.serviceRev = serviceRevenue;
    d.wagesPaid = wagesPaid;
}

// Tries 1, 2 and 5 at each power of ten: 130 passes 100 and stops at 200, and 7,200 gives 10,000.
// The result is at least 1, so RefreshChart can divide by it.
long long ReportsManager::NiceTop(long long v) {
    if (v <= 1) return 1;
    long long step = 1;
    while (true) {
        for (long long m : {1LL, 2LL, 5LL})
            if (m * step >= v) return m * step;
        // Stops while the next step and its multiples still fit in the type. Beyond that point the
        // value itself serves as the top.
        if (step > std::numeric_limits<long long>::max() / 100) return v;
        step *= 10;
    }
}

void ReportsManager::RefreshChart() {
    // The last days only; bars share one scale, rounded up so its lines read as plain figures.
    const size_t first = dayHistory.size() > kChartDays ? dayHistory.size() - kChartDays : 0;
    // With 14 days in the history, first is 4 and the copy holds the latest 10, oldest first.
    const std::vector<DayPoint> shown(dayHistory.begin() + static_cast<std::ptrdiff_t>(first),
                                      dayHistory.end());
    // Starting at 1 keeps the scale above zero when there are no days or all amounts are zero.
    long long most = 1;
    for (const DayPoint& p : shown)
        most = std::max(
            {most, std::llabs(static_cast<long long>(p.cash)), std::llabs(static_cast<long long>(p.profit))});
    const long long top = NiceTop(most);
    chartTop = top;
    if (!window) return;  // books only: no chart to draw
    for (size_t i = 0; i < chartAxisLabels.size(); ++i) {
        // Three labels with a top of 200 read 200, 100 and 0. A single label would mean dividing
        // by zero steps, so it simply shows the top.
        const size_t steps = chartAxisLabels.size() - 1;
        const long long value =
            steps ? top - top * static_cast<long long>(i) / static_cast<long long>(steps) : top;
        chartAxisLabels[i]->text = FormatMoney(value);
    }
    // Height follows the size of the amount, not its sign: with a top of 200 and a full height of
    // 200 units, -120 gives a bar of 120 units. The colours set below mark a loss. Widening first
    // keeps the absolute value of the smallest int32_t in range.
    const auto height = [&](int32_t v) {
        return chartBarMaxHeight * static_cast<float>(std::llabs(static_cast<long long>(v))) /
               static_cast<float>(top);
    };
    for (size_t i = 0; i < kChartDays; ++i) {
        // Fewer than ten days fill the places from the left, and the rest get flat bars and blank
        // labels, which also clears what an earlier draw left there.
        const bool has = i < shown.size();
        const DayPoint p = has ? shown[i] : DayPoint{};
        chartCashBars[i]->sizeDelta.y = has ? height(p.cash) : 0.0f;
        if (auto* img = chartCashBars[i]->gameObject()->GetComponent<Image>())
            img->color = p.cash < 0 ? ui::colour::kMoneyDown : ui::colour::kSecondary;
        chartProfitBars[i]->sizeDelta.y = has ? height(p.profit) : 0.0f;
        if (auto* img = chartProfitBars[i]->gameObject()->GetComponent<Image>())
            img->color = p.profit < 0 ? ui::colour::kMoneyDown : ui::colour::kMoneyUp;
        chartDayLabels[i]->text = has ? "Day " + FormatN0(p.day) : "";
    }
    chartCaption->text = dayHistory.empty() ? "The chart fills in as the days end."
                                            : "Last day: cash " + FormatMoney(dayHistory.back().cash) +
                                                  ", profit " + FormatMoney(dayHistory.back().profit);
}

void ReportsManager::RegisterRowTemplate(Scene& scene, const std::string& name, float width, float height) {
    // Width and height are captured by value because the builder can run after this function has
    // returned. MakeRow finds the template by its name, so recordCarPrefab has to hold the same
    // one.
    scene.RegisterTemplate(name, [width, height](Scene& s) -> GameObject* {
        GameObject* go = s.CreateGameObject("Report Row");
        go->layer = 5;
        auto* rt = go->AddComponent<RectTransform>();
        // The card is 6 units shorter than the height passed in, which leaves a gap between rows
        // stacked at that height.
        rt->sizeDelta = {width, height - 6.0f};
        auto* bg = go->AddComponent<Image>();
        bg->color = {1, 1, 1, 1};
        bg->cornerRadius = 10.0f;
        bg->raycastTarget = false;
        // The component sits on the root object, where MakeRow looks for it.
        auto* row = go->AddComponent<CarSoldReport>();
        Transform* t = go->transform();
        // Four equal columns remain after a 12-unit margin on each side. A width of 1024 gives 250
        // each, starting at 12, 262, 512 and 762.
        const float col = (width - 24.0f) / 4.0f;
        const float h = height - 10.0f;
        row->carName = ui::Label(t, "carName", "", ui::kLeft, {12, 0}, {col, h}, 22.0f, ui::colour::kInk,
                                 TextAnchor::MiddleLeft, true);
        row->carPrice = ui::Label(t, "carPrice", "", ui::kLeft, {12 + col, 0}, {col, h}, 20.0f,
                                  ui::colour::kInkSoft, TextAnchor::MiddleLeft);
        row->soldPrice = ui::Label(t, "soldPrice", "", ui::kLeft, {12 + 2 * col, 0}, {col, h}, 20.0f,
                                   ui::colour::kInkSoft, TextAnchor::MiddleLeft);
        row->profit = ui::Label(t, "profit", "", ui::kLeft, {12 + 3 * col, 0}, {col, h}, 20.0f,
                                ui::colour::kMoneyUp, TextAnchor::MiddleLeft, true);
        return go;
    });
}

// Only the totals are refreshed here. The rows appear at the next LateUpdate that finds their list
// active, and the chart was last drawn by RefreshChart.
void ReportsManager::OpenScreen() {
    OpenBusinessWindow(window, bottomMenuIndex);
    UpdateForeverReport();
}

void ReportsManager::CloseScreen() {
    CloseBusinessWindow(window);
}

}  // namespace game
