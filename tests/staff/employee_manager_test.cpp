/*
 * Checks hiring, firing, upgrades, level-ups, wages and the day summary by driving the staff
 * manager as its screens do, then reading back captions, cash, hired flags and the figures on the
 * lot. A staff test sets any starting levels, calls Load with the hired flags (salespeople first,
 * mechanics second), and runs frames where the roster or the level-up bar needs them. Slot numbers
 * tie it together: one index picks a person's flag, record, list row and roster entry. Cash and
 * the save data are static, so tests set and read them directly. The last tests need no loaded
 * staff: they cover the daily wage sum, the tab menu and the staff data parser.
 */
#include "game/customers/npc_manager.h"
#include "game/customers/npc_wander.h"
#include "game/flow/save_json.h"
#include "game/staff/tab_menu.h"
#include "staff_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using stafftest::StaffFixture;

namespace {

engine::Text* HireCaption(game::EmployeeManager* em) {
    return em->hireSalesText;
}

class Staff : public StaffFixture {};

// The price charged is the one on the caption, and the caption moves only on a hire. From 40000
// the first hire takes 100 (39900) and raises the caption to $200; firing leaves it there, so
// hiring the same slot again takes 200 (39700) and raises it to $300.
TEST_F(Staff, HireFireHireCaptionsPricesAndFigures) {
    Load();
    EXPECT_EQ(em->hireSalesText->text, "Hire $100");
    EXPECT_EQ(em->hireMechText->text, "Hire $100");
    EXPECT_EQ(em->employeeHired->size(), 3u) << "a new game's three flags stay as they are until needed";

    // First hire through the staff screen, the way a player does it.
    em->OpenStaffScreen();
    Frames(1);
    ASSERT_TRUE(em->hireButton->activeSelf()) << "nobody hired: the open position is shown";
    Tap(em->hireButton->GetComponent<engine::Button>());
    EXPECT_EQ(game::PlayerManager::mCurrentCash, 39900);
    EXPECT_TRUE((*em->employeeHired)[0]);
    EXPECT_TRUE(em->salesObjects[0]->activeSelf());
    // The list is one row of 79.6 high for each person hired, so a single hire gives exactly one
    // row.
    EXPECT_FLOAT_EQ(em->saless_Rect->sizeDelta.y, 79.6f);
    EXPECT_EQ(HireCaption(em)->text, "Hire $200");
    EXPECT_EQ(FiguresOnLot(), 1u);
    ASSERT_NE(npc->SalesAt(0), nullptr);
    EXPECT_TRUE(npc->SalesAt(0)->isSales);
    EXPECT_EQ(npc->SalesAt(0)->curEmpNumber, 0);

    // Fire: the caption keeps its price, the figure leaves, the roster slot empties.
    em->UpdateCurSalespersonEmployee(0);
    // FireSalesEmployee takes no slot: it acts on the person chosen by
    // UpdateCurSalespersonEmployee, so the selection has to come first.
    em->FireSalesEmployee();
    Frames(2);
    EXPECT_FALSE((*em->employeeHired)[0]);
    EXPECT_EQ(npc->SalesAt(0), nullptr);
    EXPECT_EQ(FiguresOnLot(), 0u);
    EXPECT_EQ(HireCaption(em)->text, "Hire $200");
    EXPECT_TRUE(em->hireButton->activeSelf());
    EXPECT_FALSE(em->salesObjects[0]->activeSelf());

    // Hire again: slot 0 again, at the caption's price.
    em->HireSalesNew();
    // A hire takes the lowest open slot, so the one just emptied is used again before slot 1.
    EXPECT_TRUE((*em->employeeHired)[0]);
    EXPECT_EQ(game::PlayerManager::mCurrentCash, 39700);
    EXPECT_EQ(HireCaption(em)->text, "Hire $300");
    Frames(1);
    EXPECT_EQ(FiguresOnLot(), 1u);
    EXPECT_NE(npc->SalesAt(0), nullptr);
}

TEST_F(Staff, HiringNeverChecksCashAndStopsWhenEverySlotIsTaken) {
    Load();
    game::PlayerManager::mCurrentCash = 50;
    em->HireMechanicNew();
    // The first mechanic costs 100 and the cash is 50, so the hire goes through and leaves -50.
    EXPECT_EQ(game::PlayerManager::mCurrentCash, -50);
    const size_t slots = em->mechanicPersons.size();
    // Starts at 1 because the hire above already took a slot; slots - 1 more fill the list
    // exactly.
    for (size_t i = 1; i < slots; ++i) em->HireMechanicNew();
    EXPECT_EQ(em->employeeMechHired->size(), slots) << "the three new-game flags grew to every slot";
    EXPECT_EQ(em->HiredCount(game::EmployeeManager::kMechanic), static_cast<int>(slots));
    const int cash = game::PlayerManager::mCurrentCash;
    const std::string caption = em->hireMechText->text;
    // With no open slot the call must change nothing. Cash and caption are compared with values
    // taken just before, so the check holds however many slots there are.
    em->HireMechanicNew();
    EXPECT_EQ(game::PlayerManager::mCurrentCash, cash);
    EXPECT_EQ(em->hireMechText->text, caption);
    EXPECT_FALSE(em->mechOpenRow->activeSelf());
}

TEST_F(Staff, LoadWithAGapInTheHiredSlotsKeepsRosterAndSlotsTogether) {
    Load({true, false, true, false, false});
    EXPECT_EQ(em->hireSalesText->text, "Hire $200");
    Frames(1);
    // The roster reaches up to the highest hired slot, 2, so it has three entries with an empty
    // one at 1. Packing the two figures together would put slot 2's figure at index 1 and break
    // the match between roster index and employee slot.
    ASSERT_EQ(npc->curSalesNPCscript.size(), 3u);
    EXPECT_NE(npc->SalesAt(0), nullptr);
    EXPECT_EQ(npc->SalesAt(1), nullptr);
    EXPECT_NE(npc->SalesAt(2), nullptr);
    EXPECT_EQ(npc->SalesAt(2)->curEmpNumber, 2);
    EXPECT_EQ(game::NPCManager::currentSalesNPC[2], npc->SalesAt(2)->gameObject());
    // Rows are packed although slots are not: two hired make two rows, and slot 2's row takes the
    // second place at -79.6 rather than a third at -159.2.
    EXPECT_FLOAT_EQ(em->saless_Rect->sizeDelta.y, 2 * 79.6f);
    // The second hired row sits right under the first.
    EXPECT_FLOAT_EQ(em->salesObjects[2]->GetComponent<engine::RectTransform>()->anchoredPosition.y, -79.6f);

    // The hire fills the gap at slot 1, not slot 3 after the last one hired.
    em->HireSalesNew();
    EXPECT_TRUE((*em->employeeHired)[1]);
    EXPECT_EQ(game::PlayerManager::mCurrentCash, 40000 - 200);
    Frames(1);
    EXPECT_NE(npc->SalesAt(1), nullptr);
    EXPECT_EQ(FiguresOnLot(), 3u);
    // Each slot's figure is its own: dispatching slot 2 sends exactly that figure.
    EXPECT_EQ(npc->FirstIdleSalesperson(), 0);
}

// An upgrade costs 110 times the current level: 110 at level 1, 220 at level 2, 330 at level 3.
// The test holds a reference to the record, so the upgrade made through the manager shows in it at
// once.
TEST_F(Staff, SalespersonUpgradePricesAndSkill) {
    Load({true});
    auto& s = (*em->empsStats_Sales)[0];
    ASSERT_FLOAT_EQ(s.level, 1.0f);
    s.a = 20.0f;
    em->UpdateEmployeeStats();
    EXPECT_EQ(em->salesPersons[0].upgradeBtnTxt->text, "Upgrade\r\n$110");

    // One dollar short of the 110 asked at level 1, the closest amount that must still be refused.
    game::PlayerManager::mCurrentCash = 109;
    em->UpgradeSalesEmployee(0);
    EXPECT_FLOAT_EQ(s.level, 1.0f) << "too little cash: nothing changes";
    EXPECT_EQ(game::PlayerManager::mCurrentCash, 109);

    game::PlayerManager::mCurrentCash = 1000;
    em->UpgradeSalesEmployee(0);
    EXPECT_FLOAT_EQ(s.level, 2.0f);
    EXPECT_EQ(em->salesPersons[0].curLevel, 2);
    EXPECT_EQ(em->salesPersons[0].lvlText->text, "2");
    EXPECT_EQ(em->salesPersons[0].upgradeBtnTxt->text, "Upgrade\r\n$220");
    // The figure is a time, so an upgrade shortens it: 20.0 seconds at level 1 become 19.6 at
    // level 2.
    EXPECT_EQ(em->salesPersons[0].attA->text, "19.6 Sec.");
    EXPECT_EQ(game::PlayerManager::mCurrentCash, 890);
    EXPECT_EQ(game::EmployeeManager::SalesUpgradePrice(3.0f), 330);
}

// Slot 0 is open and slot 1 is hired, so the same screen must show dead controls for one and
// working ones for the other. The upgrade calls are also made directly, because a disabled button
// alone would not stop them from charging for an empty slot.
TEST_F(Staff, AnOpenPositionHasNobodyToUpgrade) {
    Load({false, true}, {false});
    em->OpenStaffScreen();
    em->UpdateCurSalespersonEmployee(0);
    EXPECT_FALSE(em->salesPersons[0].upgradeBtn->interactable);
    EXPECT_FALSE(em->salesPersons[0].lvlUp->interactable);
    EXPECT_TRUE(em->salesPersons[1].upgradeBtn->interactable);
    const int cash = game::PlayerManager::mCurrentCash;
    em->UpgradeSalesEmployee(0);
    em->UpgradeMechanicEmployee(0);
    EXPECT_EQ(game::PlayerManager::mCurrentCash, cash);
    EXPECT_FLOAT_EQ((*em->empsStats_Sales)[0].level, 1.0f);
    EXPECT_EQ((*em->empsStats_Mechanics)[0].level, 1);
    // Hired, the controls work; fired, they stop again.
    em->HireSalesNew();
    EXPECT_TRUE(em->salesPersons[0].upgradeBtn->interactable);
    EXPECT_TRUE(em->salesPersons[0].lvlUp->interactable);
    Tap(em->salesPersons[0].upgradeBtn);
    EXPECT_FLOAT_EQ((*em->empsStats_Sales)[0].level, 2.0f);
    // No new selection is needed: slot 0 was selected before the hire, and that is the slot the
    // hire filled.
    em->FireSalesEmployee();
    EXPECT_FALSE(em->salesPersons[0].upgradeBtn->interactable);
    EXPECT_FALSE(em->salesPersons[0].lvlUp->interactable);
}

TEST_F(Staff, DealershipUpgradesAndTheFreeFirstShowroomLevel) {
    // The levels are set before Load because the captions it leaves are worked out from them. Each
    // price is 100 times the current level, so showroom level 0 is free and performance level 1
    // costs 100.
    em->curShowroomLevel = 0;
    em->curPerformanceLevel = 1;
    Load();
    EXPECT_EQ(em->performanceText->text, "Upgrade $100");
    EXPECT_EQ(em->showroomText->text, "Upgrade $0");
    em->UpgradeSalespersons();
    EXPECT_EQ(em->curPerformanceLevel, 2);
    EXPECT_EQ(game::PlayerManager::mCurrentCash, 39900);
    EXPECT_EQ(em->performanceText->text, "Upgrade $200");
    em->UpgradeShowroom();
    EXPECT_EQ(em->curShowroomLevel, 1);
    EXPECT_EQ(game::PlayerManager::mCurrentCash, 39900);
    // Showroom level 1 now costs 100, so 99 is just too little and the level must stay.
    game::PlayerManager::mCurrentCash = 99;
    em->UpgradeShowroom();
    EXPECT_EQ(em->curShowroomLevel, 1);
}

// The names are read from the staff data, but the salaries and skills are written out here, so
// changing the first salesperson or mechanic in that data means changing these strings too.
TEST_F(Staff, StatTextsInTheirShortForms) {
    Load({true}, {true});
    em->UpdateEmployeeStats();
    const auto& p = em->salesPersons[0];
    const auto& s = (*em->empsStats_Sales)[0];
    EXPECT_EQ(p.nameListText->text, staff.salespeople[0].name);
    EXPECT_EQ(p.nameListHelpText->text, staff.salespeople[0].name);
    EXPECT_EQ(p.salaryListText->text, "$31,000");
    EXPECT_EQ(p.ChooseEmp_Info->text, "Skill: 20  Likability: 6  Energy: 7");
    EXPECT_EQ(p.attA->text, "20.0 Sec.");
    EXPECT_EQ(p.lvlText->text, "1");
    EXPECT_EQ(s.salary, 31000);
    const auto& m = em->mechanicPersons[0];
    EXPECT_EQ(m.attA->text, "3");
    EXPECT_EQ(m.salaryListText->text, "$33,000");
}

TEST_F(Staff, LevelUpRunsItsBarThenRaisesStatsAndPay) {
    Load({true});
    em->OpenStaffScreen();
    em->UpdateCurSalespersonEmployee(0);
    // A copy, not a reference: the level-up changes the record in place, and a reference would
    // compare the new values with themselves.
    auto before = (*em->empsStats_Sales)[0];
    em->LevelUpStart();
    EXPECT_EQ(em->levelUpTitle->text, "Level up. All stats will be increased by 10% and 10% higher pay.");
    EXPECT_TRUE(em->levelStartBtn->interactable);
    EXPECT_FALSE(em->levelCloseBtn->interactable);
    EXPECT_EQ(em->lvlSalaryText->text, "Salary: $31,000");
    em->StartProgress();
    EXPECT_EQ(em->levelUpTitle->text, "Level Up In Progress . . .");
    EXPECT_FALSE(em->levelStartBtn->interactable);
    EXPECT_FALSE(em->levelCloseBtn->interactable);
    // Half the bar's time should fill about half of it; the wide bounds of 0.3 and 0.7 leave room
    // for the length of a frame.
    RunSeconds(staff.levelUpSeconds * 0.5f);
    EXPECT_TRUE(em->doingProgress);
    EXPECT_GT(em->progressBar->fillAmount, 0.3f);
    EXPECT_LT(em->progressBar->fillAmount, 0.7f);
    em->CloseLevelUp();
    EXPECT_TRUE(em->levelUpPanel->activeSelf()) << "the panel cannot be closed while the bar runs";
    // Together with the half already run this makes 1.1 times the bar's length, enough to pass its
    // end.
    RunSeconds(staff.levelUpSeconds * 0.6f);
    EXPECT_FALSE(em->doingProgress);
    const auto& after = (*em->empsStats_Sales)[0];
    EXPECT_NEAR(after.b, before.b * 1.1f, 1e-4f);
    EXPECT_NEAR(after.c, before.c * 1.1f, 1e-4f);
    EXPECT_LT(after.a, before.a) << "skill is a time: better means shorter";
    EXPECT_NEAR(after.a, before.a / 1.1f, 1e-4f);
    EXPECT_EQ(after.salary, 34100);
    // The panel shows the raised values, and the list and detail follow.
    EXPECT_EQ(em->lvlSalaryText->text, "Salary: $34,100");
    EXPECT_EQ(em->lvlLikeText->text, "Likability: 6.6") << "no single-precision noise in the text";
    // Skill is divided by 1.1 and the others are multiplied by it: 20 / 1.1 = 18.18, shown as
    // 18.2, 6 becomes 6.6 and 7 becomes 7.7. The pay goes from 31000 to 34100.
    EXPECT_EQ(em->salesPersons[0].ChooseEmp_Info->text, "Skill: 18.2  Likability: 6.6  Energy: 7.7");
    EXPECT_EQ(em->salesPersons[0].salaryListText->text, "$34,100");
    EXPECT_TRUE(em->levelCloseBtn->interactable);
    Tap(em->levelCloseBtn);
    EXPECT_FALSE(em->levelUpPanel->activeSelf());
}

// Slot 1 can be selected while open, so the level-up itself has to refuse; both steps are called,
// since starting the bar is what would raise the stats.
TEST_F(Staff, LevelUpIsOnlyForSomeoneHired) {
    Load();
    em->UpdateCurSalespersonEmployee(1);
    em->LevelUpStart();
    em->StartProgress();
    EXPECT_FALSE(em->doingProgress);
}

TEST_F(Staff, DaySummaryCountsTodaysSalesAndStopsTheGame) {
    Load();
    // The last number of each record is the first less the second. The money made is the sum of
    // those, 500 - 200 = 300, so a car sold at a loss lowers it.
    reports->carsSoldToday = {{"A B", 10000, 9500, 500}, {"C D", 8000, 8200, -200}};
    game::EmployeeManager::LoadLog();
    EXPECT_TRUE(em->mLog->activeSelf());
    EXPECT_EQ(em->vehSoldText->text, "2");
    EXPECT_EQ(em->moneyMadeText->text, "$300");
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    em->CloseEmpScreen();
    EXPECT_FALSE(em->mLog->activeSelf());
    // Closing the summary sets the clock running again at 1.2, not at 1.
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.2f);

