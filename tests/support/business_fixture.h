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
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace biztest {

using testsupport::DataPath;

class BusinessFixture : public testsupport::SceneFixture {
  protected:
    BusinessFixture() : SceneFixture("biz") {}

    void SetUp() override {
        SceneFixture::SetUp();
        town = game::LoadTownData(DataPath("town.json"));
        biz = game::LoadBusinessData(DataPath("business.json"));
        Adjust();
        StartBuiltScene("Biz", 2, [this](engine::Scene& s) { Build(s); });  // Start runs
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
        for (size_t t = 0; t < town.vehicleTypes.size(); ++t) {
            mt.lotTemplates.emplace_back();
            for (size_t n = 0; n < town.vehicleTypes[t].models.size(); ++n) {
                const std::string name = "Lot_" + std::to_string(t) + "_" + std::to_string(n);
                s.RegisterTemplate(name, [name](engine::Scene& sc) { return sc.CreateGameObject(name); });
                mt.lotTemplates.back().push_back(name);
            }
        }
        screens = game::BuildBusiness(s, manager, canvas->transform(), town, mt, biz);
        game::PlayerManager::mCurrentCash = 40000;
    }

    static void PressEscape() {
        engine::InputScript script;
        script.KeyPress(0, engine::Key::Escape);
        engine::InputScript::Start(script);
        Frames(3);
    }

    game::TownData town;
    game::BusinessData biz;
    engine::Scene* scene = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* manager = nullptr;
    game::PlayerManager* player = nullptr;
    game::BusinessScreens screens;
};

}  // namespace biztest
