/*
 * Turns touch, mouse, keyboard and touchpad input into a rig position, yaw, pitch and zoom
 * distance, then derives the camera's pose from them. Update gathers the input and clamps the
 * state, and LateUpdate writes the final pose. Panning and zooming about a point work by casting
 * screen points onto the horizontal plane at the rig's height, so the camera's pose must match the
 * rig's state before each cast. Claimed touches, the move switch and the pending touchpad gesture
 * are static, shared by all instances and restored by the reset hook.
 */
#include "engine/kits/strategy_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {
StrategyCamera* gMain = nullptr;
StaticReset gReset([] {
    StrategyCamera::canMove = true;
    StrategyCamera::claimedTouches.clear();
    // A spread of 0 fails the positive check in AddPadGesture, which then clears both totals
    // instead of adding to them.
    StrategyCamera::AddPadGesture(0.0f, 0.0f);  // anything left over is dropped
});

// Fingers closer than this (pixels) give no usable pinch or twist.
constexpr float kMinFingerGap = 8.0f;
}  // namespace

StrategyCamera* StrategyCamera::main() {
    return gMain;
}

void StrategyCamera::Awake() {
    gMain = this;
    if (!camera) camera = gameObject()->GetComponentInChildren<Camera>(true);
}

void StrategyCamera::OnDestroy() {
    // If another instance has woken up since, it owns the pointer, and destroying this one must
    // not clear it.
    if (gMain == this) gMain = nullptr;
}

float StrategyCamera::ViewPitch() const {
    // A camera that widens its view on a narrow screen (see Camera) would show mostly sky: it looks
    // down by half the extra angle, so the horizon stays where a 16:9 screen has it.
    if (!camera) return pitch;
    // With a pitch of 50 and a view widened by 20 degrees, the result is 60. A view narrower than
    // the base one adds nothing, and the cap of 89 stops short of looking straight down.
    const float extra = camera->EffectiveFieldOfView() - camera->fieldOfView;
    return std::min(89.0f, pitch + std::max(0.0f, extra) * 0.5f);
}

glm::vec3 StrategyCamera::ViewDirection() const {
    return EulerToQuat({ViewPitch(), yaw, 0.0f}) * glm::vec3(0, 0, 1);
}

// With a view pitch of 50 and a zoom distance of 80, the camera stands about 61 units above the
// rig and 51 behind it.
glm::vec3 StrategyCamera::CameraPosition() const {
    return transform()->position() - ViewDirection() * zoomDistance;
}

void StrategyCamera::ClampToLimits() {
    // Taking the smaller and larger of each pair keeps std::clamp valid when the limits are set in
    // reverse, since a low bound above the high one is undefined behaviour.
    zoomDistance = std::clamp(zoomDistance, std::min(minZoom, maxZoom), std::max(minZoom, maxZoom));
    pitch = std::clamp(pitch, std::min(minPitch, maxPitch), std::max(minPitch, maxPitch));
    // fmod keeps the sign of its input, so -30 stays -30 and needs the added turn to become 330.
    yaw = std::fmod(yaw, 360.0f);
    if (yaw < 0) yaw += 360.0f;
    glm::vec3 p = transform()->position();
    const float x = std::clamp(p.x, std::min(boundsMin.x, boundsMax.x), std::max(boundsMin.x, boundsMax.x));
    const float z = std::clamp(p.z, std::min(boundsMin.y, boundsMax.y), std::max(boundsMin.y, boundsMax.y));
    if (x != p.x || z != p.z) transform()->SetPosition({x, p.y, z});
}

void StrategyCamera::ApplyPose() {
    const glm::quat q = EulerToQuat({ViewPitch(), yaw, 0.0f});
    transform()->SetRotation(q);
    // When the camera sits on the rig object itself, only the rotation is written. Setting the
    // position would move the rig back by the zoom distance on every call.
    if (camera && camera->transform() != transform())
        camera->transform()->SetPositionAndRotation(CameraPosition(), q);
}

void StrategyCamera::AddPadGesture(float spread, float turnDegrees) {
    // Written as a negated comparison so that a NaN spread also lands here and clears the totals.
    if (!(spread > 0.0f) || !std::isfinite(spread) || !std::isfinite(turnDegrees)) {
        padSpread_ = 1.0f;
        padTurn_ = 0.0f;
        return;
    }
    // However many events pile up before a frame, one frame moves the camera a bounded amount.
    padSpread_ = std::clamp(padSpread_ * spread, 0.25f, 4.0f);
    padTurn_ = std::clamp(padTurn_ + turnDegrees, -180.0f, 180.0f);
}

