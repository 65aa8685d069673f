/*
 * Keeps two kinds of staff, salespeople and mechanics, in lists that share a slot index: a roster
 * entry, a hired flag and a stats entry. Saved lists come in through TakeSaved, PadLists fills the
 * gaps, and LoadEmployeeManager and LoadEmployees then set up prices, rows and salespeople. Hiring
 * and firing flip the flag, upgrades and the timed level-up change the stats, and the screens are
 * redrawn from those lists. curEmyType and curEmployee hold the selection that firing and
 * levelling up act on. LoadLog closes the day by paying wages and filling the summary.
 */
#include "game/staff/employee_manager.h"

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/kits/strategy_camera.h"
#include "engine/ui/ui.h"
#include "game/core/books.h"
#include "game/core/feedback.h"
#include "game/core/player_manager.h"
#include "game/core/saturating.h"
#include "game/core/save_request.h"
#include "game/customers/npc_manager.h"
#include "game/lot/grid_tiles.h"
#include "game/staff/tab_menu.h"
#include "game/time/time_scale.h"
#include "game/ui/format.h"
#include "game/ui/ui_builder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

engine::StaticReset gReset([] { EmployeeManager::Instance = nullptr; });

// Every reference handed to these is wired by the scene builder (CheckWiring).
void SetText(engine::Text* t, const std::string& s) {
    t->text = s;
}
void Show(engine::GameObject* go, bool on) {
    go->SetActive(on);
}
void SetInteractable(engine::Button* b, bool on) {
    b->interactable = on;
}
bool AllWired(const std::vector<engine::GameObject*>& v) {
    return std::none_of(v.begin(), v.end(), [](const engine::GameObject* g) { return !g; });
}
// 10 % higher pay, which stops at the largest salary a 32-bit count holds.
int32_t RaisedSalary(int32_t salary) {
    // The product is rounded to a whole number before it is limited, so 36,500 becomes 40,150.
    return AddSaturated(0, std::llround(static_cast<double>(salary) * 1.1));
}
// A stat as the staff screens show it: one decimal at most (20, 19.6, 17.8 for 17.81818).
std::string F(float v) {
    return FormatStat(v);
}
std::string F1(float v) {
    return FormatOneDecimal(v);
}

// Covers a missing list, a negative slot and one past the end. The sign test comes before the
// cast, which would turn -1 into a huge index.
template <typename T>
bool At(const SharedList<T>& l, int i) {
    return l && i >= 0 && static_cast<size_t>(i) < l->size();
}

}  // namespace

void EmployeeManager::Awake() {
    Instance = this;
}

void EmployeeManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

int EmployeeManager::SalesUpgradePrice(float level) {
    // Single precision on purpose: 1 x 100 x 1.1 is 110, 2 x 100 x 1.1 is 220.
    const float p = level * 100.0f * 1.1f;
    // Rounding to the nearest keeps a product that lands just under a whole number from losing 1,
    // as a plain cast would. Level 3 gives 330.
    return static_cast<int>(std::lround(p));
}

// A kind other than kSales is read as mechanic. A slot with no stored flag counts as free, so
// callers may pass a roster slot, or even -1, without checking the flag list first.
bool EmployeeManager::IsHired(int kind, int slot) const {
    const auto& l = kind == kSales ? employeeHired : employeeMechHired;
    return At(l, slot) && (*l)[static_cast<size_t>(slot)];
}

int EmployeeManager::HiredCount(int kind) const {
    const size_t slots = kind == kSales ? salesPersons.size() : mechanicPersons.size();
    int n = 0;
    for (size_t i = 0; i < slots; ++i) n += IsHired(kind, static_cast<int>(i)) ? 1 : 0;
    return n;
}

// The slots are the roster's. A hired-flag list shorter than the roster (a new game saves three
// flags) counts the missing flags as not hired, and grows when such a slot is filled.
int EmployeeManager::FirstFreeSlot(int kind) const {
    // The lowest open slot wins: flags true, false, true give 1. Two flags, both true, on a roster
    // of four give 2, and a full roster gives -1.
    const size_t slots = kind == kSales ? salesPersons.size() : mechanicPersons.size();
    for (size_t i = 0; i < slots; ++i)
        if (!IsHired(kind, static_cast<int>(i))) return static_cast<int>(i);
    return -1;
}

bool EmployeeManager::AnySalesHired() const {
    return HiredCount(kSales) > 0;
}
bool EmployeeManager::AnyMechanicHired() const {
    return HiredCount(kMechanic) > 0;
}

