// The business screens in the real lot scene: reached from the bottom bar, saved in the game file
// and rebuilt at the next start.
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/storage.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/player_manager.h"
#include "game/customers/day_night_cycle.h"
#include "game/flow/save_manager.h"
#include "game/growth/marketing_manager.h"
#include "game/growth/research_manager.h"
#include "game/sales/reports_manager.h"
#include "game/scenes/scenes.h"
#include "game/scenes/town_data.h"
#include "game/staff/employee_manager.h"
#include "game/ui/format.h"
#include "game/ui/ui_builder.h"
#include "game/vehicles/vehicle_designer.h"
#include "tests/support/engine_reset.h"
#include "tests/support/finished_tutorial.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <string>

namespace biztest {
namespace {

using engine::GameObject;

// Each test gets its own data folder, and that folder is the only link between two starts: a
// second StartTown in the same test rebuilds the scene from whatever the first one saved. Input
// goes through the engine's pointer and button state, and results are read from the managers, from
// the text on screen and from the game file. Managers and widgets are looked up afresh after a
// restart, since pointers taken earlier belong to the previous scene.
class TownBusinessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::ResetEngine();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests running side by side out of each other's saves.
        // The folder is removed before it is created, so files left by a run that stopped early
        // are not loaded as a game.
        dir = std::filesystem::temp_directory_path() /
              (std::string("forecourt-townbiz-") + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Storage has to point at the new folder before the finished-tutorial save is written
        // below.
        engine::Storage::SetDataDir(dir.string());
        engine::Log::SetCapture(true);
        game::RegisterGameScenes();
        testsupport::WriteFinishedTutorialSave();  // a returning player's lot
        town = game::LoadTownData(std::string(FORECOURT_SOURCE_DIR) + "/data/town.json");
    }
    void TearDown() override {
        // The scene is shut down while the data folder is still set; only after that is the path
        // cleared and the folder deleted.
        engine::SceneManager::Shutdown(false);
        engine::Input::Reset();
        engine::Storage::SetDataDir("");
        engine::Log::SetCapture(false);
        std::filesystem::remove_all(dir);
    }
    // Called again within a test, this plays the part of quitting and starting the game. A failed
    // ASSERT here leaves only this helper, so the calling test would carry on.
    void StartTown() {
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Town"));
        Frames(2);
    }
    // The step is a fixed 1/60 s, so results do not depend on how fast the machine runs.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::SceneManager::Frame(1.0f / 60.0f);
    }
    // Turns game time into frames: 10.5 s takes about 630 frames at a timeScale of 1 and about 315
    // at 2, plus 2 spare frames to cover the truncation. The scale is read once, before the run,
    // and must be above zero.
    static void GameSeconds(float s) {
        Frames(static_cast<int>(s / (1.0f / 60.0f * engine::Time::timeScale)) + 2);
    }
    // The press and the release each get their own frame, so the UI sees the button go down and
    // then come up. An inactive control fails here by name, before any input is sent.
    static void Tap(const engine::Component* c) {
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(c->gameObject()->activeInHierarchy()) << c->gameObject()->name;
        engine::Input::SetPointerPosition(game::ui::ScreenCentre(c));
        engine::Input::SetButton(0, true);
        Frames(1);
        engine::Input::SetButton(0, false);
        Frames(1);
    }
    static engine::Button* Tab(const std::string& name) {
        GameObject* go = engine::SceneManager::ActiveScene()->FindAny("Tab " + name);
        return go ? go->GetComponent<engine::Button>() : nullptr;
    }
    // The search stays below `root` because a name such as "Close" is used in more than one
    // window. The first match is returned, or null.
    static engine::Button* ButtonUnder(GameObject* root, const std::string& name) {
        for (auto* b : root->GetComponentsInChildren<engine::Button>(true))
            if (b->gameObject()->name == name) return b;
        return nullptr;
    }
    // Saves are flushed first, so the file holds changes still waiting to be written. A missing
    // file marks the test as failed but does not stop it; the caller then gets a null JSON value.
    static nlohmann::json GameFile() {
        game::SaveManager::FlushSaves();
        auto text = engine::Storage::ReadAll(game::SaveManager::kGameFile);
        EXPECT_TRUE(text.has_value());
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }
    static game::MarketingManager* Marketing() { return game::MarketingManager::marketMan; }
    static game::VehicleDesigner* Designer() { return game::VehicleDesigner::vehDesigner; }
    static game::ReportsManager* Reports() { return game::ReportsManager::reportMan; }

