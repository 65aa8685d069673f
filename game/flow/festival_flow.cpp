// The coordinator's operations that reach into every subsystem: waking the lot (the save manager and
// the world clock's evening), the day-end order and the reset. Its flags, windows and lot registry are
// in game/core/festival_manager.cpp; its taps in festival_taps.cpp.
#include "game/core/business_window.h"
#include "game/core/festival_manager.h"
#include "game/customers/day_night_cycle.h"
#include "game/customers/npc_motor.h"
#include "game/flow/save_manager.h"
#include "game/lot/grid_tiles.h"
#include "game/sales/reports_manager.h"
#include "game/staff/employee_manager.h"
#include "game/time/time_scale.h"
#include "game/time/world_clock.h"
#include "game/vehicles/food_manager.h"

namespace game {

void FestivalManager::Awake() {
    mThisManager = this;
    WorldClock::dayEndHandler = &FestivalManager::AddDayToFestival;
    TimeScale::Apply();
    saveMan->DoSaveManagerAwake();
}

void FestivalManager::AddDayToFestival() {
    FestivalManager* m = mThisManager;
    if (!m) return;
    auto& steps = m->lastDayEndSteps;
    steps.clear();
    DayNightCycle* cycle = m->dayCycle;
    // One window at a time: what the player had open closes before the summary shows over it.
    CloseOpenWindows(*m->gameObject()->scene());
    steps.emplace_back("CloseOpenWindows");
    cycle->SetUpNextDay();
    steps.emplace_back("SetUpNextDay");
    if (EmployeeManager::Instance) {
        // The day summary: every customer leaves, today's sales and profit, the parked cars age, and
        // the game stands still (camera too) until the player closes it.
        m->SetCameraMove(false);
        steps.emplace_back("SetCameraMove");
        EmployeeManager::LoadLog();
        steps.emplace_back("LoadLog");
    } else {
        m->gridTiles->SetCarDays();
        steps.emplace_back("SetCarDays");
    }
    if (ReportsManager* rm = ReportsManager::reportMan) {
        rm->InstantiateReports();  // after the day summary, which reads today's list
        steps.emplace_back("InstantiateReports");
    }
    cycle->startedDaySpawning = false;
    cycle->finishedDaySpawning = false;
    steps.emplace_back("ClearSpawnFlags");
    NPCMotor::npcScripts.clear();
    steps.emplace_back("ClearWalkers");
    // The fair's vendor tallies start the next day from nothing.
    if (FoodManager* food = FoodManager::foodMan) {
        food->ZeroVendorTallies();
        steps.emplace_back("ZeroVendorTallies");
    }
    SaveManager::SaveDataToDisk();
    steps.emplace_back("SaveDataToDisk");
}

void FestivalManager::ResetGame() {
    SaveManager::ResetTheJson();
}

}  // namespace game
