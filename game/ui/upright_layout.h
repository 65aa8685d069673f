#pragma once
// The interface on an upright screen (a phone held upright, 720 x 1280): its own layout, not the
// landscape one shrunk. The canvases take an upright reference size, so a control keeps its size in
// pixels; the HUD stacks, the bottom bar takes two rows, windows become full-width sheets from the
// bottom (scaled down only when a landscape window is wider than the screen), and the scene builders
// register where each of their pieces stands upright. Turning the screen back puts every piece
// where the landscape layout had it.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

#include <glm/glm.hpp>

#include <functional>
#include <unordered_map>
#include <vector>

namespace game::ui {

// What a player's thumb and eyes need on a phone: controls at least this high and wide, text at
// least this large (in screen pixels of a 720 x 1280 phone).
inline constexpr float kMinControlPixels = 44.0f;
inline constexpr float kMinTextPixels = 14.0f;

// The canvases' reference size on an upright screen.
inline constexpr glm::vec2 kUprightReference{720.0f, 1280.0f};

bool IsUprightScreen();

// Where a rect stands: its anchors, pivot, position and size.
struct Placement {
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, pos{0.0f}, size{0.0f};
    float scale = 1.0f;
    static Placement Of(const engine::RectTransform* rt);
    void ApplyTo(engine::RectTransform* rt) const;
    // A rect anchored at one point, with its pivot there.
    static Placement At(glm::vec2 anchor, glm::vec2 pos, glm::vec2 size);
    // A rect stretched across its parent's width at one height (y anchor), inset at the sides.
    static Placement Across(float anchorY, float pivotY, float y, float height, float inset);
};

// On a window's card: the card becomes a full-width sheet from the bottom on an upright screen.
class SheetCard : public engine::Component {
  public:
    // The sheet's size upright when its window has an upright layout of its own (its builder moves
    // the pieces); zero: the landscape size, scaled down to the screen's width if it is wider.
    glm::vec2 uprightSize{0.0f};
};

// On a window that is scaled down to the screen's width when upright (a wide table of figures):
// while upright, every text under it is drawn at least `minPixels` high however it was built, rows
// added later included; turned back, each text has its own size again.
class UprightMinText : public engine::Component {
  public:
    float minPixels = kMinTextPixels;
    void LateUpdate() override;

  private:
    struct Kept {
        engine::Weak<engine::Text> text;
        float size;
    };
    std::unordered_map<const engine::Text*, Kept> kept_;
    void Collect(engine::Transform* t, float scale, bool upright);
};

class UprightLayout : public engine::Component {
  public:
    static inline UprightLayout* instance = nullptr;
    static constexpr float kSheetMargin = 8.0f;

    // A piece of the interface that stands elsewhere upright.
    void Add(engine::RectTransform* rect, const Placement& upright);
    // Told each time the layout turns (true: upright), after the pieces moved (the camera's framing).
    std::vector<std::function<void(bool)>> onTurn;

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;
    // Lays the interface out for the screen as it is now (the frame does this by itself).
    void Apply();
    bool upright() const { return state_ == 1; }

  private:
    struct Move {
        engine::Weak<engine::RectTransform> rect;
        Placement upright, landscape;
    };
    struct Sheet {
        engine::Weak<engine::RectTransform> rect;
        Placement landscape;
        glm::vec2 uprightSize{0.0f};
    };
    void Turn(bool upright);
    std::vector<Move> moves_;
    std::vector<Sheet> sheets_;
    bool sheetsFound_ = false;
    int state_ = -1;  // -1 not laid out yet, 0 landscape, 1 upright
};

}  // namespace game::ui
