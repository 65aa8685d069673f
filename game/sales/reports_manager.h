#pragma once
// Books every car sale and keeps the dealership's running totals: a sale goes into today's list and
// the all-time list, is a row of the all-time report, is credited to the cash and saved. At each day
// change today's sales become rows of the daily report. The reports' rows are data: the window
// shows them through a few row objects that exist only while a report is on screen, each showing
// whichever row is at its place in the list. The staff's wages are a cost of the
// day: the daily page shows tonight's wage bill, the all-time totals every wage paid. The screen also charts
// cash and profit per day for the days played since the lot opened this session.
#include "engine/core/component.h"
#include "game/core/books.h"
#include "game/core/save_records.h"
#include "game/sales/day_history_json.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class RectTransform;
class Scene;
class ScrollList;
class Text;
class Transform;
}  // namespace engine

namespace game {

class PlayerManager;
class VehicleStatistics;
struct LotVehicle;

// The four texts of one report row.
class CarSoldReport : public engine::Component {
  public:
    engine::Text* carName = nullptr;
    engine::Text* carPrice = nullptr;
    engine::Text* soldPrice = nullptr;
    engine::Text* profit = nullptr;
};

class ReportsManager : public engine::Component, public Books {
  public:
    using CarSoldData = game::CarSoldData;

    // One bar pair of the chart: the cash at the end of a day and that day's sales profit.
    using DayPoint = game::DayPoint;
    static constexpr size_t kChartDays = 10;

    static inline ReportsManager* reportMan = nullptr;

    std::vector<CarSoldData> carsSoldToday;
    // Shared with the game record (its "carsSoldForeverReport"); the all-time report's rows.
    SharedList<CarSoldData> carsSoldForever = MakeList<CarSoldData>();
    // The daily report's rows: the sales of the days that ended since the lot opened this session,
    // oldest first (not saved).
    std::vector<CarSoldData> dailyReport;
    int32_t vehSalesTotal = 0;
    int32_t salesProfits = 0;
    int32_t serviceRevenue = 0;
    int32_t wagesPaid = 0;  // every wage paid at a day's end; saved
    // Service revenue taken today (not saved; shown on the daily page, cleared at the day's end).
    int32_t serviceRevenueToday = 0;
    // Spent today on vehicles and on marketing (not saved; shown on the daily page).
    int32_t vehicleCostsToday = 0;
    int32_t advertCostsToday = 0;

    // Scene data.
    std::string recordCarPrefab;                       // the row template
    engine::Transform* prefabParent = nullptr;         // daily row objects
    engine::Transform* prefabParentForever = nullptr;  // all-time row objects
    engine::ScrollList* dailyList = nullptr;           // the lists whose cell counts follow the rows
    engine::ScrollList* foreverList = nullptr;
    float rowHeight = 72.0f;
    engine::Text* report_VehSales = nullptr;
    engine::Text* report_CarProfit = nullptr;
    engine::Text* report_ServiceRevenue = nullptr;
    engine::Text* report_advertCosts = nullptr;
    engine::Text* report_vehicleCosts = nullptr;
    engine::Text* report_Wages = nullptr;         // all-time: every wage paid
    engine::Text* report_wagesToday = nullptr;    // daily page: what the staff hired now cost tonight
    engine::Text* report_serviceToday = nullptr;  // daily page: the service revenue taken today
    PlayerManager* playerMan = nullptr;

    // Every finished day, newest last (kept in the day history file, so it outlives a restart and
    // its day numbers go on); the chart shows the last kChartDays.
    std::vector<DayPoint> dayHistory;
    // The chart's scale: the values of its lines, top first (the top, its half, $0).
    std::vector<engine::Text*> chartAxisLabels;
    // The rounded top of the scale now (1, 2 or 5 times a power of ten, at least the largest bar).
    long long chartTop = 0;
    std::vector<engine::RectTransform*> chartCashBars;  // kChartDays each, filled by RefreshChart
    std::vector<engine::RectTransform*> chartProfitBars;
    std::vector<engine::Text*> chartDayLabels;
    engine::Text* chartCaption = nullptr;
    float chartBarMaxHeight = 200.0f;