int EmployeeManager::DailyWage(int32_t yearlySalary) {
    // Whole-number division drops the remainder, so a salary smaller than kDaysInAYear costs
    // nothing per day; a negative salary counts as 0.
    return std::max(0, yearlySalary / kDaysInAYear);
}

int EmployeeManager::WageBill() const {
    // The sum runs in 64 bits and is limited to the 32-bit range once, at the end. A hired slot
    // with no stats entry adds nothing.
    long long bill = 0;
    for (size_t i = 0; i < salesPersons.size(); ++i)
        if (IsHired(kSales, static_cast<int>(i)) && At(empsStats_Sales, static_cast<int>(i)))
            bill += DailyWage((*empsStats_Sales)[i].salary);
    for (size_t i = 0; i < mechanicPersons.size(); ++i)
        if (IsHired(kMechanic, static_cast<int>(i)) && At(empsStats_Mechanics, static_cast<int>(i)))
            bill += DailyWage((*empsStats_Mechanics)[i].salary);
    return AddSaturated(0, bill);
}

int EmployeeManager::NextHireWage(int kind) const {
    const int slot = FirstFreeSlot(kind);
    if (slot < 0) return 0;
    if (kind == kSales) return At(empsStats_Sales, slot) ? DailyWage((*empsStats_Sales)[slot].salary) : 0;
    return At(empsStats_Mechanics, slot) ? DailyWage((*empsStats_Mechanics)[slot].salary) : 0;
}

// Wages are taken without a look at the cash. Nothing here remembers that a day was paid, so each
// call with a positive bill charges it again.
int EmployeeManager::PayWages() {
    const int wages = WageBill();
    if (wages <= 0) return 0;
    PlayerManager::UpdateMoneyAmount(-wages);
    if (Books::current) Books::current->AddToWages(wages);
    return wages;
}

int EmployeeManager::NextHirePrice(int kind) const {
    // The counter holds the number of the next hire, not of the staff: after a load with the first
    // two slots held it stands at 3, and the price is 300.
    return (kind == kSales ? curSalesEmplNumberHired : curMechEmplNumberHired) * 100;
}

// Every stats list holds one entry per slot of the roster, whatever an older or shorter save gave us.
void EmployeeManager::PadLists() {
    if (!employeeHired) employeeHired = MakeList<bool>();
    if (!employeeMechHired) employeeMechHired = MakeList<bool>();
    if (!empsStats_Sales) empsStats_Sales = MakeList<empStatClass_Sales>();
    if (!empsStats_Mechanics) empsStats_Mechanics = MakeList<empStatClass_Mechanics>();
    // Starting at the present size leaves saved entries as they are and gives the remaining slots
    // level 1 and the roster's starting values: two saved entries for four slots add slots 2 and
    // 3. The flag lists are created but not lengthened, since a missing flag already means not
    // hired.
    for (size_t i = empsStats_Sales->size(); i < salesPersons.size(); ++i) {
        const auto& p = salesPersons[i];
        empsStats_Sales->push_back({1.0f, p.atta, p.attb, p.attc, p.empSalary});
    }
    for (size_t i = empsStats_Mechanics->size(); i < mechanicPersons.size(); ++i) {
        const auto& p = mechanicPersons[i];
        empsStats_Mechanics->push_back({1, static_cast<float>(p.atta), static_cast<float>(p.attb),
                                        static_cast<float>(p.attc), p.empSalary});
    }
}

// The manager takes over the record's own flag lists instead of copying them, so later hires and
// fires show in the record too. Lists the record lacks are created in it first for that reason.
// When no stats lists are passed the present ones stay, and the two levels are read only from a
// saved game.
void EmployeeManager::TakeSaved(GameData& d, const SharedList<empStatClass_Sales>& sales,
                                const SharedList<empStatClass_Mechanics>& mechs, bool savedGame) {
    if (!d.hired_Sales) d.hired_Sales = MakeList<bool>();
    if (!d.hired_Mech) d.hired_Mech = MakeList<bool>();
    employeeHired = d.hired_Sales;
    employeeMechHired = d.hired_Mech;
    if (sales) empsStats_Sales = sales;
    if (mechs) empsStats_Mechanics = mechs;
    if (savedGame) {
        curShowroomLevel = d.showroomLvl;
        curPerformanceLevel = d.performanceLvl;
    }
    PadLists();  // in place: the records see the padded lists
}

