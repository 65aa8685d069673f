/*
 * Moves and zooms a camera from pointer and touch input, with two independent controllers.
 * CameraMovement fixes an anchor at the press and places the camera from that anchor on each frame
 * of the drag. TouchCamera works step by step instead, comparing the fingers with where they were
 * last frame, so its stored touches must be renewed whenever the number of fingers changes.
 */
#include "game/camera/camera_movement.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// The camera's own x and y axes carry a move given in screen terms.
void MoveInOwnAxes(engine::Transform* t, glm::vec2 by) {
    t->SetPosition(t->position() + t->TransformDirection(glm::vec3(by, 0.0f)));
}
}  // namespace

// ---- CameraMovement ----

void CameraMovement::Start() {
    if (!mCamera) mCamera = gameObject()->GetComponent<engine::Camera>();
}

void CameraMovement::Update() {
    using engine::Input;
    if (!canMove) {
        dragging_ = false;
    } else {
        if (Input::GetMouseButtonDown(0)) {
            // The drag is measured from this press and this camera position, not from the last
            // frame, so rounding errors do not add up.
            hit_position = glm::vec3(Input::mousePosition(), 0.0f);
            camera_position = transform()->position();
            dragging_ = true;
            // The ground ahead: the drag keeps the point under the pointer under it.
            const glm::vec3 f = transform()->forward();
            // Distance along the view axis to the ground at y 0: from height 75 with forward.y
            // -0.6 it is 125. A level or rising view meets no ground ahead, so kHeight stands in.
            depth_ = f.y < -0.05f ? camera_position.y / -f.y : kHeight;
        }
        if (!Input::GetMouseButton(0)) dragging_ = false;
        if (dragging_) {
            current_position = glm::vec3(Input::mousePosition(), 0.0f);
            LeftMouseDrag();
        }
    }
    // Stands outside the canMove test, so pinching zooms even while dragging is off.
    if (Input::touchCount() == 2) Pinch();
}

void CameraMovement::LeftMouseDrag() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const glm::vec3 from = cam->ScreenToWorldPoint({hit_position.x, hit_position.y, depth_});
    const glm::vec3 to = cam->ScreenToWorldPoint({current_position.x, current_position.y, depth_});
    // The camera goes against the pointer, which makes the ground follow it. The height is then
    // forced back, so only x and z change.
    glm::vec3 p = camera_position - (to - from);
    p.y = kHeight;
    transform()->SetPosition(p);
}

void CameraMovement::Pinch() {
    if (!mCamera) return;
    const engine::Touch& a = engine::Input::GetTouch(0);
    const engine::Touch& b = engine::Input::GetTouch(1);
    const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    const float now = glm::length(a.position - b.position);
    const float closer = before - now;  // fingers moving together zoom out
    // Fingers going from 200 to 180 pixels apart give closer 20, which adds 10 to an orthographic
    // size.
    if (mCamera->orthographic)
        mCamera->orthographicSize = std::max(mCamera->orthographicSize + closer * 0.5f, kMinOrthographicSize);
    else
        mCamera->fieldOfView = std::clamp(mCamera->fieldOfView + closer * perspectiveZoomSpeed,
                                          kMinFieldOfView, kMaxFieldOfView);
}

// ---- TouchCamera ----

void TouchCamera::Start() {
    if (!camera) camera = gameObject()->GetComponent<engine::Camera>();
}

void TouchCamera::Update() {
    using engine::Input;
    if (!camera) return;
    engine::Transform* t = transform();
    const float w = static_cast<float>(engine::Screen::width), h = static_cast<float>(engine::Screen::height);
    const glm::vec2 screen(w, h);
    const bool hasHeight = h > 0.0f;
    float& size = camera->orthographicSize;

    if (Input::touchCount() == 0) {
        oldTouchPositions[0].reset();
        oldTouchPositions[1].reset();
    } else if (Input::touchCount() == 1) {
        const glm::vec2 p = Input::GetTouch(0).position;
        if (oldTouchPositions[0] && !oldTouchPositions[1]) {
            // An orthographic view is 2 * size units high, so a pixel is worth 2 * size / h: at
            // size 5 on 1000 pixels, a 100 pixel drag moves 1 unit.
            if (hasHeight) MoveInOwnAxes(t, (*oldTouchPositions[0] - p) * size / h * 2.0f);
            oldTouchPositions[0] = p;
        } else {
            // A first touch, or one left over from two, only sets the reference; panning from the
            // old one would make the view jump.
            oldTouchPositions[0] = p;
            oldTouchPositions[1].reset();
        }
    } else {
        const glm::vec2 p0 = Input::GetTouch(0).position, p1 = Input::GetTouch(1).position;
        if (!oldTouchPositions[1]) {
            oldTouchPositions[0] = p0;
            oldTouchPositions[1] = p1;
            oldTouchVector = p0 - p1;
            oldTouchDistance = glm::length(oldTouchVector);
            return;
        }
        const glm::vec2 v = p0 - p1;
        const float d = glm::length(v);
        // Brings the fingers' old midpoint to the screen centre, so the turn and zoom below happen
        // about it. The matching move afterwards puts the centre back under the new midpoint,
        // using the new size.
        if (hasHeight) MoveInOwnAxes(t, (*oldTouchPositions[0] + *oldTouchPositions[1] - screen) * size / h);
        // Fingers on one point have no direction and no spread: no twist, no zoom.
        if (oldTouchDistance >= kSamePoint && d >= kSamePoint) {
            const float s = (oldTouchVector.y * v.x - oldTouchVector.x * v.y) / oldTouchDistance / d;
            // The cross product over both lengths is the sine of the twist. Rounding can push it
            // just past 1, where asin gives NaN, hence the clamp.
            const float degrees = std::asin(std::clamp(s, -1.0f, 1.0f)) / 0.017453292f;
            t->Rotate({0.0f, 0.0f, degrees});
            // Fingers spreading from 100 to 200 pixels halve the size, which zooms in.
            size = std::max(size * (oldTouchDistance / d), kMinSize);
        }
        if (hasHeight) MoveInOwnAxes(t, -(p0 + p1 - screen) * size / h);
        oldTouchPositions[0] = p0;
        oldTouchPositions[1] = p1;
        oldTouchVector = v;
        oldTouchDistance = d;
    }
}

}  // namespace game
