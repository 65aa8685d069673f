#include "game/lot/grid_tiles.h"

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/kits/strategy_camera.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/feedback.h"
#include "game/core/festival_manager.h"
#include "game/core/saturating.h"
#include "game/core/save_request.h"
#include "game/lot/parking_lot.h"
#include "game/lot/placing_object.h"
#include "game/lot/tile_property.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {
engine::StaticReset gReset([] {
    GridTiles::grScript = nullptr;
    GridTiles::selectingParkingTiles = false;
    GridTiles::spotsHeld = 0;
});
}

void GridTiles::CheckWiring() const {
    FC_ASSERT(parkMan, "GridTiles.parkMan is wired");
    FC_ASSERT(mCamera, "GridTiles.mCamera is wired");
    FC_ASSERT(bottomInstructionSpot && editDescription && tileSelectedPrompt,
              "GridTiles.bottomInstructionSpot, editDescription and tileSelectedPrompt are wired");
    FC_ASSERT(std::none_of(meshRenderers.begin(), meshRenderers.end(), [](auto* r) { return !r; }) &&
                  std::none_of(boxColliders.begin(), boxColliders.end(), [](auto* c) { return !c; }),
              "GridTiles.meshRenderers and boxColliders are wired, none missing");
}

void GridTiles::Awake() {
    grScript = this;
}

void GridTiles::Start() {
    grScript = this;
    SaveRequest::LoadGameData();
}

int GridTiles::LotLevel() const {
    const int level = parkMan->curLotLevel;
    return std::clamp(level, 0, static_cast<int>(tilePropScripts.size()));
}

void GridTiles::LoadAllTiles() {
    for (auto* t : tilePropScripts)
        if (t) t->ReloadValues();
}

void GridTiles::DoTileColliders(bool bo) {
    if (!grScript) return;
    const size_t n = std::min(grScript->boxColliders.size(), grScript->tilePropScripts.size());
    for (size_t i = 0; i < n; ++i) grScript->boxColliders[i]->SetEnabled(bo);
}

void GridTiles::SetCarDays() {
    // One more day for every parked car, written into the tile's saved record at once, so the
    // count survives a reload (the day's end saves next). A car nobody buys stops counting at the
    // largest 32-bit count instead of wrapping round.
    for (auto* t : tilePropScripts) {
        if (!t || !t->isParkingSpot || !t->tileUsed) continue;
        t->daysOnLot = AddSaturated(t->daysOnLot, 1);
        if (t->properties) t->properties->daysOnLot = t->daysOnLot;
    }
}

bool GridTiles::CheckSpotAvailability() const {
    return FreeSpotsForNewCars() > 0;
}

int GridTiles::FreeSpotsForNewCars() const {
    const int level = LotLevel();
    int free = 0;
    for (int i = 0; i < level; ++i) {
        const TileProperty* t = tilePropScripts[static_cast<size_t>(i)];
        if (t && t->isParkingSpot && !t->tileUsed) ++free;
    }
    return std::max(0, free - spotsHeld);
}

bool GridTiles::IsOpenFreeParkingTile(const TileProperty* t) const {
    if (!t || !t->isParkingSpot || t->tileUsed) return false;
    return t->index >= 0 && t->index < LotLevel() && tilePropScripts[static_cast<size_t>(t->index)] == t;
}

void GridTiles::ShowTiles(engine::GameObject* carMdl) {
    const int level = LotLevel();
    for (int i = 0; i < level; ++i) {
        const size_t k = static_cast<size_t>(i);
        const TileProperty* t = tilePropScripts[k];
        const bool open = t && t->isParkingSpot && !t->tileUsed;
        // A tile shows as it is now, not as the last placement over it left it (a sold car's tile
        // kept the green of the day it was parked on).
        if (open && !t->onTile) const_cast<TileProperty*>(t)->TileNormal();
        if (k < meshRenderers.size()) meshRenderers[k]->SetEnabled(open);
        if (k < boxColliders.size()) boxColliders[k]->SetEnabled(open);
    }
    vehicleObject.Reset(carMdl);
    bottomInstructionSpot->SetActive(true);
    editDescription->text = "Place Car in Spot";
    selectingParkingTiles = true;
}