// The lists are handed over as they are and stay shared with the records. The two levels are
// written as plain numbers, so an upgrade reaches the record only with another call.
void EmployeeManager::StoreInto(GameData& d, EmployeeData& e) const {
    d.hired_Sales = employeeHired;
    d.hired_Mech = employeeMechHired;
    d.showroomLvl = curShowroomLevel;
    d.performanceLvl = curPerformanceLevel;
    e.empSalesStats = empsStats_Sales;
    e.empMechanicsStats = empsStats_Mechanics;
}

void EmployeeManager::CheckWiring() const {
    FC_ASSERT(staffWindow && panel_Hiring && empDescriptionMenu && tabMenu,
              "EmployeeManager's staff window, hiring panel, description menu and tabs are wired");
    FC_ASSERT(hireButton && hireMechanicButton && hireSalesText && hireMechText,
              "EmployeeManager's hire buttons and captions are wired");
    FC_ASSERT(trainBtn_Sales && trainBtn_Mechanic && showroomText && performanceText,
              "EmployeeManager's upgrade buttons and captions are wired");
    FC_ASSERT(levelUpPanel && levelUpTitle && levelStartBtn && levelCloseBtn && progressBar,
              "EmployeeManager's level-up panel is wired");
    FC_ASSERT(lvlSkillText && lvlSalaryText && lvlLikeText && lvlEnergyText,
              "EmployeeManager's level-up texts are wired");
    FC_ASSERT(saless_Rect && mechanics_Rect && salesOpenRow && mechOpenRow,
              "EmployeeManager's staff lists and open rows are wired");
    FC_ASSERT(AllWired(salesObjects) && AllWired(mechanicObjects) && AllWired(salesDetailPages) &&
                  AllWired(mechDetailPages),
              "EmployeeManager's rows and detail pages are wired, none missing");
    FC_ASSERT(mLog && vehSoldText && moneyMadeText && mechLockObj,
              "EmployeeManager's day summary and mechanic lock are wired");
}

// Expects the saved flags to be in place, because both hire counters are derived from the first
// free slot: with slots 0 and 1 held the free slot is 2, the counter 3 and the price 300. On a
// full roster the counter keeps its value, as there is no next slot to take it from.
void EmployeeManager::LoadEmployeeManager() {
    Instance = this;
    PadLists();
    const int freeSales = FirstFreeSlot(kSales);
    if (freeSales >= 0) curSalesEmplNumberHired = freeSales + 1;
    const int freeMech = FirstFreeSlot(kMechanic);
    if (freeMech >= 0) curMechEmplNumberHired = freeMech + 1;
    SetText(hireSalesText, "Hire " + FormatMoney(NextHirePrice(kSales)));
    SetText(hireMechText, "Hire " + FormatMoney(NextHirePrice(kMechanic)));
    RefreshUpgradeCaptions();
    Show(mechLockObj, !SaveRequest::saveDat.unlockedMechanic);
}

void EmployeeManager::RefreshUpgradeCaptions() {
    // Widened before the multiplication, so a high level does not overflow 32 bits in the caption.
    SetText(showroomText, "Upgrade " + FormatMoney(static_cast<long long>(curShowroomLevel) * 100));
    SetText(performanceText, "Upgrade " + FormatMoney(static_cast<long long>(curPerformanceLevel) * 100));
}

void EmployeeManager::SetListHeight(int kind) {
    engine::RectTransform* rt = kind == kSales ? saless_Rect : mechanics_Rect;
    rt->sizeDelta.y = static_cast<float>(HiredCount(kind)) * kListRowHeight;
    // Hired rows stack from the top in slot order; the open-position row follows them.
    const auto& rows = kind == kSales ? salesObjects : mechanicObjects;
    // Counts the rows placed so far, so a gap in the slots leaves no gap on screen: with slots 0
    // and 2 hired the rows sit at 0 and -kListRowHeight, and the open row at twice that. The open
    // row is hidden once no slot is free.
    int shown = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!IsHired(kind, static_cast<int>(i))) continue;
        if (auto* r = rows[i]->GetComponent<engine::RectTransform>())
            r->anchoredPosition.y = -kListRowHeight * static_cast<float>(shown);
        ++shown;
    }
    engine::GameObject* open = kind == kSales ? salesOpenRow : mechOpenRow;
    if (auto* r = open->GetComponent<engine::RectTransform>())
        r->anchoredPosition.y = -kListRowHeight * static_cast<float>(shown);
    Show(open, FirstFreeSlot(kind) >= 0);
}

