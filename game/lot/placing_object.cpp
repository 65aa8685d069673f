/*
 * Checks whether an object fits on the tiles below it, records it on a tile, and frees that tile
 * again when the object is moved or removed. UpdateGroundCheck must run first: it fills tileProps
 * and onGround, which DisableScriptAndResetMat tests before ResetAndFinish writes the tile and
 * asks for a save. tileScript then remembers the recording tile until ResetCurrentToMove or
 * ClearTilePropertyCar lets it go. The last steps of a placement wait in a coroutine.
 */
#include "game/lot/placing_object.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/kits/strategy_camera.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/save_request.h"
#include "game/lot/grid_tiles.h"
#include "game/lot/lot_layers.h"
#include "game/lot/tile_property.h"
#include "game/lot/tiles_manager.h"

#include <algorithm>

namespace game {

// Fills only what is still missing, so it can be called again; ResetAndFinish does so because it
// may run before Start.
void PlacingObject::FindManagers() {
    if (festMan && tileMan) return;
    if (!festMan) festMan = FestivalManager::mThisManager;
    if (!festMan)
        if (auto* m = scene()->FindWithTag("Manager")) festMan = m->GetComponent<FestivalManager>();
    if (!tileMan) tileMan = TilesManager::tileMan;
    if (!finishBtn && festMan && !festMan->finishPlacBtn.empty()) finishBtn = festMan->finishPlacBtn[0];
}

void PlacingObject::Start() {
    FindManagers();
}

void PlacingObject::Update() {
    if (isMoving && finishBtn) finishBtn->interactable = onGround;
}

void PlacingObject::SizeSlots() {
    // Both lists run parallel to vertexPositions, one slot per point. Resizing keeps the slots
    // already filled, so tiles marked by the last check can still be reset.
    rayCastOn.resize(vertexPositions.size(), false);
    tileProps.resize(vertexPositions.size(), nullptr);
}

void PlacingObject::ResetCurTileProps() {
    for (auto*& t : tileProps) {
        if (!t) continue;
        t->onTile = false;
        t->TileNormal();
        t = nullptr;
    }
}

bool PlacingObject::CheckGround() const {
    // With no points at all this is true, which is why DisableScriptAndResetMat also tests for an
    // empty tileProps.
    return std::all_of(rayCastOn.begin(), rayCastOn.end(), [](bool b) { return b; });
}

void PlacingObject::UpdateGroundCheck() {
    SizeSlots();
    // Tiles marked by the previous check are released first; otherwise those the object has left
    // would keep their colour and onTile.
    ResetCurTileProps();
    auto* world = engine::PhysicsWorld::Of(scene());
    engine::Transform* t = transform();
    const glm::vec3 down = -t->up();
    for (size_t i = 0; i < vertexPositions.size(); ++i) {
        engine::Ray ray{t->TransformPoint(vertexPositions[i]), down};
        engine::RaycastHit hit;
        TileProperty* tile = nullptr;
        if (world->Raycast(ray, hit, kRayLength, mMask, true) && hit.gameObject)
            tile = hit.gameObject->GetComponent<TileProperty>();
        if (tile) {
            tileProps[i] = tile;
            tile->onTile = true;
            if (tile->tileUsed) {
                rayCastOn[i] = false;
                tile->TiledRed();
            } else {
                rayCastOn[i] = true;
                tile->TileGreen();
            }
        } else {
            // A miss also clears the tiles marked by earlier points, while later points may still
            // mark theirs. With three points and a miss on the second, rayCastOn ends as true,
            // false, true, so onGround is false.
            ResetCurTileProps();
            rayCastOn[i] = false;
        }
    }
    onGround = CheckGround();
    FestivalManager::canPlaceObject = onGround;
}

// On false nothing has changed, and GridTiles::SelectTile lets the player choose another tile.
bool PlacingObject::DisableScriptAndResetMat() {
    // Without a tile under the first point there is nothing to record the object on.
    if (!onGround || tileProps.empty() || !tileProps[0]) return false;
    FestivalManager::CloseEditWindow();
    TilesManager::DisableAllTiles();
    FestivalManager::TurnOffSpotPopup();
    ResetAndFinish();
    return true;
}

void PlacingObject::SetSelectorsEnabled(bool on) {
    for (auto* c : boxColSelectors)
        if (c) c->SetEnabled(on);
}

void PlacingObject::ResetAndFinish() {
    FindManagers();
    SetSelectorsEnabled(isVehicle);
    // Only the tile under the first point records the object, so the order of vertexPositions
    // matters.
    TileProperty* tile = tileProps.empty() ? nullptr : tileProps[0];
    engine::Transform* t = transform();
    if (tile) {
        tile->tileUsed = true;
        tile->objectOn = objectNumber;
        tile->objectRotation = t->eulerAngles();
        tile->objectPosition = t->position();
        tile->daysOnLot = daysCarried_;  // 0 for an object placed for the first time
        // Called once all the fields above hold their new values.
        tile->SetValues();
    }
    tileScript = tile;
    gameObject()->layer = layers::kPlaced;
    if (tileMan) {
        tileMan->objectToMove = nullptr;
        tileMan->objToMoveScript = nullptr;
    }
    FestivalManager::objectSelected = false;
    if (isVehicle) {
        if (auto* listener = gameObject()->GetComponent<PlacementListener>()) listener->PlacementFinished();
    }
    engine::StrategyCamera::canMove = true;
    isMoving = false;
    // The listener has already heard PlacementFinished; PlacementSettled follows only after the
    // delay. The save below does not wait for it.
    StartCoroutine(FinishAfterDelay());
    SaveRequest::SaveDataToDisk();
}

engine::Routine PlacingObject::FinishAfterDelay() {
    co_await engine::WaitForSeconds(kReleaseDelay);
    FestivalManager::CloseBottomMenuStatic();
    // A bought prop on its tile is paid for for good (nothing to give back at a quit).
    if (FestivalManager* fest = FestivalManager::mThisManager;
        fest && fest->propBought.Get() == gameObject()) {
        fest->propBought.Reset();
        fest->propBoughtPrice = 0;
    }
    // Buying opens again when this is the delivered vehicle.
    if (auto* listener = gameObject()->GetComponent<PlacementListener>()) listener->PlacementSettled();
    SetEnabled(false);
}

void PlacingObject::ResetCurrentToMove() {
    // The ground check finds tiles by ray, so their colliders must be on for it; they go off again
    // at the end.
    GridTiles::DoTileColliders(true);
    // The object's own tile still counts as used here, so standing on it gives onGround false
    // until the next check.
    UpdateGroundCheck();
    engine::Transform* t = transform();
    // A car that is moved keeps its days on the lot on the tile it goes to.
    daysCarried_ = tileScript ? tileScript->daysOnLot : 0;
    // Several points often lie over one tile, and tileScript is usually among them too; this list
    // has each tile freed once.
    std::vector<TileProperty*> freed;
    auto lift = [&](TileProperty* tile) {
        if (!tile || std::find(freed.begin(), freed.end(), tile) != freed.end()) return;
        freed.push_back(tile);
        tile->tileUsed = false;
        tile->objectOn = -1;
        tile->objectRotation = t->eulerAngles();
        tile->objectPosition = t->position();
        tile->TileNormal();
        tile->SetValues();
    };
    for (auto* tile : tileProps) lift(tile);
    // The tile that recorded the object is freed too, even when the object does not stand over it.
    lift(tileScript);
    tileScript = nullptr;
    GridTiles::DoTileColliders(false);
}

// Frees the tile in both the live flag and its saved record, without a ground check or a save
// request. A second call finds tileScript null and frees nothing, but can still hide the object.
void PlacingObject::ClearTilePropertyCar(bool disableObject) {
    if (tileScript) {
        tileScript->tileUsed = false;
        if (tileScript->properties) tileScript->properties->tileObjectUsed = false;
    }
    tileScript = nullptr;
    if (disableObject) gameObject()->SetActive(false);
}

}  // namespace game
