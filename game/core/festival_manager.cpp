#include "game/core/festival_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/kits/strategy_camera.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/core/play_state.h"
#include "game/core/save_manager.h"
#include "game/customers/npc_motor.h"
#include "game/lot/grid_tiles.h"
#include "game/lot/parking_lot.h"
#include "game/lot/placing_object.h"
#include "game/lot/tiles_manager.h"
#include "game/sales/reports_manager.h"
#include "game/staff/employee_manager.h"
#include "game/time/day_night_cycle.h"
#include "game/time/time_scale.h"
#include "game/vehicles/vehicle_info_popup.h"
#include "game/vehicles/vehicle_statistics.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {
engine::StaticReset gReset([] {
    FestivalManager::mThisManager = nullptr;
    FestivalManager::mainCameraTransform = nullptr;
    FestivalManager::objectSelected = false;
    FestivalManager::windowOpen = false;
    FestivalManager::canPlaceObject = true;
    FestivalManager::currentFestivalDay = 1;
    FestivalManager::totalCrowd = 0;
});

const glm::vec4 kWhite{1.0f};
const glm::vec4 kGrey{0.55f, 0.55f, 0.55f, 1.0f};

// The primary touch (or the mouse standing in for it) went down this frame; where.
bool PrimaryDown(glm::vec2& where) {
    if (engine::Input::GetMouseButtonDown(0)) {
        where = engine::Input::mousePosition();
        return true;
    }
    for (const auto& t : engine::Input::touches())
        if (t.phase == engine::TouchPhase::Began) {
            where = t.position;
            return true;
        }
    return false;
}
}  // namespace

void FestivalManager::Awake() {
    mThisManager = this;
    TimeScale::Apply();
    if (saveMan) saveMan->DoSaveManagerAwake();
}

void FestivalManager::Start() {
    mThisManager = this;
    if (mCamera) {
        cameraTransform = mCamera->transform();
        mainCameraTransform = cameraTransform;
    }
    objectSelected = false;
    windowOpen = false;
    SetUpConstructionItems();
}

bool FestivalManager::LotTapsAllowed() {
    if (objectSelected || windowOpen || GridTiles::selectingParkingTiles) return false;
    if (TilesManager::tileMan && TilesManager::tileMan->objectToMove) return false;
    return true;
}

void FestivalManager::Update() {
    if (!LotTapsAllowed()) return;
    glm::vec2 where;
    if (!PrimaryDown(where)) return;
    if (engine::UISystem::IsPointerOverGameObject()) return;
    RouteTap(where);
}

// RouteTap: festival_taps.cpp.

void FestivalManager::SetWindowOpenClose(bool type) {
    if (!type) objectSelected = false;
    engine::StrategyCamera::canMove = !type;
    windowOpen = type;
}

void FestivalManager::CloseWindow() {
    windowOpen = false;
}

void FestivalManager::TurnOffObjectSelectedWindowOpen() {
    windowOpen = false;
    objectSelected = false;
}

void FestivalManager::CloseNPCThing() {
    objectSelected = false;
}

void FestivalManager::CloseCarStatPopup() {
    // PENDING(car wash): forget CarWash::vehWashScript.
    objectSelected = false;
}

void FestivalManager::SetCameraMove(bool property) {
    engine::StrategyCamera::canMove = property;
}

void FestivalManager::OpenBottomMenu(int menuNum) {
    for (auto* t : btmTabTexts)
        if (t) t->color = tabOffCol;
    for (auto* b : bottomBtns)
        if (b) b->sprite = regSprite;
    if (menuNum >= 0 && menuNum < static_cast<int>(bottomBtns.size()) &&
        bottomBtns[static_cast<size_t>(menuNum)])
        bottomBtns[static_cast<size_t>(menuNum)]->sprite = selSprite;
    if (menuNum >= 0 && menuNum < static_cast<int>(btmTabTexts.size()) &&
        btmTabTexts[static_cast<size_t>(menuNum)])
        btmTabTexts[static_cast<size_t>(menuNum)]->color = tabOnCol;
}