    reports->carsSoldToday.clear();
    game::EmployeeManager::LoadLog();
    EXPECT_EQ(em->vehSoldText->text, "0");
    EXPECT_EQ(em->moneyMadeText->text, "$0");
    // The summary's own continue control closes it.
    Tap(em->mLog->transform()
            ->Find("Card")
            ->Find("Body")
            ->Find("Continue")
            ->gameObject()
            ->GetComponent<engine::Button>());
    EXPECT_FALSE(em->mLog->activeSelf());
}

TEST(Wages, ADayOfAYearlySalaryTheRemainderDropped) {
    struct Case {
        int32_t salary, daily;
    };
    // The wage is the salary divided by 365 with the fraction dropped: 31000 / 365 = 84.9 gives
    // 84, and 364 gives 0. A negative salary gives 0 rather than -10, and the largest salary
    // checks that the sum neither overflows nor loses digits.
    const Case cases[] = {{31000, 84}, {48000, 131},        {365, 1}, {364, 0}, {0, 0},
                          {-3650, 0},  {INT32_MAX, 5883516}};
    for (const Case& c : cases)
        EXPECT_EQ(game::EmployeeManager::DailyWage(c.salary), c.daily) << "salary " << c.salary;
}

TEST_F(Staff, TheDaysEndPaysEveryoneHiredThenAndTheCashMayGoBelowZero) {
    // Salespeople in slots 0 and 2 ($31,000 and $38,000 a year), the first mechanic ($33,000).
    Load({true, false, true}, {true});
    // Each wage is rounded down before they are added, giving 278. Adding the salaries first,
    // 102000 / 365, would give 279.
    EXPECT_EQ(em->WageBill(), 84 + 104 + 90);
    EXPECT_EQ(em->NextHireWage(game::EmployeeManager::kSales), 94) << "slot 1: $34,500 a year";
    game::PlayerManager::mCurrentCash = 1000;
    // Showing the summary is what pays the wages, so every call is one more evening's pay.
    game::EmployeeManager::LoadLog();
    EXPECT_EQ(game::PlayerManager::mCurrentCash, 1000 - 278);
    EXPECT_EQ(em->totalCostText->text, "$278");
    EXPECT_EQ(reports->wagesPaid, 278);
    em->CloseEmpScreen();

    // Someone fired before the evening is not paid; someone hired during the day is, for the day.
    em->UpdateCurSalespersonEmployee(2);
    // Slot 2's 104 drops out of the bill and the new mechanic's 98 comes in: 84 + 90 + 98 = 272,
    // which takes the cash from 100 to -172.
    em->FireSalesEmployee();
    em->HireMechanicNew();  // $36,000 a year: $98 a day
    game::PlayerManager::mCurrentCash = 100;
    game::EmployeeManager::LoadLog();
    EXPECT_EQ(game::PlayerManager::mCurrentCash, 100 - (84 + 90 + 98))
        << "no refusal: the cash goes below zero";
    EXPECT_EQ(em->totalCostText->text, "$272");
    // The reports keep a running total over both evenings, while the summary shows only the latest
    // bill.
    EXPECT_EQ(reports->wagesPaid, 278 + 272);
    em->CloseEmpScreen();

    // A level-up's higher pay is paid from the next evening on.
    (*em->empsStats_Sales)[0].salary = 34100;
    // Slot 0 now earns 34100 / 365 = 93 a day instead of 84; the two mechanics are unchanged.
    EXPECT_EQ(em->WageBill(), 93 + 90 + 98);
}

