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
#include "game/core/save_manager.h"
#include "game/customers/npc_manager.h"
#include "game/customers/npc_wander.h"
#include "game/sales/random_events.h"
#include "game/sales/reports_manager.h"
#include "game/scenes/town_people.h"
#include "game/staff/employee_manager.h"
#include "game/time/time_scale.h"
#include "game/ui/ui_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace stafftest {

inline std::string DataPath(const char* file) {
    return std::string(FORECOURT_SOURCE_DIR) + "/data/" + file;
}

class StaffFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        engine::Canvas::interfaceScale = 1.0f;
        engine::Input::Reset();
        engine::Time::timeScale = 1.0f;
        dir = std::filesystem::temp_directory_path() /
              ("forecourt-staff-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Storage::SetDataDir(dir.string());
        staff = game::LoadStaffData(DataPath("staff.json"));
        engine::SceneManager::ClearRegistry();
        engine::SceneManager::Register("Staff", [this](engine::Scene& s) { Build(s); });
        engine::SceneManager::LoadSceneNow("Staff");
        Frames(2);
    }
    void TearDown() override {
        engine::InputScript::Stop();
        engine::SceneManager::Shutdown(false);
        engine::SceneManager::ClearRegistry();
        engine::Storage::SetDataDir("");
        std::filesystem::remove_all(dir);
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

    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine::SceneManager::Frame(dt);
    }
    void RunSeconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    void Tap(const engine::Component* c) {
        ASSERT_NE(c, nullptr);
        engine::InputScript script;
        script.Tap(0, game::ui::ScreenCentre(c));
        engine::InputScript::Start(script);
        Frames(3);
    }

    // Salesperson figures on the lot (retiring ones included until they leave).
    size_t FiguresOnLot() const { return scene->FindGameObjectsWithTag("NPC_Sales").size(); }

    std::filesystem::path dir;
    game::StaffData staff;
    engine::Scene* scene = nullptr;
    engine::GameObject* manager = nullptr;
    game::EmployeeManager* em = nullptr;
    game::NPCManager* npc = nullptr;
    game::RandomEvents* events = nullptr;
    game::ReportsManager* reports = nullptr;
};

}  // namespace stafftest
