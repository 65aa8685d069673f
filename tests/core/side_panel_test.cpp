// The side panel's fade: each FadeRight call sends the panel group's opacity towards 1 or 0 at two
// per second of game time, and the latest call wins.
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "game/core/ui_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

class SidePanelFade : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::SceneManager::ResetStatics();
        engine::Time::ResetClocks();
        engine::Time::timeScale = 1.0f;
        auto* go = scene.CreateGameObject("Manager");
        ui = go->AddComponent<UIManager>();
        auto* panel = scene.CreateGameObject("SidePanel");
        panel->AddComponent<engine::RectTransform>();
        ui->fade_Right = panel->AddComponent<engine::CanvasGroup>();
        scene.Tick(0.0f);
    }
    // Frames of 0.05 s of game time.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) scene.Tick(0.05f);
    }
    engine::Scene scene{"Test"};
    UIManager* ui = nullptr;
};

TEST_F(SidePanelFade, EachCallSequenceEndsWhereTheLatestCallSentThePanel) {
    // A step: a FadeRight call (in or out), then some game seconds.
    struct Step {
        bool in;
        float after;
    };
    struct Case {
        const char* name;
        float start;
        std::vector<Step> steps;
        float alpha;  // opacity at the end
        bool fadingIn, fadingOut;
    };
    const Case cases[] = {
        {"fading in a panel already shown ends at once", 1.0f, {{true, 0.05f}}, 1.0f, false, false},
        {"a fade in is half done after a quarter second", 0.0f, {{true, 0.25f}}, 0.5f, true, false},
        {"a fade in ends at one", 0.0f, {{true, 1.0f}}, 1.0f, false, false},
        {"a fade out ends at nought", 1.0f, {{false, 1.0f}}, 0.0f, false, false},
        // A vehicle tap, then the Wash control a moment later: the panel goes out, not stuck between.
        {"a tap followed at once by Wash", 0.0f, {{true, 0.1f}, {false, 0.6f}}, 0.0f, false, false},
        {"Wash in the same frame as the tap", 1.0f, {{true, 0.0f}, {false, 0.6f}}, 0.0f, false, false},
        {"a fade out turned back in", 1.0f, {{false, 0.25f}, {true, 0.5f}}, 1.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->fade_Right->alpha = c.start;
        ui->fadingRight_In = ui->fadingRight_Out = false;
        for (const Step& s : c.steps) {
            ui->FadeRight(s.in);
            Run(s.after);
        }
        EXPECT_NEAR(ui->fade_Right->alpha, c.alpha, 1e-3f);
        EXPECT_EQ(ui->fadingRight_In, c.fadingIn);
        EXPECT_EQ(ui->fadingRight_Out, c.fadingOut);
    }
}

TEST_F(SidePanelFade, StandsStillWhileTheGameIsPaused) {
    ui->fade_Right->alpha = 0.0f;
    ui->FadeRight(true);
    engine::Time::timeScale = 0.0f;
    Run(1.0f);
    EXPECT_FLOAT_EQ(ui->fade_Right->alpha, 0.0f);
    EXPECT_TRUE(ui->fadingRight_In);
    engine::Time::timeScale = 1.0f;
    Run(1.0f);
    EXPECT_FLOAT_EQ(ui->fade_Right->alpha, 1.0f);
}

TEST_F(SidePanelFade, WithoutAPanelNothingIsLeftRunning) {
    ui->fade_Right = nullptr;
    ui->FadeRight(true);
    Run(0.1f);
    EXPECT_FALSE(ui->fadingRight_In);
    EXPECT_FALSE(ui->fadingRight_Out);
}

}  // namespace
}  // namespace game