TEST_F(Staff, MechanicTabWaitsForTheUnlock) {
    Load();
    game::SaveManager::saveDat.unlockedMechanic = false;
    // The lock shown on the tab is refreshed from the save data here, so this call has to follow
    // each change of the flag.
    em->LoadEmployeeManager();
    EXPECT_TRUE(em->mechLockObj->activeSelf());
    em->OpenStaffScreen();
    em->OpenMechanicScreen();
    // While locked, the request leaves both the tab and the employee type on sales; if only one
    // moved, the page and the type acted on would disagree.
    EXPECT_EQ(em->tabMenu->curSelected, 0);
    EXPECT_EQ(em->curEmyType, game::EmployeeManager::kSales);

    game::SaveManager::saveDat.unlockedMechanic = true;
    em->LoadEmployeeManager();
    EXPECT_FALSE(em->mechLockObj->activeSelf());
    em->OpenMechanicScreen();
    EXPECT_EQ(em->tabMenu->curSelected, 1);
    EXPECT_EQ(em->curEmyType, game::EmployeeManager::kMechanic);
    EXPECT_TRUE(em->panel_Hiring->activeSelf());
    EXPECT_TRUE(em->hireMechanicButton->activeSelf());
    // The save data is static and outlives this test. None of the checks above returns early, so
    // the flag is put back even when one fails.
    game::SaveManager::saveDat.unlockedMechanic = false;
}

