#pragma once
// The real lot scene "Town" with chosen cars parked (seed 7), for the customers: a sales talk that
// only records, customers made by the lot's spawner, taps on the lot as the camera stands.
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/storage.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/player_manager.h"
#include "game/customers/character_emotion.h"
#include "game/customers/day_night_cycle.h"
#include "game/customers/npc_manager.h"
#include "game/customers/npc_wander.h"
#include "game/customers/sales_talk.h"
#include "game/flow/save_json.h"
#include "game/flow/save_manager.h"
#include "game/lot/tile_property.h"
#include "game/sales/random_events.h"
#include "game/scenes/scenes.h"
#include "game/scenes/town_data.h"
#include "game/staff/employee_manager.h"
#include "game/ui/ui_builder.h"
#include "game/vehicles/vehicle_statistics.h"
#include "tests/support/parked_lot_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lottest {

using testsupport::DataPath;

// A sales talk that only records that it started (the negotiation is not part of these tests).
class RecordingTalk : public engine::Component, public game::SalesTalk {
  public:
    int started = 0;
    int employee = -1;
    game::NPCWander* salesperson = nullptr;
    void CheckForNegotiation(int emp, game::NPCWander* wand) override {
        ++started;
        employee = emp;
        salesperson = wand;
    }
};

class LotFixture : public testsupport::ParkedLotFixture {
  protected:
    LotFixture() : ParkedLotFixture("lot", 7) {}

    // A tap at where a point of the lot shows, the camera left where it is.
    static void TapWorld(glm::vec3 world) { TapScreen(ScreenOf(world)); }

    static engine::Scene* scene() { return engine::SceneManager::ActiveScene(); }

    // A customer who wants `type`, made by the lot's spawner; a recording talk goes on it.
    static game::NPCWander* SpawnCustomer(int type, RecordingTalk** talk = nullptr) {
        engine::GameObject* go = Npc()->popGenCustomers_Coupe->SpawnPeople(type);
        if (!go) return nullptr;
        // The recorder stands in for the lot's own sales talk.
        while (auto* own = go->GetComponent<game::SalesTalk>())
            engine::SceneManager::ActiveScene()->Destroy(dynamic_cast<engine::Component*>(own));
        auto* t = go->AddComponent<RecordingTalk>();
        if (talk) *talk = t;
        return go->GetComponent<game::NPCWander>();
    }
    // Runs until every salesperson of `sales` has set off for a customer and holds each on its way
    // (its agent stands still), so it stays busy: a salesperson is free again once its talk starts.
    static bool HoldOnTheirWay(const std::vector<game::NPCWander*>& sales, float seconds) {
        return Run(seconds, [&] {
            bool all = true;
            for (game::NPCWander* s : sales) {
                if (s->doingSales)
                    s->agent->SetStopped(true);
                else
                    all = false;
            }
            return all;
        });
    }
    static int ClaimedCars() {
        int n = 0;
        for (auto* v : Fest()->vehStats) n += v && v->personAtCar ? 1 : 0;
        return n;
    }
};

}  // namespace lottest
