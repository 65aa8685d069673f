// The interface shell: the settings and misc panels with the tutorial's window sweep, the screen
// fade and the coin over a sold car, each in a small scene of its own.
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/core/play_state.h"
#include "game/core/ui_manager.h"
#include "game/time/time_scale.h"
#include "game/ui/ui_builder.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Build makes one scene that serves all the tests, and each then drives the shell, the fader or a
// coin through its own calls. Panels change within the call, while the fade and the coins advance
// in frames by game time, so those tests run seconds and compare opacity with the time passed.
// Fader and coins are reached through statics (fadeScript, coinParent, ShowAt), and the tests rely
// on these pointing into the scene just built. RunSeconds goes on running frames during a pause,
// which is how standing still is proved.
class ShellTest : public testsupport::SceneFixture {
  protected:
    ShellTest() : SceneFixture("shell") {}

    // A scene with a camera looking at the origin, a canvas, a button under a full-screen fade,
    // the shell on a manager and the coin template.
    void Build() {
        StartBuiltScene("Shell", 1, [this](engine::Scene& s) {
            s.AddSystem<engine::UISystem>(&s);
            engine::GameObject* camObj = s.CreateGameObject("Main Camera");
            camObj->tag = "MainCamera";
            camObj->AddComponent<engine::Camera>();
            camObj->transform()->SetPosition({0.0f, 10.0f, -20.0f});
            camObj->transform()->LookAt(glm::vec3(0.0f));

            engine::GameObject* canvas = ui::MakeCanvas(s, "Canvas", 0);
            // The press count lives in the fixture, so the button's callback can still reach it
            // after the builder has returned.
            button = ui::MakeButton(canvas->transform(), "Button", "Go", ui::kCentre, {0, 0}, {200, 80},
                                    ui::Style::Primary, [this] { ++presses; });
            ui::Window settings = ui::MakeWindow(canvas->transform(), "Settings", "Settings", {400, 300});
            ui::Window misc = ui::MakeWindow(canvas->transform(), "Misc", "Tips", {400, 300});
            engine::GameObject* manager = s.CreateGameObject("Manager");
            shell = manager->AddComponent<UIManager>();
            shell->SettingsObject = settings.root;
            shell->miscPopup = misc.root;
            shell->windows = {settings.root, misc.root};

            // Canvas number 100 against the button's 0 puts the fade over the button, which the
            // pointer test depends on.
            engine::GameObject* fadeCanvas = ui::MakeCanvas(s, "FadeCanvas", 100);
            auto* img =
                ui::Fill(fadeCanvas->transform(), "Fade")->gameObject()->AddComponent<engine::Image>();
            fader = fadeCanvas->AddComponent<FadeOut2>();
            fader->m_Image = img;
            // Dark grey and not black, so that a red of 0.1 after StartFade can be told from the
            // pure black EnableFadeImage sets.
            fader->m_Color2 = {0.1f, 0.1f, 0.1f, 1.0f};

            engine::GameObject* coins = ui::MakeCanvas(s, "Coins", 3);
            PlayCoinSprite::coinParent = coins->transform();
            s.RegisterTemplate(PlayCoinSprite::kTemplate, [](engine::Scene& sc) {
                engine::GameObject* go = sc.CreateGameObject("Coin");
                // Switched off before its components are added, so a new coin stays asleep until
                // ShowAt plays it.
                go->SetActive(false);
                go->AddComponent<engine::RectTransform>();
                auto* coin = go->AddComponent<PlayCoinSprite>();
                coin->spriteRender = go->AddComponent<engine::Image>();
                return go;
            });
        });
    }

    UIManager* shell = nullptr;
    FadeOut2* fader = nullptr;
    engine::Button* button = nullptr;
    int presses = 0;
};

TEST_F(ShellTest, SettingsFlipsAndMiscOpensAndCloses) {
    Build();
    shell->SettingsMenu();
    EXPECT_TRUE(shell->settingsOpen);
    EXPECT_TRUE(shell->SettingsObject->activeSelf());
    shell->SettingsMenu();
    EXPECT_FALSE(shell->settingsOpen);
    EXPECT_FALSE(shell->SettingsObject->activeSelf());
    shell->MiscMenu();
    EXPECT_TRUE(shell->miscOpen && shell->miscPopup->activeSelf());
    shell->CloseMisc();
    EXPECT_FALSE(shell->miscOpen || shell->miscPopup->activeSelf());
}

TEST_F(ShellTest, CloseWindowsSweepsOnlyDuringTheTutorial) {
    Build();
    // Both panels are opened through their own calls, so flags and objects agree before the sweep.
    shell->SettingsMenu();
    shell->MiscMenu();
    shell->CloseWindows();
    EXPECT_TRUE(shell->SettingsObject->activeSelf()) << "outside the tutorial nothing is hidden";
    EXPECT_TRUE(shell->miscPopup->activeSelf());

    TutorialFlag::inTutorial = true;
    shell->CloseWindows();
    EXPECT_FALSE(shell->SettingsObject->activeSelf());
    EXPECT_FALSE(shell->miscPopup->activeSelf());
    EXPECT_FALSE(shell->settingsOpen) << "the flag follows, so one press opens the panel again";
    EXPECT_FALSE(shell->miscOpen);
    shell->SettingsMenu();
    EXPECT_TRUE(shell->SettingsObject->activeSelf());
}

