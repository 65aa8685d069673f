/*
 * Sends one lot car at a time through the wash and gives it back to the player to park. CarWash
 * decides whether the tapped car may go, keeps it in away_ and holds one parking spot in
 * GridTiles::spotsHeld. VehicleDriveToWash, on the car itself, then steps through the trip frame
 * by frame with a set of flags and raises the price between the two drives. CarWash::Update ends
 * the trip once the car stands on a tile again. If the lot closes first, the settlement registered
 * in Awake parks the car or refunds it.
 */
#include "game/services/car_wash.h"

#include "engine/audio/audio_source.h"
#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/kits/panel_motion.h"
#include "engine/nav/navigation.h"
#include "game/core/festival_manager.h"
#include "game/core/in_flight.h"
#include "game/core/player_manager.h"
#include "game/core/save_request.h"
#include "game/core/ui_manager.h"
#include "game/lot/grid_tiles.h"
#include "game/lot/lot_layers.h"
#include "game/lot/placing_object.h"
#include "game/lot/tile_property.h"
#include "game/lot/tiles_manager.h"
#include "game/sales/random_events.h"
#include "game/ui/format.h"
#include "game/vehicles/food_manager.h"
#include "game/vehicles/vehicle_drive_off.h"
#include "game/vehicles/vehicle_statistics.h"

#include <algorithm>
#include <climits>

