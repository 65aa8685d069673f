#pragma once
// A small lot for the staff code: the UI system, the lot's customer markers, a manager object with the
// cash keeper and the sales report, and the people of the real lot (managers, templates, screens)
// built from the game's own data files. The load is run by the test, as the save manager would.
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/io/storage.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/core/player_manager.h"
#include "game/customers/npc_manager.h"
#include "game/customers/npc_wander.h"
#include "game/flow/save_manager.h"
#include "game/sales/random_events.h"
#include "game/sales/reports_manager.h"
#include "game/scenes/town_people.h"
#include "game/staff/employee_manager.h"
#include "game/time/time_scale.h"
#include "game/ui/ui_builder.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace stafftest {

using testsupport::DataPath;

class StaffFixture : public testsupport::SceneFixture {
  protected:
    StaffFixture() : SceneFixture("staff") {}

    void SetUp() override {
        SceneFixture::SetUp();
        staff = game::LoadStaffData(DataPath("staff.json"));
        StartBuiltScene("Staff", 2, [this](engine::Scene& s) { Build(s); });
    }

    void Build(engine::Scene& s) {
        scene = &s;
        s.AddSystem<engine::UISystem>(&s);
        for (const char* m : {"Entry Point", "Leave Lot Point 2", "Customer Spawn Point"})
            s.CreateGameObject(m);
        manager = s.CreateGameObject("Manager");
        manager->tag = "Manager";
        manager->AddComponent<game::PlayerManager>();
        reports = manager->AddComponent<game::ReportsManager>();
        game::BuildTownPeople(s, game::TownData{}, staff, manager);
        em = manager->GetComponent<game::EmployeeManager>();
        npc = manager->GetComponent<game::NPCManager>();
        events = manager->GetComponent<game::RandomEvents>();
        game::PlayerManager::mCurrentCash = 40000;
    }

    // What the load does with a new game's records (three hired flags, as the save makes them),
    // or with the given flags.
    void Load(std::vector<bool> hiredSales = {false, false, false},
              std::vector<bool> hiredMech = {false, false, false}) {
        em->employeeHired = game::MakeList<bool>(std::move(hiredSales));
        em->employeeMechHired = game::MakeList<bool>(std::move(hiredMech));
        em->LoadEmployeeManager();
        em->LoadEmployees();
        Frames(2);
    }

    // Salesperson figures on the lot (retiring ones included until they leave).
    size_t FiguresOnLot() const { return scene->FindGameObjectsWithTag("NPC_Sales").size(); }

    game::StaffData staff;
    engine::Scene* scene = nullptr;
    engine::GameObject* manager = nullptr;
    game::EmployeeManager* em = nullptr;
    game::NPCManager* npc = nullptr;
    game::RandomEvents* events = nullptr;
    game::ReportsManager* reports = nullptr;
};

}  // namespace stafftest