// Salespeople get a row and a spawn call to NPCManager, mechanics only a row. Nothing here checks
// for earlier spawns, so a second call asks for the same salespeople again.
void EmployeeManager::LoadEmployees() {
    PadLists();
    for (size_t i = 0; i < salesPersons.size(); ++i) {
        if (!IsHired(kSales, static_cast<int>(i))) continue;
        NPCManager::SpawnSales(1, static_cast<int>(i));
        if (i < salesObjects.size()) Show(salesObjects[i], true);
    }
    for (size_t i = 0; i < mechanicPersons.size(); ++i)
        if (IsHired(kMechanic, static_cast<int>(i)) && i < mechanicObjects.size())
            Show(mechanicObjects[i], true);
    SetListHeight(kSales);
    SetListHeight(kMechanic);
    RefreshSlotControls();
    UpdateEmployeeStats();
}

// Padding comes first because the loops index the stats by roster slot without a bounds check. The
// stats are the source: the texts are rewritten from them, and curLevel is only a copy kept on the
// roster entry.
void EmployeeManager::UpdateEmployeeStats() {
    PadLists();
    for (size_t i = 0; i < mechanicPersons.size(); ++i) {
        auto& p = mechanicPersons[i];
        const auto& s = (*empsStats_Mechanics)[i];
        SetText(p.nameListText, p.name);
        SetText(p.nameListHelpText, p.name);
        SetText(p.salaryListText, FormatMoney(s.salary));
        SetText(p.attA, F(s.a));
        SetText(p.attB, F(s.b));
        SetText(p.attC, F(s.c));
        SetText(p.lvlText, FormatN0(s.level));
        p.curLevel = s.level;
    }
    for (size_t i = 0; i < salesPersons.size(); ++i) {
        auto& p = salesPersons[i];
        const auto& s = (*empsStats_Sales)[i];
        SetText(p.nameListText, p.name);
        SetText(p.nameListHelpText, p.name);
        SetText(p.salaryListText, FormatMoney(s.salary));
        SetText(p.ChooseEmp_Info, "Skill: " + F(s.a) + "  Likability: " + F(s.b) + "  Energy: " + F(s.c));
        SetText(p.attB, F(s.b));
        SetText(p.attC, F(s.c));
        SetText(p.attA, F1(s.a) + " Sec.");
        SetText(p.lvlText, F(s.level));
        SetText(p.upgradeBtnTxt, "Upgrade\r\n" + FormatMoney(SalesUpgradePrice(s.level)));
        p.curLevel = static_cast<int>(s.level);
    }
}

// Fills the first free slot, charges for it and returns its number; on a full roster it returns -1
// and charges nothing. The flag is set before SetListHeight runs, which counts and places rows by
// the flags.
int EmployeeManager::HireNew(int kind) {
    const int slot = FirstFreeSlot(kind);
    if (slot < 0) return -1;
    auto& hired = kind == kSales ? employeeHired : employeeMechHired;
    // Three stored flags and slot 3 make the list grow to four, with new flags starting as false.
    if (hired->size() <= static_cast<size_t>(slot)) hired->resize(static_cast<size_t>(slot) + 1, false);
    (*hired)[static_cast<size_t>(slot)] = true;
    const auto& objs = kind == kSales ? salesObjects : mechanicObjects;
    if (static_cast<size_t>(slot) < objs.size()) Show(objs[static_cast<size_t>(slot)], true);
    SetListHeight(kind);
    int& next = kind == kSales ? curSalesEmplNumberHired : curMechEmplNumberHired;
    // Taken before the counter moves: a counter of 2 charges 200, and the caption then offers the
    // next hire at 300.
    const int price = next * 100;
    ++next;
    SetText(kind == kSales ? hireSalesText : hireMechText, "Hire " + FormatMoney(NextHirePrice(kind)));
    if (kind == kSales) NPCManager::SpawnSales(1, slot);
    // Hiring never checks the cash: it may go below zero.
    PlayerManager::UpdateMoneyAmount(-price);
    const std::string& who = kind == kSales ? salesPersons[static_cast<size_t>(slot)].name
                                            : mechanicPersons[static_cast<size_t>(slot)].name;
    Feedback::Toast("Hired " + who + (kind == kSales ? ", salesperson" : ", mechanic"), Cue::Hire);
    return slot;
}

