#pragma once
// The title's views of the lot, each with a simple camera controller of its own (the title has no
// strategy camera): the overlook, from high above the road, where a drag pans across the lot and a
// pinch zooms (CameraMovement); and the plan, straight down, where one finger pans and two pinch and
// twist (TouchCamera). A control at the bottom left switches between them; only the shown view's
// camera is active, so each camera has one writer.
#include "engine/core/scene.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace game {

struct TitleViews {
    engine::GameObject* overlook = nullptr;  // "Main Camera", shown first
    engine::GameObject* plan = nullptr;
    engine::Button* toggle = nullptr;
};

// Builds both cameras (the overlook active) and the switch on the title's canvas.
TitleViews BuildTitleViews(engine::Scene& s, engine::Transform* canvas);

}  // namespace game