void StrategyCamera::CentreOnCurrentObject() {
    GameObject* go = currentObject.Get();
    if (!go) return;
    const glm::vec3 target = go->transform()->position();
    transform()->SetPosition(glm::vec3(target.x, transform()->position().y, target.z) + followOffset);
    zoomDistance = kCentreZoom;
    ApplyPose();
}

bool StrategyCamera::TouchUsable(int fingerId) const {
    if (std::find(claimedTouches.begin(), claimedTouches.end(), fingerId) != claimedTouches.end())
        return false;
    for (const auto& t : tracked_)
        if (t.fingerId == fingerId) return !t.overUI;
    // An untracked finger is refused, so Update must record new touches before it asks which are
    // usable.
    return false;
}

void StrategyCamera::ClaimTouch(int fingerId) {
    if (std::find(claimedTouches.begin(), claimedTouches.end(), fingerId) == claimedTouches.end())
        claimedTouches.push_back(fingerId);
}

bool StrategyCamera::GroundPoint(glm::vec2 screen, glm::vec3& out) const {
    if (!camera) return false;
    const Ray r = camera->ScreenPointToRay(screen);
    const float planeY = transform()->position().y;
    // A ray almost parallel to the plane would make the division below blow up.
    if (std::abs(r.direction.y) < 1e-4f) return false;
    // An origin 60 above the plane with a direction y of -0.5 gives t = 120; a negative t means
    // the plane lies behind the ray.
    const float t = (planeY - r.origin.y) / r.direction.y;
    // Points far beyond the lot (near the horizon) would fling the camera away.
    if (t <= 0.0f || t > camera->farClipPlane) return false;
    out = r.GetPoint(t);
    return true;
}

void StrategyCamera::PanByScreen(glm::vec2 from, glm::vec2 to) {
    if (from == to) return;
    glm::vec3 a, b;
    if (!GroundPoint(from, a) || !GroundPoint(to, b)) return;
    // Both points come from the same camera pose. If `from` hits x = 10 and `to` hits x = 12, the
    // rig moves by -2, which brings the point at 10 under `to`.
    glm::vec3 d = a - b;
    d.y = 0.0f;
    transform()->Translate(d);
}

// Call it after ApplyPose, since the cast reads the camera's present pose. The clamp comes last,
// so at the edge of the bounds the point may slip from under the pointer.
void StrategyCamera::KeepUnder(glm::vec3 ground, glm::vec2 screen) {
    glm::vec3 now;
    if (!GroundPoint(screen, now)) return;
    glm::vec3 d = ground - now;
    d.y = 0.0f;
    transform()->Translate(d);
    ClampToLimits();
    ApplyPose();
}

