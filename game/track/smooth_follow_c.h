#pragma once
// The chase camera of a drive: it swings round behind the followed car (in front of it when the car
// rolls backwards), eases to a height above it, stands `distance` behind it, and widens its view with
// speed. Without a target it does nothing.
#include "engine/core/component.h"

namespace engine {
class Camera;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class SmoothFollowC : public engine::Component {
  public:
    engine::Transform* target = nullptr;
    engine::Rigidbody* mRigid = nullptr;
    engine::Camera* mCamera = nullptr;
    bool followingCar = true;
    float distance = 6.4f;
    float height = 1.4f;
    float rotationDamping = 3.0f;
    float heightDamping = 2.0f;
    float zoomRatio = 0.5f;
    float DefaultFOV = 70.0f;
    bool rotate = true;
    float wantedYaw = 0.0f;  // degrees

    // Follows `t` (and its body, when it has one) from now on, standing behind it at once.
    void SetTarget(engine::Transform* t);
    // Puts the camera where it is heading, without easing (a cut).
    void Snap();

    void FixedUpdate() override;
    void LateUpdate() override;
};

}  // namespace game