void EmployeeManager::HireSalesNew() {
    // Selecting the new person swaps the hire button for the training one and, through
    // ShowDetailPage, turns on that slot's controls.
    const int slot = HireNew(kSales);
    if (slot >= 0) UpdateCurSalespersonEmployee(slot);
}

void EmployeeManager::HireMechanicNew() {
    const int slot = HireNew(kMechanic);
    if (slot >= 0) UpdateCurMechanicEmployee(slot);
}

// Fills the given slot for the kind in curEmyType, so it hires salespeople as well as mechanics. A
// slot outside the roster or already held is ignored.
void EmployeeManager::HireMechanic(int emp) {
    auto& hired = curEmyType == kSales ? employeeHired : employeeMechHired;
    const size_t slots = curEmyType == kSales ? salesPersons.size() : mechanicPersons.size();
    if (emp < 0 || static_cast<size_t>(emp) >= slots || IsHired(curEmyType, emp)) return;
    if (hired->size() <= static_cast<size_t>(emp)) hired->resize(static_cast<size_t>(emp) + 1, false);
    (*hired)[static_cast<size_t>(emp)] = true;
    if (curEmyType == kSales) {
        if (static_cast<size_t>(emp) < salesPersons.size()) SetInteractable(salesPersons[emp].hireBtn, false);
        NPCManager::SpawnSales(1, emp);
    } else if (static_cast<size_t>(emp) < mechanicPersons.size()) {
        SetInteractable(mechanicPersons[emp].hireBtn, false);
    }
    SaveRequest::SaveDataToDisk();
}

// The hired check also rejects a selection outside the flag list, so the direct index below stays
// in range. The flag is cleared before the list and the controls are redrawn, as both read it.
// Whoever is hired into this slot next takes over its level and salary, because hiring does not
// reset the stats.
void EmployeeManager::FireSalesEmployee() {
    if (!IsHired(kSales, curEmployee)) return;
    Show(trainBtn_Sales, false);
    Show(hireButton, true);
    (*employeeHired)[static_cast<size_t>(curEmployee)] = false;
    // The fired person leaves the list of staff; the stats stay with the slot.
    if (static_cast<size_t>(curEmployee) < salesObjects.size()) Show(salesObjects[curEmployee], false);
    SetListHeight(kSales);
    RefreshSlotControls();
    SaveRequest::SaveDataToDisk();
    NPCManager::SpawnSales(-1, curEmployee);
}

// Follows FireSalesEmployee, but without the NPCManager call, just as hiring a mechanic makes
// none.
void EmployeeManager::FireMechanicEmployee() {
    if (!IsHired(kMechanic, curEmployee)) return;
    Show(trainBtn_Mechanic, false);
    Show(hireMechanicButton, true);
    (*employeeMechHired)[static_cast<size_t>(curEmployee)] = false;
    if (static_cast<size_t>(curEmployee) < mechanicObjects.size()) Show(mechanicObjects[curEmployee], false);
    SetListHeight(kMechanic);
    RefreshSlotControls();
    SaveRequest::SaveDataToDisk();
}

void EmployeeManager::UpgradeSalesEmployee(int o) {
    // Only someone on the staff is trained: an open position has nobody to upgrade.
    if (!IsHired(kSales, o) || !At(empsStats_Sales, o) || static_cast<size_t>(o) >= salesPersons.size())
        return;
    auto& s = (*empsStats_Sales)[static_cast<size_t>(o)];
    auto& p = salesPersons[static_cast<size_t>(o)];
    // The price belongs to the level held now: going from 1 to 2 costs 110, and the button then
    // shows 220. A skill time of 20 drops to 19.6 with it. At kTopSalesLevel nothing changes and
    // nothing is charged.
    const int price = SalesUpgradePrice(s.level);
    if (PlayerManager::mCurrentCash < price || s.level >= kTopSalesLevel) return;
    s.level += 1.0f;
    p.curLevel = static_cast<int>(s.level);
    SetText(p.lvlText, F(s.level));
    SetText(p.upgradeBtnTxt, "Upgrade\r\n" + FormatMoney(SalesUpgradePrice(s.level)));
    s.a *= 0.98f;  // a shorter time
    SetText(p.attA, F1(s.a) + " Sec.");
    PlayerManager::UpdateMoneyAmount(-price);
    SaveRequest::SaveDataToDisk();
    // The list row and the detail show the new figures at once, not the ones from before the upgrade.
    UpdateEmployeeStats();
}

