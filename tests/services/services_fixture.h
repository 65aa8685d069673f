#pragma once
// The real lot scene with its services: the mechanic shop and the car wash, reached through their
// controls (the Mechanic tab, the staff screen, the marker over a waiting car, the mechanic window,
// the vehicle panel's Wash control) with helpers that follow a customer car or a washed car along.
#include "engine/nav/navigation.h"
#include "game/core/ui_manager.h"
#include "game/sales/random_events.h"
#include "game/sales/reports_manager.h"
#include "game/services/car_wash.h"
#include "game/services/mechanic_shop.h"
#include "tests/support/shop_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace game::testing {

class ServicesTest : public ShopTest {
  protected:
    static MechanicShop* Shop() { return MechanicShop::mechShop; }
    static CarWash* Wash() { return Fest()->carWash; }
    static ReportsManager* Reports() { return ReportsManager::reportMan; }

    // The lot with the clock held at its start, so that no traffic comes but what a test sends.
    static void StartHeld() {
        StartTown();
        DayNightCycle::timeGoing = false;
    }

    // The shop bought through the Mechanic tab's unlock window.
    static void UnlockShopByTab() {
        PlayerManager::mCurrentCash = std::max(PlayerManager::mCurrentCash, 150000);
        TapButton("HUD/Tab Mechanic");
        TapButton("WindowCanvas/unlockMechScreen/Unlock");
    }
    // A mechanic hired through the staff screen's mechanic page (the Mechanic tab opens it).
    static void HireMechanicByTab() {
        TapButton("HUD/Tab Mechanic");
        if (!Shown("StaffCanvas/StaffWindow/MechanicPage/hireMechanicButton"))
            TapButton("StaffCanvas/StaffWindow/MechanicPage/OpenRow");
        TapButton("StaffCanvas/StaffWindow/MechanicPage/hireMechanicButton");
        TapButton("StaffCanvas/StaffWindow/Close");
    }
    // The customer cars in the scene now (driving, waiting or in the shop).
    static std::vector<VehicleDriveToMechanic*> CustomerCars() {
        return Scene().FindObjectsOfType<VehicleDriveToMechanic>(true);
    }
    // One customer car sent (as the day cycle's timer does) and driven until it waits at the shop.
    static VehicleDriveToMechanic* ArrivingCar() {
        const auto before = CustomerCars();
        Shop()->CarMechanic();
        VehicleDriveToMechanic* car = Shop()->curVehDriveScript.Get();
        if (!car || std::find(before.begin(), before.end(), car) != before.end()) return nullptr;
        engine::Weak<VehicleDriveToMechanic> held(car);
        RunFramesUntil([&] { return !held.Get() || held.Get()->waiting; });
        return held.Get();
    }
    static void TapMarker(VehicleDriveToMechanic* car) {
        ASSERT_NE(car, nullptr);
        ASSERT_TRUE(car->mechShow->activeInHierarchy()) << "the marker shows over a waiting car";
        TapWorld(car->mechShow->transform()->position());
    }
    static bool WindowShown() { return Shop()->mechWindow->activeInHierarchy(); }

    // The car on tile `tile` (a coupe placed through the tile choice), cash enough for the wash.
    engine::GameObject* ParkedCar(size_t tile, int templ = 0) {
        engine::GameObject* car = DeliverAndPlace(templ, tile);
        Frames(70);
        return car;
    }
    static void UnlockWash() { SaveRequest::saveDat.unlockedCarWash = true; }
    // A tap on a parked car, then on its panel's Wash control.
    static void WashByPanel(engine::GameObject* car) {
        TapWorld(car->transform()->position() + glm::vec3(0, 1.0f, 0));
        ASSERT_TRUE(Shown("VehiclePanelCanvas/vehStatPopupObject")) << "the tap opened the vehicle panel";
        TapButton("VehiclePanelCanvas/vehStatPopupObject/Wash");
    }
    static VehicleDriveToWash* TripOf(engine::GameObject* car) {
        return car->GetComponent<VehicleDriveToWash>();
    }
};

}  // namespace game::testing
