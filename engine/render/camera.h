#pragma once
// A camera looks along its transform's +z with +y up. Screen points are pixels from the bottom-left.
#include "engine/core/component.h"

#include <glm/glm.hpp>

namespace engine {

struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    static inline float dpi = 96.0f;
    static inline bool fullScreen = false;
    // Whether anyone looks at the frames: the app sets it while it draws them (its window,
    // offscreen pictures, the frame benchmark). Headless runs and tests leave it off, and a game may
    // then leave out what only shows (thousands of rain drops nobody sees).
    static inline bool drawn = false;
};

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 GetPoint(float d) const { return origin + direction * d; }
};

class Camera : public Component {
  public:
    bool orthographic = false;
    float fieldOfView = 60.0f;  // vertical, degrees, on a 16:9 screen or wider
    // On a narrower screen (16:10, 4:3, a phone held upright) the view keeps the width a 16:9 screen
    // would show, so the lot does not get cut off at the sides; the vertical angle grows, up to
    // `maxFieldOfView`.
    bool keepWidthOnNarrowScreens = true;
    float maxFieldOfView = 100.0f;
    float EffectiveFieldOfView() const;  // vertical, degrees, for the current screen
    float orthographicSize = 5.0f;       // half the view's height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.5f, 0.7f, 0.9f, 1.0f};
    int depth = 0;

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;  // for the current screen's aspect
    float aspect() const;

    Ray ScreenPointToRay(glm::vec2 screenPoint) const;
    // x, y in pixels; z the distance in front of the camera (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;  // z: distance from the camera

    // The first active, enabled camera tagged "MainCamera" of the active scene, else any active one.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
