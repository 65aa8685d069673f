#include "game/sales/reports_manager.h"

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

void ReportsManager::Awake() {
    reportMan = this;
    current = this;
}

void ReportsManager::LateUpdate() {
    ShowRowsInView(dailyRows_, dailyList, dailyShown_);
    ShowRowsInView(foreverRows_, foreverList, foreverShown_);
}

void ReportsManager::ShowRowsInView(std::vector<CarSoldReport*>& rows, ScrollList* list, Shown& shown) {
    if (!list || rows.empty() || rowHeight <= 0.0f) return;
    // Only an open report needs its rows; a closed one keeps its range until it opens.
    if (!list->gameObject()->activeInHierarchy()) return;
    const float offset = list->content ? list->content->anchoredPosition.y : 0.0f;
    const int count = static_cast<int>(rows.size());
    const int first = std::clamp(static_cast<int>(std::floor(offset / rowHeight)) - 1, 0, count - 1);
    const int last = std::min(count - 1, first + RowsInView(list));
    if (first == shown.first && last == shown.last) return;
    for (int i = 0; i < count; ++i) {
        const bool want = i >= first && i <= last;
        const bool was = i >= shown.first && i <= shown.last;
        if (want != was) rows[static_cast<size_t>(i)]->gameObject()->SetActive(want);
    }
    shown = {first, last};
}

int ReportsManager::RowsInView(const ScrollList* list) const {
    auto* view = list->gameObject()->GetComponent<RectTransform>();
    const float h = view ? view->sizeDelta.y : 0.0f;
    // The rows the view holds, one more that is partly in it, and one either side for the scroll.
    return static_cast<int>(std::ceil(h / std::max(1.0f, rowHeight))) + 2;
}

int ReportsManager::activeRowCount() const {
    int n = 0;
    for (const auto* rows : {&dailyRows_, &foreverRows_})
        for (const CarSoldReport* r : *rows) n += r->gameObject()->activeSelf() ? 1 : 0;
    return n;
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

void ReportsManager::RecordSale(const std::string& carName, int costOfCar, int soldFor, int profit) {
    CarSoldData rec;
    rec.carName = carName;
    rec.salePrice = soldFor;
    rec.cost = costOfCar;
    rec.profit = profit;
    carsSoldToday.push_back(rec);
    if (!carsSoldForever) carsSoldForever = MakeList<CarSoldData>();
    carsSoldForever->push_back(rec);
    AddRow(rec, RowKind::Forever);
    salesProfits = AddSaturated(salesProfits, static_cast<long long>(soldFor) - costOfCar);
    vehSalesTotal = AddSaturated(vehSalesTotal, soldFor);
    if (PlayerManager* pm = playerMan ? playerMan : PlayerManager::playerMan)
        pm->UpdateMoney(soldFor, true);
    else
        PlayerManager::UpdateMoneyAmount(soldFor);
    SaveRequest::SaveDataToDisk();
    UpdateForeverReport();
}

void ReportsManager::UpdateForeverReport() {
    if (report_CarProfit) report_CarProfit->text = FormatMoney(salesProfits);
    if (report_ServiceRevenue) report_ServiceRevenue->text = FormatMoney(serviceRevenue);
    if (report_VehSales) report_VehSales->text = FormatMoney(vehSalesTotal);
    if (report_vehicleCosts) report_vehicleCosts->text = FormatMoney(vehicleCostsToday);
    if (report_advertCosts) report_advertCosts->text = FormatMoney(advertCostsToday);
    if (report_Wages) report_Wages->text = FormatMoney(wagesPaid);
    if (report_wagesToday)
        report_wagesToday->text =
            FormatMoney(EmployeeManager::Instance ? EmployeeManager::Instance->WageBill() : 0);
    if (report_serviceToday) report_serviceToday->text = FormatMoney(serviceRevenueToday);
}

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
    // Rebuilt from the list, so a second load never lists a sale twice.
    for (CarSoldReport* r : foreverRows_) scene()->Destroy(r->gameObject());
    foreverRows_.clear();
    foreverShown_ = {};
    if (foreverList) foreverList->cellCount = 0;
    if (!carsSoldForever) return;
    for (const CarSoldData& rec : *carsSoldForever) AddRow(rec, RowKind::Forever);
}

