#pragma once
// The real lot scene with buying: helpers that own a model, open the catalogue through the bottom
// bar, buy through its purchase button and follow the delivery until the tile choice.
#include "game/sales/random_events.h"
#include "game/vehicles/food_manager.h"
#include "game/vehicles/vehicle_delivery_truck.h"
#include "game/vehicles/vehicle_designer.h"
#include "game/vehicles/vehicle_drive_off.h"
#include "tests/support/town_fixture.h"

#include <gtest/gtest.h>

namespace game::testing {

class ShopTest : public TownTest {
  protected:
    static FoodManager* Food() { return FoodManager::foodMan; }
    static VehicleDeliveryTruck* Truck() { return Food()->vehDeliveryTruckScript; }
    static VehicleDesigner* Designer() { return VehicleDesigner::vehDesigner; }

    // The firm of `type` has delivered its first `count` designs (the catalogue is rebuilt from the
    // firms, as at a load).
    static void OwnModels(int type, int count) {
        for (auto& f : Designer()->engFirms)
            if (f.carType == type) f.curCar = count;
        Designer()->GetVehiclesForLevels();
    }
    static engine::Button* Button(const std::string& path) {
        engine::GameObject* go = FindPath(path);
        return go ? go->GetComponent<engine::Button>() : nullptr;
    }
    static bool Shown(const std::string& path) {
        engine::GameObject* go = FindPath(path);
        return go && go->activeInHierarchy();
    }
    static void OpenBuy() { TapButton("HUD/Tab Buy"); }
    static void PressPurchase() { TapButton("ShopCanvas/foodWindow/Purchase"); }

    // Runs frames until `done` holds (or the limit); true when it did.
    template <typename F>
    static bool RunFramesUntil(F done, int limit = 6000, float s = 1.0f / 30.0f) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame(s);
        }
        return done();
    }
    // Until the delivered car waits for its parking tile.
    static bool RunUntilTileChoice() {
        return RunFramesUntil([] {
            engine::GameObject* car = Food()->vehicleDeliv.Get();
            return car && GridTiles::selectingParkingTiles && Grid()->vehicleObject.Get() == car;
        });
    }
    // Taps tile `tile` and confirms it.
    static void ChooseTile(size_t tile) {
        TapWorld(Tile(tile)->transform()->position());
        ASSERT_TRUE(Grid()->parkingTileSelected) << "tile " << tile << " did not take the tap";
        TapButton("PlacementCanvas/tileSelectedPrompt/Confirm");
    }
    // Buys the model shown (through the bar and the window) and places it on `tile`.
    engine::GameObject* BuyAndPlace(size_t tile) {
        OpenBuy();
        PressPurchase();
        engine::GameObject* car = Food()->vehicleDeliv.Get();
        EXPECT_NE(car, nullptr);
        EXPECT_TRUE(RunUntilTileChoice());
        ChooseTile(tile);
        Frames(70);  // buying opens one second after the placement
        return car;
    }
};

}  // namespace game::testing