TEST_F(ShellTest, TheFadeLiftsInTwoThirdsOfASecondAndAgainFromTheSavedColour) {
    Build();
    ASSERT_EQ(FadeOut2::fadeScript, fader);
    EXPECT_TRUE(fader->fade) << "the fade starts when the fader wakes";
    EXPECT_TRUE(fader->m_Image->enabled());
    // Opacity falls by 1.5 a second, so the fade lasts 1 / 1.5 = 0.667 s. At 0.6 s a tenth is
    // left; the next 0.1 s passes the end, and the image is switched off. The tolerance of 0.03 is
    // worth 0.02 s of fading.
    RunSeconds(0.6f);
    EXPECT_TRUE(fader->fade);
    EXPECT_NEAR(fader->m_Image->color.a, 1.0f - 1.5f * 0.6f, 0.03f);
    RunSeconds(0.1f);
    EXPECT_FALSE(fader->fade);
    EXPECT_FALSE(fader->m_Image->enabled());

    FadeOut2::StartFade();
    // No frame has run since StartFade, so the call itself must switch the image on and restore
    // its colour.
    EXPECT_TRUE(fader->m_Image->enabled());
    EXPECT_FLOAT_EQ(fader->m_Image->color.a, 1.0f);
    EXPECT_FLOAT_EQ(fader->m_Image->color.r, 0.1f) << "the colour saved when the fader woke";
    RunSeconds(0.7f);
    EXPECT_FALSE(fader->m_Image->enabled());
}

TEST_F(ShellTest, ABlackScreenNeverTakesThePointer) {
    Build();
    FadeOut2::EnableFadeImage();
    EXPECT_EQ(fader->m_Image->color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    // Paused with the screen black: the fade stands still, and the control under it still works.
    TimeScale::SetPaused(true);
    FadeOut2::StartFade();
    // Three times the length of a whole fade, so an image still enabled shows that the pause held
    // it.
    RunSeconds(2.0f);
    EXPECT_TRUE(fader->m_Image->enabled());
    // The black image covers the button here, so the press counts only if the pointer passes
    // through the image.
    TapControl(button);
    EXPECT_EQ(presses, 1);
}

TEST_F(ShellTest, FadeCallsWithoutAFaderDoNothing) {
    Build();
    // The fader goes with its object, and the static pointer has to be cleared with it, or the
    // calls below would reach a destroyed component. The frame lets the removal take effect before
    // the pointer is checked.
    Scene().Destroy(fader->gameObject());
    Frame();
    ASSERT_EQ(FadeOut2::fadeScript, nullptr);
    FadeOut2::StartFade();
    FadeOut2::EnableFadeImage();
}

TEST_F(ShellTest, ACoinFadesInForASecondOutForASecondThenHidesAndIsPlayedAgain) {
    Build();
    PlayCoinSprite* coin = PlayCoinSprite::ShowAt({0.0f, 3.0f, 0.0f});
    ASSERT_NE(coin, nullptr);
    // Over the point where the camera shows it.
    Frame();
    // The coin is placed on the canvas, so its centre is compared with the screen position of the
    // world point it was shown at.
    const glm::vec3 p = engine::Camera::main()->WorldToScreenPoint({0.0f, 3.0f, 0.0f});
    EXPECT_NEAR(ui::ScreenCentre(coin).x, p.x, 1.0f);
    EXPECT_NEAR(ui::ScreenCentre(coin).y, p.y, 1.0f);
    // The checks sit just either side of each change: about 0.95 s is still fading in, 1.05 s is
    // fading out, 1.95 s is still visible and 2.1 s is past the end.
    RunSeconds(0.95f);
    EXPECT_TRUE(coin->fadeIn);
    EXPECT_NEAR(coin->sprColor.a, 0.95f, 0.05f);
    RunSeconds(0.1f);
    EXPECT_TRUE(coin->fadeOut);
    RunSeconds(0.9f);
    EXPECT_TRUE(coin->gameObject()->activeSelf());
    RunSeconds(0.15f);
    EXPECT_FALSE(coin->gameObject()->activeSelf());
    EXPECT_FALSE(coin->fadeIn || coin->fadeOut);

    // The next sale plays the same coin from the start; two at once need two.
    PlayCoinSprite* again = PlayCoinSprite::ShowAt({5.0f, 3.0f, 0.0f});
    // A hidden coin is taken up again before a new one is made, so its flags and opacity must
    // start over.
    EXPECT_EQ(again, coin);
    EXPECT_TRUE(again->fadeIn);
    EXPECT_FLOAT_EQ(again->sprColor.a, 0.0f);
    // The first coin is still playing, so it cannot be taken for this sale.
    PlayCoinSprite* second = PlayCoinSprite::ShowAt({-5.0f, 3.0f, 0.0f});
    EXPECT_NE(second, coin);
}

TEST_F(ShellTest, ACoinStandsStillWhileTheGameIsPaused) {
    Build();
    PlayCoinSprite* coin = PlayCoinSprite::ShowAt({0.0f, 3.0f, 0.0f});
    ASSERT_NE(coin, nullptr);
    RunSeconds(0.5f);
    const float a = coin->sprColor.a;
    TimeScale::SetPaused(true);
    // Longer than the two seconds a coin lives, so it would be hidden by now if it ran on real
    // time.
    RunSeconds(3.0f);
    EXPECT_FLOAT_EQ(coin->sprColor.a, a);
    EXPECT_TRUE(coin->gameObject()->activeSelf());
}

}  // namespace
}  // namespace game