void StrategyCamera::Update() {
    UISystem* ui = UISystem::Of(scene());
    const auto& touches = Input::touches();

    // Remember, for each finger, whether it came down on the interface.
    tracked_.erase(std::remove_if(tracked_.begin(), tracked_.end(),
                                  [&](const TrackedTouch& t) {
                                      return std::none_of(
                                          touches.begin(), touches.end(),
                                          [&](const Touch& u) { return u.fingerId == t.fingerId; });
                                  }),
                   tracked_.end());
    // A claim ends with its touch.
    claimedTouches.erase(std::remove_if(claimedTouches.begin(), claimedTouches.end(),
                                        [&](int id) {
                                            return std::none_of(
                                                touches.begin(), touches.end(),
                                                [&](const Touch& u) { return u.fingerId == id; });
                                        }),
                         claimedTouches.end());
    // A new finger is tested where it was before this frame's movement, so a quick drag onto or
    // off a control doesn't change the verdict, which then holds until the touch ends.
    for (const Touch& t : touches)
        if (std::none_of(tracked_.begin(), tracked_.end(), [&](auto& k) { return k.fingerId == t.fingerId; }))
            tracked_.push_back({t.fingerId, ui && ui->IsPointerOverUI(t.position - t.deltaPosition)});

    // The last position is refreshed even when the kit returns early below, so the first turn
    // after that doesn't see one large jump.
    const glm::vec2 mouse = Input::mousePosition();
    const glm::vec2 mouseDelta = mouse - lastMouse_;
    lastMouse_ = mouse;
    if (!Input::GetMouseButton(1)) rightDragging_ = false;
    if (Input::GetMouseButtonDown(1)) rightDragging_ = !(ui && ui->IsPointerOverUI(mouse));

    // Taken before the early return, so a gesture made while movement is off is lost and not
    // applied later.
    const float padSpread = std::exchange(padSpread_, 1.0f), padTurn = std::exchange(padTurn_, 0.0f);
    if (!canMove || !camera) return;
    ApplyPose();  // something else may have moved the rig since the last frame

    if ((padSpread != 1.0f || padTurn != 0.0f) && !(ui && ui->IsPointerOverUI(mouse))) {
        zoomDistance /= padSpread;  // apart: closer
        if (rotationEnabled) yaw += padTurn;
    }

    std::vector<const Touch*> usable;
    for (const Touch& t : touches)
        if (t.phase != TouchPhase::Canceled && TouchUsable(t.fingerId)) usable.push_back(&t);

    // Both counts must be 1: a free finger doesn't pan while another one rests on the interface or
    // is claimed.
    if (usable.size() == 1 && touches.size() == 1) {
        const Touch& t = *usable[0];
        PanByScreen(t.position - t.deltaPosition, t.position);
    } else if (usable.size() >= 2) {
        const Touch& t0 = *usable[0];
        const Touch& t1 = *usable[1];
        const glm::vec2 p0 = t0.position, p1 = t1.position;
        const glm::vec2 q0 = p0 - t0.deltaPosition, q1 = p1 - t1.deltaPosition;
        const glm::vec2 now = p0 - p1, before = q0 - q1;
        const float dNow = glm::length(now), dBefore = glm::length(before);
        // The lot point between the fingers stays between them: zoom and turn about it, and follow
        // the fingers as they move together.
        glm::vec3 anchor;
        // Cast before zoom and yaw change, while the camera still shows the view the fingers'
        // previous positions belong to.
        const bool anchored = GroundPoint((q0 + q1) * 0.5f, anchor);
        if (dNow > kMinFingerGap && dBefore > kMinFingerGap) {
            // Fingers going from 100 to 200 pixels apart halve the distance, from 80 to 40.
            zoomDistance *= dBefore / dNow;  // apart: closer
            if (rotationEnabled) {
                float turn = glm::degrees(std::atan2(now.y, now.x) - std::atan2(before.y, before.x));
                // Crossing the ±180 seam would read as almost a full turn: from 179 to -179 gives
                // -358, corrected here to 2.
                if (turn > 180.0f) turn -= 360.0f;
                if (turn < -180.0f) turn += 360.0f;
                yaw += turn;  // the lot turns with the fingers
            }
        }
        ClampToLimits();
        ApplyPose();
        if (anchored)
            KeepUnder(anchor, (p0 + p1) * 0.5f);
        else
            PanByScreen((q0 + q1) * 0.5f, (p0 + p1) * 0.5f);
    }

    const float scroll = Input::mouseScrollDelta();
    if (scroll != 0.0f && !(ui && ui->IsPointerOverUI(mouse))) {
        // The wheel zooms towards the point under the pointer.
        glm::vec3 anchor;
        const bool anchored = GroundPoint(mouse, anchor);
        // At 0.88, one notch of +1 takes 80 to 70.4 and one of -1 takes it to about 90.9. Limiting
        // the notches bounds the change in a single frame.
        zoomDistance *= std::pow(wheelZoomFactor, std::clamp(scroll, -10.0f, 10.0f));
        ClampToLimits();
        ApplyPose();
        if (anchored) KeepUnder(anchor, mouse);
    }

    if (rightDragging_ && rotationEnabled) {
        yaw += mouseDelta.x * mouseTurnSpeed;
        pitch -= mouseDelta.y * mouseTurnSpeed;
    }

    // Keys, unless the player is typing into a field.
    if (!(ui && ui->focused())) {
        const float dt = Time::unscaledDeltaTime();
        glm::vec2 move{0.0f};
        if (Input::GetKey(Key::W) || Input::GetKey(Key::Up)) move.y += 1;
        if (Input::GetKey(Key::S) || Input::GetKey(Key::Down)) move.y -= 1;
        if (Input::GetKey(Key::D) || Input::GetKey(Key::Right)) move.x += 1;
        if (Input::GetKey(Key::A) || Input::GetKey(Key::Left)) move.x -= 1;
        if (move != glm::vec2(0.0f)) {
            const float r = glm::radians(yaw);
            // At yaw 0 forward is +z and right is +x; at yaw 90 they are +x and -z.
            const glm::vec3 fwd{std::sin(r), 0, std::cos(r)}, right{std::cos(r), 0, -std::sin(r)};
            // Speed grows with the zoom distance: at 80 and a keyPanSpeed of 1 the rig covers 80
            // units per second.
            transform()->Translate((fwd * move.y + right * move.x) * (keyPanSpeed * zoomDistance * dt));
        }
        if (rotationEnabled) {
            if (Input::GetKey(Key::Q)) yaw -= keyTurnSpeed * dt;
            if (Input::GetKey(Key::E)) yaw += keyTurnSpeed * dt;
        }
    }
    // Catches the changes made without a clamp of their own: one-finger pans, touchpad gestures,
    // right-button turns and keys.
    ClampToLimits();
}

void StrategyCamera::LateUpdate() {
    ApplyPose();
}

}  // namespace engine
