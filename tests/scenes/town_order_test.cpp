// The load and the day end run their steps in one fixed order across every manager the lot has. Each
// test checks the recorded order and, beside it, what only that order gives the player: a manager
// that starts before its saved values are in place, or a summary that reads today's sales after they
// were moved into the daily report, shows the wrong thing.
//
// A new game adds the tutorial's switch-on (after SetMascot) to the load.
#include "tests/support/town_fixture.h"

#include "engine/kits/strategy_camera.h"
#include "game/customers/npc_manager.h"
#include "game/customers/npc_motor.h"
#include "game/growth/marketing_manager.h"
#include "game/sales/reports_manager.h"
#include "game/services/car_wash.h"
#include "game/services/mechanic_shop.h"
#include "game/staff/employee_manager.h"
#include "game/vehicles/vehicle_designer.h"

namespace game::testing {
namespace {
using json = nlohmann::json;

const std::vector<std::string> kLoadOrder = {
    "LoadJSONData",    "ApplyGameRecord",     "LoadVendorsBought",    "LoadEmployeeData",
    "StartParkingLot", "LoadEmployeeManager", "LoadMechanicShop",     "LoadMarketing",
    "LoadEmployees",   "UpdateCarWashScreen", "GetVehiclesForLevels", "RestoreExperience",
    "UpdateMoneyText", "StartTime",           "UpdateForeverReport",  "SetMascot",
    "RefreshDisplays"};

const std::vector<std::string> kDayEndOrder = {"CloseOpenWindows", "SetUpNextDay",       "SetCameraMove",
                                               "LoadLog",          "InstantiateReports", "ClearSpawnFlags",
                                               "ClearWalkers",     "ZeroVendorTallies",  "SaveDataToDisk"};

// A saved game whose every manager has something of its own to show.
void WriteSavedGame() {
    json firms = json::array();
    firms.push_back(
        {{"price", 25000}, {"typeSpecialty", "Coupe"}, {"carType", 0}, {"maxCars", 2}, {"curCar", 1}});
    firms.push_back(
        {{"price", 60000}, {"typeSpecialty", "Sports"}, {"carType", 1}, {"maxCars", 2}, {"curCar", 0}});
    firms.push_back(
        {{"price", 40000}, {"typeSpecialty", "Truck"}, {"carType", 2}, {"maxCars", 2}, {"curCar", 2}});
    const json game = {
        {"curDay", 3},
        {"curCash", 87650},
        {"curLevel", 3},
        {"xp", 900.0},
        {"curXPFill", 120.0},
        {"curXpNumFillAmt", 120.0},
        {"mascotNumber", 1},
        {"mascotName", "Pip"},
        {"curDayTime", {{"hour", 7}, {"minute", 30}, {"second", 0}}},
        {"didTutorial", true},
        {"hired_Mech", {false, false, false}},
        {"hired_Sales", {true, false, true}},
        {"firms", firms},
        {"carsSoldForeverReport",
         json::array(
             {{{"carName", "Calder Brisk"}, {"salePrice", 15900}, {"cost", 12500}, {"profit", 3400}}})},
        {"coupeLvl", 2},
        {"coupePerMin", 2},
        {"coupeCost", 400},
        {"sportsCost", 100},
        {"trucksCost", 100},
        {"showroomLvl", 3},
        {"performanceLvl", 2},
        {"shopLvl", 3},
        {"trainingLvl", 2},
        {"parkingLotLvl", 4},
        {"unlockedCarWash", true},
        {"parkingCost", 1600},
        {"vehSales", 15900},
        {"vehProfit", 3400}};
    ASSERT_TRUE(engine::Storage::WriteAll(SaveManager::kGameFile, game.dump()));
    json staff;
    staff["empSalesStats"] = json::array();
    for (int i = 0; i < 5; ++i)
        staff["empSalesStats"].push_back(
            {{"level", 1.0 + i}, {"a", 0.5}, {"b", 0.5}, {"c", 0.5}, {"salary", 500 + i}});
    staff["empMechanicsStats"] = nullptr;
    ASSERT_TRUE(engine::Storage::WriteAll(SaveManager::kEmployeeFile, staff.dump()));
}

TEST_F(TownTest, TheLoadHandsEveryManagerItsValuesBeforeItStarts) {
    WriteSavedGame();
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Town"));
    DayNightCycle::timeGoing = false;  // the clock stands at the saved time
    Frame();
    EXPECT_EQ(Save()->lastLoadSteps, kLoadOrder);

    // StartParkingLot after the game record: the window shows the saved level and price.
    EXPECT_EQ(Lot()->parkLotLvlTxt->text, "4");
    EXPECT_EQ(Lot()->parkLotSpacesTxt->text, "Lot Spaces: 5");
    EXPECT_EQ(Lot()->lotBtnText->text, "Upgrade \r\n$1,600");

    // The staff manager holds the very lists of the records, with the saved entries.
    EmployeeManager* em = EmployeeManager::Instance;
    ASSERT_NE(em, nullptr);
    EXPECT_EQ(em->employeeHired.get(), SaveManager::saveDat.hired_Sales.get());
    EXPECT_EQ(em->empsStats_Sales.get(), Save()->empsStats_Sales.get());
    EXPECT_EQ((*em->empsStats_Sales)[4].salary, 504);
    EXPECT_EQ(em->empsStats_Mechanics->size(), 5u);  // a null list starts from the roster
    EXPECT_EQ(em->curShowroomLevel, 3);
    EXPECT_EQ(em->curPerformanceLevel, 2);
    // LoadEmployees after LoadEmployeeManager: a figure on the lot for each hired salesperson.
    ASSERT_NE(NPCManager::npcMan, nullptr);
    EXPECT_NE(NPCManager::npcMan->SalesAt(0), nullptr);
    EXPECT_EQ(NPCManager::npcMan->SalesAt(1), nullptr);
    EXPECT_NE(NPCManager::npcMan->SalesAt(2), nullptr);

    // LoadMechanicShop after the game record: the shop's captions show the saved levels.
    ASSERT_NE(MechanicShop::mechShop, nullptr);
    EXPECT_EQ(MechanicShop::mechShop->upgradeShopBtnText->text, "Upgrade $300");
    EXPECT_EQ(MechanicShop::mechShop->carsMinTxt->text, "Cars/Min: 8");
    EXPECT_EQ(MechanicShop::mechShop->trainingBtnText->text, "Upgrade $200");
    // UpdateCarWashScreen after the unlock flags are in place: the bought wash shows no lock.
    ASSERT_NE(Fest()->carWash, nullptr);
    EXPECT_FALSE(Fest()->carWash->washLock->activeSelf());

    // Marketing before StartTime: the traffic timers will read the saved rate.
    ASSERT_NE(MarketingManager::marketMan, nullptr);
    EXPECT_EQ(MarketingManager::marketMan->PeopleMin(0), 2);

    // GetVehiclesForLevels after the firms were restored: one showroom model per finished design.
    ASSERT_NE(VehicleDesigner::vehDesigner, nullptr);
    EXPECT_EQ(VehicleDesigner::vehDesigner->ownedModels->vehiclePrefabs.size(), 3u);

    // UpdateForeverReport after the report totals and the sold list.
    ReportsManager* rm = ReportsManager::reportMan;
    ASSERT_NE(rm, nullptr);
    EXPECT_EQ(rm->report_VehSales->text, "$15,900");
    EXPECT_EQ(rm->foreverRowCount(), 1);
    EXPECT_EQ(rm->carsSoldForever.get(), SaveManager::saveDat.carsSoldForeverReport.get());

    // StartTime last among the managers: the clock starts from the saved morning.
    EXPECT_EQ(WorldClock::CurrentTime(), TimeStamp(7, 30, 0));
    // Every display refreshed at the end.
    EXPECT_EQ(TextOf("HUD/MoneyPanel/mMoneyText"), "$87,650");
    EXPECT_EQ(TextOf("HUD/MoneyPanel/lvlText"), "Lvl: 3");
    EXPECT_EQ(TextOf("HUD/MoneyPanel/xpTextAmt"), "120/580");

    // The next save writes back what the managers hold now.
    em->curShowroomLevel = 4;
    (*em->employeeMechHired)[1] = true;
    SaveManager::SaveDataToDisk();
    const json back = ReadJson(SaveManager::kGameFile);
    EXPECT_EQ(back["showroomLvl"], 4);
    EXPECT_EQ(back["performanceLvl"], 2);
    EXPECT_EQ(back["hired_Mech"], json::array({false, true, false}));
    EXPECT_EQ(back["hired_Sales"], json::array({true, false, true}));
    EXPECT_EQ(ReadJson(SaveManager::kEmployeeFile)["empSalesStats"][4]["salary"], 504);
}

TEST_F(TownTest, ANewGameRunsTheSameOrderFromTheSceneValues) {
    StartNewGame();
    std::vector<std::string> order = kLoadOrder;
    order[1] = "NewGameRecord";
    order.insert(order.end() - 1, "StartTutorial");  // a game with no progress runs the tutorial
    EXPECT_EQ(Save()->lastLoadSteps, order);
    EmployeeManager* em = EmployeeManager::Instance;
    ASSERT_NE(em, nullptr);
    EXPECT_EQ(em->employeeHired.get(), SaveManager::saveDat.hired_Sales.get());
    EXPECT_EQ(em->employeeHired->size(), 3u);
    EXPECT_EQ(em->empsStats_Sales->size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(NPCManager::npcMan->SalesAt(i), nullptr) << i;
    EXPECT_EQ(Lot()->parkLotLvlTxt->text, "2");
    EXPECT_EQ(WorldClock::CurrentTime().hour, 7);
    EXPECT_EQ(WorldClock::CurrentTime().minute, 0);
}

TEST_F(TownTest, TheDayEndRunsEveryManagerInItsOrder) {
    StartTown();
    DeliverAndPlace(0, 0);
    Frames(80);
    ReportsManager* rm = ReportsManager::reportMan;
    ASSERT_NE(rm, nullptr);
    rm->RecordSale("Calder Brisk", 12500, 15900, 3400);
    // A customer on the lot in the evening.
    WorldClock::currentTime = {19, 45, 0};
    Frames(2);
    NPCManager::SpawnNPCs(1, 0);
    Frames(600);
    ASSERT_FALSE(NPCManager::npcMan->curCustomers.empty());
    ASSERT_LT(WorldClock::CurrentTime().hour, 20);

    RunUntilDayEnd(1.0f / 60.0f);
    EXPECT_EQ(Fest()->lastDayEndSteps, kDayEndOrder);
    // SetUpNextDay: the next morning.
    EXPECT_EQ(WorldClock::CurrentTime(), TimeStamp(7, 30, 0));
    EXPECT_EQ(DayNightCycle::currentHourActual, 7);
    // LoadLog before InstantiateReports: the summary read today's sale, then the report took it.
    EXPECT_EQ(TextOf("SummaryCanvas/mLog/vehSoldText"), "1");
    EXPECT_EQ(TextOf("SummaryCanvas/mLog/moneyMadeText"), "$3,400");
    EXPECT_TRUE(rm->carsSoldToday.empty());
    EXPECT_EQ(rm->dailyRowCount(), 1);
    // LoadLog also sent the customers away and aged the parked car.
    EXPECT_TRUE(NPCManager::npcMan->curCustomers.empty());
    EXPECT_EQ(Tile(0)->daysOnLot, 1);
    EXPECT_FALSE(engine::StrategyCamera::canMove);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_FALSE(Cycle()->startedDaySpawning);
    EXPECT_FALSE(Cycle()->finishedDaySpawning);
    EXPECT_TRUE(NPCMotor::npcScripts.empty());
    // The save comes last: it holds the next morning and the day's sale.
    const json game = ReadJson(SaveManager::kGameFile);
    EXPECT_EQ(game["curDayTime"].dump(), R"({"hour":7,"minute":30,"second":0})");
    EXPECT_EQ(game["vehSales"], 15900);
    EXPECT_EQ(game["curCash"], 40000 + 15900);  // the car was put on the lot, not bought
    EXPECT_EQ(game["carsSoldForeverReport"].size(), 1u);
}

// One window at a time: the day summary never stands over a window the player left open; the window
// closes through its own control, so the lot is handed back as a player's close would.
TEST_F(TownTest, TheDaySummaryClosesTheWindowsLeftOpen) {
    StartTown();
    TapButton("HUD/bottomBtns/Tab Buy");
    Frames(2);
    ASSERT_TRUE(FindPath("ShopCanvas/foodWindow")->activeInHierarchy());
    // The day's money: a sale and a marketing level bought today.
    ReportsManager::reportMan->RecordSale("Calder Brisk", 12500, 15900, 3400);
    MarketingManager::marketMan->UpgradeCoupe();
    WorldClock::currentTime = {19, 59, 0};
    RunUntilDayEnd(1.0f / 60.0f);
    EXPECT_TRUE(FindPath("SummaryCanvas/mLog")->activeInHierarchy());
    // Every line of the day: revenue, profit, each cost, and the result.
    const std::pair<const char*, const char*> lines[] = {
        {"vehSoldText", "1"},    {"revenueText", "$15,900"}, {"moneyMadeText", "$3,400"},
        {"serviceText", "$0"},   {"stockText", "$0"},        {"marketingText", "$500"},
        {"totalCostText", "$0"}, {"netText", "+$15,400"},
    };
    for (const auto& [name, text] : lines)
        EXPECT_EQ(TextOf(std::string("SummaryCanvas/mLog/") + name), text) << name;
    EXPECT_FALSE(FindPath("ShopCanvas/foodWindow")->activeInHierarchy());
    TapButton("SummaryCanvas/mLog/Continue");
    EXPECT_FALSE(FestivalManager::windowOpen);
    EXPECT_TRUE(engine::StrategyCamera::canMove);
}

}  // namespace
}  // namespace game::testing