void EmployeeManager::UpgradeMechanicEmployee(int em) {
    if (!IsHired(kMechanic, em) || !At(empsStats_Mechanics, em)) return;
    auto& level = (*empsStats_Mechanics)[static_cast<size_t>(em)].level;
    level = AddSaturated(level, 1);  // free, so a level can climb to the largest count
    SaveRequest::SaveDataToDisk();
    UpdateEmployeeStats();
}

void EmployeeManager::UpgradeShowroom() {
    // Worked out in 64 bits and narrowed to int only after the cash check, when it is known to be
    // no larger than the cash. Going from level 2 to 3 costs 200, and the refreshed caption shows
    // 300.
    const long long price = static_cast<long long>(curShowroomLevel) * 100;
    if (PlayerManager::mCurrentCash < price) return;
    ++curShowroomLevel;
    RefreshUpgradeCaptions();
    PlayerManager::UpdateMoneyAmount(static_cast<int>(-price));
    SaveRequest::SaveDataToDisk();
}

// Takes the same steps as UpgradeShowroom but on curPerformanceLevel, so the two prices rise
// independently.
void EmployeeManager::UpgradeSalespersons() {
    const long long price = static_cast<long long>(curPerformanceLevel) * 100;
    if (PlayerManager::mCurrentCash < price) return;
    ++curPerformanceLevel;
    RefreshUpgradeCaptions();
    PlayerManager::UpdateMoneyAmount(static_cast<int>(-price));
    SaveRequest::SaveDataToDisk();
}

// Walks the pages of both kinds, so picking a mechanic also hides the sales pages and at most one
// page stays visible. A slot without a page hides them all.
void EmployeeManager::ShowDetailPage(int kind, int slot) {
    for (size_t i = 0; i < salesDetailPages.size(); ++i)
        Show(salesDetailPages[i], kind == kSales && static_cast<int>(i) == slot);
    for (size_t i = 0; i < mechDetailPages.size(); ++i)
        Show(mechDetailPages[i], kind == kMechanic && static_cast<int>(i) == slot);
    RefreshSlotControls();
}

// A slot's upgrade and level-up controls work only while someone holds the slot.
void EmployeeManager::RefreshSlotControls() {
    // The flags are read afresh on each call, so this has to run after a hire or a fire for the
    // buttons to match.
    for (size_t i = 0; i < salesPersons.size(); ++i) {
        const bool hired = IsHired(kSales, static_cast<int>(i));
        SetInteractable(salesPersons[i].upgradeBtn, hired);
        SetInteractable(salesPersons[i].lvlUp, hired);
    }
    for (size_t i = 0; i < mechanicPersons.size(); ++i) {
        const bool hired = IsHired(kMechanic, static_cast<int>(i));
        SetInteractable(mechanicPersons[i].upgradeBtn, hired);
        SetInteractable(mechanicPersons[i].lvlUp, hired);
    }
}

// Leaves one of the three buttons visible: training for a held slot, the sales hire button for an
// open one. The kind is set along with the slot because the level-up methods read the two as a
// pair.
void EmployeeManager::UpdateCurSalespersonEmployee(int employeeToShow) {
    curEmployee = employeeToShow;
    curEmyType = kSales;
    Show(trainBtn_Mechanic, false);
    if (IsHired(kSales, employeeToShow)) {
        Show(hireButton, false);
        Show(hireMechanicButton, false);
        Show(trainBtn_Sales, true);
    } else {
        Show(trainBtn_Sales, false);
        Show(hireButton, true);
        Show(hireMechanicButton, false);
    }
    ShowDetailPage(kSales, employeeToShow);
}

// The mechanic counterpart of the method above: an open slot shows the mechanic hire button, a
// held one the mechanic training button, and the sales buttons are hidden either way.
void EmployeeManager::UpdateCurMechanicEmployee(int employeeToShow) {
    curEmployee = employeeToShow;
    curEmyType = kMechanic;
    Show(trainBtn_Sales, false);
    if (IsHired(kMechanic, employeeToShow)) {
        Show(trainBtn_Mechanic, true);
        Show(hireButton, false);
        Show(hireMechanicButton, false);
    } else {
        Show(hireButton, false);
        Show(hireMechanicButton, true);
        Show(trainBtn_Mechanic, false);
    }
    ShowDetailPage(kMechanic, employeeToShow);
}

// Only the slot changes; the kind, the buttons and the visible page stay as they were.
void EmployeeManager::SelectEmployee(int em) {
    curEmployee = em;
}

