// The touch strategy camera, driven through the same input path a player uses.
#include "engine/kits/strategy_camera.h"
#include "tests/support/engine_reset.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

namespace {
using namespace engine;

constexpr const char* kScene = "KitTestLot";

// Filled in by BuildKitScene on each load. After a reload they point into the new scene, so tests
// go through these globals again instead of keeping an object pointer from before the load.
StrategyCamera* gKit = nullptr;
GameObject* gCar = nullptr;
Button* gButton = nullptr;

void BuildKitScene(Scene& s) {
    s.AddSystem<UISystem>(&s);
    GameObject* rig = s.CreateGameObject("Rig");
    GameObject* camGo = s.CreateGameObject("Camera", rig->transform());
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 40.0f;
    gKit = rig->AddComponent<StrategyCamera>();
    gKit->boundsMin = {-50, -50};
    gKit->boundsMax = {50, 50};
    gKit->ApplyPose();
    gCar = s.CreateGameObject("Car");
    // Half a unit above the ground and away from the origin on both axes, so that centring on the
    // car must change the rig's x and z, and copying the car's height would show.
    gCar->transform()->SetPosition({12, 0.5f, -7});
    // A button in the bottom-left corner of the screen.
    GameObject* canvas = s.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* b = s.CreateGameObject("Button", canvas->transform());
    // The tests press (100, 60), the middle of this 200 by 120 rectangle.
    b->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {200, 120}, {0, 0});
    b->AddComponent<Image>();
    gButton = b->AddComponent<Button>();
}

class StrategyCameraTest : public ::testing::Test {
  protected:
    // The reset comes first because registering and loading work on engine-wide state. Loading
    // runs BuildKitScene, which sets gKit; its camera is checked here because the helpers and
    // tests use it without a check of their own.
    void SetUp() override {
        testsupport::ResetEngine();
        SceneManager::Register(kScene, BuildKitScene);
        ASSERT_TRUE(SceneManager::LoadSceneNow(kScene));
        ASSERT_NE(gKit, nullptr);
        ASSERT_NE(gKit->camera, nullptr);
    }
    // The script is stopped and the input cleared so that no scripted event, held finger or
    // pressed button reaches the next test.
    void TearDown() override {
        InputScript::Stop();
        SceneManager::Shutdown(false);
        Input::Reset();
    }
    // Runs whole engine frames at a fixed 60 per second, so results do not depend on how fast the
    // machine is.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) SceneManager::Frame(1.0f / 60.0f);
    }
    static void Play(const InputScript& s) {
        InputScript::Start(s);
        // The extra frames let the final release be handled before the test looks at the result: a
        // LastFrame of 12 runs 15 frames.
        Frames(static_cast<int>(s.LastFrame()) + 3);
    }
    // Where a ground point is on screen now.
    static glm::vec2 OnScreen(glm::vec3 p) {
        const glm::vec3 s = gKit->camera->WorldToScreenPoint(p);
        return {s.x, s.y};
    }
    // Two real fingers, moved in steps from (a0, a1) to (b0, b1).
    static void TwoFingers(glm::vec2 a0, glm::vec2 a1, glm::vec2 b0, glm::vec2 b1, int steps) {
        // Both fingers go down before the first frame, so the camera sees them together and no
        // one-finger pan comes first.
        Input::TouchDown(0, a0);
        Input::TouchDown(1, a1);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            // With 10 steps t runs 0.1, 0.2 and so on to 1.0, so the last move lands exactly on
            // the end points. The cast keeps this from being an integer division, which would give
            // 0 until the last step.
            const float t = static_cast<float>(i) / steps;
            Input::TouchMove(0, glm::mix(a0, b0, t));
            Input::TouchMove(1, glm::mix(a1, b1, t));
            Frames(1);
        }
        Input::TouchUp(0, b0);
        Input::TouchUp(1, b1);
        Frames(2);
    }
};

TEST_F(StrategyCameraTest, OneFingerDragKeepsTheGroundPointUnderTheFinger) {
    const glm::vec2 from{640, 300}, to{840, 420};
    glm::vec3 grabbed;
    {
        const Ray r = gKit->camera->ScreenPointToRay(from);
        // Solves origin.y + t * direction.y = 0 for the ground plane y = 0: from a height of 50
        // with direction.y at -0.5, t is 100. It has to be worked out before the drag, while the
        // camera still has its old pose.
        grabbed = r.GetPoint(-r.origin.y / r.direction.y);
    }
    const glm::vec3 before = gKit->transform()->position();
    Play(InputScript().Drag(0, from, to, 12));
    EXPECT_NE(gKit->transform()->position(), before);
    const glm::vec2 now = OnScreen(grabbed);
    EXPECT_NEAR(now.x, to.x, 3.0f);
    EXPECT_NEAR(now.y, to.y, 3.0f);
    EXPECT_FLOAT_EQ(gKit->transform()->position().y, before.y) << "panning never changes the rig's height";
}