void FestivalManager::CloseBottomMenu() {
    if (!TutorialRunning()) {
        for (auto* t : btmTabTexts)
            if (t) t->color = tabOffCol;
        for (auto* b : bottomBtns)
            if (b) b->sprite = regSprite;
        for (auto* b : uiTurnOff)
            if (b) b->interactable = true;
    }
    windowOpen = false;
}

void FestivalManager::CloseBottomMenuStatic() {
    if (mThisManager)
        mThisManager->CloseBottomMenu();
    else
        windowOpen = false;
}

void FestivalManager::EnableDisableBottom(bool disableBool) {
    if (TutorialRunning()) return;
    engine::StrategyCamera::canMove = disableBool;
    for (auto* b : uiTurnOff)
        if (b) b->interactable = disableBool;
}

void FestivalManager::TurnOnOffButtons(bool onOff) {
    const glm::vec4 c = onOff ? kWhite : kGrey;
    for (auto* b : bottomBtns)
        if (b) b->color = c;
    for (auto* t : btmTabTexts)
        if (t) t->color = c;
}

void FestivalManager::TurnOffSpotPopup() {
    if (!mThisManager) return;
    if (mThisManager->tapSpotPopup) mThisManager->tapSpotPopup->SetActive(false);
    mThisManager->TurnOnOffButtons(true);
}

void FestivalManager::StageEditWindow(bool en) {
    if (editPropButtons) editPropButtons->SetActive(en);
}

void FestivalManager::CloseEditWindow() {
    if (mThisManager && mThisManager->editPropButtons) mThisManager->editPropButtons->SetActive(false);
}

void FestivalManager::StopEditing() {
    if (tilesMan) {
        tilesMan->editingVendor = false;
        if (tilesMan->editMoveBtn) tilesMan->editMoveBtn->interactable = false;
        tilesMan->objToEdit = nullptr;
    }
    if (editPropButtons) editPropButtons->SetActive(false);
}

void FestivalManager::CloseVendPopup() {
    windowOpen = false;
    StopEditing();
    objectSelected = false;
}

void FestivalManager::AddDayToFestival() {
    FestivalManager* m = mThisManager;
    if (!m) return;
    auto& steps = m->lastDayEndSteps;
    steps.clear();
    DayNightCycle* cycle = m->dayCycle ? m->dayCycle : DayNightCycle::mInst;
    if (cycle) {
        cycle->SetUpNextDay();
        steps.emplace_back("SetUpNextDay");
    }
    if (EmployeeManager::Instance) {
        // The day summary: every customer leaves, today's sales and profit, the parked cars age, and
        // the game stands still (camera too) until the player closes it.
        m->SetCameraMove(false);
        steps.emplace_back("SetCameraMove");
        EmployeeManager::LoadLog();
        steps.emplace_back("LoadLog");
    } else if (m->gridTiles) {
        m->gridTiles->SetCarDays();
        steps.emplace_back("SetCarDays");
    }
    if (ReportsManager* rm = ReportsManager::reportMan) {
        rm->InstantiateReports();  // after the day summary, which reads today's list
        steps.emplace_back("InstantiateReports");
    }
    if (cycle) {
        cycle->startedDaySpawning = false;
        cycle->finishedDaySpawning = false;
        steps.emplace_back("ClearSpawnFlags");
    }
    NPCMotor::npcScripts.clear();
    steps.emplace_back("ClearWalkers");
    // PENDING(purchasing): the vendor tallies of FoodManager are zeroed.
    SaveManager::SaveDataToDisk();
    steps.emplace_back("SaveDataToDisk");
}

void FestivalManager::ResetGame() {
    SaveManager::ResetTheJson();
}

int FestivalManager::RegistryIndexOf(const engine::GameObject* car) const {
    for (size_t i = 0; i < vehOnLot.size(); ++i)
        if (vehOnLot[i] == car) return static_cast<int>(i);
    return -1;
}

}  // namespace game
