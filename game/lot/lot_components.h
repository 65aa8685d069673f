#pragma once
// Small components that stand on the lot: the decoration animator, two drag handlers and a trigger
// that notices the parking lot.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {
class Camera;
class Collider;
class GameObject;
}  // namespace engine

namespace game {

// Turns, floats and pulses a decoration. Everything runs on game time, so a decoration stands still
// while the game does (time scale 0).
class AnimationScript : public engine::Component {
  public:
    bool isAnimated = true;
    bool isRotating = false;
    glm::vec3 rotationAngle{0.0f, 1.0f, 0.0f};
    float rotationSpeed = 0.0f;
    bool isFloating = false;
    float floatSpeed = 0.0f;  // units per 1/60 s of game time
    float floatRate = 1.0f;
    float floatTimer = 0.0f;
    bool goingUp = true;
    bool isScaling = false;
    glm::vec3 startScale{1.0f}, endScale{1.0f};
    float scaleSpeed = 0.0f;
    float scaleRate = 1.0f;
    float scaleTimer = 0.0f;
    bool scalingUp = true;

    void Update() override;
};

// Drags an object tagged "MovingObject" with the mouse along the pointer ray. The lot's camera does
// not pan with a drag that took an object.
class MovingObjects : public engine::Component {
  public:
    engine::Camera* camObj = nullptr;
    engine::Weak<engine::GameObject> objectToDrag;
    glm::vec3 offset{0.0f};
    float distance = 0.0f;
    float yPos = 0.0f;

    void Update() override;
};

// Drags an object tagged "Stage" with a finger, on the ground the mask names (the camera stays).
class Objects : public engine::Component {
  public:
    engine::Camera* camObj = nullptr;
    uint32_t mMask = 0xFFFFFFFFu;
    engine::Weak<engine::GameObject> mSelectedObj;
    bool onStage = false;
    glm::vec3 dist{0.0f};
    int fingerId = -1;

    void Update() override;
};

// Notes whether a body tagged "ParkingLot" is inside this trigger.
class CheckParkingLotNear : public engine::Component {
  public:
    bool nearLot = false;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace game
