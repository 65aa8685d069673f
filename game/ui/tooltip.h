#pragma once
// Tooltips for a desktop player: a control carrying a Tooltip says what it does when the mouse rests
// on it (0.6 s), in a small card above the pointer that stays on the screen. A press, a touch or the
// pointer moving off hides it; on a touch screen nothing shows (there is no hovering).
#include "engine/core/component.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game::ui {

class Tooltip : public engine::Component {
  public:
    std::string text;
    // Puts one on `target` (a button's object).
    static Tooltip* On(engine::GameObject* target, const std::string& text);
};

class TooltipShower : public engine::Component {
  public:
    static constexpr double kRestSeconds = 0.6;  // real seconds
    engine::Image* card = nullptr;
    engine::Text* label = nullptr;

    void LateUpdate() override;
    const Tooltip* shown() const { return shown_; }

  private:
    const Tooltip* hovered_ = nullptr;
    const Tooltip* shown_ = nullptr;
    double since_ = 0.0;
    glm::vec2 last_{-1.0f};
};

// The shower and its card, on a canvas over everything but the screen fade.
TooltipShower* MakeTooltipCanvas(engine::Scene& scene);

}  // namespace game::ui