namespace game {
namespace {
// The wired manager wins over the global one. Both can be null, so callers test the result.
FestivalManager* Fest(FestivalManager* f) {
    return f ? f : FestivalManager::mThisManager;
}
}  // namespace

// ---- the car on its trip ----

void VehicleDriveToWash::Start() {
    if (!tileMan) tileMan = TilesManager::tileMan;
}

// Reads homeTile before the tile is given up, because SettleAwayCar tries that tile first. The
// wash pointer must be set before this call: the registry step here and the sound and counter
// later go through it.
void VehicleDriveToWash::DriveVehicleToWash(const std::vector<engine::Transform*>& points,
                                            const std::vector<engine::Transform*>& xPts) {
    drivetoPoints = points;
    driveOutPoints = xPts;
    curPtNum = 0;
    auto* pl = gameObject()->GetComponent<PlacingObject>();
    homeTile = pl ? pl->tileScript : nullptr;
    // Off the lot for the trip: out of the registry (no customer claims it, no tap opens its panel),
    // not tappable, no hole in the navigation mesh.
    if (FestivalManager* fest = Fest(wash ? wash->festMan : nullptr))
        fest->RemoveFromLotRegistry(gameObject());
    gameObject()->layer = layers::kBeingPlaced;
    if (pl) pl->SetSelectorsEnabled(false);
    if (auto* obstacle = gameObject()->GetComponent<engine::NavMeshObstacle>()) obstacle->SetEnabled(false);
    engine::NavMeshSystem::Of(scene())->UpdateObstacles();
    // Its parking tiles are free (and saved so).
    if (pl) {
        pl->SetEnabled(true);
        pl->ResetCurrentToMove();
    }
    drivingToWash = true;
    StartLeg(false);
    SaveRequest::SaveDataToDisk();
}

// A leg that cannot start is stopped rather than retried. Update then finds nothing driving and
// moves on to the next stage, so a bad path does not strand the car.
void VehicleDriveToWash::StartLeg(bool out) {
    const auto& path = out ? driveOutPoints : drivetoPoints;
    if (!follow_.Start(agent, transform(), path, 0, out ? kReachOut : kReachIn, kSpeed)) follow_.Stop();
    curPtNum = 0;
}

// The flags follow one another: drivingToWash, inWash, drivingOutWash, waitingToPark, handedOver.
// Nothing happens here during inWash; the timed call to FinishWash ends that stage.
void VehicleDriveToWash::Update() {
    const float dt = engine::Time::deltaTime();
    if (drivingToWash || drivingOutWash) {
        if (follow_.driving() && !follow_.Reached(dt)) return;
        // Next moves on to the following point. When it returns false the path is used up and the
        // code below closes the leg.
        if (follow_.driving() && follow_.Next()) {
            curPtNum = follow_.current();
            return;
        }
        follow_.Stop();
        if (drivingToWash) {
            drivingToWash = false;
            inWash = true;
            if (wash && wash->washSound) wash->washSound->Play();  // the wash's sound
            Invoke(&VehicleDriveToWash::FinishWash, kWashSeconds);
            return;
        }
        drivingOutWash = false;
        waitingToPark = true;
        if (auto* driveOff = gameObject()->GetComponent<VehicleDriveOff>()) driveOff->SetEnabled(false);
    }
    // Out of the wash: it waits until no other placement runs, then the player puts it on a tile.
    if (waitingToPark && FoodManager::LotReadyForDelivery()) {
        waitingToPark = false;
        // Keeps OnTrip true while the player chooses a tile. This component has no more to do and
        // switches off; CarWash::Update clears the flag.
        handedOver = true;
        FoodManager::MoveVehicle(gameObject());
        SetEnabled(false);
    }
}

void VehicleDriveToWash::FinishWash() {
    inWash = false;
    if (wash && wash->washSound) wash->washSound->Stop();
    VehicleStatistics* st = vehStatsScript ? vehStatsScript : gameObject()->GetComponent<VehicleStatistics>();
    if (st) {
        st->ApplyCleanTexture();
        // Works on the current asking price, so repeated washes compound: 1000 becomes 1150, then
        // 1322.
        st->salePrice = CarWash::WashedPrice(st->salePrice);
    }
    ++timesWashed;
    if (wash) ++wash->carsWashed;
    drivingOutWash = true;
    StartLeg(true);
}

void VehicleDriveToWash::StopTrip() {
    // Drops a pending FinishWash, which would otherwise raise the price and start the exit leg
    // after the trip has ended.
    CancelInvoke();
    follow_.Stop();
    drivingToWash = drivingOutWash = inWash = waitingToPark = handedOver = false;
    SetEnabled(false);
}

// ---- the wash ----

void CarWash::Awake() {
    // The weak reference lets the registered call outlive this component: it then finds null and
    // reports that nothing was settled.
    InFlight::Register([self = engine::Weak<CarWash>(this)] {
        CarWash* w = self.Get();
        return w && w->SettleAwayCar();
    });
}

void CarWash::CheckWiring() const {
    FC_ASSERT(festMan && uiMan, "CarWash's coordinator and interface shell are wired");
    FC_ASSERT(carMotion && washLock, "CarWash's panel motion and lock are wired");
}

// Worked in long long, since price x 115 can overflow an int. For 10, n is 1150, q is 11 and r is
// 50; 11 is odd, so the result is 12. For 30, q is 34, already even, and stays. Negative prices
// round the same way, away from zero when a step is needed.
int CarWash::WashedPrice(int price) {
    // price x 1.15 exactly, as a whole number of hundredths, then halves to the even neighbour.
    const long long n = static_cast<long long>(price) * 115;
    long long q = n / 100;
    const long long r = n % 100;  // the same sign as n
    const long long half = r < 0 ? -r : r;
    if (half > 50 || (half == 50 && q % 2 != 0)) q += n < 0 ? -1 : 1;
    return static_cast<int>(std::clamp<long long>(q, INT_MIN, INT_MAX));
}

void CarWash::UpdateCarWashScreen() {
    if (washLock) washLock->SetActive(!SaveRequest::saveDat.unlockedCarWash);
}

// A null car also gives the empty answer, so callers must rule it out first, as SendCarToWash
// does.
std::string CarWash::Refusal(const VehicleDriveToWash* w) const {
    if (!w) return "";
    const VehicleStatistics* st =
        w->vehStatsScript ? w->vehStatsScript : w->gameObject()->GetComponent<VehicleStatistics>();
    FestivalManager* fest = Fest(festMan);
    // A car a customer has claimed (or talks about), or one sold and leaving, stays where it is.
    if (!st || st->personAtCar) return kClaimed;
    // A negative index means the car is no longer in the lot registry.
    if (w->OnTrip() || (fest && fest->RegistryIndexOf(w->gameObject()) < 0)) return kBusy;
    if (away_.Get()) return kBusy;
    if (FoodManager::PlacementUnderWay()) return kPlacing;
    return "";
}

bool CarWash::SendCarToWash() {
    VehicleDriveToWash* w = vehWashScript.Get();
    if (!w) return false;
    // Tested before anything is changed, so the car keeps its tile and no spot is held.
    if (toPts.empty()) {
        engine::Log::Print("The car wash has no path to it; {} stays where it is", w->gameObject()->name);
        return false;
    }
    if (const std::string why = Refusal(w); !why.empty()) {
        RandomEvents::ShowAlert(why);
        return false;
    }
    w->wash = this;
    w->SetEnabled(true);
    away_.Reset(w);
    GridTiles::spotsHeld += 1;  // its tile is kept for its return
    spotHeld_ = true;
    w->DriveVehicleToWash(toPts, exitPts);
    if (FestivalManager* fest = Fest(festMan)) fest->CloseCarStatPopup();
    return true;
}

void CarWash::OpenCarwashScreen() {
    if (!SaveRequest::saveDat.unlockedCarWash) {
        if (SaveRequest::saver) SaveRequest::saver->ShowCarwashUnlock();
        return;  // the vehicle panel stays open
    }
    // The panel closes only once the car has left; after a refusal it stays open.
    if (!SendCarToWash()) return;
    if (FestivalManager* fest = Fest(festMan)) fest->CloseCarStatPopup();
    if (UIManager* ui = uiMan ? uiMan : UIManager::uiMan) ui->FadeRight(false);
    if (carMotion) carMotion->Close();
}

// spotHeld_ makes repeated calls harmless, which matters because Update calls this every frame
// while no car is away.
void CarWash::ReleaseSpot() {
    if (!spotHeld_) return;
    spotHeld_ = false;
    GridTiles::spotsHeld = std::max(0, GridTiles::spotsHeld - 1);
}

// Undoes what the trip changed: the obstacle is back on, OnTrip turns false and the wash can take
// another car.
void CarWash::BackOnTheLot(VehicleDriveToWash* w) {
    if (auto* obstacle = w->gameObject()->GetComponent<engine::NavMeshObstacle>()) obstacle->SetEnabled(true);
    w->handedOver = false;
    away_.Reset();
    ReleaseSpot();
}

void CarWash::Update() {
    VehicleDriveToWash* w = away_.Get();
    // Also reached when the car was destroyed during its trip, so its held spot is not lost.
    if (!w) {
        ReleaseSpot();
        return;
    }
    // Back on a tile: a lot car again.
    const auto* pl = w->gameObject()->GetComponent<PlacingObject>();
    if (w->handedOver && pl && pl->tileScript) BackOnTheLot(w);
}

// Tries the home tile, then the first open free one in grid order, then a refund. Returns true
// only when it wrote a tile record or refunded.
bool CarWash::SettleAwayCar() {
    VehicleDriveToWash* w = away_.Get();
    if (!w) return false;
    engine::GameObject* car = w->gameObject();
    auto* pl = car->GetComponent<PlacingObject>();
    if (pl && pl->tileScript) {
        BackOnTheLot(w);  // it was placed this frame
        return false;
    }
    VehicleStatistics* st = w->vehStatsScript ? w->vehStatsScript : car->GetComponent<VehicleStatistics>();
    w->StopTrip();
    away_.Reset();
    ReleaseSpot();
    GridTiles* grid = GridTiles::grScript;
    TileProperty* tile = nullptr;
    if (grid && grid->IsOpenFreeParkingTile(w->homeTile)) {
        tile = w->homeTile;
    } else if (grid) {
        for (TileProperty* t : grid->tilePropScripts)
            if (grid->IsOpenFreeParkingTile(t)) {
                tile = t;
                break;
            }
    }
    if (!tile || !pl) {
        // Refunds price, not the salePrice that FinishWash raises, so a wash does not increase the
        // refund.
        const int refund = st ? st->price : 0;
        PlayerManager::UpdateMoneyAmount(refund);
        engine::Log::Print("{} was away in the car wash and no parking tile is free; {} refunded", car->name,
                           FormatMoney(refund));
        return true;
    }
    // On the tile's record as if it had been parked there, with the days on the lot it had.
    const glm::vec3 tp = tile->transform()->position();
    // Takes x and z from the tile but keeps the car's own height. The record below reads the
    // position back, so the car must be moved first.
    car->transform()->SetPosition({tp.x, car->transform()->position().y, tp.z});
    car->transform()->SetEulerAngles(tile->rotationAngle);
    tile->tileUsed = true;
    tile->objectOn = pl->objectNumber;
    tile->objectRotation = tile->rotationAngle;
    tile->objectPosition = car->transform()->position();
    tile->daysOnLot = pl->daysCarried();
    tile->StoreValues();
    pl->tileScript = tile;
    engine::Log::Print("{} was away in the car wash; it is kept on parking tile {}", car->name, tile->index);
    return true;
}

}  // namespace game
