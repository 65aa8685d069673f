/*
 * Gives each test a freshly built business scene over an empty save folder, and lets it play
 * through real input. SetUp loads the data, lets the test change it through Adjust, then registers
 * Build as a scene and loads it, so changes made to the data after that come too late for the
 * build. Tests act through Tap and PressEscape, which feed scripted input and run frames, and read
 * the results from the object pointers that Build filled in. Much of the state is static and
 * outlives a test, so SetUp resets it and TearDown takes it down again.
 */
#pragma once
// A small lot for the business managers: the UI system, a canvas, the manager object with the cash
// keeper and the four business managers with their real screens, built from the game's own data
// files. Lot vehicle templates are plain stand-ins named "Lot_<type>_<model>".
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/io/storage.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/player_manager.h"
#include "game/growth/marketing_manager.h"
#include "game/growth/research_manager.h"
#include "game/sales/reports_manager.h"
#include "game/scenes/town_business.h"
#include "game/scenes/town_data.h"
#include "game/ui/format.h"
#include "game/ui/ui_builder.h"
#include "game/vehicles/vehicle_designer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace biztest {

// Reads from the source tree given at build time, so the tests do not depend on the folder they
// are started in.
inline std::string DataPath(const char* file) {
    return std::string(FORECOURT_SOURCE_DIR) + "/data/" + file;
}

class BusinessFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        engine::Canvas::interfaceScale = 1.0f;
        engine::Input::Reset();
        engine::Time::timeScale = 1.0f;
        dir =
            std::filesystem::temp_directory_path() /
            ("forecourt-biz-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Set before the scene is built, so the managers find an empty folder and cannot pick up
        // or overwrite saves from elsewhere.
        engine::Storage::SetDataDir(dir.string());
        town = game::LoadTownData(DataPath("town.json"));
        biz = game::LoadBusinessData(DataPath("business.json"));
        Adjust();
        engine::SceneManager::ClearRegistry();
        // The registered builder holds a pointer to this fixture, so TearDown clears the registry
        // before the fixture goes away.
        engine::SceneManager::Register("Biz", [this](engine::Scene& s) { Build(s); });
        engine::SceneManager::LoadSceneNow("Biz");
        Frames(2);  // Start runs
    }
    void TearDown() override {
        // The script and the scene are shut down while the data folder is still set, so nothing
        // still running writes elsewhere. The folder is deleted last.
        engine::InputScript::Stop();
        engine::SceneManager::Shutdown(false);
        engine::SceneManager::ClearRegistry();
        engine::Storage::SetDataDir("");
        std::filesystem::remove_all(dir);
    }

    // Tests change the data before the build here.
    virtual void Adjust() {}

    void Build(engine::Scene& s) {
        scene = &s;
        s.AddSystem<engine::UISystem>(&s);
        canvas = game::ui::MakeCanvas(s, "Canvas");
        manager = s.CreateGameObject("Manager");
        manager->tag = "Manager";
        player = manager->AddComponent<game::PlayerManager>();
        game::ModelTemplates mt;
        // The template lists follow the town data index for index: model 2 of type 1 is found at
        // lotTemplates[1][2] under the name Lot_1_2. A type without models still gets its empty
        // list, which keeps later types in step.
        for (size_t t = 0; t < town.vehicleTypes.size(); ++t) {
            mt.lotTemplates.emplace_back();
            for (size_t n = 0; n < town.vehicleTypes[t].models.size(); ++n) {
                const std::string name = "Lot_" + std::to_string(t) + "_" + std::to_string(n);
                // The name is captured by value because the builder is kept and called after this
                // loop has moved on.
                s.RegisterTemplate(name, [name](engine::Scene& sc) { return sc.CreateGameObject(name); });
                mt.lotTemplates.back().push_back(name);
            }
        }
        screens = game::BuildBusiness(s, manager, canvas->transform(), town, mt, biz);
        // Cash is static and would carry over from the test before, so every build sets it again.
        game::PlayerManager::mCurrentCash = 40000;
    }

    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine::SceneManager::Frame(dt);
    }
    // Game seconds at time scale 1, in frames of 1/60 s.
    void RunSeconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Taps a control where a player would: its screen centre, through the input path.
    void Tap(const engine::Component* c) {
        // A failed assertion here leaves only Tap; the calling test carries on without the tap.
        ASSERT_NE(c, nullptr);
        engine::InputScript script;
        script.Tap(0, game::ui::ScreenCentre(c));
        engine::InputScript::Start(script);
        // The input plays out over these frames, so the interface has had time to react when the
        // call returns.
        Frames(3);
    }

    void PressEscape() {
        engine::InputScript script;
        script.KeyPress(0, engine::Key::Escape);
        engine::InputScript::Start(script);
        Frames(3);
    }

    std::filesystem::path dir;
    game::TownData town;
    game::BusinessData biz;
    // Build sets these pointers, and the scene owns what they point to, so they are dead once
    // TearDown shuts the scene down.
    engine::Scene* scene = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* manager = nullptr;
    game::PlayerManager* player = nullptr;
    game::BusinessScreens screens;
};

}  // namespace biztest
