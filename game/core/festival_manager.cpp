#include "game/core/festival_manager.h"

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/kits/strategy_camera.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/core/play_state.h"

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
    TutorialFlag::inTutorial = false;
});

const glm::vec4 kWhite{1.0f};
const glm::vec4 kGrey{0.55f, 0.55f, 0.55f, 1.0f};
}  // namespace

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

void FestivalManager::CloseVendPopup() {
    windowOpen = false;
    StopEditing();
    objectSelected = false;
}

void FestivalManager::AddToLotRegistry(engine::GameObject* car, VehicleStatistics* stats,
                                       engine::Transform* spot) {
    FC_ASSERT(car && stats && spot, "a car joins the lot registry with its record and its spot");
    if (!car || RegistryIndexOf(car) >= 0) return;
    vehStats.push_back(stats);
    vehOnLot.push_back(car);
    randomDestinations.push_back(spot);
    FC_ASSERT(vehStats.size() == vehOnLot.size() && vehOnLot.size() == randomDestinations.size(),
              "the lot registry's three lists stay the same length");
}

bool FestivalManager::RemoveFromLotRegistry(const engine::GameObject* car) {
    const int i = RegistryIndexOf(car);
    if (i < 0) return false;
    FC_ASSERT(vehStats.size() == vehOnLot.size() && vehOnLot.size() == randomDestinations.size(),
              "the lot registry's three lists stay the same length");
    vehStats.erase(vehStats.begin() + i);
    vehOnLot.erase(vehOnLot.begin() + i);
    randomDestinations.erase(randomDestinations.begin() + i);
    return true;
}

int FestivalManager::RegistryIndexOf(const engine::GameObject* car) const {
    for (size_t i = 0; i < vehOnLot.size(); ++i)
        if (vehOnLot[i] == car) return static_cast<int>(i);
    return -1;
}

}  // namespace game
