/*
 * Splits the chase between two callbacks that share wantedYaw: the physics step sets the heading
 * and the field of view from the body's motion, and the late update eases the camera toward that
 * heading and aims it at the target. Without a rigid body the physics step leaves both alone.
 */
#include "game/track/smooth_follow_c.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

float YawOf(const engine::Transform* t) {
    const glm::vec3 f = t->forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// Turns `from` toward `to` by the fraction `k` along the shorter way round (degrees).
float LerpAngle(float from, float to, float k) {
    // fmod leaves d between -360 and 360, so one correction is enough: from 350 to 10 gives -340,
    // then +20, and half way is 360.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return from + d * std::clamp(k, 0.0f, 1.0f);
}

}  // namespace

void SmoothFollowC::SetTarget(engine::Transform* t) {
    target = t;
    mRigid = t ? t->gameObject()->GetComponent<engine::Rigidbody>() : nullptr;
    // Must come before Snap, which places the camera from wantedYaw.
    if (t) wantedYaw = YawOf(t);
    Snap();
}

void SmoothFollowC::Snap() {
    if (!target) return;
    const float yaw = glm::radians(wantedYaw);
    const glm::vec3 behind(-std::sin(yaw), 0.0f, -std::cos(yaw));
    glm::vec3 p = target->position() + behind * distance;
    p.y = target->position().y + height;
    transform()->SetPosition(p);
    transform()->LookAt(target->position());
}

void SmoothFollowC::FixedUpdate() {
    if (!target || !mRigid) return;
    wantedYaw = YawOf(target);
    const glm::vec3 v = mRigid->velocity();
    // The threshold keeps a standing or barely creeping car from flipping the view. A sum past 180
    // does no harm, as LerpAngle wraps the difference.
    if (rotate && glm::dot(v, target->forward()) < -0.5f) wantedYaw += 180.0f;
    if (mCamera) mCamera->fieldOfView = DefaultFOV + glm::length(v) * zoomRatio;
}

void SmoothFollowC::LateUpdate() {
    if (!target) return;
    engine::Transform* me = transform();
    if (followingCar) {
        const float dt = engine::Time::deltaTime();
        const glm::vec3 at = me->position();
        const glm::vec3 flat = target->position() - at;
        // Bearing from the camera to the target, so the swing starts from where the camera stands
        // now.
        const float yawNow = glm::degrees(std::atan2(flat.x, flat.z));
        const float yaw = glm::radians(LerpAngle(yawNow, wantedYaw, rotationDamping * dt));
        const float wantedHeight = target->position().y + height;
        const float h = at.y + (wantedHeight - at.y) * std::clamp(heightDamping * dt, 0.0f, 1.0f);
        const glm::vec3 behind(-std::sin(yaw), 0.0f, -std::cos(yaw));
        glm::vec3 p = target->position() + behind * distance;
        p.y = h;
        me->SetPosition(p);
    }
    me->LookAt(target->position());
}

}  // namespace game