    std::filesystem::path dir;
    // The shipped town data, so that firm counts, prices and car types are compared with the data
    // file and not with copied numbers.
    game::TownData town;
};

TEST_F(TownBusinessTest, TheManagersStartInTheLoadOrder) {
    StartTown();
    ASSERT_NE(Marketing(), nullptr);
    ASSERT_NE(Designer(), nullptr);
    ASSERT_NE(Reports(), nullptr);
    ASSERT_NE(game::ResearchManager::researchMan, nullptr);
    const auto& steps = game::SaveManager::saveMan->lastLoadSteps;
    // Gives a step's position in the load log. A step that is absent gets steps.size(), which is
    // why LoadMarketing is first checked to be in the list.
    const auto at = [&](const char* s) { return std::find(steps.begin(), steps.end(), s) - steps.begin(); };
    ASSERT_LT(at("LoadMarketing"), static_cast<long>(steps.size()));
    EXPECT_LT(at("StartParkingLot"), at("LoadMarketing"));
    EXPECT_LT(at("LoadMarketing"), at("GetVehiclesForLevels"));
    EXPECT_LT(at("GetVehiclesForLevels"), at("StartTime"));
    EXPECT_LT(at("StartTime"), at("UpdateForeverReport"));
    // A new game owns no model yet: the first comes from the designer.
    EXPECT_EQ(Designer()->ownedModels->size(), 0u);
    EXPECT_EQ(Designer()->engFirms.size(), town.engineeringFirms.size());
    EXPECT_EQ(Reports()->report_VehSales->text, "$0");
}

TEST_F(TownBusinessTest, MarketingBoughtFromTheBottomBarBringsCustomersAndIsSaved) {
    StartTown();
    for (const char* tab : {"Marketing", "Designer", "Reports", "Research"}) {
        ASSERT_NE(Tab(tab), nullptr) << tab;
        EXPECT_TRUE(Tab(tab)->interactable) << tab;
    }
    EXPECT_EQ(game::DayNightCycle::mInst->CustomersPerMinute(0), 0);
    Tap(Tab("Marketing"));
    GameObject* window = Marketing()->window;
    ASSERT_TRUE(window->activeSelf());
    EXPECT_TRUE(game::FestivalManager::windowOpen);
    // Cash and price are read before the tap because the purchase changes both: the cash falls by
    // the price and the next level then costs twice as much.
    const int cash = game::PlayerManager::mCurrentCash;
    const int price = Marketing()->curCoupeCost;
    Tap(Marketing()->coupe.button);
    EXPECT_EQ(game::PlayerManager::mCurrentCash, cash - price);
    EXPECT_EQ(game::DayNightCycle::mInst->CustomersPerMinute(0), 1) << "the traffic timer reads the new rate";
    const nlohmann::json saved = GameFile();
    EXPECT_EQ(saved["coupeLvl"], Marketing()->curCoupeLevel);
    EXPECT_EQ(saved["coupePerMin"], 1);
    EXPECT_EQ(saved["coupeCost"], 2 * price);
    // The same file holds the level and the cash after paying for it, so a reload gives neither a
    // free upgrade nor a payment without one.
    EXPECT_EQ(saved["curCash"], cash - price);
    Tap(ButtonUnder(window, "Close"));
    EXPECT_FALSE(window->activeSelf());
    EXPECT_FALSE(game::FestivalManager::windowOpen);

    // The next start restores the bought level.
    StartTown();
    EXPECT_EQ(Marketing()->curCoupePeopleMin, 1);
    EXPECT_EQ(Marketing()->curCoupeCost, 2 * price);
    EXPECT_EQ(Marketing()->coupe.btnText->text, "Upgrade " + game::FormatMoney(2 * price));
}

