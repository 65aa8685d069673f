// The save files through the real scene: a full round trip of the game record, files that cannot be
// read, short lists, bad template numbers, quitting, and starting over.
#include "tests/support/town_fixture.h"

#include "game/growth/marketing_manager.h"
#include "game/sales/day_history.h"
#include "game/sales/reports_manager.h"
#include "game/staff/employee_manager.h"
#include "game/time/time_scale.h"
#include "game/vehicles/vehicle_database.h"

#include <functional>
#include <limits>

namespace game::testing {
namespace {
using json = nlohmann::json;

// A game record with a distinct value in every member.
json FullGameRecord() {
    json firms = json::array();
    firms.push_back(
        {{"price", 25000}, {"typeSpecialty", "Coupe"}, {"carType", 0}, {"maxCars", 2}, {"curCar", 1}});
    firms.push_back(
        {{"price", 60000}, {"typeSpecialty", "Sports"}, {"carType", 1}, {"maxCars", 2}, {"curCar", 0}});
    firms.push_back(
        {{"price", 40000}, {"typeSpecialty", "Truck"}, {"carType", 2}, {"maxCars", 2}, {"curCar", 2}});
    json sold = json::array();
    sold.push_back({{"carName", "Calder Brisk"}, {"salePrice", 15900}, {"cost", 12500}, {"profit", 3400}});
    sold.push_back({{"carName", "Tough XL"}, {"salePrice", 23900}, {"cost", 19000}, {"profit", 4900}});
    return json{{"curDay", 6},
                {"curCash", 123456},
                {"curLevel", 4},
                {"xp", 1500.5},
                {"curXPFill", 312.25},
                {"curXpNumFillAmt", 312.25},
                {"mascotNumber", 1},
                {"mascotName", "Pip"},
                {"curDayTime", {{"hour", 7}, {"minute", 30}, {"second", 0}}},
                {"adValues", {0, 0, 0, 0}},
                {"didTutorial", true},
                {"Locked_Concession", nullptr},
                {"boughtVendors", nullptr},
                {"hired_Mech", {true, false, false}},
                {"hired_Sales", {true, true, false}},
                {"firms", firms},
                {"carsSoldForeverReport", sold},
                {"coupeLvl", 3},
                {"sportsLvl", 2},
                {"trucksLvl", 1},
                {"coupePerMin", 3},
                {"sportsPerMin", 2},
                {"trucksPerMin", 1},
                {"coupeCost", 400},
                {"sportsCost", 200},
                {"trucksCost", 100},
                {"showroomLvl", 2},
                {"performanceLvl", 3},
                {"shopLvl", 2},
                {"trainingLvl", 1},
                {"parkingLotLvl", 5},
                {"parkingCost", 800},
                {"unlockedMechanic", true},
                {"unlockedCarWash", true},
                {"vehSales", 39800},
                {"serviceRev", 750},
                {"vehProfit", 8300},
                {"wagesPaid", 1254}};
}

TEST_F(TownTest, EveryGameRecordValueRoundTrips) {
    const json written = FullGameRecord();
    WriteFile(SaveManager::kGameFile, written.dump());
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Town"));
    DayNightCycle::timeGoing = false;  // the clock stands at the saved time
    Frame();
    // The live values took the saved ones.
    EXPECT_EQ(PlayerManager::mCurrentCash, 123456);
    EXPECT_EQ(TextOf("HUD/MoneyPanel/mMoneyText"), "$123,456");
    EXPECT_EQ(FestivalManager::currentFestivalDay, 6);
    EXPECT_EQ(Xp()->curLevel, 4);
    EXPECT_FLOAT_EQ(Xp()->curLevelXpMax, 796.0f);
    EXPECT_EQ(TextOf("HUD/MoneyPanel/lvlText"), "Lvl: 4");
    EXPECT_EQ(TextOf("HUD/MoneyPanel/xpTextAmt"), "312/796");
    EXPECT_EQ(Save()->masName, "Pip");
    EXPECT_EQ(Lot()->curLotLevel, 5);
    EXPECT_EQ(Lot()->curCost, 800);
    EXPECT_TRUE(Save()->didTut);
    EXPECT_EQ(Cycle()->gameStart, TimeStamp(7, 30, 0));
    EXPECT_TRUE(Save()->mechanicButton->interactable);
    EXPECT_EQ(ReportsManager::reportMan->report_Wages->text, "$1,254");

    SaveManager::SaveDataToDisk();
    const json back = ReadJson(SaveManager::kGameFile);
    for (auto it = written.begin(); it != written.end(); ++it)
        EXPECT_EQ(back[it.key()], it.value()) << it.key();
    // Exactly the record's members, in the record's order.
    std::vector<std::string> wantKeys, gotKeys;
    for (auto it = written.begin(); it != written.end(); ++it) wantKeys.push_back(it.key());
    const auto ordered = nlohmann::ordered_json::parse(*ReadText(SaveManager::kGameFile));
    for (auto it = ordered.begin(); it != ordered.end(); ++it) gotKeys.push_back(it.key());
    std::sort(wantKeys.begin(), wantKeys.end());
    std::vector<std::string> sortedGot = gotKeys;
    std::sort(sortedGot.begin(), sortedGot.end());
    EXPECT_EQ(sortedGot, wantKeys);
    EXPECT_EQ(gotKeys.front(), "curDay");
    EXPECT_EQ(gotKeys.back(), "wagesPaid");
}

TEST_F(TownTest, AnUnreadableGameFileIsSetAsideAndReportedOnce) {
    // A lot with one car, then a broken game file.
    StartTown();
    DeliverAndPlace(0, 0);
    engine::SceneManager::Shutdown(false);
    WriteFile(SaveManager::kGameFile, "{\"curCash\": 99999, \"curDay\": ");
    engine::Log::ClearCaptured();
    StartTown();
    EXPECT_TRUE(FileExists("QuorbaneGame_GameSave.json.corrupt"));
    EXPECT_TRUE(LogHas("QuorbaneGame_GameSave.json is unreadable"));
    // A lot with a car has been played: no tutorial for it, and a fresh game file says so at once.
    EXPECT_FALSE(TutorialRunning());
    ASSERT_TRUE(FileExists(SaveManager::kGameFile));
    EXPECT_EQ(ReadJson(SaveManager::kGameFile)["didTutorial"], true);
    // That part starts new; the lot still loads.
    EXPECT_EQ(PlayerManager::mCurrentCash, 40000);
    EXPECT_EQ(Fest()->vehOnLot.size(), 1u);
    ASSERT_TRUE(Save()->noticeObj->activeSelf());
    EXPECT_NE(Save()->noticeText->text.find("game"), std::string::npos);
    EXPECT_NE(Save()->noticeText->text.find(".corrupt"), std::string::npos);
    TapButton("NoticeCanvas/SaveNotice/NoticeOk");
    EXPECT_FALSE(Save()->noticeObj->activeSelf());
    // The next save writes a fresh file and leaves the set-aside one alone.
    SaveManager::SaveDataToDisk();
    EXPECT_EQ(ReadJson(SaveManager::kGameFile)["curCash"], 40000);
    EXPECT_EQ(*ReadText("QuorbaneGame_GameSave.json.corrupt"), "{\"curCash\": 99999, \"curDay\": ");
    // A second start finds nothing to report.
    StartTown();
    EXPECT_FALSE(Save()->noticeObj->activeSelf());
}

TEST_F(TownTest, UnreadableTileAndStaffFilesStartThoseParts) {
    WriteFile(SaveManager::kGameFile, FullGameRecord().dump());
    WriteFile(SaveManager::kTileFile, "[]");
    WriteFile(SaveManager::kEmployeeFile, std::string("\x00\x01", 2));
    StartTown();
    EXPECT_EQ(PlayerManager::mCurrentCash, 123456);  // the game file still loads
    EXPECT_TRUE(FileExists("QuorbaneGame_TileSave.json.corrupt"));
    EXPECT_TRUE(FileExists("QuorbaneGame_EmployeeSave.json.corrupt"));
    EXPECT_TRUE(Fest()->vehOnLot.empty());
    for (size_t i = 0; i < Save()->tilePropScripts.size(); ++i)
        ASSERT_TRUE(Save()->tileDat.tileProps[i]) << i;
    ASSERT_TRUE(Save()->empsStats_Sales);
    EXPECT_EQ(Save()->empsStats_Sales->size(), 5u);
}

TEST_F(TownTest, ShortListsArePaddedAndBadTemplateNumbersSkipped) {
    json tiles;
    tiles["tileProps"] = json::array();
    tiles["tileProps"].push_back({{"tileObjectUsed", true}, {"currentObjectOn", 99}});
    tiles["tileProps"].push_back({{"tileObjectUsed", true}, {"currentObjectOn", -3}});
    WriteFile(SaveManager::kTileFile, tiles.dump());
    json staff;
    staff["empSalesStats"] =
        json::array({{{"level", 2.0}, {"a", 0.5}, {"b", 0.5}, {"c", 0.5}, {"salary", 300}}});
    staff["empMechanicsStats"] = nullptr;
    WriteFile(SaveManager::kEmployeeFile, staff.dump());
    StartTown();
    EXPECT_TRUE(LogHas("no vehicle template 99"));
    EXPECT_TRUE(LogHas("no vehicle template -3"));
    EXPECT_FALSE(Tile(0)->tileUsed);
    EXPECT_FALSE(Tile(1)->tileUsed);
    EXPECT_TRUE(Fest()->vehOnLot.empty());
    for (size_t i = 0; i < Save()->tilePropScripts.size(); ++i) {
        ASSERT_TRUE(Save()->tileDat.tileProps[i]) << i;
        EXPECT_EQ(Tile(i)->properties.get(), Save()->tileDat.tileProps[i].get());
    }
    SaveManager::SaveDataToDisk();
    const json savedStaff = ReadJson(SaveManager::kEmployeeFile);
    ASSERT_EQ(savedStaff["empSalesStats"].size(), 5u);
    EXPECT_EQ(savedStaff["empSalesStats"][0]["salary"], 300);  // the saved entry stays
    EXPECT_EQ(savedStaff["empMechanicsStats"].size(), 5u);
    EXPECT_EQ(ReadJson(SaveManager::kTileFile)["tileProps"].size(), 59u);
    EXPECT_TRUE(ReadJson(SaveManager::kTileFile)["tileProps"][58].is_null());
}

// A file that loads only in part (a member of the wrong type, a number out of range): what could be
// used loads, the rest starts as a new game starts it, the file as it was is kept aside before any
// save writes over it, and the player is told which values started again. A file from an older game
// that lacks a member is no broken file and is not reported.
TEST_F(TownTest, AFileThatLoadsInPartIsKeptAsideAndThePlayerToldWhatStartedAgain) {
    struct Case {
        const char* what;
        const char* file;
        std::function<json()> text;
        const char* notice;  // a part of the notice; "" for none
        std::function<void()> check;
    };
    auto game = [](const char* key, json v) {
        json g = FullGameRecord();
        g[key] = std::move(v);
        return g;
    };
    const Case cases[] = {
        {"cash of the wrong type", SaveManager::kGameFile, [&] { return game("curCash", "lots"); },
         "Some of your saved game could not be used and starts again: the cash.",
         [] {
             EXPECT_EQ(PlayerManager::mCurrentCash, 40000);
             EXPECT_EQ(FestivalManager::currentFestivalDay, 6);  // the rest of the file loaded
         }},
        {"a level out of range", SaveManager::kGameFile, [&] { return game("curLevel", -2); }, "the level",
         [] { EXPECT_EQ(Xp()->curLevel, 1); }},
        {"a number too large for its member", SaveManager::kGameFile,
         [&] { return game("curDay", 99999999999LL); }, "the day",
         [] { EXPECT_EQ(FestivalManager::currentFestivalDay, 1); }},
        {"a car of no template", SaveManager::kTileFile,
         [] {
             json t;
             t["tileProps"] = json::array({{{"tileObjectUsed", true}, {"currentObjectOn", 99}}});
             return t;
         },
         "Some of your saved lot could not be used and starts again: what stood on tile 1.",
         [] { EXPECT_FALSE(Tile(0)->tileUsed); }},
        {"a salary below nothing", SaveManager::kEmployeeFile,
         [] {
             json st;
             st["empSalesStats"] =
                 json::array({{{"level", 2.0}, {"a", 0.5}, {"b", 0.5}, {"c", 0.5}, {"salary", -5}}});
             st["empMechanicsStats"] = nullptr;
             return st;
         },
         "the salary of salesperson 1", [] { EXPECT_GE((*Save()->empsStats_Sales)[0].salary, 0); }},
        {"an older game's file without a member", SaveManager::kGameFile,
         [] {
             json g = FullGameRecord();
             g.erase("showroomLvl");
             return g;
         },
         "", [] { EXPECT_EQ(PlayerManager::mCurrentCash, 123456); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::WriteFinishedTutorialSave();
        for (const char* f : {SaveManager::kGameFile, SaveManager::kTileFile, SaveManager::kEmployeeFile})
            engine::Storage::Delete((std::string(f) + ".corrupt").c_str());
        const std::string original = c.text().dump();
        WriteFile(c.file, original);
        StartTown();
        c.check();
        const std::string aside = std::string(c.file) + ".corrupt";
        if (!*c.notice) {
            EXPECT_FALSE(FileExists(aside.c_str()));
            EXPECT_FALSE(Save()->noticeObj->activeSelf()) << Save()->noticeText->text;
            continue;
        }
        ASSERT_TRUE(Save()->noticeObj->activeSelf());
        EXPECT_NE(Save()->noticeText->text.find(c.notice), std::string::npos) << Save()->noticeText->text;
        EXPECT_NE(Save()->noticeText->text.find("kept as " + aside), std::string::npos)
            << Save()->noticeText->text;
        // The copy is the file as it was, and stays so when the game saves over the file.
        SaveManager::SaveDataToDisk();
        EXPECT_EQ(ReadText(aside.c_str()).value_or(""), original);
        EXPECT_NE(ReadText(c.file).value_or(""), original);
    }
}

TEST_F(TownTest, OutOfRangeSavedValuesAreBroughtBackIntoTheGame) {
    json g = FullGameRecord();
    g["parkingLotLvl"] = 400;
    g["parkingCost"] = 0;
    g["curLevel"] = -2;
    g["curDayTime"] = {{"hour", 31}, {"minute", 0}, {"second", 0}};
    WriteFile(SaveManager::kGameFile, g.dump());
    StartTown();
    EXPECT_EQ(Lot()->curLotLevel, 17);  // the highest level
    EXPECT_EQ(Lot()->curCost, 100);     // the first upgrade price
    EXPECT_EQ(Xp()->curLevel, 1);
    EXPECT_EQ(Cycle()->gameStart, TimeStamp(7, 30, 0));
}

// A save whose levels and counters stand at the 32-bit limit (or below nothing) loads at once: each
// level is capped at what the game reaches, with a log line, and the counters then stop at their
// limits as play goes on (the sanitizer build aborts on any wrap).
TEST_F(TownTest, AbsurdSavedLevelsAreCappedAndCountersAtTheirLimitsStayThere) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    json g = FullGameRecord();
    for (const char* m : {"curLevel", "coupeLvl", "showroomLvl", "performanceLvl", "curCash", "vehSales",
                          "vehProfit", "serviceRev"})
        g[m] = kMax;
    g["sportsLvl"] = -7;
    WriteFile(SaveManager::kGameFile, g.dump());
    json staff;
    staff["empSalesStats"] =
        json::array({{{"level", 3.0e38}, {"a", 20}, {"b", 6}, {"c", 7}, {"salary", kMax}},
                     {{"level", -5.0}, {"a", 19}, {"b", 7}, {"c", 6}, {"salary", -100}}});
    staff["empMechanicsStats"] =
        json::array({{{"level", kMax}, {"a", 3}, {"b", 4}, {"c", 5}, {"salary", kMax}},
                     {{"level", -3}, {"a", 4}, {"b", 4}, {"c", 5}, {"salary", 36000}}});
    WriteFile(SaveManager::kEmployeeFile, staff.dump());
    StartTown();

    EmployeeManager* em = EmployeeManager::Instance;
    const auto& sales = *em->empsStats_Sales;
    const auto& mechs = *em->empsStats_Mechanics;
    auto* market = MarketingManager::marketMan;
    struct Loaded {
        const char* what;
        double got, want;
        const char* log;  // the load's line about it, or "" when the value stands
    };
    const Loaded table[] = {
        {"experience level", static_cast<double>(Xp()->curLevel),
         static_cast<double>(PlayerExperience::MaxLevel()),
         "Saved level 2147483647 is above the highest level the game reaches; using 452"},
        // From the lot's first coupe price (level 1 at $500) a level that doubles it can double 22 times.
        {"coupe marketing", static_cast<double>(market->coupe.level), 23.0,
         "Saved coupe marketing level 2147483647 is above the highest level the game reaches"},
        {"sports marketing", static_cast<double>(market->sports.level), 1.0, ""},
        {"showroom", static_cast<double>(em->curShowroomLevel), EmployeeManager::kTopUpgradeLevel,
         "Saved showroom level 2147483647 is above the highest level the game reaches; using 21474837"},
        {"performance", static_cast<double>(em->curPerformanceLevel), EmployeeManager::kTopUpgradeLevel,
         "Saved performance level 2147483647 is above"},
        {"salesperson 0", sales[0].level, EmployeeManager::kTopSalesLevel,
         "Saved level 3e+38 of salesperson 0 is outside 1..16777216; using 16777216"},
        {"salesperson 1", sales[1].level, 1.0,
         "Saved level -5 of salesperson 1 is outside 1..16777216; using 1"},
        {"salary 1", static_cast<double>(sales[1].salary), static_cast<double>(em->salesPersons[1].empSalary),
         "Saved salary -100 of salesperson 1 is below 0"},
        {"mechanic 0", static_cast<double>(mechs[0].level), kMax, ""},  // free upgrades reach it
        {"mechanic 1", static_cast<double>(mechs[1].level), 1.0,
         "Saved level -3 of mechanic 1 is below 1; using 1"},
        {"cash", static_cast<double>(PlayerManager::mCurrentCash), kMax, ""},
    };
    for (const Loaded& l : table) {
        EXPECT_EQ(l.got, l.want) << l.what;
        if (*l.log) {
            EXPECT_TRUE(LogHas(l.log)) << l.what << ": " << l.log;
        }
    }
    EXPECT_EQ(Xp()->lvlText->text, "Lvl: 452");

    // Play on: each counter stops at its limit.
    em->UpgradeMechanicEmployee(0);
    EXPECT_EQ(mechs[0].level, kMax);
    em->UpgradeSalesEmployee(0);  // the highest level: nothing more to train
    EXPECT_EQ(sales[0].level, EmployeeManager::kTopSalesLevel);
    ReportsManager* rm = ReportsManager::reportMan;
    rm->RecordSale("Calder Brisk", 12500, 15900, 3400);
    rm->AddToServiceRevenue(500);
    EXPECT_EQ(rm->vehSalesTotal, kMax);
    EXPECT_EQ(rm->salesProfits, kMax);
    EXPECT_EQ(rm->serviceRevenue, kMax);
    EXPECT_EQ(PlayerManager::mCurrentCash, kMax);
}

TEST_F(TownTest, StaffLevelsMissingFromTheFileKeepTheStartingLevels) {
    json g = FullGameRecord();
    g.erase("showroomLvl");
    g["performanceLvl"] = -4;
    WriteFile(SaveManager::kGameFile, g.dump());
    StartTown();
    EmployeeManager* em = EmployeeManager::Instance;
    ASSERT_NE(em, nullptr);
    EXPECT_EQ(em->curShowroomLevel, 1);
    EXPECT_EQ(em->curPerformanceLevel, 1);
    EXPECT_TRUE(LogHas("Saved showroom level 0 is below 1"));
    // The upgrades cost what the first level costs, not nothing.
    ASSERT_NE(em->showroomText, nullptr);
    EXPECT_EQ(em->showroomText->text, "Upgrade $100");
    EXPECT_EQ(em->performanceText->text, "Upgrade $100");
}

// The window closed (or the headless run ended) before the lot's first frame loaded the saved game:
// the quit writes nothing, where it used to write empty records over the saved game.
TEST_F(TownTest, AQuitBeforeTheLoadLeavesTheSavedGameAlone) {
    WriteFile(SaveManager::kGameFile, FullGameRecord().dump());
    const char* files[] = {SaveManager::kGameFile, SaveManager::kTileFile, SaveManager::kEmployeeFile};
    std::vector<std::optional<std::string>> before;
    for (const char* f : files) before.push_back(ReadText(f));
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Town"));
    engine::SceneManager::Shutdown(true);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ReadText(files[i]), before[i]) << files[i];
    EXPECT_TRUE(LogHas("before the lot was loaded"));
}

TEST_F(TownTest, ASaveCutShortKeepsTheLastWholeFile) {
    StartTown();
    PlayerManager::UpdateMoneyAmount(-100);
    SaveManager::SaveDataToDisk();
    SaveManager::FlushSaves();
    PlayerManager::UpdateMoneyAmount(-200);
    // The game stops after the new text went to its temporary file, before it replaced the old one.
    engine::Storage::SimulateCrash(engine::Storage::CrashPoint::AfterTempWrite);
    SaveManager::SaveDataToDisk();
    SaveManager::FlushSaves();
    Frame();
    EXPECT_TRUE(SaveManager::Health().failing);
    EXPECT_TRUE(LogHas("Saving failed: simulated crash before rename"));
    EXPECT_EQ(ReadJson(SaveManager::kGameFile)["curCash"], 39900);
    // The next start reads the last whole save and sets nothing aside.
    engine::SceneManager::Shutdown(false);
    StartTown();
    EXPECT_EQ(PlayerManager::mCurrentCash, 39900);
    EXPECT_FALSE(FileExists("QuorbaneGame_GameSave.json.corrupt"));
    EXPECT_FALSE(Save()->noticeObj->activeSelf());
}

TEST_F(TownTest, QuittingSavesTheGame) {
    StartTown();
    PlayerManager::UpdateMoneyAmount(-500);
    engine::SceneManager::Shutdown(true);
    ASSERT_TRUE(FileExists(SaveManager::kGameFile));
    EXPECT_EQ(ReadJson(SaveManager::kGameFile)["curCash"], 39500);
}

TEST_F(TownTest, UnlocksNeedTheFullPrice) {
    StartTown();
    PlayerManager::mCurrentCash = 99999;
    Save()->UnlockMechanic();
    EXPECT_FALSE(SaveManager::saveDat.unlockedMechanic);
    EXPECT_EQ(PlayerManager::mCurrentCash, 99999);
    PlayerManager::mCurrentCash = 100000;
    Save()->ShowMechanicUnlock();
    TapButton("WindowCanvas/unlockMechScreen/Unlock");
    EXPECT_TRUE(SaveManager::saveDat.unlockedMechanic);
    EXPECT_EQ(PlayerManager::mCurrentCash, 0);
    EXPECT_FALSE(Save()->unlockMechScreen->activeSelf());
    PlayerManager::mCurrentCash = 100000;
    Save()->UnlockCarWash();
    EXPECT_TRUE(SaveManager::saveDat.unlockedCarWash);
    EXPECT_EQ(PlayerManager::mCurrentCash, 0);
}

TEST_F(TownTest, StartingOverDeletesTheFilesAndResetsEverything) {
    StartTown();
    DeliverAndPlace(0, 0);
    PlayerManager::mCurrentCash = 250000;
    Save()->UnlockMechanic();
    Save()->UnlockCarWash();
    Lot()->curLotLevel = 9;
    SaveManager::SaveDataToDisk();
    ASSERT_TRUE(FileExists(SaveManager::kGameFile));

    TapButton("HUD/bottomBtns/Tab Menu");
    ASSERT_TRUE(Cycle()->pauseMenu->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    TapButton("WindowCanvas/pauseMenu/NewGame");
    TapButton("WindowCanvas/pauseMenu/ConfirmNewGame/Yes");  // deletes, reloads at the frame's end
    Frame();
    EXPECT_FALSE(FileExists(SaveManager::kGameFile));
    EXPECT_FALSE(FileExists(SaveManager::kTileFile));
    EXPECT_FALSE(FileExists(SaveManager::kEmployeeFile));
    EXPECT_EQ(PlayerManager::mCurrentCash, 40000);
    EXPECT_FALSE(SaveManager::saveDat.unlockedMechanic);
    EXPECT_FALSE(SaveManager::saveDat.unlockedCarWash);
    EXPECT_EQ(FestivalManager::currentFestivalDay, 1);
    EXPECT_EQ(Lot()->curLotLevel, 2);
    EXPECT_EQ(Lot()->curCost, 100);
    EXPECT_TRUE(Fest()->vehOnLot.empty());
    EXPECT_FALSE(Tile(0)->tileUsed);
    EXPECT_EQ(VehicleDatabase::curVehiclesOnLot, 0);
    EXPECT_FALSE(FestivalManager::objectSelected);
    EXPECT_FALSE(FestivalManager::windowOpen);
    EXPECT_FALSE(GridTiles::selectingParkingTiles);
    EXPECT_FALSE(Cycle()->paused);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.2f);
    // A new game: its tutorial runs again. Once it is over, the shop is locked again: its tab offers
    // the unlock window.
    ASSERT_TRUE(TutorialRunning());
    ASSERT_NE(TutorialManager::tutMan, nullptr);
    TutorialManager::tutMan->EndTutorial();
    TapButton("HUD/bottomBtns/Tab Mechanic");
    EXPECT_TRUE(Save()->unlockMechScreen->activeSelf());
}

TEST_F(TownTest, TheMechanicTabSellsTheShopAndThenOpensIt) {
    StartTown();
    ASSERT_TRUE(Save()->mechanicButton->interactable);  // a locked shop can still be bought
    TapButton("HUD/bottomBtns/Tab Mechanic");
    ASSERT_TRUE(Save()->unlockMechScreen->activeSelf());
    EXPECT_TRUE(FestivalManager::windowOpen);
    TapButton("WindowCanvas/unlockMechScreen/Card/Close");
    EXPECT_FALSE(Save()->unlockMechScreen->activeSelf());
    EXPECT_FALSE(FestivalManager::windowOpen);  // the lot takes taps again

    PlayerManager::mCurrentCash = 100000;
    TapButton("HUD/bottomBtns/Tab Mechanic");
    TapButton("WindowCanvas/unlockMechScreen/Unlock");
    EXPECT_TRUE(SaveManager::saveDat.unlockedMechanic);
    EXPECT_FALSE(Save()->unlockMechScreen->activeSelf());
    EXPECT_FALSE(FestivalManager::windowOpen);
    EXPECT_FALSE(EmployeeManager::Instance->mechLockObj &&
                 EmployeeManager::Instance->mechLockObj->activeSelf());

    // Bought: the tab opens the staff screen on the mechanics.
    TapButton("HUD/bottomBtns/Tab Mechanic");
    EXPECT_FALSE(Save()->unlockMechScreen->activeSelf());
    EXPECT_TRUE(EmployeeManager::Instance->staffWindow->activeSelf());
    EXPECT_EQ(EmployeeManager::Instance->curEmyType, EmployeeManager::kMechanic);
    EXPECT_TRUE(FestivalManager::windowOpen);
    TapButton("StaffCanvas/StaffWindow/Card/Close");
    EXPECT_FALSE(EmployeeManager::Instance->staffWindow->activeSelf());
    EXPECT_FALSE(FestivalManager::windowOpen);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(TownTest, AFileRemovedBehindTheGamesBackIsWrittenAgain) {
    StartTown();
    SaveManager::SaveDataToDisk();
    SaveManager::FlushSaves();
    ASSERT_TRUE(engine::Storage::Delete(SaveManager::kTileFile));
    SaveManager::SaveDataToDisk();  // nothing on the lot changed, but the file is gone
    EXPECT_TRUE(FileExists(SaveManager::kTileFile));
    PlayerManager::UpdateMoneyAmount(-1);
    SaveManager::SaveDataToDisk();
    EXPECT_EQ(ReadJson(SaveManager::kGameFile)["curCash"], 39999);
}

// The Reports chart outlives a restart: its days are kept in a file of their own beside the three save
// files, and the day numbers go on from the last one. A file that cannot be read is set aside; a new
// game starts the chart over.
TEST_F(TownTest, TheDayHistorySurvivesARestart) {
    StartTown();
    ReportsManager* rm = ReportsManager::reportMan;
    rm->RecordSale("Calder Brisk", 12500, 15900, 3400);
    FestivalManager::AddDayToFestival();
    FestivalManager::AddDayToFestival();
    SaveManager::FlushSaves();
    ASSERT_TRUE(FileExists(DayHistoryFile::kFile));
    const json saved = ReadJson(DayHistoryFile::kFile);
    ASSERT_EQ(saved["days"].size(), 2u);
    EXPECT_EQ(saved["days"][0]["profit"], 3400);

    StartTown();
    rm = ReportsManager::reportMan;
    ASSERT_EQ(rm->dayHistory.size(), 2u);
    EXPECT_EQ(rm->dayHistory[0].profit, 3400);
    EXPECT_EQ(rm->chartDayLabels[0]->text, "Day 1");
    EXPECT_EQ(rm->chartDayLabels[1]->text, "Day 2");
    FestivalManager::AddDayToFestival();
    EXPECT_EQ(rm->chartDayLabels[2]->text, "Day 3") << "the days go on from the saved ones";

    // Unreadable: set aside, said, and the chart starts new; the game itself loads as before.
    SaveManager::FlushSaves();
    WriteFile(DayHistoryFile::kFile, "{\"version\": 1, \"days\": [");
    StartTown();
    EXPECT_TRUE(ReportsManager::reportMan->dayHistory.empty());
    EXPECT_TRUE(LogHas("The day history QuorbaneGame_DayHistory.json is unreadable"));
    EXPECT_TRUE(FileExists("QuorbaneGame_DayHistory.json.corrupt"));
    EXPECT_TRUE(FileExists(SaveManager::kGameFile));

    // A new game removes it with the saves.
    FestivalManager::AddDayToFestival();
    SaveManager::FlushSaves();
    ASSERT_TRUE(FileExists(DayHistoryFile::kFile));
    SaveManager::ResetTheJson();
    Frames(2);
    SaveManager::FlushSaves();
    EXPECT_FALSE(FileExists(DayHistoryFile::kFile));
    EXPECT_TRUE(ReportsManager::reportMan->dayHistory.empty());
}

}  // namespace
}  // namespace game::testing
