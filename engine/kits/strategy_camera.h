#pragma once
// The touch strategy camera: a rig that stands on the ground at the point the player looks at, and a
// camera that sits `zoomDistance` units back along the rig's view axis.
//
//   one finger (or the left mouse button)   pans: the ground point under the finger stays under it
//   two fingers                             pinch zooms (apart: closer), twist turns about the
//                                           vertical axis, moving both together pans; the lot
//                                           point between the fingers stays between them
//   mouse wheel                             zooms towards the point under the pointer
//   right mouse button                      turns (sideways) and tilts (up and down)
//   keyboard W A S D / arrows, Q E          pans and turns (desktop)
//   touchpad pinch and twist                zoom and turn, handed in by the app (AddPadGesture)
//
// The static `canMove` switch stops every pan, zoom and turn while the game has taken over touches
// (a window is open, an object is being placed). A touch that began over a UI control never moves
// the camera, nor does one the game has claimed (ClaimTouch). The rig's position stays inside
// `boundsMin`/`boundsMax` (x and z), the zoom inside `minZoom`/`maxZoom`, the tilt inside
// `minPitch`/`maxPitch`.
//
// Put the component on the rig object; `camera` is the camera it drives (found in the rig's children
// when left empty). The kit writes the camera's world pose in LateUpdate.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class GameObject;

class StrategyCamera : public Component {
  public:
    // The shared can-move switch, true at start and after every scene load.
    static inline bool canMove = true;
    // The kit of the active scene (the last one that woke up).
    static StrategyCamera* main();

    Camera* camera = nullptr;

    // Current object: CentreOnCurrentObject() moves the rig over it.
    Weak<GameObject> currentObject;
    glm::vec3 followOffset{0.0f};
    static constexpr float kCentreZoom = 80.0f;

    // Both rotation axes (turn and tilt) together.
    bool rotationEnabled = true;

    float zoomDistance = 80.0f;
    float minZoom = 25.0f, maxZoom = 160.0f;
    float yaw = 0.0f;     // degrees about the vertical axis; 0 looks along +z
    float pitch = 50.0f;  // degrees down from the horizon
    float minPitch = 25.0f, maxPitch = 85.0f;
    glm::vec2 boundsMin{-100.0f, -100.0f}, boundsMax{100.0f, 100.0f};  // x, z

    float wheelZoomFactor = 0.88f;  // zoom distance multiplied by this per wheel notch towards you
    float mouseTurnSpeed = 0.3f;    // degrees per pixel with the right button
    float keyPanSpeed = 1.0f;       // zoom distances per second
    float keyTurnSpeed = 90.0f;     // degrees per second

    // A touchpad's two-finger gesture since the last frame, read by the app from the platform:
    // `spread` above 1 when the fingers moved apart (the camera comes closer by that factor),
    // `turnDegrees` the twist. Used up by the next Update of the active kit; dropped while the camera
    // may not move or the pointer is over the interface.
    static void AddPadGesture(float spread, float turnDegrees);
    // The game has taken a touch for itself (a finger dragging a toy across the lot): until that
    // touch ends it moves no camera. The mouse's touch is finger -1.
    static void ClaimTouch(int fingerId);
    static inline std::vector<int> claimedTouches;  // the claims still held

    // Moves the rig over the current object (x and z of the object, the rig's own height, plus the
    // follow offset) and sets the zoom distance to 80. Does nothing without a current object.
    void CentreOnCurrentObject();
    void SetCurrentObject(GameObject* go) { currentObject.Reset(go); }

    // The tilt the camera is given: `pitch`, steeper on a narrow screen where the camera's view is
    // widened (the horizon then stays where it is on a 16:9 screen).
    float ViewPitch() const;
    // Where the camera stands and where it looks for the rig's present state.
    glm::vec3 ViewDirection() const;
    glm::vec3 CameraPosition() const;
    // Puts the camera where the rig's state says (done every LateUpdate; tests call it directly).
    void ApplyPose();
    // Clamps zoom, tilt and position to the limits.
    void ClampToLimits();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

  private:
    struct TrackedTouch {
        int fingerId;
        bool overUI;
    };

    bool TouchUsable(int fingerId) const;
    bool GroundPoint(glm::vec2 screen, glm::vec3& out) const;
    void PanByScreen(glm::vec2 from, glm::vec2 to);
    // Moves the rig so the ground point `ground` is seen at `screen` (zooming about a point).
    void KeepUnder(glm::vec3 ground, glm::vec2 screen);

    static inline float padSpread_ = 1.0f, padTurn_ = 0.0f;
    std::vector<TrackedTouch> tracked_;
    bool rightDragging_ = false;
    glm::vec2 lastMouse_{0.0f};
};

}  // namespace engine