void ReportsManager::InstantiateReports() {
    DayPoint p;
    p.day = dayHistory.empty() ? 1 : dayHistory.back().day + 1;
    p.cash = PlayerManager::mCurrentCash;
    for (const CarSoldData& rec : carsSoldToday) {
        AddRow(rec, RowKind::Daily);
        p.profit = AddSaturated(p.profit, rec.profit);
    }
    carsSoldToday.clear();
    dayHistory.push_back(p);
    if (dayHistory.size() > dayhistory::kKeptDays) dayHistory.erase(dayHistory.begin());
    DayHistoryFile::Save(dayHistory);
    vehicleCostsToday = 0;
    advertCostsToday = 0;
    serviceRevenueToday = 0;
    UpdateForeverReport();
    RefreshChart();
}

void ReportsManager::RestoreFrom(const GameData& d) {
    carsSoldForever = d.carsSoldForeverReport ? d.carsSoldForeverReport : MakeList<CarSoldData>();
    vehSalesTotal = d.vehSales;
    salesProfits = d.vehProfit;
    serviceRevenue = d.serviceRev;
    wagesPaid = d.wagesPaid;
}

void ReportsManager::StoreInto(GameData& d) const {
    d.carsSoldForeverReport = carsSoldForever;
    d.vehSales = vehSalesTotal;
    d.vehProfit = salesProfits;
    d.serviceRev = serviceRevenue;
    d.wagesPaid = wagesPaid;
}

void ReportsManager::AddRow(const CarSoldData& rec, RowKind kind) {
    Transform* parent = kind == RowKind::Daily ? prefabParent : prefabParentForever;
    auto& rows = kind == RowKind::Daily ? dailyRows_ : foreverRows_;
    GameObject* go = scene()->Instantiate(recordCarPrefab, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), parent);
    if (!go) return;  // the scene has no row template: the engine logged it
    auto* row = go->GetComponent<CarSoldReport>();
    if (!row) {
        Log::Print("Report row template \"{}\" has no CarSoldReport", recordCarPrefab);
        scene()->Destroy(go);
        return;
    }
    // Rows stack downwards from the top of their container, one list cell each.
    if (auto* rt = go->GetComponent<RectTransform>()) {
        rt->anchorMin = rt->anchorMax = {0.5f, 1.0f};
        rt->pivot = {0.5f, 1.0f};
        rt->anchoredPosition = {0.0f, -rowHeight * static_cast<float>(rows.size())};
    }
    const int shownProfit = kind == RowKind::Forever
                                ? AddSaturated(rec.salePrice, -static_cast<long long>(rec.cost))
                                : rec.profit;
    if (row->carName) row->carName->text = rec.carName;
    if (row->carPrice) row->carPrice->text = "MSRP: " + FormatMoney(rec.cost);
    if (row->soldPrice) row->soldPrice->text = "Sale Price: " + FormatMoney(rec.salePrice);
    if (row->profit) {
        row->profit->text = "Profit: " + FormatMoney(shownProfit);
        row->profit->color = shownProfit < 0 ? ui::colour::kMoneyDown : ui::colour::kMoneyUp;
    }
    rows.push_back(row);
    if (ScrollList* l = kind == RowKind::Daily ? dailyList : foreverList) {
        l->cellCount = static_cast<int>(rows.size());
        // Rows of a long report are active only near the list's view; a new row far below waits
        // until the list scrolls to it.
        Shown& shown = kind == RowKind::Daily ? dailyShown_ : foreverShown_;
        const int i = static_cast<int>(rows.size()) - 1;
        if (i >= shown.first && i <= shown.first + RowsInView(l))
            shown.last = std::max(shown.last, i);
        else
            go->SetActive(false);
    }
}