TEST_F(Staff, EmployeeRecordsRoundTripThroughTheSaveFile) {
    Load({true}, {false, false, true});
    game::PlayerManager::mCurrentCash = 5000;
    // The two upgrades move one record in each list off its starting level, so a read that merely
    // gave back fresh records would not match.
    em->UpgradeSalesEmployee(0);
    em->UpgradeMechanicEmployee(2);
    game::EmployeeData out;
    out.empSalesStats = em->empsStats_Sales;
    out.empMechanicsStats = em->empsStats_Mechanics;
    const std::string text = game::savejson::Write(out);
    game::EmployeeData back;
    ASSERT_TRUE(game::savejson::Read(text, back).ok);
    ASSERT_TRUE(back.empSalesStats && back.empMechanicsStats);
    ASSERT_EQ(back.empSalesStats->size(), em->empsStats_Sales->size());
    for (size_t i = 0; i < back.empSalesStats->size(); ++i) {
        const auto& a = (*back.empSalesStats)[i];
        const auto& b = (*em->empsStats_Sales)[i];
        EXPECT_EQ(a.level, b.level);
        // Compared exactly, not nearly: the written text must hold enough digits to bring back the
        // same float, or stats would drift with repeated saves and loads.
        EXPECT_EQ(a.a, b.a);
        EXPECT_EQ(a.b, b.b);
        EXPECT_EQ(a.c, b.c);
        EXPECT_EQ(a.salary, b.salary);
    }
    EXPECT_EQ((*back.empMechanicsStats)[2].level, 2);
    // Handing the read lists back (as the load does) shows them.
    em->empsStats_Sales = back.empSalesStats;
    em->UpdateEmployeeStats();
    EXPECT_EQ(em->salesPersons[0].lvlText->text, "2");
}