TEST_F(StrategyCameraTest, CanMoveOffStopsPanZoomAndTurn) {
    // The switch is static, so it belongs to no single camera and would outlive the scene if
    // loading did not set it again.
    StrategyCamera::canMove = false;
    const glm::vec3 pos = gKit->transform()->position();
    const float zoom = gKit->zoomDistance, yaw = gKit->yaw;
    Play(InputScript().Drag(0, {640, 300}, {900, 500}, 10));
    Input::AddScroll(3.0f);
    Frames(1);
    TwoFingers({500, 360}, {780, 360}, {400, 200}, {880, 520}, 10);
    // Compared exactly, without a tolerance: a blocked camera must not be nudged even slightly.
    EXPECT_EQ(gKit->transform()->position(), pos);
    EXPECT_EQ(gKit->zoomDistance, zoom);
    EXPECT_EQ(gKit->yaw, yaw);
    // And the switch comes back on with the next scene load.
    ASSERT_TRUE(SceneManager::LoadSceneNow(kScene));
    EXPECT_TRUE(StrategyCamera::canMove);
}

TEST_F(StrategyCameraTest, PinchApartZoomsInAndTogetherZoomsOutWithinLimits) {
    const float start = gKit->zoomDistance;
    Play(InputScript().Pinch(0, {640, 360}, 100, 200, 10));
    const float closer = gKit->zoomDistance;
    EXPECT_LT(closer, start);
    // The distance scales with old gap over new gap: 100 / 200 leaves half of it.
    EXPECT_NEAR(closer, start / 2.0f, start * 0.05f);
    Play(InputScript().Pinch(0, {640, 360}, 300, 100, 10));
    EXPECT_GT(gKit->zoomDistance, closer);
    // Far beyond the limits either way.
    Play(InputScript().Pinch(0, {640, 360}, 20, 600, 10));
    // The gap grows 30 times here and shrinks 30 times in the next pinch, so both runs end on the
    // limit itself.
    EXPECT_FLOAT_EQ(gKit->zoomDistance, gKit->minZoom);
    Play(InputScript().Pinch(0, {640, 360}, 600, 20, 10));
    EXPECT_FLOAT_EQ(gKit->zoomDistance, gKit->maxZoom);
}

TEST_F(StrategyCameraTest, MouseWheelZooms) {
    const float start = gKit->zoomDistance;
    Input::SetPointerPosition({640, 400});
    Input::AddScroll(2.0f);
    Frames(1);
    // Each notch multiplies the distance by the factor, so two notches square it: a factor of 0.9
    // would leave 0.81 of the start. Scrolling back divides by the same amount and returns to the
    // start.
    EXPECT_NEAR(gKit->zoomDistance, start * gKit->wheelZoomFactor * gKit->wheelZoomFactor, 1e-3f);
    Input::AddScroll(-2.0f);
    Frames(1);
    EXPECT_NEAR(gKit->zoomDistance, start, 1e-3f);
}