TEST_F(TownBusinessTest, ADesignIsSavedAndItsModelComesBackAtTheNextStart) {
    StartTown();
    Tap(Tab("Designer"));
    game::VehicleDesigner* vd = Designer();
    ASSERT_TRUE(vd->window->activeSelf());
    Tap(vd->firmButtons[0]);
    ASSERT_TRUE(vd->inPointsMode);
    // Copied because curPts falls with each tap, and the loop below needs the starting number.
    const int pts = vd->curPts;
    GameObject* panel = vd->ptsDesignCar;
    std::vector<engine::Button*> adds;
    for (auto* b : panel->GetComponentsInChildren<engine::Button>())
        if (b->gameObject()->name == "Add") adds.push_back(b);
    ASSERT_GE(adds.size(), 5u);
    // The modulo deals the points out in turn over the Add buttons. With 5 buttons, 12 points
    // would put 3 on each of the first two and 2 on each of the others.
    for (int i = 0; i < pts; ++i) Tap(adds[static_cast<size_t>(i) % adds.size()]);
    EXPECT_EQ(vd->curPts, 0);
    Tap(vd->nextDesignBtn);
    ASSERT_TRUE(vd->doingProgress);
    // Runs past the end of the design progress; the model is owned only once doingProgress has
    // cleared.
    GameSeconds(10.5f);
    ASSERT_FALSE(vd->doingProgress);
    ASSERT_EQ(vd->ownedModels->size(), 1u);
    EXPECT_EQ(game::PlayerManager::mCurrentCash, 40000 - town.engineeringFirms[0].price);
    const nlohmann::json saved = GameFile();
    ASSERT_TRUE(saved["firms"].is_array());
    EXPECT_EQ(saved["firms"][0]["curCar"], 1);
    EXPECT_EQ(saved["firms"][0]["price"], town.engineeringFirms[0].price);
    Tap(vd->closeBtn);
    EXPECT_FALSE(vd->window->activeSelf());

    StartTown();
    // The designer is fetched again, as the old pointer belongs to the scene before the restart.
    vd = Designer();
    ASSERT_EQ(vd->ownedModels->size(), 1u);
    EXPECT_EQ(vd->ownedModels->vehicleCosts[0], 25000);  // a model restored at load
    EXPECT_EQ(vd->ownedModels->vehicleStatsType[0], town.engineeringFirms[0].carType);
    // The name of a designed model's lot prefab is not enough: the new scene must have the
    // template registered again before such a car can be placed.
    EXPECT_TRUE(engine::SceneManager::ActiveScene()->HasTemplate(vd->ownedModels->vehiclePrefabs_Lot[0]));
    EXPECT_EQ(vd->engFirms[0].curCar, 1);
    // Restoring the model must not charge the firm's price a second time.
    EXPECT_EQ(game::PlayerManager::mCurrentCash, 40000 - town.engineeringFirms[0].price);
}

