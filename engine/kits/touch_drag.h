#pragma once
// Lets the player drag an object with one finger (or the mouse): the object follows the pointer on a
// plane through its start position, facing the camera, in its parent's local space along the chosen
// axes. Enabled only while the game wants dragging.
#include "engine/core/component.h"

#include <glm/glm.hpp>

namespace engine {

class TouchDrag : public Component {
  public:
    glm::bvec3 axes{false, false, true};  // which local axes follow the pointer
    glm::vec3 minLocal{-1e9f}, maxLocal{1e9f};
    float unitsPerPixel = 0.01f;  // pointer pixels to local units
    bool dragging() const { return dragging_; }
    void Update() override;
    void OnDisable() override { dragging_ = false; }

  private:
    bool dragging_ = false;
    glm::vec2 last_{0.0f};
};

}  // namespace engine
