// The title's two views of the lot: the overlook pans with a drag and stays at its height; the plan
// pans with a finger and pinches; the switch shows one at a time, and only the shown one moves.
#include "tests/support/scene_fixture.h"

#include "game/camera/camera_movement.h"

namespace {

class TitleViews : public testsupport::SceneFixture {
  protected:
    TitleViews() : SceneFixture("title") {}
    void SetUp() override {
        SceneFixture::SetUp();
        game::RegisterGameScenes();
        StartScene("Menu", 2);
    }
    static void Play(engine::InputScript s, int frames) {
        engine::InputScript::Start(std::move(s));
        Frames(frames);
    }
};

TEST_F(TitleViews, TheOverlookPansAndThePlanPansAndPinchesOneAtATime) {
    engine::GameObject* overlook = FindPath("Main Camera");
    engine::GameObject* plan = FindPath("Plan Camera");
    ASSERT_TRUE(overlook && plan);
    ASSERT_TRUE(overlook->activeSelf());
    ASSERT_FALSE(plan->activeSelf());
    EXPECT_EQ(engine::Camera::main(), overlook->GetComponent<engine::Camera>());

    // A drag across the lot (clear of the title and the controls) moves the overlook, at its height.
    const glm::vec3 start = overlook->transform()->position();
    Play(engine::InputScript().Drag(0, {900, 420}, {700, 380}, 20), 30);
    const glm::vec3 moved = overlook->transform()->position();
    EXPECT_GT(glm::length(moved - start), 5.0f);
    EXPECT_FLOAT_EQ(moved.y, game::CameraMovement::kHeight);

    // The switch: the plan is shown and is the main camera; the overlook stands where it was left.
    TapButton("TitleCanvas/TitleView");
    Frames(2);
    EXPECT_FALSE(overlook->activeSelf());
    ASSERT_TRUE(plan->activeSelf());
    EXPECT_EQ(engine::Camera::main(), plan->GetComponent<engine::Camera>());
    EXPECT_EQ(TextOf("TitleCanvas/TitleView/Text"), "Overlook");

    const glm::vec3 planStart = plan->transform()->position();
    Play(engine::InputScript().Drag(0, {900, 420}, {700, 420}, 20), 30);
    EXPECT_GT(plan->transform()->position().x, planStart.x + 5.0f)
        << "a drag to the left shows more of the right";
    auto* planCam = plan->GetComponent<engine::Camera>();
    const float size = planCam->orthographicSize;
    Play(engine::InputScript().Pinch(0, {900, 400}, 100.0f, 200.0f, 20), 30);
    EXPECT_LT(planCam->orthographicSize, size * 0.7f) << "fingers apart come closer";
    EXPECT_EQ(overlook->transform()->position(), moved) << "the hidden view's controller moves nothing";

    TapButton("TitleCanvas/TitleView");
    Frames(2);
    EXPECT_TRUE(overlook->activeSelf());
    EXPECT_FALSE(plan->activeSelf());
}

}  // namespace
