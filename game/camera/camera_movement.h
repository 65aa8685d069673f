#pragma once
// Two simple camera controllers of the game's own, for a scene that wants a camera the player can
// move without the lot's strategy camera (the title's view of the lot). Put one on a camera object;
// never on the lot's camera rig, where the strategy camera already writes the camera's pose.
//
// CameraMovement: the primary button (or one finger, which the platform hands in as the button)
// drags the view across the ground, the camera held at a height of 75; two fingers pinch to zoom an
// orthographic camera's size (never below 0.1) or a perspective camera's field of view (3 to 15
// degrees). A drag only begins with a press made while moving is allowed, so switching `canMove` on
// under a held button never makes the view jump to an old press.
//
// TouchCamera: an orthographic pan, pinch and twist: one finger pans, two fingers pan, zoom (the
// size scaled by how far apart they move) and turn about the view axis. Two fingers on one point, or
// a screen with no height, move nothing; the size stays above 0.1.
#include "engine/core/component.h"

#include <glm/glm.hpp>

#include <optional>

namespace engine {
class Camera;
}  // namespace engine

namespace game {

class CameraMovement : public engine::Component {
  public:
    static constexpr float kHeight = 75.0f;
    static constexpr float kMinOrthographicSize = 0.1f;
    static constexpr float kMinFieldOfView = 3.0f, kMaxFieldOfView = 15.0f;

    bool canMove = true;
    float perspectiveZoomSpeed = 0.5f;
    glm::vec3 hit_position{0.0f};
    glm::vec3 current_position{0.0f};
    glm::vec3 camera_position{0.0f};
    engine::Camera* mCamera = nullptr;  // the camera on this object, found when first active

    void Start() override;
    void Update() override;
    void LeftMouseDrag();
    bool dragging() const { return dragging_; }

  private:
    void Pinch();
    bool dragging_ = false;  // the held press began while moving was allowed
    float depth_ = 0.0f;     // how far ahead the ground lay when the drag began
};

class TouchCamera : public engine::Component {
  public:
    static constexpr float kMinSize = 0.1f;
    static constexpr float kSamePoint = 1.0f;  // pixels: two fingers closer than this are on one point

    std::optional<glm::vec2> oldTouchPositions[2];
    glm::vec2 oldTouchVector{0.0f};
    float oldTouchDistance = 0.0f;
    engine::Camera* camera = nullptr;  // the camera on this object, found when first active

    void Start() override;
    void Update() override;
};

}  // namespace game