void GridTiles::Update() {
    if (!selectingParkingTiles || parkingTileSelected) return;
    glm::vec2 where;
    if (engine::Input::GetMouseButtonDown(0)) {
        where = engine::Input::mousePosition();
    } else {
        bool began = false;
        for (const auto& t : engine::Input::touches())
            if (t.phase == engine::TouchPhase::Began) {
                where = t.position;
                began = true;
                break;
            }
        if (!began) return;
    }
    // A tap on the interface (the prompt, the bars) never chooses the tile under it.
    if (engine::UISystem::IsPointerOverGameObject()) return;
    TapAt(where);
}

void GridTiles::TapAt(glm::vec2 screenPoint) {
    if (parkingTileSelected) return;
    engine::RaycastHit hit;
    auto* world = engine::PhysicsWorld::Of(scene());
    if (!world->Raycast(mCamera->ScreenPointToRay(screenPoint), hit, INFINITY, tileMask, true) ||
        !hit.gameObject) {
        SayWhyNotAt(screenPoint);
        return;
    }
    auto* tile = hit.gameObject->GetComponent<TileProperty>();
    // Only a free parking tile that the lot level opens can take the vehicle.
    if (!IsOpenFreeParkingTile(tile)) return;
    tileSelScript = tile;
    tile->TiledSelected();
    PlacePromptClearOf(tile);
    tileSelectedPrompt->SetActive(true);
    parkingTileSelected = true;
}

void GridTiles::SayWhyNotAt(glm::vec2 screenPoint) {
    // Locked and taken tiles take no ray while a space is chosen: find the bay under the tap on the
    // ground instead, so a tap on one is answered.
    const engine::Ray ray = mCamera->ScreenPointToRay(screenPoint);
    if (std::abs(ray.direction.y) < 1e-4f) return;
    const float t = -ray.origin.y / ray.direction.y;
    if (t <= 0.0f) return;
    const glm::vec3 ground = ray.origin + ray.direction * t;
    for (const TileProperty* tile : tilePropScripts) {
        if (!tile || !tile->isParkingSpot) continue;
        const glm::vec3 local = tile->transform()->InverseTransformPoint(ground);
        if (std::abs(local.x) > 0.5f || std::abs(local.z) > 0.5f) continue;
        if (tile->index >= LotLevel())
            Feedback::Refuse(kLockedSpaceText);
        else if (tile->tileUsed)
            Feedback::Refuse(kTakenSpaceText);
        return;
    }
}

void GridTiles::PlacePromptClearOf(const TileProperty* tile) {
    auto* rect = tileSelectedPrompt->GetComponent<engine::RectTransform>();
    if (!rect || !mCamera) return;
    // Under the HUD when the chosen space is in the lower part of the view, else over the bottom bar.
    const glm::vec3 s = mCamera->WorldToScreenPoint(tile->transform()->position());
    const bool low = s.y < static_cast<float>(engine::Screen::height) * 0.5f;
    rect->anchorMin = rect->anchorMax = rect->pivot = low ? glm::vec2(0.5f, 1.0f) : glm::vec2(0.5f, 0.0f);
    rect->anchoredPosition = low ? glm::vec2(0.0f, promptTopY) : glm::vec2(0.0f, promptBottomY);
}

void GridTiles::SelectTile() {
    TileProperty* tile = tileSelScript;
    engine::GameObject* car = vehicleObject.Get();
    auto* pl = car ? car->GetComponent<PlacingObject>() : nullptr;
    if (!tile || !pl) {
        DeselectTile();
        return;
    }
    engine::Transform* ct = car->transform();
    const glm::vec3 tp = tile->transform()->position();
    ct->SetPosition({tp.x, ct->position().y, tp.z});
    ct->SetEulerAngles(tile->rotationAngle);
    pl->UpdateGroundCheck();
    const bool placed = pl->DisableScriptAndResetMat();

    tileSelectedPrompt->SetActive(false);
    parkingTileSelected = false;
    tileSelScript = nullptr;

    if (!placed) {
        // The vehicle does not fit here: the choice stays open so it can go on another tile
        // (ending it now would leave the car unregistered and buying blocked).
        ShowTiles(car);
        return;
    }

    for (auto* r : meshRenderers) r->SetEnabled(false);
    for (auto* c : boxColliders) c->SetEnabled(false);
    bottomInstructionSpot->SetActive(false);
    selectingParkingTiles = false;
    vehicleObject.Reset();
    engine::StrategyCamera::canMove = true;
    FestivalManager::objectSelected = false;
}

void GridTiles::DeselectTile() {
    if (tileSelScript && !tileSelScript->onTile) tileSelScript->TileNormal();
    parkingTileSelected = false;
    tileSelectedPrompt->SetActive(false);
    tileSelScript = nullptr;
}

}  // namespace game