void EmployeeManager::ChangeEmployeeType(int t) {
    progressBar->fillAmount = 0.0f;
    curEmyType = t;
    // Show the first hired person of the kind, or the open position when nobody is hired.
    const auto& hired = t == kSales ? employeeHired : employeeMechHired;
    int slot = -1;
    if (hired)
        for (size_t i = 0; i < hired->size() && slot < 0; ++i)
            if ((*hired)[i]) slot = static_cast<int>(i);
    // Flags false, true have already selected slot 1 by now. With nobody hired the first free slot
    // is 0, and the max keeps an empty roster's -1 from being used as a slot.
    if (slot < 0) slot = std::max(0, FirstFreeSlot(t));
    if (t == kSales)
        UpdateCurSalespersonEmployee(slot);
    else
        UpdateCurMechanicEmployee(slot);
}

void EmployeeManager::OpenStaffScreen() {
    Show(staffWindow, true);
    tabMenu->UpdateTabSelected(0);
    ChangeEmployeeType(kSales);
    UpdateEmployeeStats();
}

// While a level-up runs, CloseLevelUp returns without touching its panel, so the panel is still
// showing when the window is opened again.
void EmployeeManager::CloseStaffScreen() {
    CloseLevelUp();
    Show(staffWindow, false);
}

// While mechanics are locked this asks for the unlock prompt instead and leaves the staff window
// and the selection alone.
void EmployeeManager::OpenMechanicScreen() {
    if (!SaveRequest::saveDat.unlockedMechanic) {
        if (SaveRequest::saver) SaveRequest::saver->ShowMechanicUnlock();
        return;
    }
    Show(staffWindow, true);
    tabMenu->UpdateTabSelected(1);
    progressBar->fillAmount = 0.0f;
    curEmyType = kMechanic;
    Show(panel_Hiring, true);
    ChangeEmployeeType(kMechanic);
    UpdateEmployeeStats();
}

// Only opens the panel: the run begins in StartProgress, goes on in Update and ends in
// FinishLevelUp, and the close button stays off until then. A run in progress keeps the panel from
// being set up for somebody else.
void EmployeeManager::LevelUpStart() {
    if (!IsHired(curEmyType, curEmployee) || doingProgress) return;
    Show(empDescriptionMenu, false);
    Show(levelUpPanel, true);
    ShowLevelUpValues(curEmyType, curEmployee);
    SetInteractable(levelStartBtn, true);
    SetInteractable(levelCloseBtn, false);
    SetText(levelUpTitle, kLevelUpTitle);
}

// The person's current values (one already upgraded shows what it has now, not its starting values).
void EmployeeManager::ShowLevelUpValues(int kind, int slot) {
    if (kind == kSales && At(empsStats_Sales, slot)) {
        const auto& s = (*empsStats_Sales)[static_cast<size_t>(slot)];
        SetText(lvlSkillText, "Skill: " + F(s.a));
        SetText(lvlLikeText, "Likability: " + F(s.b));
        SetText(lvlEnergyText, "Energy: " + F(s.c));
        SetText(lvlSalaryText, "Salary: " + FormatMoney(s.salary));
    } else if (kind == kMechanic && At(empsStats_Mechanics, slot)) {
        const auto& s = (*empsStats_Mechanics)[static_cast<size_t>(slot)];
        // Mechanic figures are rounded to whole numbers for this panel, so 17.6 reads as 18 while
        // the stored value keeps its fraction.
        SetText(lvlSkillText, "Skill: " + FormatN0(std::lround(s.a)));
        SetText(lvlLikeText, "Likability: " + FormatN0(std::lround(s.b)));
        SetText(lvlEnergyText, "Energy: " + FormatN0(std::lround(s.c)));
        SetText(lvlSalaryText, "Salary: " + FormatMoney(s.salary));
    }
}

void EmployeeManager::StartProgress() {
    if (doingProgress || !IsHired(curEmyType, curEmployee)) return;
    SetInteractable(levelStartBtn, false);
    SetInteractable(levelCloseBtn, false);
    progress_ = 0.0f;
    progressBar->fillAmount = 0.0f;
    if (progressBar->gameObject()->transform()->parent())
        progressBar->gameObject()->transform()->parent()->gameObject()->SetActive(true);
    SetText(levelUpTitle, kLevelUpRunning);
    doingProgress = true;
    // Kept apart from the selection, so picking another person while the bar runs does not change
    // who gets the better stats and the raise.
    levelKind_ = curEmyType;
    levelSlot_ = curEmployee;
}