TEST_F(TownBusinessTest, SalesAreSavedListedAgainAtTheNextStartAndReportedAtTheDayEnd) {
    StartTown();
    game::ReportsManager* rm = Reports();
    // The figures are cost, sale price and profit: 15,900 - 12,500 = 3,400, and 18,000 - 19,000 =
    // -1,000 for a car sold at a loss.
    rm->RecordSale("Calder Brisk", 12500, 15900, 3400);
    rm->RecordSale("Tough XL", 19000, 18000, -1000);
    nlohmann::json saved = GameFile();
    ASSERT_EQ(saved["carsSoldForeverReport"].size(), 2u);
    EXPECT_EQ(saved["carsSoldForeverReport"][1]["carName"], "Tough XL");
    EXPECT_EQ(saved["carsSoldForeverReport"][1]["profit"], -1000);
    EXPECT_EQ(saved["vehSales"], 33900);
    EXPECT_EQ(saved["vehProfit"], 2400);
    // Cash grows by the full sale prices, 15,900 + 18,000 = 33,900, while the profit total is
    // 3,400 - 1,000 = 2,400.
    EXPECT_EQ(saved["curCash"], 40000 + 33900);

    game::FestivalManager::AddDayToFestival();
    const auto& steps = game::FestivalManager::mThisManager->lastDayEndSteps;
    EXPECT_NE(std::find(steps.begin(), steps.end(), "InstantiateReports"), steps.end());
    // The day's end turns today's two sales into daily rows and empties the list, so the next day
    // starts from nothing.
    EXPECT_EQ(rm->dailyRowCount(), 2);
    EXPECT_TRUE(rm->carsSoldToday.empty());

    StartTown();
    rm = Reports();
    ASSERT_EQ(rm->foreverRowCount(), 2);
    EXPECT_EQ(rm->carsSoldForever->at(0).carName, "Calder Brisk");
    EXPECT_EQ(rm->dailyRowCount(), 0) << "the daily report is not kept between sessions";
    EXPECT_EQ(rm->report_VehSales->text, "$33,900");
    EXPECT_EQ(rm->report_CarProfit->text, "$2,400");
    Tap(Tab("Reports"));
    EXPECT_TRUE(rm->window->activeSelf());
    // The loaded sales are on screen in the window, oldest first.
    Frames(1);
    const game::CarSoldReport* first = rm->ShownRow(game::ReportsManager::RowKind::Forever, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->carName->text, "Calder Brisk");
    EXPECT_EQ(rm->ShownRow(game::ReportsManager::RowKind::Forever, 1)->profit->text, "Profit: $-1,000");
}

// The staff's wages are a cost of each day: the reports show tonight's bill on the daily page, the
// day's end pays it (the summary says how much), and the all-time total is saved.
TEST_F(TownBusinessTest, WagesArePaidAtTheDayEndShownInTheSummaryAndTheReportsAndSaved) {
    StartTown();
    game::EmployeeManager* em = game::EmployeeManager::Instance;
    ASSERT_NE(em, nullptr);
    em->HireSalesNew();  // Dana Whitlock, $31,000 a year: $84 a day
    em->HireSalesNew();  // Marcus Oyelaran, $34,500 a year: $94 a day
    // Read after both hires, so the later difference is the wages alone.
    const int cash = game::PlayerManager::mCurrentCash;
    Tap(Tab("Reports"));
    game::ReportsManager* rm = Reports();
    ASSERT_TRUE(rm->window->activeSelf());
    // Each wage is cut to whole dollars before adding: 31,000 / 365 gives 84 and 34,500 / 365
    // gives 94, together 178. Dividing the joint 65,500 would give 179. Nothing has been paid yet,
    // so the all-time figure is still $0.
    EXPECT_EQ(rm->report_wagesToday->text, "$178");
    EXPECT_EQ(rm->report_Wages->text, "$0");
    rm->CloseScreen();

    game::FestivalManager::AddDayToFestival();
    EXPECT_EQ(game::PlayerManager::mCurrentCash, cash - 178);
    EXPECT_EQ(em->totalCostText->text, "$178");
    EXPECT_EQ(rm->wagesPaid, 178);
    EXPECT_EQ(rm->report_Wages->text, "$178");
    nlohmann::json saved = GameFile();
    EXPECT_EQ(saved["wagesPaid"], 178);
    EXPECT_EQ(saved["curCash"], cash - 178) << "the day's save holds the cash after the wages";
    // The summary opened by the day's end is closed before the next day is ended.
    em->CloseEmpScreen();

    game::FestivalManager::AddDayToFestival();
    // The total adds up over the days: 2 x 178 = 356.
    EXPECT_EQ(rm->wagesPaid, 356);
    em->CloseEmpScreen();
    StartTown();
    EXPECT_EQ(Reports()->report_Wages->text, "$356");
    EXPECT_EQ(Reports()->report_wagesToday->text, "$178") << "the same two are hired after the restart";
}

}  // namespace
}  // namespace biztest