TEST(TabMenu, ShowsOnePageAndHighlightsItsTab) {
    engine::Scene s;
    auto* tabs = s.CreateGameObject("Tabs")->AddComponent<game::TabMenu>();
    // The page, button image and text lists are parallel, with one entry in each for a tab.
    for (int i = 0; i < 2; ++i) {
        tabs->tabItems.push_back(s.CreateGameObject("Page"));
        tabs->btnImages.push_back(s.CreateGameObject("Btn")->AddComponent<engine::Image>());
        tabs->tabTexts.push_back(s.CreateGameObject("Txt")->AddComponent<engine::Text>());
    }
    tabs->selSprite = "On";
    tabs->regSprite = "Off";
    tabs->UpdateTabSelected(1);
    EXPECT_FALSE(tabs->tabItems[0]->activeSelf());
    EXPECT_TRUE(tabs->tabItems[1]->activeSelf());
    EXPECT_EQ(tabs->btnImages[1]->sprite, "On");
    EXPECT_EQ(tabs->btnImages[0]->sprite, "Off");
    EXPECT_EQ(tabs->tabTexts[1]->color, tabs->tabOnCol);
    // Switching the object off and on stands for closing and reopening the menu, which selects tab
    // 0 unless overrideSelected is set; with it set, tab 1 below survives.
    tabs->gameObject()->SetActive(false);
    tabs->gameObject()->SetActive(true);
    EXPECT_EQ(tabs->curSelected, 0) << "reopening starts on the first tab";
    tabs->overrideSelected = true;
    tabs->UpdateTabSelected(1);
    tabs->gameObject()->SetActive(false);
    tabs->gameObject()->SetActive(true);
    EXPECT_EQ(tabs->curSelected, 1);
}