// Each frame adds its share of levelUpSeconds: half a second of a ten-second run adds 0.05. The
// floor of 0.01 keeps a duration of zero from causing a division by zero.
void EmployeeManager::Update() {
    if (!doingProgress) return;
    // Real time: the bar fills while the staff screen is open, whatever the game speed.
    progress_ += engine::Time::unscaledDeltaTime() / std::max(0.01f, levelUpSeconds);
    progressBar->fillAmount = std::min(progress_, 1.0f);
    if (progress_ >= 1.0f) FinishLevelUp();
}

// Clearing doingProgress stops further updates and lets CloseLevelUp work again. The stats change
// in place: a sales skill time of 19.6 becomes about 17.8, and a salary of 30,000 becomes 33,000,
// which raises the wage bill as well. The level number is not touched here; the upgrade methods
// raise that.
void EmployeeManager::FinishLevelUp() {
    doingProgress = false;
    progress_ = 1.0f;
    const size_t i = static_cast<size_t>(levelSlot_);
    if (levelKind_ == kSales && At(empsStats_Sales, levelSlot_)) {
        auto& s = (*empsStats_Sales)[i];
        s.a /= 1.1f;  // skill is a time: 10 % better is 10 % quicker
        s.b *= 1.1f;
        s.c *= 1.1f;
        s.salary = RaisedSalary(s.salary);
    } else if (levelKind_ == kMechanic && At(empsStats_Mechanics, levelSlot_)) {
        auto& s = (*empsStats_Mechanics)[i];
        s.a *= 1.1f;
        s.b *= 1.1f;
        s.c *= 1.1f;
        s.salary = RaisedSalary(s.salary);
    }
    SetText(levelUpTitle, kLevelUpDone);
    ShowLevelUpValues(levelKind_, levelSlot_);  // the panel shows what the person has now
    SetInteractable(levelCloseBtn, true);
    UpdateEmployeeStats();
    SaveRequest::SaveDataToDisk();
}

void EmployeeManager::CloseLevelUp() {
    if (doingProgress) return;  // the close control is not usable while the bar runs
    Show(levelUpPanel, false);
    Show(empDescriptionMenu, true);
    progressBar->fillAmount = 0.0f;
}

void EmployeeManager::LoadLog() {
    // Building the summary also pays the wages through PayWages, so this belongs at the end of a
    // day and not in a plain redraw: a second call would charge the staff's pay again.
    EmployeeManager* m = Instance;
    if (!m) return;
    NPCManager::RemoveAllNPC();
    int sold = 0;
    long long profit = 0, revenue = 0;
    Books::Today money;
    if (Books::current) {
        const auto& today = Books::current->SoldToday();
        sold = static_cast<int>(today.size());
        for (const auto& c : today) {
            profit += c.profit;
            revenue += c.salePrice;
        }
        money = Books::current->MoneyToday();
    }
    SetText(m->vehSoldText, FormatN0(sold));
    // This is the sum of the sold cars' own profits, a different figure from the day's net result
    // further down.
    SetText(m->moneyMadeText, FormatMoney(profit));
    // The staff hired now are paid for the day; the summary shows what went out.
    const int wages = m->PayWages();
    SetText(m->totalCostText, FormatMoney(wages));
    // The day's money line by line: what came in, what each cost took, and the day's result.
    SetText(m->revenueText, FormatMoney(revenue));
    SetText(m->serviceText, FormatMoney(money.service));
    SetText(m->stockText, FormatMoney(money.stock));
    SetText(m->marketingText, FormatMoney(money.marketing));
    // Uses the wages PayWages has just taken. Revenue 5000, service 1000, stock 2000, marketing
    // 300 and wages 200 give a net of 3500.
    const long long net = revenue + money.service - money.stock - money.marketing - wages;
    SetText(m->netText, FormatMoneyChange(net));
    // A result of exactly 0 takes the colour of a gain.
    if (m->netText) m->netText->color = net < 0 ? ui::colour::kMoneyDown : ui::colour::kMoneyUp;
    if (GridTiles::grScript) GridTiles::grScript->SetCarDays();
    Show(m->mLog, true);
    TimeScale::SetSummaryOpen(true);
}

// Closes the day summary that LoadLog opened, not the staff window, and takes back its
// SetSummaryOpen(true), so the two calls have to stay paired.
void EmployeeManager::CloseEmpScreen() {
    Show(mLog, false);
    engine::StrategyCamera::canMove = true;
    TimeScale::SetSummaryOpen(false);
}

}  // namespace game
