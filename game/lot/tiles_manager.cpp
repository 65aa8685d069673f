/*
 * Moves the object being placed around the lot. Nothing happens until objectToMove is set; from
 * then on Update turns the pointer into a ray each frame and moves the object by a tap on a tile
 * or by dragging it from tile to tile. Both ways end in PlaceOnTile, which has the object check
 * the ground under it again. The static functions work on the instance held in tileMan and do
 * nothing while there is none.
 */
#include "game/lot/tiles_manager.h"

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/kits/strategy_camera.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/lot/lot_layers.h"
#include "game/lot/placing_object.h"
#include "game/lot/tile_property.h"
#include "game/ui/format.h"

#include <fmt/format.h>

#include <cmath>

namespace game {
namespace {
// Awake claims tileMan only when it is empty, so a pointer left from an earlier manager would keep
// a new one from taking over.
engine::StaticReset gReset([] { TilesManager::tileMan = nullptr; });

void SetAll(std::vector<engine::MeshRenderer*>& rs, std::vector<engine::BoxCollider*>& cs, bool on) {
    for (auto* r : rs)
        if (r) r->SetEnabled(on);
    for (auto* c : cs)
        if (c) c->SetEnabled(on);
}
}  // namespace

void TilesManager::CheckWiring() const {
    FC_ASSERT(festMan, "TilesManager.festMan is wired");
    FC_ASSERT(mainCam, "TilesManager.mainCam is wired");
}

void TilesManager::Awake() {
    if (!tileMan) tileMan = this;
}

void TilesManager::SetPropOffSet() {
    // Only the height is kept: an object standing at y 0.5 goes to (6, 0.5, 9) on a tile at (6, 0,
    // 9).
    if (objectToMove) propOffSet = {0.0f, objectToMove->transform()->position().y, 0.0f};
}

void TilesManager::FinishedPlacing() {
    if (objToMoveScript) objToMoveScript->DisableScriptAndResetMat();
}

// Zero picks the tile lists and any other number the prop tile lists. Both sets are switched off
// first, so only the chosen one is left on.
void TilesManager::EnableAllTiles(int num) {
    DisableAllTiles();
    if (!tileMan) return;
    // Every tile shows as it is now: the looks a past placement left are put back first (the ground
    // check that follows marks the tiles under the object).
    for (auto* c : num != 0 ? tileMan->propTileColliders : tileMan->tileColliders)
        if (auto* t = c ? c->gameObject()->GetComponent<TileProperty>() : nullptr) {
            t->onTile = false;
            t->TileNormal();
        }
    if (num != 0)
        SetAll(tileMan->propTileRenderers, tileMan->propTileColliders, true);
    else
        SetAll(tileMan->tileRenderers, tileMan->tileColliders, true);
}

void TilesManager::DisableAllTiles() {
    if (!tileMan) return;
    SetAll(tileMan->tileRenderers, tileMan->tileColliders, false);
    SetAll(tileMan->propTileRenderers, tileMan->propTileColliders, false);
}

void TilesManager::EnableEditButtons(bool what) {
    if (tileMan && tileMan->editWin) tileMan->editWin->SetActive(what);
}

// Lifts the object in objToEdit so that Update can move it. It needs a PlacingObject component;
// without one nothing is changed, because both checks come before the first write.
void TilesManager::EditObjectPlacement() {
    if (!objToEdit) return;  // nothing chosen for editing
    auto* pl = objToEdit->GetComponent<PlacingObject>();
    if (!pl) return;
    engine::StrategyCamera::canMove = false;
    if (editMoveBtn) editMoveBtn->interactable = false;
    objectToMove = objToEdit;
    objectToMove->layer = layers::kBeingPlaced;
    // Reads the height from objectToMove, so it must follow that assignment.
    SetPropOffSet();
    for (auto* b : editButtons)
        if (b) b->interactable = false;
    objToMoveScript = pl;
    pl->SetEnabled(true);
    pl->ResetCurrentToMove();
    objTransform = objToEdit;
    editingVendor = true;
    pl->tileMan = this;
    if (auto* cam = engine::StrategyCamera::main()) cam->SetCurrentObject(objTransform);
    pl->isMoving = true;
    for (auto* b : festMan->finishPlacBtn) b->interactable = true;
    // Comes last, once the component is enabled, reset and given its tile manager, so the tiles
    // under the object show their state before the first move.
    pl->UpdateGroundCheck();
}

void TilesManager::FinishEditing() {
    for (auto* b : editButtons)
        if (b) b->interactable = true;
}

void TilesManager::StartSellObject() {
    if (!objToEdit) return;
    auto* pl = objToEdit->GetComponent<PlacingObject>();
    if (!pl) return;
    if (sellText)
        sellText->text = "Are you sure you want to sell this for " + FormatMoney(pl->sellValue) + "?";
    if (sellObjWindow) sellObjWindow->SetActive(true);
}

void TilesManager::PlaceOnTile(TileProperty* tile) {
    objectToMove->transform()->SetPosition(tile->transform()->position() + propOffSet);
    objectToMove->transform()->SetEulerAngles(tile->rotationAngle);
    // The check must follow the move, since it looks at where the object stands now. The tile
    // turns green here only if the check did not mark it as under the object, so a colour the
    // check gave is kept.
    if (objToMoveScript) objToMoveScript->UpdateGroundCheck();
    if (!tile->onTile) tile->TileGreen();
}

void TilesManager::Update() {
    if (!objectToMove) return;
    const glm::vec2 pointer = engine::Input::mousePosition();
    const engine::Ray ray = mainCam->ScreenPointToRay(pointer);
    if (engine::UISystem::IsPointerOverGameObject()) {
        // Dropping the pending tap keeps a press that touched the interface from sending the
        // object to a tile behind it.
        pressMayTap_ = false;
        return;
    }
    auto* world = engine::PhysicsWorld::Of(scene());
    engine::RaycastHit hit;
    // A tap on a spot (a press and release in one place, not on the object): the object goes there.
    if (engine::Input::GetMouseButtonDown(0)) {
        pressAt_ = pointer;
        pressMayTap_ = true;
    }
    if (pressMayTap_ && engine::Input::GetMouseButtonUp(0)) {
        pressMayTap_ = false;
        // The distance a tap may wander grows with the screen but never falls below 12 pixels: a
        // height of 1440 allows 24, a height of 480 still 12.
        const float slop = 12.0f * std::max(1.0f, static_cast<float>(engine::Screen::height) / 720.0f);
        if (!objSelected && glm::distance(pointer, pressAt_) <= slop &&
            world->Raycast(ray, hit, INFINITY, layMask, true) && hit.gameObject)
            if (auto* tile = hit.gameObject->GetComponent<TileProperty>()) {
                PlaceOnTile(tile);
                return;
            }
    }
    // A drag starts only when the press lands on the object itself. The camera is held still until
    // the button is released, so the same movement does not also pan the view.
    if (world->Raycast(ray, hit, INFINITY, objSelMask, false) && engine::Input::GetMouseButtonDown(0) &&
        hit.gameObject == objectToMove && !objSelected) {
        engine::StrategyCamera::canMove = false;
        objSelected = true;
        pressMayTap_ = false;  // a drag of the object
    } else if (objSelected && engine::Input::GetMouseButtonUp(0)) {
        engine::StrategyCamera::canMove = true;
        objSelected = false;
    }
    if (world->Raycast(ray, hit, INFINITY, layMask, true) && hit.gameObject) {
        auto* tile = hit.gameObject->GetComponent<TileProperty>();
        // The selected flag makes this run once on entering a tile, not on each frame spent over
        // it. The tile left behind goes back to normal unless the object's ground check has marked
        // it.
        if (tile && !tile->selected) {
            if (curTileProp) {
                if (!curTileProp->onTile) curTileProp->TileNormal();
                curTileProp->selected = false;
            }
            curTileProp = tile;
            tile->selected = true;
            if (dragging && objSelected) PlaceOnTile(tile);
        }
    }
    // Set at the end, so the test above sees the button as it was on an earlier frame and the
    // frame of the press does not yet move the object.
    dragging = engine::Input::GetMouseButton(0);
}

}  // namespace game
