// The interface shell's camera mode switch and the far-object limiter of a drive, each in a small
// scene of its own; the screen fade with no fader in the scene.
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/kits/strategy_camera.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "game/core/play_state.h"
#include "game/core/ui_manager.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Tests build their scene through StartBuiltScene, hold pointers to what the builder made, then
// mix calls with frames and read the result. The mode switch acts within the call, so its effects
// are checked before a frame runs. The distance limiter works in the frame, so a Frame() has to
// follow each change of the driving flag or the camera's position before the renderers are read.
class CameraModeTest : public testsupport::SceneFixture {
  protected:
    CameraModeTest() : SceneFixture("camera-mode") {}
    void TearDown() override {
        // The flag is static and outlives the scene. Teardown also runs after a failed check, so a
        // drive left half done cannot reach the next test.
        DrivingFlag::drivingVehicle = false;
        SceneFixture::TearDown();
    }
};

TEST_F(CameraModeTest, ChangeCameraSwapsTheKitForTheFollowCameraAndBack) {
    UIManager* shell = nullptr;
    engine::StrategyCamera* kit = nullptr;
    engine::Camera* cam = nullptr;
    StartBuiltScene("Modes", 1, [&](engine::Scene& s) {
        engine::GameObject* rig = s.CreateGameObject("Rig");
        engine::GameObject* camObj = s.CreateGameObject("Main Camera", rig->transform());
        camObj->tag = "MainCamera";
        cam = camObj->AddComponent<engine::Camera>();
        kit = rig->AddComponent<engine::StrategyCamera>();
        kit->camera = cam;
        shell = s.CreateGameObject("Manager")->AddComponent<UIManager>();
        shell->camScript = kit;
        shell->camTransform = camObj->transform();
    });
    // No follow camera: the switch still works and nothing looks at a missing target.
    shell->ChangeCamera();
    EXPECT_FALSE(shell->inRegularCamera);
    EXPECT_FALSE(kit->enabled());
    EXPECT_TRUE(engine::RenderSettings::fog);
    EXPECT_EQ(engine::QualitySettings::shadowDistance, 90.0f);
    EXPECT_EQ(engine::QualitySettings::shadowCascades, 4);
    Frames(3);
    // Moves the camera off its place, so that the (0, 0, -100) read below can only come from
    // switching back. That position is local, measured from the rig the camera hangs on.
    shell->camTransform->SetLocalPosition({5.0f, 6.0f, 7.0f});
    shell->ChangeCamera();
    EXPECT_TRUE(shell->inRegularCamera);
    EXPECT_TRUE(kit->enabled());
    EXPECT_FALSE(engine::RenderSettings::fog);
    EXPECT_EQ(engine::QualitySettings::shadowDistance, 250.0f);
    EXPECT_EQ(engine::QualitySettings::shadowCascades, 2);
    EXPECT_EQ(shell->camTransform->localPosition(), glm::vec3(0.0f, 0.0f, -100.0f));
}

TEST_F(CameraModeTest, FarObjectsHideOnlyWhileDrivingAndBeyondTheDistance) {
    engine::Transform* camT = nullptr;
    std::vector<DisableRenderDistance*> limits;
    StartBuiltScene("Far", 1, [&](engine::Scene& s) {
        engine::GameObject* camObj = s.CreateGameObject("Camera");
        camObj->AddComponent<engine::Camera>();
        camT = camObj->transform();
        // One thing on each side of the limit of 150 and one exactly on it, measured from a camera
        // left at the origin.
        for (float d : {149.0f, 150.0f, 151.0f}) {
            engine::GameObject* go = s.CreateGameObject("Thing");
            go->transform()->SetPosition({d, 0.0f, 0.0f});
            go->AddComponent<engine::MeshRenderer>();
            auto* limit = go->AddComponent<DisableRenderDistance>();
            limit->camTransform = camT;
            limits.push_back(limit);
        }
    });
    auto shown = [&](size_t i) { return limits[i]->rendererr->enabled(); };
    Frame();
    EXPECT_TRUE(shown(0) && shown(1) && shown(2));  // not driving: all drawn
    DrivingFlag::drivingVehicle = true;
    Frame();
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(1));  // exactly the distance stays drawn
    EXPECT_FALSE(shown(2));
    // A renderer its owner hides stays hidden when the drive ends.
    limits[0]->rendererr->SetEnabled(false);
    // From x = -100 the things are 249, 250 and 251 away, so all three are out of range for this
    // frame. When the drive ends the limiter has to bring back 1 and 2, which it hid, but not 0,
    // which was hidden already.
    camT->SetPosition({-100.0f, 0.0f, 0.0f});
    Frame();
    DrivingFlag::drivingVehicle = false;
    Frame();
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(shown(1));
    EXPECT_TRUE(shown(2));
}

TEST_F(CameraModeTest, TheFadeWithNoFaderDoesNothing) {
    StartBuiltScene("Empty", 1, [](engine::Scene&) {});
    // Stops here if a fader exists, since the calls below would then prove nothing about the null
    // case.
    ASSERT_EQ(FadeOut2::fadeScript, nullptr);
    FadeOut2::StartFade();
    FadeOut2::EnableFadeImage();
    Frame();
    EXPECT_EQ(FadeOut2::fadeScript, nullptr);
}

}  // namespace
}  // namespace game