TEST(StaffData, AWrongValueNamesTheFileAndField) {
    const std::string good = R"({"salespeople":[{"name":"A","salary":1,"skill":20,"likability":1,"energy":1,
        "personality":0,"picture":"Face_1"}],"mechanics":[{"name":"B","salary":1,"skill":1,"likability":1,"energy":1,
        "picture":"Face_2"}],"startShowroomLevel":1,"startPerformanceLevel":1,"levelUpSeconds":3,
        "problemTitles":["x"],"salesHome":[0,0,0],"salesSpawnRadius":1,"customers":{"template":"Customer",
        "spawnPoint":"S","entryPoint":"E","exitPoint":"X","spawnRadius":2,"bodyModels":3,
        "typePictures":["a","b","c"],"roamPoints":[[1,0,1]]}})";
    // The unchanged text has to parse first, so that a refusal below can only come from the one
    // change made to it.
    EXPECT_NO_THROW(game::ParseStaffData(good, "staff.json"));
    struct Case {
        std::string from, to, field;
    };
    // One case for each kind of mistake: wrong type, number out of range, fraction where a whole
    // number is needed, empty list, list too short and missing field. Only the first match is
    // replaced, so each pattern must pick out its record: "skill":20 belongs to the salesperson,
    // and "skill":1 before the likability to the mechanic.
    const Case cases[] = {
        {R"("salary":1,"skill":20)", R"("salary":"x","skill":20)", "salespeople[0].salary"},
        {R"("personality":0)", R"("personality":7)", "salespeople[0].personality"},
        {R"("skill":1,"likability")", R"("skill":1.5,"likability")", "mechanics[0].skill"},
        {R"("problemTitles":["x"])", R"("problemTitles":[])", "problemTitles"},
        {R"("typePictures":["a","b","c"])", R"("typePictures":["a"])", "customers.typePictures"},
        {R"("exitPoint":"X",)", "", "customers.exitPoint"},
    };
    for (const auto& c : cases) {
        std::string text = good;
        const size_t at = text.find(c.from);
        // Stops with the pattern's name if the text above was edited and no longer contains it;
        // replacing at npos would throw an unrelated error instead.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        try {
            game::ParseStaffData(text, "staff.json");
            // Reached only when the parser threw nothing. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "accepted a bad " << c.field;
        } catch (const game::DataFileError& e) {
            EXPECT_NE(std::string(e.what()).find("staff.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

}  // namespace
