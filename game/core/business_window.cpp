/*
 * Shows and hides business windows while keeping the festival manager's window state in step, and
 * presses close controls for Escape or in bulk. Both of those go through onClick, so a window's
 * own listeners do the closing.
 */
#include "game/core/business_window.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"

namespace game {

void OpenBusinessWindow(engine::GameObject* window, int bottomMenuIndex) {
    if (window) window->SetActive(true);
    if (FestivalManager* fm = FestivalManager::mThisManager) {
        fm->SetWindowOpenClose(true);
        if (bottomMenuIndex >= 0) fm->OpenBottomMenu(bottomMenuIndex);
    } else {
        // Without a manager in the scene the static flag is written directly, so its readers still
        // see the window.
        FestivalManager::windowOpen = true;
    }
}

void CloseBusinessWindow(engine::GameObject* window) {
    if (window) window->SetActive(false);
    if (FestivalManager* fm = FestivalManager::mThisManager) {
        fm->SetWindowOpenClose(false);
        fm->CloseBottomMenu();
    } else {
        FestivalManager::windowOpen = false;
        FestivalManager::objectSelected = false;
    }
}

int CloseOpenWindows(engine::Scene& scene) {
    int closed = 0;
    for (EscapeClosesWindow* w : scene.FindObjectsOfType<EscapeClosesWindow>(false)) {
        // Tested inside the loop, because closing one window may hide or grey another. A window
        // without a control is left open.
        if (!w->gameObject()->activeInHierarchy() || !w->closeControl || !w->closeControl->IsInteractable())
            continue;
        w->closeControl->onClick.Invoke();
        ++closed;
    }
    return closed;
}

void EscapeClosesWindow::Update() {
    if (!engine::Input::GetKeyDown(engine::Key::Escape)) return;
    if (closeControl && closeControl->IsInteractable()) closeControl->onClick.Invoke();
}

}  // namespace game