    // Asserts (by name) every reference the scene builder must set: the screen with its totals, lists
    // and chart, and the cash keeper. A manager with no screen at all keeps the books only.
    void CheckWiring() const;
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The screen (the scene builder sets it) and its bottom bar button.
    engine::GameObject* window = nullptr;
    int bottomMenuIndex = -1;
    void OpenScreen();
    void CloseScreen();

    // Books one sale. The values are copied at once, so the car and the customer may go away right
    // after the call. False (and nothing booked) when no reports manager is in the scene.
    static bool UpdateCarSold(const LotVehicle& veh, int costOfCar, int SoldFor, int Profit,
                              const VehicleStatistics& v);
    // The same on this instance, from plain values.
    void RecordSale(const std::string& carName, int costOfCar, int soldFor, int profit);

    void UpdateForeverReport();
    void AddToServiceRevenue(int val);
    void AddToVehicleCosts(int cost) override;
    void AddToAdvertisementCosts(int cost) override;
    void AddToWages(int paid) override;
    const std::vector<CarSoldData>& SoldToday() const override { return carsSoldToday; }
    Today MoneyToday() const override { return {vehicleCostsToday, advertCostsToday, serviceRevenueToday}; }
    // Shows the loaded all-time list in the all-time report (after the game save filled it).
    void LoadForeverReportStart();
    // Moves today's sales into the daily report and closes the day's books.
    void InstantiateReports();

    // Save-record exchange (the save manager's load and save call these).
    void RestoreFrom(const GameData& d);
    void StoreInto(GameData& d) const;

    void RefreshChart();
    // The smallest of 1, 2, 5, 10, 20, 50, ... that is at least v.
    static long long NiceTop(long long v);

    // Registers the report row template under `name` (a card with the four texts).
    static void RegisterRowTemplate(engine::Scene& scene, const std::string& name, float width, float height);

    enum class RowKind { Daily, Forever };
    // Rows in a report, whether the window shows them or not.
    int dailyRowCount() const { return static_cast<int>(dailyReport.size()); }
    int foreverRowCount() const { return carsSoldForever ? static_cast<int>(carsSoldForever->size()) : 0; }
    // The row object showing row `index` of a report, or null when that row is not on screen.
    const CarSoldReport* ShownRow(RowKind kind, int index) const;
    // Row objects in the scene now: only the rows in and next to the view of a report on screen.
    int rowObjectCount() const;
    // The four texts of a report's row for a sale: the name, "MSRP: $...", "Sale Price: $..." and
    // "Profit: $..." (worked out in the all-time report, as the seller passed it in the daily one).
    static std::array<std::string, 4> RowTexts(const CarSoldData& rec, RowKind kind);
    static int ShownProfit(const CarSoldData& rec, RowKind kind);

  private:
    // The row objects of one report: a ring in which row i of the report is shown by object
    // i % size, so scrolling by a row refills one object. Empty while the report is not on screen.
    struct RowPool {
        std::vector<CarSoldReport*> rows;
        std::vector<int> shows;  // the row each object shows, -1 for none
    };
    RowPool& PoolOf(RowKind kind) { return kind == RowKind::Daily ? dailyPool_ : foreverPool_; }
    const RowPool& PoolOf(RowKind kind) const { return kind == RowKind::Daily ? dailyPool_ : foreverPool_; }
    engine::ScrollList* ListOf(RowKind kind) const {
        return kind == RowKind::Daily ? dailyList : foreverList;
    }
    const CarSoldData& Record(RowKind kind, int index) const;
    int RowsInView(const engine::ScrollList* list) const;
    // Brings a report's row objects in line with its list: made when it comes on screen, refilled
    // as it scrolls or gains rows, destroyed when it goes off screen.
    void SyncRows(RowKind kind);
    void ReleaseRows(RowPool& pool);
    CarSoldReport* MakeRow(RowKind kind);
    void CountRows(RowKind kind);
    RowPool dailyPool_, foreverPool_;
};

}  // namespace game
