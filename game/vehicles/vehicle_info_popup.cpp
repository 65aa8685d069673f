/*
 * Fills the vehicle panel and carries out its price and move buttons. SetProperties binds the
 * panel to one vehicle and loads the working price that the buttons then step. The vehicle and the
 * object to move are weak references, looked up again at each use, so either may have gone while
 * the panel is open.
 */
#include "game/vehicles/vehicle_info_popup.h"

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/kits/panel_motion.h"
#include "engine/kits/strategy_camera.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/save_request.h"
#include "game/lot/grid_tiles.h"
#include "game/lot/placing_object.h"
#include "game/lot/tile_property.h"
#include "game/ui/format.h"
#include "game/vehicles/food_manager.h"
#include "game/vehicles/vehicle_statistics.h"

#include <fmt/format.h>

namespace game {

void VehicleInfoPopup::CheckWiring() const {
    FC_ASSERT(titleText && yearText && priceText && daysText,
              "VehicleInfoPopup.titleText, yearText, priceText and daysText are wired");
}

void VehicleInfoPopup::SetProperties(VehicleStatistics* veh) {
    vehStats.Reset(veh);
    if (!veh) return;
    // Until the vehicle's Start has made its own record, the listing supplies the texts.
    const LotVehicle& lv = veh->veh ? *veh->veh : veh->listing;
    titleText->text = lv.brand + " " + lv.model;
    yearText->text = fmt::format("Year: {}", lv.year);
    priceText->text = FormatMoney(veh->salePrice);
    daysText->text = "Days On Lot: " + FormatN0(DaysOnLot(*veh));
    curCarPrice = veh->price;
}

int VehicleInfoPopup::DaysOnLot(const VehicleStatistics& veh) {
    const auto* pl = veh.gameObject()->GetComponent<PlacingObject>();
    return pl && pl->tileScript ? pl->tileScript->daysOnLot : 0;
}

void VehicleInfoPopup::ShowSteppedPrice() {
    priceText->text = FormatMoney(curCarPrice);
    // The new price goes into the vehicle's own record; without a vehicle or record only the
    // panel's text changes.
    if (auto* v = vehStats.Get(); v && v->veh) v->veh->cost = curCarPrice;
}

void VehicleInfoPopup::IncreasePrice() {
    // Tested before adding, so the sum cannot overflow; a price within one step of the int limit
    // stays as it is.
    if (curCarPrice <= std::numeric_limits<int>::max() - kPriceStep) curCarPrice += kPriceStep;
    ShowSteppedPrice();
}

void VehicleInfoPopup::DecreasePrice() {
    // Never below zero: 1500 becomes 500, and 600 becomes 0.
    curCarPrice = curCarPrice - kPriceStep > 0 ? curCarPrice - kPriceStep : 0;
    ShowSteppedPrice();
}

void VehicleInfoPopup::MoveVehicle() {
    engine::GameObject* car = objToMove.Get();
    PlacingObject* pl = car ? car->GetComponent<PlacingObject>() : nullptr;
    if (!pl) return;
    // A car a customer has claimed, or one sold and leaving, stays put; and one placement at a time.
    VehicleStatistics* stats = vehStats.Get();
    if (stats && stats->personAtCar) return;
    // A sold car has left the registry, so its index is negative. Without a coordinator this test
    // is skipped.
    if (FestivalManager* fm = FestivalManager::mThisManager; fm && fm->RegistryIndexOf(car) < 0) return;
    if (FoodManager::PlacementUnderWay()) return;
    // Every refusal comes before this line, so a refused move changes nothing and leaves the panel
    // open.
    pl->SetEnabled(true);
    pl->ResetCurrentToMove();
    SaveRequest::SaveDataToDisk();
    FoodManager::MoveVehicle(car);
    Close();
}

void VehicleInfoPopup::Close() {
    // Hidden at once; its slide knows it is closed, so the next tap slides it in again.
    if (auto* motion = gameObject()->GetComponent<engine::PanelMotion>()) motion->Close();
    gameObject()->SetActive(false);
}

}  // namespace game
