#pragma once
// A drivable car on Bullet's raycast vehicle. Needs a Rigidbody (and a collider for the chassis) on
// the same object. Inputs: gas and brake 0..1, steer -1..1. While canControl is on, the controller
// fills them every physics step from what the driver holds (`held`, which the caller sets from its
// own keys or touch buttons: the kit reads no device): gas, brake (held at a standstill it reverses),
// left and right (the wheels turn at steerSpeed), handbrake. Taking control away releases those
// inputs once; after that the fields keep whatever the game writes into them, so a game can brake a
// car it no longer lets the player drive.
#include "engine/core/component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>

namespace engine {

class Rigidbody;

class CarController : public Component {
  public:
    CarController();
    ~CarController() override;

    bool canControl = true;
    float gas = 0.0f;      // 0..1
    float brake = 0.0f;    // 0..1
    float steer = 0.0f;    // -1 (left) .. 1 (right)
    float reverse = 0.0f;  // 0..1, drives backwards

    // What the driver holds this step (the caller writes it; read only while canControl is on).
    struct Controls {
        bool gas = false, brake = false, left = false, right = false, handbrake = false;
    };
    Controls held;

    // Tuning.
    float engineForce = 6000.0f;     // newtons at full gas, shared by the driven wheels
    float brakeDeceleration = 9.0f;  // m/s^2 the wheels try to slow the car by at full brake
    float maxSteerAngle = 35.0f;     // degrees
    float steerSpeed = 3.0f;         // steer units per second the wheels turn at (held controls)
    float maxSpeedKmh = 220.0f;      // no engine force above this
    float wheelRadius = 0.36f;
    float wheelBase = 2.6f;     // front to rear axle
    float trackWidth = 1.6f;    // left to right wheel
    float wheelHeight = -0.3f;  // wheel hub height relative to the chassis centre
    float suspensionRest = 0.35f;
    float suspensionStiffness = 30.0f;
    float suspensionDamping = 4.4f;
    float suspensionCompression = 2.3f;
    float frictionSlip = 2.0f;
    float rollInfluence = 0.05f;
    bool rearWheelDrive = true;

    // Speed of the chassis, always >= 0.
    float speed() const { return speedKmh(); }
    float speedKmh() const { return speedMs() * 3.6f; }
    float speedMs() const;
    // Speed along the car's forward axis (negative when rolling backwards), m/s.
    float forwardSpeedMs() const;
    int wheelCount() const;
    bool WheelOnGround(int i) const;

    // Puts the car at a pose, standing still with straight wheels.
    void Reset(const glm::vec3& position, const glm::quat& rotation);
    void Reset();  // where it stands now, just stopped

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    struct Impl;

  private:
    void Build();
    void Teardown();
    std::unique_ptr<Impl> impl_;
    Rigidbody* body_ = nullptr;
    friend struct Impl;
};

}  // namespace engine
