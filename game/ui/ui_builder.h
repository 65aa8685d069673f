#pragma once
// Builds the game's screens in one look: flat, friendly colours on light cards, one accent colour for
// each window's primary action, thumb-sized controls (64 canvas units high at 1280 x 720).
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

namespace game::ui {

// Anchors (and matching pivots) on the parent's rect.
inline constexpr glm::vec2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1};
inline constexpr glm::vec2 kLeft{0, 0.5f}, kCentre{0.5f, 0.5f}, kRight{1, 0.5f};
inline constexpr glm::vec2 kBottomLeft{0, 0}, kBottom{0.5f, 0}, kBottomRight{1, 0};

namespace colour {
inline constexpr glm::vec4 kCard{0.97f, 0.97f, 0.95f, 1.0f};
inline constexpr glm::vec4 kCardLine{0.85f, 0.86f, 0.84f, 1.0f};
inline constexpr glm::vec4 kBackdrop{0.05f, 0.07f, 0.1f, 0.55f};
inline constexpr glm::vec4 kBar{0.13f, 0.17f, 0.23f, 0.92f};
inline constexpr glm::vec4 kInk{0.16f, 0.18f, 0.22f, 1.0f};
inline constexpr glm::vec4 kInkSoft{0.42f, 0.45f, 0.5f, 1.0f};
inline constexpr glm::vec4 kOnDark{0.97f, 0.97f, 0.97f, 1.0f};
inline constexpr glm::vec4 kAccent{0.98f, 0.55f, 0.15f, 1.0f};  // primary action
inline constexpr glm::vec4 kSecondary{0.26f, 0.52f, 0.85f, 1.0f};
inline constexpr glm::vec4 kNeutral{0.88f, 0.89f, 0.9f, 1.0f};
inline constexpr glm::vec4 kDanger{0.86f, 0.27f, 0.25f, 1.0f};
inline constexpr glm::vec4 kMoneyUp{0.2f, 0.68f, 0.33f, 1.0f};
inline constexpr glm::vec4 kMoneyRiseOnDark{0.45f, 0.9f, 0.52f, 1.0f};  // a rise, on the dark HUD card
inline constexpr glm::vec4 kMoneyDown{0.86f, 0.22f, 0.2f, 1.0f};
inline constexpr glm::vec4 kMoneyFallOnDark{1.0f, 0.47f, 0.43f, 1.0f};  // a fall, on a dark card
inline constexpr glm::vec4 kMeterBack{0.82f, 0.84f, 0.86f, 1.0f};
inline constexpr glm::vec4 kMeterFill{0.3f, 0.72f, 0.45f, 1.0f};
}  // namespace colour

enum class Style { Primary, Secondary, Neutral, Danger, Dark, Icon };

inline constexpr float kButtonHeight = 64.0f;

// A screen-space canvas at the 1280 x 720 reference size.
engine::GameObject* MakeCanvas(engine::Scene& scene, const std::string& name, int sortingOrder = 0);

// An empty rect: a container for layout.
engine::RectTransform* Node(engine::Transform* parent, const std::string& name, glm::vec2 anchor,
                            glm::vec2 pos, glm::vec2 size, glm::vec2 pivot = {-1, -1});
// The same with the parent's whole rect, inset on every side.
engine::RectTransform* Fill(engine::Transform* parent, const std::string& name, float inset = 0.0f);

engine::Image* Panel(engine::Transform* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                     glm::vec2 size, glm::vec4 color = colour::kCard, float cornerRadius = 14.0f);

engine::Text* Label(engine::Transform* parent, const std::string& name, const std::string& text,
                    glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, float fontSize = 24.0f,
                    glm::vec4 color = colour::kInk,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter, bool bold = false);

engine::Image* Icon(engine::Transform* parent, const std::string& name, const std::string& sprite,
                    glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec4 color = glm::vec4(1.0f));

// A button: a rounded Image with a caption Text child named "Text". onClick may be empty.
engine::Button* MakeButton(engine::Transform* parent, const std::string& name, const std::string& caption,
                           glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, Style style = Style::Primary,
                           std::function<void()> onClick = {});
engine::Text* Caption(engine::Button* b);  // the caption Text of a MakeButton button

// A progress or level meter: a background bar with a filled Image (returned; set fillAmount).
engine::Image* Meter(engine::Transform* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                     glm::vec2 size, glm::vec4 fill = colour::kMeterFill,
                     glm::vec4 back = colour::kMeterBack);

engine::Slider* MakeSlider(engine::Transform* parent, const std::string& name, glm::vec2 anchor,
                           glm::vec2 pos, glm::vec2 size, float minValue, float maxValue, float value);

engine::InputField* MakeInput(engine::Transform* parent, const std::string& name,
                              const std::string& placeholder, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                              int characterLimit = 0);

// A window: a full-screen dimmed backdrop (blocks taps on the lot) holding a centred card with a
// title, a close control at the top right and a body rect under the title. Starts hidden.
struct Window {
    engine::GameObject* root = nullptr;  // SetActive(true) to open
    engine::Image* card = nullptr;
    engine::Text* title = nullptr;
    engine::Button* close = nullptr;
    engine::RectTransform* body = nullptr;
};
Window MakeWindow(engine::Transform* canvas, const std::string& name, const std::string& title,
                  glm::vec2 size);

// On a control the toasts must never cover (a window's close control, which MakeWindow marks): while it
// shows, the toasts at the top right stand to the left of it.
class ClearOfToasts : public engine::Component {
  public:
    static inline std::vector<const ClearOfToasts*> shown;  // the marked controls showing now
    static void On(engine::Button* b);
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// A horizontal or vertical scrolling list of equal cells inside a clipped viewport.
struct List {
    engine::ScrollList* list = nullptr;
    engine::RectTransform* content = nullptr;  // add one child per cell, each `cellSize` long
};
List MakeList(engine::Transform* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
              glm::vec2 size, bool horizontal, float cellSize);

// Paints one button of a row of steps or of a toggle: the chosen one in `chosenColour` with a light
// caption, the others neutral with dark ink, so a caption always reads on its button.
void PaintChoice(engine::Button* b, bool chosen, glm::vec4 chosenColour = colour::kAccent);

// Keeps a row of step buttons painted after what is chosen now (`current` gives its index, -1 for
// none), whoever changed it: a tap, a key or a loaded game.
class ChoiceRow : public engine::Component {
  public:
    std::vector<engine::Button*> buttons;
    std::function<int()> current;
    glm::vec4 chosenColour = colour::kAccent;
    void Start() override { Paint(); }
    void LateUpdate() override;
    void Paint();

  private:
    int shown_ = -2;
};

// Sets a text to "$1,234" style money and colours it green (>= 0) or red (< 0) when asked.
void SetMoneyText(engine::Text* t, int amount, bool colourBySign = false);

// The tap a test or the autoplayer gives a control: its screen centre.
glm::vec2 ScreenCentre(const engine::Component* c);

// The object at a path of names from a scene root ("HUD/Tab Buy"), shown or not; a name after the
// first may stand deeper than a child, as a player sees a control inside its window without
// counting the panels between. Null when there is none.
engine::GameObject* FindByPath(const engine::Scene& scene, const std::string& path);

}  // namespace game::ui
