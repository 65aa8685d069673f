#pragma once
// The dealership's staff: salespeople and mechanics in fixed slots, hiring (each hire dearer than the
// last), firing, upgrades, the timed level-up, the showroom and performance upgrades sold on the staff
// screen, the wages paid at each day's end, and the day summary shown when a day ends.
//
// Salaries are yearly; each employee hired when a day ends is paid a day of it (salary / 365, the
// remainder dropped) out of the cash, which may go below zero as it already can.
//
// A slot index is the same index into the on-screen records, the saved stats, the hired flags and
// the list entries of its kind. The hired flags and the stats lists are shared with the save records:
// the save manager hands them over at load and writes them back at every save.
#include "engine/core/component.h"
#include "game/core/save_records.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class TabMenu;

class EmployeeManager : public engine::Component {
  public:
    using empStatClass_Sales = game::empStatClass_Sales;
    using empStatClass_Mechanics = game::empStatClass_Mechanics;

    // One salesperson slot as the staff screen shows it (values from the staff data).
    struct SalesPeople {
        engine::Text* nameListText = nullptr;
        engine::Text* nameListHelpText = nullptr;
        engine::Text* salaryListText = nullptr;
        engine::Text* ChooseEmp_Info = nullptr;
        engine::Text* attA = nullptr;
        engine::Text* attB = nullptr;
        engine::Text* attC = nullptr;
        engine::Text* lvlText = nullptr;
        engine::Button* lvlUp = nullptr;
        engine::Button* hireBtn = nullptr;
        engine::Text* upgradeBtnTxt = nullptr;
        engine::Button* upgradeBtn = nullptr;  // usable only while the slot is hired
        int empPersonality = 0;
        std::string empPic;
        std::string name;
        int empType = 0;
        int empSalary = 0;
        int curLevel = 1;
        float curLvlProgress = 0.0f;
        float atta = 0.0f, attb = 0.0f, attc = 0.0f;
    };
    struct MechanicPeople {
        engine::Text* nameListText = nullptr;
        engine::Text* nameListHelpText = nullptr;
        engine::Text* salaryListText = nullptr;
        engine::Text* attA = nullptr;
        engine::Text* attB = nullptr;
        engine::Text* attC = nullptr;
        engine::Text* lvlText = nullptr;
        engine::Button* lvlUp = nullptr;
        engine::Button* hireBtn = nullptr;
        engine::Button* upgradeBtn = nullptr;  // usable only while the slot is hired
        std::string empPic;
        std::string name;
        int empType = 1;
        int empSalary = 0;
        int curLevel = 1;
        float curLvlProgress = 0.0f;
        int atta = 0, attb = 0, attc = 0;
    };

    static constexpr int kSales = 0;
    static constexpr int kMechanic = 1;
    static constexpr float kListRowHeight = 79.6f;
    static constexpr float kNormalTimeScale = 1.2f;
    // The highest levels the game reaches. The showroom and performance upgrades cost level x 100,
    // which the largest cash pays up to this level; a salesperson's level is a float counted up by
    // one, which stops counting at 2^24.
    static constexpr int32_t kTopUpgradeLevel = INT32_MAX / 100 + 1;
    static constexpr float kTopSalesLevel = 16777216.0f;

    static inline EmployeeManager* Instance = nullptr;

    // Slots and records.
    std::vector<SalesPeople> salesPersons;
    std::vector<MechanicPeople> mechanicPersons;
    SharedList<bool> employeeHired = MakeList<bool>();
    SharedList<bool> employeeMechHired = MakeList<bool>();
    SharedList<empStatClass_Sales> empsStats_Sales = MakeList<empStatClass_Sales>();
    SharedList<empStatClass_Mechanics> empsStats_Mechanics = MakeList<empStatClass_Mechanics>();
    int curSalesEmplNumberHired = 1;
    int curMechEmplNumberHired = 1;
    int curShowroomLevel = 1;
    int curPerformanceLevel = 1;
    int curEmployee = 0;
    int curEmyType = kSales;
    bool doingProgress = false;
    // Seconds a level-up takes on the progress bar (staff data).
    float levelUpSeconds = 3.0f;

