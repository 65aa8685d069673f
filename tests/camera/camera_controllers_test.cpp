// The two simple camera controllers: CameraMovement's drag (only from a press made while moving is
// allowed) and pinch (size floor, field of view 3 to 15); TouchCamera's pan, pinch and twist, with
// fingers on one point and a screen of no height.
#include "game/camera/camera_movement.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

using engine::Input;

class CameraControllersTest : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::ResetEngine(); }
    void TearDown() override { testsupport::ResetEngine(); }

    // A camera high over the ground, looking straight down (+z of the camera is world -y; its +y
    // on the screen is world +z).
    engine::Camera* MakeCamera(bool orthographic) {
        engine::GameObject* go = scene.CreateGameObject("Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition({0, CameraMovement::kHeight, 0});
        go->transform()->SetLocalEulerAngles({90, 0, 0});
        auto* cam = go->AddComponent<engine::Camera>();
        cam->orthographic = orthographic;
        cam->orthographicSize = 20.0f;
        cam->fieldOfView = 10.0f;
        cam->keepWidthOnNarrowScreens = false;
        return cam;
    }
    void Frame() {
        Input::BeginFrame();
        scene.Tick(1.0f / 60.0f);
        Input::EndFrame();
    }
    // Two fingers from a0, a1 to b0, b1 in one move (a frame to put them down, one to move).
    void TwoFingers(glm::vec2 a0, glm::vec2 a1, glm::vec2 b0, glm::vec2 b1) {
        Input::TouchDown(0, a0);
        Input::TouchDown(1, a1);
        Frame();
        Input::TouchMove(0, b0);
        Input::TouchMove(1, b1);
        Frame();
        Input::TouchUp(0, b0);
        Input::TouchUp(1, b1);
        Frame();
        Frame();
    }
    engine::Scene scene{"Cameras"};
};

