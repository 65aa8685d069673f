/*
 * Adds static helpers for sales tests to the parked lot fixture. A customer comes from the scene's
 * spawner and leads on to its talk component, with null handed through so the two helpers can be
 * nested. The registry check compares three lists that share one index per car. Spawning and the
 * registry check go through the scene's managers, which must exist before either is called.
 */
#pragma once
// The real lot scene "Town" with chosen cars parked (seed 11), for the sales: the negotiation, the
// reports and the car registry of the lot.
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/storage.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/player_experience.h"
#include "game/core/player_manager.h"
#include "game/customers/character_emotion.h"
#include "game/customers/day_night_cycle.h"
#include "game/customers/npc_manager.h"
#include "game/customers/npc_wander.h"
#include "game/flow/save_json.h"
#include "game/flow/save_manager.h"
#include "game/lot/tile_property.h"
#include "game/sales/negotiation.h"
#include "game/sales/negotiation_talk.h"
#include "game/sales/reports_manager.h"
#include "game/scenes/scenes.h"
#include "game/scenes/town_data.h"
#include "game/staff/employee_manager.h"
#include "game/ui/ui_builder.h"
#include "game/vehicles/vehicle_leave_lot.h"
#include "game/vehicles/vehicle_statistics.h"
#include "tests/support/parked_lot_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace salestest {

using testsupport::DataPath;

class SalesFixture : public testsupport::ParkedLotFixture {
  protected:
    SalesFixture() : ParkedLotFixture("sales", 11) {}

    static game::CustomerNegotiation* Neg() { return game::CustomerNegotiation::cusNegotScript; }
    static game::ReportsManager* Reports() { return game::ReportsManager::reportMan; }

    // Spawns through the coupe generator whatever `type` is given; a null from the spawner comes
    // back as null.
    static game::NPCWander* SpawnCustomer(int type) {
        engine::GameObject* go = Npc()->popGenCustomers_Coupe->SpawnPeople(type);
        return go ? go->GetComponent<game::NPCWander>() : nullptr;
    }
    static game::NPCnegotiation* TalkOf(game::NPCWander* w) {
        return w ? w->gameObject()->GetComponent<game::NPCnegotiation>() : nullptr;
    }

    // Every entry i of the three registry lists is the same car.
    static bool RegistryParallel() {
        const auto* f = Fest();
        // The loop indexes all three lists by the length of the first, so unequal lengths must end
        // here. Three empty lists give true, so check the count separately when cars are expected.
        if (f->vehStats.size() != f->vehOnLot.size() || f->vehStats.size() != f->randomDestinations.size())
            return false;
        for (size_t i = 0; i < f->vehStats.size(); ++i) {
            const game::VehicleStatistics* v = f->vehStats[i];
            // Order counts too: with statistics for cars A, B and lot entries B, A the lengths
            // agree, yet i = 0 already fails.
            if (!v || v->gameObject() != f->vehOnLot[i] || v->carGoTo != f->randomDestinations[i])
                return false;
        }
        return true;
    }
};

}  // namespace salestest
