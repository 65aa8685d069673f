#pragma once
// Draws what the tutorial's step points at: a pulsing frame around it, an arrow beside it pointing
// at it, and the step's card beside the arrow, on whichever side of the target has room on this
// window's shape (landscape, 4:3, upright). The card never covers the target; neither the card nor
// the frame takes the pointer, so the control under them still answers.
#include "engine/core/component.h"

#include <glm/glm.hpp>

namespace engine {
class Canvas;
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class TutorialManager;

class TutorialPointer : public engine::Component {
  public:
    static constexpr float kGap = 80.0f;     // canvas units between the target and the card
    static constexpr float kMargin = 12.0f;  // the card keeps this far from the window's edges
    static constexpr float kArrowSize = 64.0f;

    TutorialManager* tutorial = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::Image* arrow = nullptr;
    engine::Image* frame = nullptr;

    // Where the card went the last frame, for the tests: 0 none, 1 above the target, 2 below, 3 left,
    // 4 right, 5 the default place (nothing to point at).
    enum class Side { None, Above, Below, Left, Right, Default };
    Side lastSide = Side::None;

    void LateUpdate() override;

  private:
    void Hide();
};

}  // namespace game
