/*
 * Holds the lot's shared play state and turns it into what the bottom bar shows. The flags and the
 * instance pointer are static, so the static functions go through mThisManager, which Start sets,
 * and they cope with it being null. The bar keeps no record of the open tab apart from its
 * sprites: OpenBottomMenu marks a tab by swapping its sprite, and TurnOnOffButtons later reads
 * that sprite to pick the caption's colour. The lot registry is three lists joined by index, so an
 * entry is added to or erased from all of them in one call.
 */
#include "game/core/festival_manager.h"

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/kits/strategy_camera.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/core/play_state.h"
#include "game/core/player_manager.h"
#include "game/ui/format.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {
// These statics outlive the scene's objects, so without the reset a new lot would begin with
// pointers into the old one and with its flags still raised. The tutorial's hooks go back to null
// as well, which their wrappers in TutorialFlag take as nothing to call.
engine::StaticReset gReset([] {
    FestivalManager::mThisManager = nullptr;
    FestivalManager::mainCameraTransform = nullptr;
    FestivalManager::objectSelected = false;
    FestivalManager::windowOpen = false;
    FestivalManager::canPlaceObject = true;
    FestivalManager::currentFestivalDay = 1;
    FestivalManager::totalCrowd = 0;
    TutorialFlag::inTutorial = false;
    TutorialFlag::proceedToNextStep = TutorialFlag::enableButtons = TutorialFlag::endTutorial = nullptr;
});

// The bar greyed while something is being placed: the buttons darker and their captions dimmed.
constexpr float kGreyed = 0.55f;
}  // namespace

// mCamera must be wired before this runs, since it is used without a check.
void FestivalManager::Start() {
    mThisManager = this;
    cameraTransform = mCamera->transform();
    mainCameraTransform = cameraTransform;
    objectSelected = false;
    windowOpen = false;
    SetUpConstructionItems();
}

// Closing drops the selection too, while opening leaves it as it was. The camera is the inverse of
// the window: true gives windowOpen true and canMove false.
void FestivalManager::SetWindowOpenClose(bool type) {
    if (!type) objectSelected = false;
    engine::StrategyCamera::canMove = !type;
    windowOpen = type;
}

// Unlike SetWindowOpenClose(false), this leaves the selection and the camera lock alone, so a
// caller that locked the camera has to free it separately.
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

void FestivalManager::SetCameraMove(bool property) {
    engine::StrategyCamera::canMove = property;
}

// Every tab is unmarked first, so at most one ends up marked. An index outside a list, such as the
// -1 that constructMenuIndex starts with, marks nothing. Sprites and captions are bounded
// separately because the two lists may differ in length.
void FestivalManager::OpenBottomMenu(int menuNum) {
    for (auto* t : btmTabTexts) t->color = tabOffCol;
    for (auto* b : bottomBtns) b->sprite = regSprite;
    if (menuNum >= 0 && menuNum < static_cast<int>(bottomBtns.size()))
        bottomBtns[static_cast<size_t>(menuNum)]->sprite = selSprite;
    if (menuNum >= 0 && menuNum < static_cast<int>(btmTabTexts.size()))
        btmTabTexts[static_cast<size_t>(menuNum)]->color = tabOnCol;
}

void FestivalManager::CloseBottomMenu() {
    // No tab stays marked once its window is closed, in the tutorial too (where a closed window's tab
    // kept its orange caption until the tutorial ended). The tutorial keeps its own locks, though.
    for (auto* t : btmTabTexts) t->color = tabOffCol;
    for (auto* b : bottomBtns) b->sprite = regSprite;
    if (!TutorialRunning())
        for (auto* b : uiTurnOff) b->interactable = true;
    windowOpen = false;
}

void FestivalManager::CloseBottomMenuStatic() {
    // Without an instance there is no bar to repaint, but the shared flag still has to drop.
    if (mThisManager)
        mThisManager->CloseBottomMenu();
    else
        windowOpen = false;
}

// True enables: the buttons can be pressed and the camera can move; false locks both. While the
// tutorial runs the call changes nothing, the camera included.
void FestivalManager::EnableDisableBottom(bool disableBool) {
    if (TutorialRunning()) return;
    engine::StrategyCamera::canMove = disableBool;
    for (auto* b : uiTurnOff) b->interactable = disableBool;
}

void FestivalManager::TurnOnOffButtons(bool onOff) {
    // On: each button in its own colour, its caption in the colour its highlight gives it (the open
    // window's tab keeps tabOnCol). Off: the same, greyed.
    const glm::vec4 dim{kGreyed, kGreyed, kGreyed, 1.0f};
    for (size_t i = 0; i < bottomBtns.size(); ++i) {
        engine::Image* b = bottomBtns[i];
        // Worked out from tabCol each time, not from the button's present colour, so greying twice
        // is no darker than greying once.
        b->color = onOff ? tabCol : tabCol * dim;
        if (i >= btmTabTexts.size()) continue;
        // With no selection sprite set, a button without a sprite would otherwise compare equal
        // and count as chosen.
        const bool chosen = !selSprite.empty() && b->sprite == selSprite;
        const glm::vec4 ink = chosen ? tabOnCol : tabOffCol;
        // The product is taken channel by channel: the default tabOffCol of 0.7 grey becomes
        // 0.385, and alpha is kept because dim holds 1 there.
        btmTabTexts[i]->color = onOff ? ink : ink * dim;
    }
}

