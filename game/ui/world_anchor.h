#pragma once
// Interface elements that stand over a point of the lot: drawn where the main camera shows the
// point, so they face the camera whichever way it turns, and hidden while the point is behind it.
#include "engine/core/component.h"

#include <glm/glm.hpp>

namespace engine {
class Camera;
class RectTransform;
class Transform;
}  // namespace engine

namespace game::ui {

// Puts `rect` (of a screen canvas) over `world` as `cam` (the main camera when null) shows it; false,
// and the rect's own graphic switched off, when the point is behind the camera or there is none.
bool PlaceOverWorldPoint(engine::RectTransform* rect, glm::vec3 world, engine::Camera* cam = nullptr);

// Keeps its object's rect over `follow` (plus `offset`), or over `worldPoint` without one, as
// `camera` shows it (the main camera when null); hidden while that camera is off (another view, such
// as the catalogue's turntable, is on screen).
class WorldAnchor : public engine::Component {
  public:
    engine::Camera* camera = nullptr;
    engine::Transform* follow = nullptr;
    glm::vec3 offset{0.0f};
    glm::vec3 worldPoint{0.0f};
    void LateUpdate() override;
};

}  // namespace game::ui
