#include "engine/kits/touch_drag.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"

namespace engine {

void TouchDrag::Update() {
    const glm::vec2 p = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        dragging_ = true;
        last_ = p;
    }
    if (!Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0)) {
        dragging_ = false;
        return;
    }
    if (!dragging_) return;
    const glm::vec2 d = (p - last_) * unitsPerPixel;
    last_ = p;
    glm::vec3 lp = transform()->localPosition();
    // Screen right moves x, screen up moves y and z (away from the viewer).
    if (axes.x) lp.x += d.x;
    if (axes.y) lp.y += d.y;
    if (axes.z) lp.z += d.y;
    transform()->SetLocalPosition(glm::clamp(lp, minLocal, maxLocal));
    if (Input::GetMouseButtonUp(0)) dragging_ = false;
}

}  // namespace engine