    // Screen references (set by the scene builder).
    std::vector<engine::GameObject*> salesObjects, mechanicObjects;
    engine::RectTransform* saless_Rect = nullptr;
    engine::RectTransform* mechanics_Rect = nullptr;
    engine::GameObject* salesOpenRow = nullptr;  // "open position" row under the hired list
    engine::GameObject* mechOpenRow = nullptr;
    engine::Text* hireSalesText = nullptr;
    engine::Text* hireMechText = nullptr;
    engine::GameObject* hireButton = nullptr;
    engine::GameObject* hireMechanicButton = nullptr;
    engine::GameObject* trainBtn_Sales = nullptr;
    engine::GameObject* trainBtn_Mechanic = nullptr;
    std::vector<engine::GameObject*> salesDetailPages, mechDetailPages;  // one per slot
    engine::Text* showroomText = nullptr;
    engine::Text* performanceText = nullptr;
    engine::GameObject* mechLockObj = nullptr;
    engine::GameObject* staffWindow = nullptr;
    engine::GameObject* panel_Hiring = nullptr;
    TabMenu* tabMenu = nullptr;
    // Level-up panel.
    engine::GameObject* empDescriptionMenu = nullptr;
    engine::GameObject* levelUpPanel = nullptr;
    engine::Text* levelUpTitle = nullptr;
    engine::Text* lvlSkillText = nullptr;
    engine::Text* lvlLikeText = nullptr;
    engine::Text* lvlEnergyText = nullptr;
    engine::Text* lvlSalaryText = nullptr;
    engine::Button* levelStartBtn = nullptr;
    engine::Button* levelCloseBtn = nullptr;
    engine::Image* progressBar = nullptr;
    // Day summary.
    engine::GameObject* mLog = nullptr;
    engine::Text* vehSoldText = nullptr;
    engine::Text* moneyMadeText = nullptr;
    engine::Text* totalCostText = nullptr;
    // The summary's money lines beside the cars sold, profit and wages.
    engine::Text* revenueText = nullptr;
    engine::Text* serviceText = nullptr;
    engine::Text* stockText = nullptr;
    engine::Text* marketingText = nullptr;
    engine::Text* netText = nullptr;  // the wages paid at this day's end

    static constexpr const char* kLevelUpTitle =
        "Level up. All stats will be increased by 10% and 10% higher pay.";
    static constexpr const char* kLevelUpRunning = "Level Up In Progress . . .";
    static constexpr const char* kLevelUpDone = "Level up complete!";

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Save-record exchange. The load hands over the saved lists (the manager keeps the very lists the
    // records hold) and, for a saved game, the two dealership levels; the save puts them back.
    void TakeSaved(GameData& d, const SharedList<empStatClass_Sales>& sales,
                   const SharedList<empStatClass_Mechanics>& mechs, bool savedGame);
    void StoreInto(GameData& d, EmployeeData& e) const;

    // Called by the load.
    void LoadEmployeeManager();
    // Asserts that the scene builder wired every screen part the staff manager uses (once, at build).
    void CheckWiring() const;
    void LoadEmployees();
    void UpdateEmployeeStats();
    static void LoadLog();

    // Bound to the staff screens.
    void HireSalesNew();
    void HireMechanicNew();
    void HireMechanic(int emp);  // the free per-slot hire; kept, but no control offers it
    void FireSalesEmployee();
    void FireMechanicEmployee();
    void UpgradeSalesEmployee(int o);
    void UpgradeMechanicEmployee(int em);
    void UpgradeShowroom();
    void UpgradeSalespersons();
    void UpdateCurSalespersonEmployee(int employeeToShow);
    void UpdateCurMechanicEmployee(int employeeToShow);
    void SelectEmployee(int em);
    void ChangeEmployeeType(int t);
    void OpenMechanicScreen();
    void OpenStaffScreen();
    void CloseStaffScreen();
    void LevelUpStart();
    void StartProgress();
    void CloseLevelUp();
    void CloseEmpScreen();

    // Wages: a day of a yearly salary, and what the staff hired now are paid at the day's end.
    static constexpr int kDaysInAYear = 365;
    static int DailyWage(int32_t yearlySalary);
    int WageBill() const;
    // The day's wage of the person the next hire of `kind` would take on (0 when every slot is full).
    int NextHireWage(int kind) const;
    // Pays the day's wages out of the cash and books them; returns what was paid.
    int PayWages();

    // Prices.
    static int SalesUpgradePrice(float level);
    int NextHirePrice(int kind) const;
    int HiredCount(int kind) const;
    int FirstFreeSlot(int kind) const;
    bool AnySalesHired() const;
    bool AnyMechanicHired() const;
    bool IsHired(int kind, int slot) const;
    float levelProgress() const { return progress_; }

  private:
    void PadLists();
    void SetListHeight(int kind);
    void ShowDetailPage(int kind, int slot);
    void RefreshSlotControls();
    void FinishLevelUp();
    void ShowLevelUpValues(int kind, int slot);
    int HireNew(int kind);
    void RefreshUpgradeCaptions();

    float progress_ = 0.0f;
    int levelKind_ = 0;
    int levelSlot_ = -1;
};

}  // namespace game