TEST_F(CameraControllersTest, CameraMovementPinchesTheSizeOrTheFieldOfView) {
    struct Case {
        const char* what;
        bool orthographic;
        float start;
        float spreadFrom, spreadTo;  // pixels between the fingers
        float expected;
    };
    const Case cases[] = {
        {"closer zooms out: size grows by half the pixels", true, 20.0f, 300, 200, 70.0f},
        {"apart zooms in", true, 20.0f, 200, 230, 5.0f},
        {"the size never falls below 0.1", true, 20.0f, 100, 500, 0.1f},
        {"closer widens the view, held at 15", false, 10.0f, 300, 200, 15.0f},
        {"apart narrows it by half a degree a pixel", false, 10.0f, 200, 210, 5.0f},
        {"never below 3", false, 10.0f, 100, 500, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Camera* cam = MakeCamera(c.orthographic);
        auto* mv = cam->gameObject()->AddComponent<CameraMovement>();
        mv->canMove = false;  // the pinch does not ask
        if (c.orthographic)
            cam->orthographicSize = c.start;
        else
            cam->fieldOfView = c.start;
        const glm::vec2 mid(640, 360);
        TwoFingers(mid - glm::vec2(c.spreadFrom / 2, 0), mid + glm::vec2(c.spreadFrom / 2, 0),
                   mid - glm::vec2(c.spreadTo / 2, 0), mid + glm::vec2(c.spreadTo / 2, 0));
        EXPECT_NEAR(c.orthographic ? cam->orthographicSize : cam->fieldOfView, c.expected, 1e-3f);
        cam->gameObject()->SetActive(false);
    }
}

TEST_F(CameraControllersTest, CameraMovementDragsOnlyFromAPressMadeWhileAllowed) {
    engine::Camera* cam = MakeCamera(true);
    auto* mv = cam->gameObject()->AddComponent<CameraMovement>();
    Input::simulateTouchWithMouse = false;
    auto drag = [&](glm::vec2 from, glm::vec2 to) {
        Input::SetPointerPosition(from);
        Input::SetButton(0, true);
        Frame();
        Input::SetPointerPosition(to);
        Frame();
    };
    auto release = [&] {
        Input::SetButton(0, false);
        Frame();
        Frame();
    };
    // 100 pixels to the right on a view 40 units high and 720 pixels: the ground under the pointer
    // stays under it, so the camera goes 100 * 40 / 720 units the other way, at height 75.
    drag({600, 300}, {700, 300});
    const glm::vec3 p = cam->transform()->position();
    EXPECT_NEAR(p.x, -100.0f * 40.0f / 720.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p.y, CameraMovement::kHeight);
    release();

    // Not allowed: nothing moves.
    mv->canMove = false;
    drag({600, 300}, {600, 500});
    EXPECT_EQ(cam->transform()->position(), p);
    // Allowed again while the button is still held: the old press is not taken up.
    mv->canMove = true;
    Input::SetPointerPosition({100, 100});
    Frame();
    EXPECT_EQ(cam->transform()->position(), p);
    EXPECT_FALSE(mv->dragging());
    release();
    // A new press drags again.
    drag({600, 300}, {600, 400});
    EXPECT_NEAR(cam->transform()->position().z, p.z - 100.0f * 40.0f / 720.0f, 1e-3f);
    release();

    // Without a camera to read the screen through, a drag does nothing.
    cam->gameObject()->tag = "Untagged";
    cam->SetEnabled(false);
    const glm::vec3 q = cam->transform()->position();
    drag({600, 300}, {700, 300});
    EXPECT_EQ(cam->transform()->position(), q);
    release();
}

TEST_F(CameraControllersTest, TouchCameraPansWithOneFinger) {
    engine::Camera* cam = MakeCamera(true);
    cam->gameObject()->AddComponent<TouchCamera>();
    Input::TouchDown(0, {640, 360});
    Frame();  // the first frame only notes where the finger is
    EXPECT_EQ(cam->transform()->position(), glm::vec3(0, 75, 0));
    Input::TouchMove(0, {740, 360});
    Frame();
    // 100 pixels right: the camera goes 100 * S / H * 2 = 100 * 20 / 720 * 2 units left.
    EXPECT_NEAR(cam->transform()->position().x, -100.0f * 20.0f / 720.0f * 2.0f, 1e-3f);
    Input::TouchUp(0, {740, 360});
    Frame();
    Frame();
    const glm::vec3 p = cam->transform()->position();
    Input::TouchDown(0, {100, 100});  // a new touch starts fresh: no jump from the old one
    Frame();
    EXPECT_EQ(cam->transform()->position(), p);
}

TEST_F(CameraControllersTest, TouchCameraPinchesAndTwistsAboutTheFingers) {
    struct Case {
        const char* what;
        glm::vec2 a0, a1, b0, b1;
        float size;   // expected size after
        float twist;  // expected turn about the view axis, degrees (sign as the fingers turn)
    };
    const glm::vec2 c(500, 300);
    const Case cases[] = {
        {"apart twice as far: half the size", c + glm::vec2(-50, 0), c + glm::vec2(50, 0),
         c + glm::vec2(-100, 0), c + glm::vec2(100, 0), 10.0f, 0.0f},
        {"closer to half: twice the size", c + glm::vec2(-100, 0), c + glm::vec2(100, 0),
         c + glm::vec2(-50, 0), c + glm::vec2(50, 0), 40.0f, 0.0f},
        {"a quarter turn", c + glm::vec2(-100, 0), c + glm::vec2(100, 0), c + glm::vec2(0, -100),
         c + glm::vec2(0, 100), 20.0f, 90.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        engine::Camera* cam = MakeCamera(true);
        cam->gameObject()->AddComponent<TouchCamera>();
        const glm::vec3 upBefore = cam->transform()->up();
        // The ground point between the fingers at the start is where they meet at the end.
        const glm::vec2 startMid = (k.a0 + k.a1) * 0.5f;
        const glm::vec3 ground = cam->ScreenToWorldPoint({startMid.x, startMid.y, 75.0f});
        TwoFingers(k.a0, k.a1, k.b0, k.b1);
        EXPECT_NEAR(cam->orthographicSize, k.size, 1e-3f);
        const glm::vec3 shown = cam->WorldToScreenPoint(ground);
        const glm::vec2 endMid = (k.b0 + k.b1) * 0.5f;
        EXPECT_NEAR(shown.x, endMid.x, 0.5f);
        EXPECT_NEAR(shown.y, endMid.y, 0.5f);
        // Turned about the view axis only: it still looks straight down, its up turned by the twist.
        EXPECT_NEAR(cam->transform()->forward().y, -1.0f, 1e-4f);
        const float turned =
            glm::degrees(std::acos(std::clamp(glm::dot(upBefore, cam->transform()->up()), -1.0f, 1.0f)));
        EXPECT_NEAR(turned, k.twist, 0.1f);
        cam->gameObject()->SetActive(false);
    }
}

TEST_F(CameraControllersTest, TouchCameraDegenerateFingersAndScreens) {
    struct Case {
        const char* what;
        glm::vec2 a0, a1, b0, b1;
        int screenHeight;
        float startSize;
        float size;
        bool moves;
    };
    const glm::vec2 c(500, 300);
    const Case cases[] = {
        {"both fingers on one point, staying", c, c, c, c, 720, 20.0f, 20.0f, false},
        {"coming together onto one point", c + glm::vec2(-50, 0), c + glm::vec2(50, 0), c, c, 720, 20.0f,
         20.0f, false},
        {"starting on one point, spreading", c, c, c + glm::vec2(-50, 0), c + glm::vec2(50, 0), 720, 20.0f,
         20.0f, false},
        {"on one point, moving together: a pan", c, c, c + glm::vec2(30, 0), c + glm::vec2(30, 0), 720, 20.0f,
         20.0f, true},
        {"a screen with no height", c + glm::vec2(-50, 0), c + glm::vec2(50, 0), c + glm::vec2(-100, 0),
         c + glm::vec2(100, 0), 0, 20.0f, 10.0f, false},
        {"the size stays above its floor", c + glm::vec2(-1, 0), c + glm::vec2(1, 0), c + glm::vec2(-400, 0),
         c + glm::vec2(400, 0), 720, 0.2f, TouchCamera::kMinSize, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        engine::Screen::height = k.screenHeight;
        engine::Camera* cam = MakeCamera(true);
        cam->orthographicSize = k.startSize;
        cam->gameObject()->AddComponent<TouchCamera>();
        const glm::vec3 start = cam->transform()->position();
        TwoFingers(k.a0, k.a1, k.b0, k.b1);
        const glm::vec3 p = cam->transform()->position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_TRUE(std::isfinite(cam->transform()->up().x) && std::isfinite(cam->transform()->up().z));
        EXPECT_NEAR(cam->orthographicSize, k.size, 1e-4f);
        EXPECT_EQ(glm::length(p - start) > 1e-4f, k.moves);
        cam->gameObject()->SetActive(false);
        engine::Screen::height = 720;
    }
}

}  // namespace
}  // namespace game