long long ReportsManager::NiceTop(long long v) {
    if (v <= 1) return 1;
    long long step = 1;
    while (true) {
        for (long long m : {1LL, 2LL, 5LL})
            if (m * step >= v) return m * step;
        if (step > std::numeric_limits<long long>::max() / 100) return v;
        step *= 10;
    }
}

void ReportsManager::RefreshChart() {
    // The last days only; bars share one scale, rounded up so its lines read as plain figures.
    const size_t first = dayHistory.size() > kChartDays ? dayHistory.size() - kChartDays : 0;
    const std::vector<DayPoint> shown(dayHistory.begin() + static_cast<std::ptrdiff_t>(first),
                                      dayHistory.end());
    long long most = 1;
    for (const DayPoint& p : shown)
        most = std::max(
            {most, std::llabs(static_cast<long long>(p.cash)), std::llabs(static_cast<long long>(p.profit))});
    const long long top = NiceTop(most);
    chartTop = top;
    for (size_t i = 0; i < chartAxisLabels.size(); ++i) {
        const size_t steps = chartAxisLabels.size() - 1;
        const long long value =
            steps ? top - top * static_cast<long long>(i) / static_cast<long long>(steps) : top;
        if (chartAxisLabels[i]) chartAxisLabels[i]->text = FormatMoney(value);
    }
    const auto height = [&](int32_t v) {
        return chartBarMaxHeight * static_cast<float>(std::llabs(static_cast<long long>(v))) /
               static_cast<float>(top);
    };
    for (size_t i = 0; i < kChartDays; ++i) {
        const bool has = i < shown.size();
        const DayPoint p = has ? shown[i] : DayPoint{};
        if (i < chartCashBars.size() && chartCashBars[i]) {
            chartCashBars[i]->sizeDelta.y = has ? height(p.cash) : 0.0f;
            if (auto* img = chartCashBars[i]->gameObject()->GetComponent<Image>())
                img->color = p.cash < 0 ? ui::colour::kMoneyDown : ui::colour::kSecondary;
        }
        if (i < chartProfitBars.size() && chartProfitBars[i]) {
            chartProfitBars[i]->sizeDelta.y = has ? height(p.profit) : 0.0f;
            if (auto* img = chartProfitBars[i]->gameObject()->GetComponent<Image>())
                img->color = p.profit < 0 ? ui::colour::kMoneyDown : ui::colour::kMoneyUp;
        }
        if (i < chartDayLabels.size() && chartDayLabels[i])
            chartDayLabels[i]->text = has ? "Day " + FormatN0(p.day) : "";
    }
    if (chartCaption)
        chartCaption->text = dayHistory.empty() ? "The chart fills in as the days end."
                                                : "Last day: cash " + FormatMoney(dayHistory.back().cash) +
                                                      ", profit " + FormatMoney(dayHistory.back().profit);
}

void ReportsManager::RegisterRowTemplate(Scene& scene, const std::string& name, float width, float height) {
    scene.RegisterTemplate(name, [width, height](Scene& s) -> GameObject* {
        GameObject* go = s.CreateGameObject("Report Row");
        go->layer = 5;
        auto* rt = go->AddComponent<RectTransform>();
        rt->sizeDelta = {width, height - 6.0f};
        auto* bg = go->AddComponent<Image>();
        bg->color = {1, 1, 1, 1};
        bg->cornerRadius = 10.0f;
        bg->raycastTarget = false;
        auto* row = go->AddComponent<CarSoldReport>();
        Transform* t = go->transform();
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

void ReportsManager::OpenScreen() {
    OpenBusinessWindow(window, bottomMenuIndex);
    UpdateForeverReport();
}

void ReportsManager::CloseScreen() {
    CloseBusinessWindow(window);
}

}  // namespace game
