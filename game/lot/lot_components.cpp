/*
 * Animates decorations, drags tagged objects and tracks contact with the parking lot, in
 * components that do not call each other. The two drag handlers share one pattern: a press casts a
 * ray and stores the object it hit with the gap between the object's position and the hit point.
 * Later frames find a new point and add that gap, so the object does not jump to the pointer. Both
 * do nothing until camObj is set.
 */
#include "game/lot/lot_components.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/kits/strategy_camera.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

namespace game {

void AnimationScript::Update() {
    if (!isAnimated) return;
    const float dt = engine::Time::deltaTime();
    engine::Transform* t = transform();
    if (isRotating) t->Rotate(rotationAngle * rotationSpeed * dt);
    if (isFloating) {
        floatTimer += dt;
        // floatSpeed is a distance per 1/60 s of game time, so at time scale 0 nothing drifts.
        t->Translate(t->forward() * floatSpeed * dt * 60.0f);
        if (floatTimer >= floatRate) {
            floatTimer = 0.0f;
            const bool wasUp = goingUp;
            goingUp = !goingUp;
            // The direction turns only on every second expiry. With floatRate 1 it flips at about
            // 1 s, 3 s and 5 s: one second out, then two back and two forth, which keeps the drift
            // centred on the start.
            if (wasUp && !goingUp) floatSpeed = -floatSpeed;
        }
    }
    if (isScaling) {
        scaleTimer += dt;
        const glm::vec3 target = scalingUp ? endScale : startScale;
        // Each frame closes this fraction of the remaining gap: at scaleSpeed 2 and dt 0.1, a
        // scale going from 1 to 2 becomes 1.2, then 1.36. The clamp stops a long frame from
        // overshooting the target.
        const float k = std::clamp(scaleSpeed * dt, 0.0f, 1.0f);
        t->SetLocalScale(glm::mix(t->localScale(), target, k));
        if (scaleTimer >= scaleRate) {
            scaleTimer = 0.0f;
            scalingUp = !scalingUp;
        }
    }
}

void MovingObjects::Update() {
    if (!camObj) return;
    const glm::vec2 p = engine::Input::mousePosition();
    const engine::Ray ray = camObj->ScreenPointToRay(p);
    if (engine::Input::GetMouseButtonDown(0)) {
        engine::RaycastHit hit;
        if (engine::PhysicsWorld::Of(scene())->Raycast(ray, hit) && hit.gameObject &&
            hit.gameObject->CompareTag("MovingObject")) {
            objectToDrag.Reset(hit.gameObject);
            // The pointer drags the object now, not the lot's camera.
            for (const auto& t : engine::Input::touches()) engine::StrategyCamera::ClaimTouch(t.fingerId);
            offset = hit.gameObject->transform()->position() - hit.point;
            distance = hit.distance;
            yPos = hit.gameObject->transform()->position().y;
        }
    }
    if (engine::Input::GetMouseButtonUp(0)) objectToDrag.Reset();
    if (auto* go = objectToDrag.Get(); go && engine::Input::GetMouseButton(0)) {
        // The ray is followed to the distance of the first hit, and the height is then put back to
        // yPos, so the drag never lifts or sinks the object.
        glm::vec3 to = ray.GetPoint(distance) + offset;
        to.y = yPos;
        go->transform()->SetPosition(to);
    }
}

void Objects::Update() {
    if (!camObj) return;
    auto* world = engine::PhysicsWorld::Of(scene());
    for (const auto& touch : engine::Input::touches()) {
        const engine::Ray ray = camObj->ScreenPointToRay(touch.position);
        engine::RaycastHit hit;
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                if (world->Raycast(ray, hit) && hit.gameObject && hit.gameObject->CompareTag("Stage")) {
                    mSelectedObj.Reset(hit.gameObject);
                    onStage = true;
                    fingerId = touch.fingerId;
                    engine::StrategyCamera::ClaimTouch(fingerId);
                    dist = hit.gameObject->transform()->position() - hit.point;
                }
                break;
            case engine::TouchPhase::Moved:
                // Moves of other fingers are ignored, so a second touch elsewhere does not pull
                // the object.
                if (auto* go = mSelectedObj.Get(); go && touch.fingerId == fingerId) {
                    // Unlike the press, this ray sees only the layers in mMask. Where it finds
                    // none, the object stays at its last place.
                    if (world->Raycast(ray, hit, INFINITY, mMask)) {
                        glm::vec3 to = hit.point + dist;
                        to.y = 0.0f;
                        go->transform()->SetPosition(to);
                    }
                }
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                // Only the finger that holds the object ends the drag; -1 then means no finger
                // does.
                if (touch.fingerId == fingerId) {
                    mSelectedObj.Reset();
                    onStage = false;
                    fingerId = -1;
                }
                break;
            case engine::TouchPhase::Stationary:
                break;
        }
    }
}

void CheckParkingLotNear::OnTriggerEnter(engine::Collider* other) {
    if (other && other->gameObject()->CompareTag("ParkingLot")) nearLot = true;
}

void CheckParkingLotNear::OnTriggerExit(engine::Collider* other) {
    if (other && other->gameObject()->CompareTag("ParkingLot")) nearLot = false;
}

}  // namespace game
