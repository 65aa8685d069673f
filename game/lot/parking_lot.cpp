/*
 * Keeps the lot's level, its upgrade price, the window texts and the space markers in step. A
 * restored level goes through StartParkingLot, which writes the texts and switches on the markers
 * up to it; UpgradeLot then moves one level at a time, adding one marker, taking the cash and
 * asking for a save. Both rely on the wiring that CheckWiring asserts.
 */
#include "game/lot/parking_lot.h"

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/player_manager.h"
#include "game/core/save_request.h"
#include "game/lot/tile_property.h"
#include "game/ui/format.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {

int ParkingLot::MaxLevel() const {
    int parking = 0;
    for (auto* t : parkingSpotsGrid)
        if (t->isParkingSpot) ++parking;
    // Level L switches on space marker L, so the markers allow levels up to their count - 1.
    const int byMarkers = static_cast<int>(parkingLotSpaces.size()) - 1;
    // The tightest limit wins: 12 parking tiles and 10 markers give min(17, 12, 9) = 9. With no
    // markers byMarkers is -1, and the outer max lifts the result to 1, which also keeps the
    // bounds in ClampLevel in order.
    return std::max(1, std::min({kMaxLevel, parking, byMarkers}));
}

int ParkingLot::ClampLevel(int level) const {
    return std::clamp(level, 1, MaxLevel());
}

void ParkingLot::WriteTexts() {
    lotBtnText->text = "Upgrade \r\n" + FormatMoney(curCost);
    parkLotLvlTxt->text = FormatN0(curLotLevel);
    parkLotSpacesTxt->text = "Lot Spaces: " + FormatN0(curLotLevel + 1LL);
}

void ParkingLot::CheckWiring() const {
    FC_ASSERT(parkingWindow, "ParkingLot.parkingWindow is wired");
    FC_ASSERT(lotBtnText && parkLotLvlTxt && parkLotSpacesTxt, "ParkingLot's three texts are wired");
    FC_ASSERT(std::none_of(parkingSpotsGrid.begin(), parkingSpotsGrid.end(), [](auto* t) { return !t; }),
              "ParkingLot.parkingSpotsGrid is wired, none missing");
    FC_ASSERT(std::none_of(parkingLotSpaces.begin(), parkingLotSpaces.end(), [](auto* m) { return !m; }),
              "ParkingLot.parkingLotSpaces is wired, none missing");
}

void ParkingLot::ShowSpaceMarker(int i) {
    if (i < 0 || i >= static_cast<int>(parkingLotSpaces.size())) return;
    engine::GameObject* m = parkingLotSpaces[static_cast<size_t>(i)];
    if (auto* c = m->GetComponent<engine::BoxCollider>()) c->SetEnabled(true);
    if (auto* r = m->GetComponent<engine::MeshRenderer>()) r->SetEnabled(true);
}

// Needs curLotLevel and the tiles' tileUsed flags in place beforehand. It adds to spacesUsed
// without clearing it, so a second call would count the same tiles again.
void ParkingLot::StartParkingLot() {
    WriteTexts();
    const int n = std::min<int>(curLotLevel, static_cast<int>(parkingSpotsGrid.size()));
    for (int i = 0; i < n; ++i)
        if (parkingSpotsGrid[static_cast<size_t>(i)]->tileUsed) ++spacesUsed;
    // The markers of every level reached so far stand on the lot after a restart too.
    for (int i = 0; i <= curLotLevel; ++i) ShowSpaceMarker(i);
}

void ParkingLot::UpgradeLot() {
    if (curLotLevel >= MaxLevel()) return;
    if (PlayerManager::mCurrentCash < curCost) return;
    // The price is kept before curCost is doubled, because the payment below must be the old one.
    const int p = curCost;
    curLotLevel += 1;
    // The price goes 100, 200, 400 and so on; above half the largest int it stays at that maximum
    // instead of overflowing.
    curCost = curCost > std::numeric_limits<int>::max() / 2 ? std::numeric_limits<int>::max() : curCost * 2;
    WriteTexts();
    ShowSpaceMarker(curLotLevel);
    PlayerManager::UpdateMoneyAmount(-p);
    SaveRequest::SaveDataToDisk();
}

void ParkingLot::OpenWindow() {
    parkingWindow->SetActive(true);
}

void ParkingLot::CloseWindow() {
    parkingWindow->SetActive(false);
}

}  // namespace game