// Hiding the popup also ends the greyed look of the bar, so the two never have to be undone
// separately.
void FestivalManager::TurnOffSpotPopup() {
    if (!mThisManager) return;
    mThisManager->tapSpotPopup->SetActive(false);
    mThisManager->TurnOnOffButtons(true);
}

void FestivalManager::StageEditWindow(bool en) {
    editPropButtons->SetActive(en);
}

void FestivalManager::CloseEditWindow() {
    if (mThisManager) mThisManager->editPropButtons->SetActive(false);
}

void FestivalManager::CloseVendPopup() {
    windowOpen = false;
    StopEditing();
    objectSelected = false;
}

void FestivalManager::CheckWiring() const {
    FC_ASSERT(mCamera, "FestivalManager.mCamera is wired");
    FC_ASSERT(saveMan, "FestivalManager.saveMan is wired");
    FC_ASSERT(playerMan, "FestivalManager.playerMan is wired");
    FC_ASSERT(parkMan, "FestivalManager.parkMan is wired");
    FC_ASSERT(tilesMan, "FestivalManager.tilesMan is wired");
    FC_ASSERT(gridTiles, "FestivalManager.gridTiles is wired");
    FC_ASSERT(dayCycle, "FestivalManager.dayCycle is wired");
    FC_ASSERT(personInfoScript, "FestivalManager.personInfoScript is wired");
    FC_ASSERT(vehInfoPopup, "FestivalManager.vehInfoPopup is wired");
    FC_ASSERT(vehStatPopupObject, "FestivalManager.vehStatPopupObject is wired");
    FC_ASSERT(moveBtn && moveBtnImg, "FestivalManager.moveBtn and moveBtnImg are wired");
    FC_ASSERT(editPropButtons && editText, "FestivalManager.editPropButtons and editText are wired");
    FC_ASSERT(tapSpotPopup, "FestivalManager.tapSpotPopup is wired");
    FC_ASSERT(ConstructWindow, "FestivalManager.ConstructWindow is wired");
    FC_ASSERT(propSpawn, "FestivalManager.propSpawn is wired");
    // An empty list passes; what fails is a null entry inside one, because the loops over the bar
    // use each pointer unchecked.
    FC_ASSERT(std::none_of(bottomBtns.begin(), bottomBtns.end(), [](auto* p) { return !p; }) &&
                  std::none_of(btmTabTexts.begin(), btmTabTexts.end(), [](auto* p) { return !p; }) &&
                  std::none_of(uiTurnOff.begin(), uiTurnOff.end(), [](auto* p) { return !p; }) &&
                  std::none_of(finishPlacBtn.begin(), finishPlacBtn.end(), [](auto* p) { return !p; }),
              "FestivalManager's bottom bar and placement buttons are wired, none missing");
}

void FestivalManager::AddToLotRegistry(engine::GameObject* car, VehicleStatistics* stats,
                                       engine::Transform* spot) {
    FC_ASSERT(car && stats && spot, "a car joins the lot registry with its record and its spot");
    // The car is tested again because the assertion above does nothing in release. A car already
    // listed returns before the first push, so the stats and spot passed with it are ignored.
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
    // Later entries move down by one in each list: with cars A, B and C, removing B puts C at
    // index 1 in all three. An index kept from before this call may then name another car or lie
    // past the end.
    vehStats.erase(vehStats.begin() + i);
    vehOnLot.erase(vehOnLot.begin() + i);
    randomDestinations.erase(randomDestinations.begin() + i);
    return true;
}

std::string FestivalManager::UnlocksText(int fromLevel, int level) const {
    std::vector<std::string> names;
    if (playerMan)
        for (size_t i = 0; i < playerMan->levelsUnlocked.size() && i < propNames.size(); ++i) {
            const int at = playerMan->levelsUnlocked[i];
            // fromLevel is left out and level is included: going from 1 to 3 names items that open
            // at 2 and 3, not those at 1, so a jump over several levels is told in one sentence.
            if (at > fromLevel && at <= level) names.push_back(propNames[i]);
        }
    if (names.empty()) return "";
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        // The last name is joined with "and" and those between with a comma: A, B and C give "A,
        // the B and the C", the first "the" coming from the sentence below.
        if (i > 0) list += i + 1 == names.size() ? " and the " : ", the ";
        list += names[i];
    }
    return "Level " + FormatN0(level) + " unlocks the " + list + " in Build.";
}

// Compares addresses only and never looks inside the car.
int FestivalManager::RegistryIndexOf(const engine::GameObject* car) const {
    for (size_t i = 0; i < vehOnLot.size(); ++i)
        if (vehOnLot[i] == car) return static_cast<int>(i);
    return -1;
}

}  // namespace game
