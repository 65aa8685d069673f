#include "game/scenes/title_view.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/camera/camera_movement.h"
#include "game/ui/ui_builder.h"

namespace game {

namespace {
// What both views look at: the middle of the lot, before the showroom.
constexpr glm::vec3 kLotMiddle{2.0f, 2.0f, 10.0f};
constexpr const char* kToPlan = "Plan view";
constexpr const char* kToOverlook = "Overlook";
}  // namespace

TitleViews BuildTitleViews(engine::Scene& s, engine::Transform* canvas) {
    TitleViews v;
    // The overlook: high over the road, a long lens on the lot (the pinch keeps it within 3 to 15
    // degrees, and a drag keeps it at the controller's height).
    v.overlook = s.CreateGameObject("Main Camera");
    v.overlook->tag = "MainCamera";
    v.overlook->transform()->SetPosition({80.0f, CameraMovement::kHeight, -125.5f});
    v.overlook->transform()->LookAt(kLotMiddle);
    auto* cam = v.overlook->AddComponent<engine::Camera>();
    cam->fieldOfView = 14.0f;
    cam->maxFieldOfView = 24.0f;  // upright screens see more of the lot, not a fish-eye
    cam->farClipPlane = 1500.0f;
    v.overlook->AddComponent<CameraMovement>()->mCamera = cam;

    // The plan: straight down on the lot, like a map.
    v.plan = s.CreateGameObject("Plan Camera");
    v.plan->tag = "MainCamera";
    v.plan->transform()->SetPosition({kLotMiddle.x, CameraMovement::kHeight, kLotMiddle.z});
    v.plan->transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto* planCam = v.plan->AddComponent<engine::Camera>();
    planCam->orthographic = true;
    planCam->orthographicSize = 28.0f;
    planCam->farClipPlane = 400.0f;
    v.plan->AddComponent<TouchCamera>()->camera = planCam;
    v.plan->SetActive(false);

    engine::GameObject* overlook = v.overlook;
    engine::GameObject* plan = v.plan;
    v.toggle = ui::MakeButton(canvas, "TitleView", kToPlan, ui::kBottomLeft, {24, 24}, {220, 64},
                              ui::Style::Secondary);
    engine::Button* toggle = v.toggle;
    toggle->onClick.AddListener([overlook, plan, toggle] {
        const bool toPlan = overlook->activeSelf();
        overlook->SetActive(!toPlan);
        plan->SetActive(toPlan);
        if (engine::Text* t = ui::Caption(toggle)) t->text = toPlan ? kToOverlook : kToPlan;
    });
    return v;
}

}  // namespace game
