// The lot registry's one writer: the three lists stay parallel through placing, placing again,
// restoring and leaving, and a car that is not on the lot leaves nothing behind.
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "game/core/festival_manager.h"
#include "game/vehicles/vehicle_statistics.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>

#include <vector>

namespace game {
namespace {

class LotRegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::ResetEngine();
        // Never woken: the registry needs none of the managers the coordinator wakes with.
        engine::GameObject* manager = scene.CreateGameObject("Manager");
        manager->SetActive(false);
        fest = manager->AddComponent<FestivalManager>();
    }
    // A car whose customers walk to a point of its own (`carGoTo`), or to the car when it has none.
    VehicleStatistics* Car(const char* name, bool ownSpot = true) {
        auto* go = scene.CreateGameObject(name);
        auto* v = go->AddComponent<VehicleStatistics>();
        if (ownSpot) {
            auto* spot = scene.CreateGameObject(std::string(name) + "_Spot");
            spot->transform()->SetParent(go->transform());
            v->carGoTo = spot->transform();
        }
        v->festMan = fest;
        return v;
    }
    void ExpectRegistry(const std::vector<VehicleStatistics*>& cars) {
        ASSERT_EQ(fest->vehStats.size(), cars.size());
        ASSERT_EQ(fest->vehOnLot.size(), cars.size());
        ASSERT_EQ(fest->randomDestinations.size(), cars.size());
        for (size_t i = 0; i < cars.size(); ++i) {
            EXPECT_EQ(fest->vehStats[i], cars[i]) << i;
            EXPECT_EQ(fest->vehOnLot[i], cars[i]->gameObject()) << i;
            EXPECT_EQ(fest->randomDestinations[i], cars[i]->carGoTo ? cars[i]->carGoTo : cars[i]->transform())
                << i;
        }
    }
    engine::Scene scene{"Registry"};
    FestivalManager* fest = nullptr;
};

TEST_F(LotRegistryTest, PlacedCarsJoinInOrderAndAMovedCarKeepsItsEntry) {
    VehicleStatistics* a = Car("A");
    VehicleStatistics* b = Car("B", false);
    VehicleStatistics* c = Car("C");
    a->PlacementFinished();
    b->PlacementFinished();
    c->AddCarToLotDestination();  // as the load restores a car
    ExpectRegistry({a, b, c});
    b->PlacementFinished();  // moved and placed again
    ExpectRegistry({a, b, c});
    EXPECT_EQ(fest->RegistryIndexOf(c->gameObject()), 2);
}

TEST_F(LotRegistryTest, LeavingTakesTheSameEntryOutOfEachList) {
    VehicleStatistics* a = Car("A");
    VehicleStatistics* b = Car("B");
    VehicleStatistics* c = Car("C");
    for (auto* v : {a, b, c}) v->PlacementFinished();
    EXPECT_TRUE(fest->RemoveFromLotRegistry(b->gameObject()));
    ExpectRegistry({a, c});
    EXPECT_FALSE(fest->RemoveFromLotRegistry(b->gameObject()));  // gone already: nothing else moves
    EXPECT_FALSE(fest->RemoveFromLotRegistry(nullptr));
    ExpectRegistry({a, c});
    EXPECT_EQ(fest->RegistryIndexOf(b->gameObject()), -1);
}

}  // namespace
}  // namespace game