TEST_F(StrategyCameraTest, TouchpadPinchAndTwistZoomAndTurnOnceAndOnlyOverTheLot) {
    Input::SetPointerPosition({640, 400});
    const float zoom = gKit->zoomDistance, yaw = gKit->yaw;
    StrategyCamera::AddPadGesture(1.25f, 10.0f);
    StrategyCamera::AddPadGesture(1.0f, 5.0f);  // events of one frame add up
    Frames(1);
    // Within a frame scales multiply and turns add: 1.25 * 1.0 = 1.25 and 10 + 5 = 15 degrees.
    EXPECT_NEAR(gKit->zoomDistance, zoom / 1.25f, 1e-3f);
    EXPECT_NEAR(gKit->yaw, yaw + 15.0f, 1e-3f);
    Frames(3);  // used up: no drift afterwards
    EXPECT_NEAR(gKit->zoomDistance, zoom / 1.25f, 1e-3f);

    // Over the button, while the camera may not move, and with nonsense values: nothing, and
    // nothing saved up for later either.
    const float z1 = gKit->zoomDistance, y1 = gKit->yaw;
    // The middle of the button. The frame run after each refused gesture has to discard it;
    // otherwise it would act once the pointer or the switch is back.
    Input::SetPointerPosition({100, 60});
    StrategyCamera::AddPadGesture(2.0f, 30.0f);
    Frames(1);
    Input::SetPointerPosition({640, 400});
    StrategyCamera::canMove = false;
    StrategyCamera::AddPadGesture(2.0f, 30.0f);
    Frames(1);
    StrategyCamera::canMove = true;
    // The 30 degree turn is valid by itself, but the yaw must stay as well: one bad value drops
    // the whole event.
    StrategyCamera::AddPadGesture(std::nanf(""), 30.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(gKit->zoomDistance, z1);
    EXPECT_FLOAT_EQ(gKit->yaw, y1);

    // A flood of events in one frame still moves the camera a bounded amount, within the limits.
    for (int i = 0; i < 100; ++i) StrategyCamera::AddPadGesture(1.5f, 20.0f);
    Frames(1);
    EXPECT_GE(gKit->zoomDistance, gKit->minZoom);
    // The events add up to 2000 degrees, which is 200 after whole turns are taken off. Ending at
    // 180 therefore shows a cap on the turn per frame, not a wrapped angle.
    EXPECT_NEAR(gKit->yaw, y1 + 180.0f, 1e-3f);
}

TEST_F(StrategyCameraTest, NarrowScreensSeeTheSameWidthOfLotAndLookFurtherDown) {
    Camera* cam = gKit->camera;
    const float widePitch = gKit->ViewPitch();
    EXPECT_FLOAT_EQ(cam->EffectiveFieldOfView(), cam->fieldOfView);
    // The ground point at the right edge of the screen's middle row, on a 16:9 screen.
    const auto halfWidthTan = [&] {
        // The tangent of half the horizontal view angle, which fixes how much width is seen at a
        // given distance. At 1280x800 the aspect drops from 1.778 to 1.6, so a 40 degree view must
        // open to about 44 to keep it.
        return std::tan(glm::radians(cam->EffectiveFieldOfView()) * 0.5f) * cam->aspect();
    };
    const float wide = halfWidthTan();
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{1280, 800}, Case{1024, 768}, Case{900, 1000}}) {
        // No frame runs between setting the size and reading the values, so the field of view and
        // pitch must follow Screen at the time of the call.
        Screen::width = c.w;
        Screen::height = c.h;
        EXPECT_GT(cam->EffectiveFieldOfView(), cam->fieldOfView) << c.w << "x" << c.h;
        EXPECT_NEAR(halfWidthTan(), wide, 1e-3f) << c.w << "x" << c.h;
        EXPECT_GT(gKit->ViewPitch(), widePitch) << c.w << "x" << c.h;
    }
    // A tall, thin window would need more than the limit: the view stops widening there.
    Screen::width = 500;
    Screen::height = 1280;
    // Keeping the width at 500x1280 would take a view of nearly 118 degrees.
    EXPECT_FLOAT_EQ(cam->EffectiveFieldOfView(), cam->maxFieldOfView);
    cam->keepWidthOnNarrowScreens = false;
    EXPECT_FLOAT_EQ(cam->EffectiveFieldOfView(), cam->fieldOfView);
    // The window is still narrow here, so the steeper pitch comes from the widening and not from
    // the window's shape alone.
    EXPECT_FLOAT_EQ(gKit->ViewPitch(), widePitch);
}

TEST_F(StrategyCameraTest, ZoomingKeepsThePointUnderThePointerOrBetweenTheFingers) {
    // The car's ground point, off the centre of the screen.
    const glm::vec3 spot{12, 0, -7};
    const glm::vec2 at = OnScreen(spot);
    // A point at the centre of the screen would stay put under a plain zoom too, so the test
    // demands a spot well away from it.
    ASSERT_GT(glm::distance(at, glm::vec2(640, 360)), 80.0f);
    Input::SetPointerPosition(at);
    Input::AddScroll(3.0f);
    Frames(1);
    EXPECT_LT(glm::distance(OnScreen(spot), at), 1.5f) << "wheel towards the pointer";
    Input::AddScroll(-3.0f);
    Frames(1);
    EXPECT_LT(glm::distance(OnScreen(spot), at), 1.5f) << "and back out";

    // Fingers spread either side of the spot.
    const glm::vec2 s = OnScreen(spot);
    // The gap goes from 80 to 240 pixels while the midpoint stays on s. That point was measured
    // again because the wheel steps may have shifted it by up to 1.5 pixels.
    TwoFingers(s - glm::vec2(40, 0), s + glm::vec2(40, 0), s - glm::vec2(120, 0), s + glm::vec2(120, 0), 10);
    EXPECT_LT(gKit->zoomDistance, 80.0f);
    EXPECT_LT(glm::distance(OnScreen(spot), s), 3.0f) << "pinch about the point between the fingers";
}

TEST_F(StrategyCameraTest, TwistTurnsOnlyWhileRotationIsOn) {
    // A quarter turn counter-clockwise on screen about the centre.
    const float startYaw = gKit->yaw;
    TwoFingers({540, 360}, {740, 360}, {640, 260}, {640, 460}, 20);
    float turned = gKit->yaw - startYaw;
    // Brings the difference into -180 to 180: from yaw 350 to yaw 80 it is -270, which becomes 90.
    // The check then ignores the sign, so it does not fix which way the yaw counts.
    if (turned > 180) turned -= 360;
    if (turned < -180) turned += 360;
    EXPECT_NEAR(std::abs(turned), 90.0f, 2.0f);

    gKit->rotationEnabled = false;
    const float yaw = gKit->yaw, pitch = gKit->pitch;
    TwoFingers({540, 360}, {740, 360}, {640, 260}, {640, 460}, 20);
    EXPECT_EQ(gKit->yaw, yaw);
    Input::SetPointerPosition({640, 400});
    // The press gets a frame of its own before the pointer moves, so the movement happens with
    // button 1 already held. With rotation off it must change neither yaw nor pitch.
    Input::SetButton(1, true);
    Frames(1);
    Input::SetPointerPosition({740, 300});
    Frames(1);
    Input::SetButton(1, false);
    Frames(1);
    EXPECT_EQ(gKit->yaw, yaw);
    EXPECT_EQ(gKit->pitch, pitch);
}

TEST_F(StrategyCameraTest, DragThatStartsOnAButtonLeavesTheCameraAlone) {
    int clicks = 0;
    gButton->onClick.AddListener([&] { ++clicks; });
    const glm::vec3 pos = gKit->transform()->position();
    // Where the finger lands decides who owns the drag: it starts on the button and ends over the
    // lot, yet the camera stays. The later count of 1 also shows that this drag, released off the
    // button, was no click.
    Play(InputScript().Drag(0, {100, 60}, {700, 500}, 10));
    EXPECT_EQ(gKit->transform()->position(), pos);
    Play(InputScript().Tap(0, {100, 60}));
    EXPECT_EQ(clicks, 1) << "the button still answers";
}

TEST_F(StrategyCameraTest, PanningStopsAtTheBounds) {
    for (int i = 0; i < 12; ++i) Play(InputScript().Drag(0, {640, 100}, {640, 700}, 4));
    const glm::vec3 p = gKit->transform()->position();
    // The bounds are 2D, so their y is compared with the rig's world z.
    EXPECT_GE(p.z, gKit->boundsMin.y - 1e-3f);
    EXPECT_LE(p.z, gKit->boundsMax.y + 1e-3f);
    // Either bound will do, as the test does not depend on which way the drag moves the rig.
    EXPECT_TRUE(std::abs(p.z - gKit->boundsMin.y) < 1e-3f || std::abs(p.z - gKit->boundsMax.y) < 1e-3f)
        << "a long drag reaches a bound, z = " << p.z;
}

TEST_F(StrategyCameraTest, CentresOnTheCurrentObjectAtZoomEighty) {
    gKit->followOffset = {0, 0, -3};
    gKit->zoomDistance = 40.0f;
    gKit->transform()->SetPosition({0, 2, 0});
    gKit->CentreOnCurrentObject();  // no current object: nothing happens
    EXPECT_EQ(gKit->transform()->position(), glm::vec3(0, 2, 0));
    EXPECT_EQ(gKit->zoomDistance, 40.0f);

    gKit->SetCurrentObject(gCar);
    gKit->CentreOnCurrentObject();
    const glm::vec3 rig = gKit->transform()->position();
    // Car position plus followOffset: x is 12 + 0 and z is -7 - 3 = -10, while y stays at the
    // rig's 2 instead of the car's 0.5.
    EXPECT_NEAR(rig.x, 12.0f, 1e-4f);
    EXPECT_NEAR(rig.y, 2.0f, 1e-4f) << "the rig keeps its own height";
    EXPECT_NEAR(rig.z, -10.0f, 1e-4f);
    EXPECT_EQ(gKit->zoomDistance, 80.0f);
    const glm::vec3 cam = gKit->camera->transform()->position();
    // No frame has run since the call, so centring must also have placed the camera at the new
    // distance.
    EXPECT_NEAR(glm::distance(cam, rig), 80.0f, 1e-3f);
    const glm::vec3 back = glm::normalize(rig - cam);
    EXPECT_NEAR(glm::dot(back, gKit->camera->transform()->forward()), 1.0f, 1e-4f)
        << "the camera looks at the rig along its view axis";

    // A destroyed current object is simply gone.
    SceneManager::ActiveScene()->Destroy(gCar);
    // Lets the destruction take effect. From here gCar must not be used until the scene is built
    // again.
    Frames(1);
    // Away from where centring on the car would put the rig, so a leftover reference to it would
    // show as a jump.
    gKit->transform()->SetPosition({1, 2, 1});
    gKit->CentreOnCurrentObject();
    EXPECT_EQ(gKit->transform()->position(), glm::vec3(1, 2, 1));
}

}  // namespace
