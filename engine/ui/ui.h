#pragma once
// The retained UI tree. Controls are components on objects under a Canvas; every element has a
// RectTransform. Canvas units are the reference resolution (1280 x 720) scaled to the window, with
// the origin at the bottom-left, y up. The UISystem hit-tests the pointer in draw order (a parent
// before its children, earlier siblings before later ones, later on top), answers "is the pointer
// over a control", and sends clicks, drags and typing to the controls.
#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/ui/event.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Rect Intersect(const Rect& o) const;
};

class RectTransform : public Component {
  public:
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // Helpers for builders.
    RectTransform* SetAnchors(glm::vec2 mn, glm::vec2 mx) {
        anchorMin = mn;
        anchorMax = mx;
        return this;
    }
    RectTransform* Stretch(float inset = 0.0f);  // fill the parent, inset on every side
    RectTransform* Place(glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec2 piv = {0.5f, 0.5f});

    // The rect in canvas units, and in screen pixels.
    Rect CanvasRect() const;
    Rect ScreenRect() const;
    class Canvas* canvas() const;
};

class Canvas : public Component {
  public:
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;
    // The interface-size setting: multiplies the scale the window gives.
    static inline float interfaceScale = 1.0f;
    float scaleFactor() const;  // screen pixels per canvas unit
    glm::vec2 size() const;     // the canvas in its own units
    void Awake() override;
    void OnEnable() override { ++changes_; }
    void OnDisable() override { ++changes_; }

  private:
    // Counts canvases switching on and off, so the interface system looks them up again only then.
    static inline unsigned long long changes_ = 0;
    friend class UISystem;
};

// Fades and locks a whole branch: alpha multiplies down the tree, and controls under a
// non-interactable group do not respond.
class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Clips the drawing and hit-testing of its children to its rect (scroll views).
class RectMask : public Component {};

class Graphic : public Component {
  public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;
    RectTransform* rectTransform() const;
};

class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    std::string sprite;  // a picture name the app draws ("Face_3", "Icon_Lock", "Car_Sport", "" = plain)
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;
    float cornerRadius = 0.0f;  // rounded cards and buttons
    bool preserveAspect = false;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 24.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool wrap = true;
};

class Selectable : public Component {
  public:
    bool interactable = true;
    // Drawn greyed like a control that is not interactable, but still answers a press: an action
    // the player cannot afford now looks unavailable and, pressed anyway, says why.
    bool dimmed = false;
    Graphic* targetGraphic = nullptr;
    glm::vec4 normalColor{1.0f}, pressedColor{0.8f, 0.8f, 0.8f, 1.0f}, disabledColor{0.6f, 0.6f, 0.6f, 0.55f};
    // Interactable here and in every canvas group above.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }
    glm::vec4 CurrentTint() const;

  protected:
    bool pressed_ = false;
    friend class UISystem;
};

class Button : public Selectable {
  public:
    Event<> onClick;
};

class Slider : public Selectable {
  public:
    float minValue = 0.0f, maxValue = 1.0f;
    bool wholeNumbers = false;
    RectTransform* fillRect = nullptr;    // stretched to the value
    RectTransform* handleRect = nullptr;  // moved to the value
    Event<float> onValueChanged;
    float value() const { return value_; }
    void SetValue(float v);  // clamps, notifies on change
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetFromPointer(glm::vec2 screenPoint);
    void LateUpdate() override;  // keeps fill and handle on the value

  private:
    float Clamp(float v) const;
    float value_ = 0.0f;
};

class InputField : public Selectable {
  public:
    Text* textComponent = nullptr;
    Text* placeholder = nullptr;
    int characterLimit = 0;  // 0: no limit
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    const std::string& text() const { return text_; }
    void SetText(const std::string& t);
    bool isFocused() const { return focused_; }
    void Update() override;

  private:
    std::string text_;
    bool focused_ = false;
    friend class UISystem;
};

// A scrolling list of equal cells (horizontal or vertical). Dragging moves the content; on release it
// glides to the nearest cell and reports the cell it settled on.
class ScrollList : public Component {
  public:
    RectTransform* content = nullptr;
    bool horizontal = true;
    float cellSize = 200.0f;  // canvas units per cell along the scroll axis
    int cellCount = 0;
    float settleSpeed = 10.0f;
    Event<int> onCellSettled;
    int currentCell() const { return current_; }
    void ScrollTo(int cell, bool instant);
    void Update() override;
    bool dragging() const { return dragging_; }

  private:
    void BeginDrag(glm::vec2 p);
    void Drag(glm::vec2 p);
    void EndDrag();
    float offset_ = 0.0f;  // content offset along the axis, in canvas units
    float target_ = 0.0f;
    int current_ = 0;
    bool dragging_ = false;
    bool settling_ = false;
    glm::vec2 last_{0.0f};
    float dragOrigin_ = 0.0f;
    friend class UISystem;
};

// One element to draw, with its resolved screen rect, alpha and clip.
struct UIDrawItem {
    Graphic* graphic;
    Rect rect;    // screen pixels
    Rect clip;    // screen pixels, when clipped
    float alpha;  // canvas groups' product
    bool clipped;
    bool blocks;            // takes the pointer (raycast target under groups that block)
    glm::vec4 tint{1.0f};   // a control's normal / pressed / disabled tint
    bool disabled = false;  // drawn greyed: a control that is not interactable
    float scale = 1.0f;     // the local scale of the branch (texts and corners scale with it)
};

class UISystem : public SceneSystem {
  public:
    explicit UISystem(Scene* s) : scene_(s) {}
    void PreUpdate() override;
    void OnObjectDestroyed(GameObject* go) override;
    void OnHierarchyChanged(GameObject* go) override;

    // Every visible graphic in draw order.
    std::vector<UIDrawItem> DrawList() const;
    // The topmost graphic that takes the pointer at this screen point, if any.
    Graphic* RaycastTop(glm::vec2 screenPoint) const;
    bool IsPointerOverUI(glm::vec2 screenPoint) const { return RaycastTop(screenPoint) != nullptr; }
    // Over a control now: the mouse, or any touch.
    static bool IsPointerOverGameObject();
    static bool IsPointerOverGameObject(int fingerId);

    InputField* focused() const { return focused_; }
    // Where and in which frame a button was last clicked (screen pixels), so what the click caused
    // can be shown rising from the control pressed.
    static inline glm::vec2 lastClickPoint{0.0f};
    static inline uint64_t lastClickFrame = ~0ull;
    // Called for every button click, before the button's own listeners: the game's light click on
    // every press, in one place. Not reset with the scene (the game sets it once).
    static inline void (*anyClick)() = nullptr;
    void Unfocus();
    static UISystem* Of(Scene* s);

  private:
    // The canvases that are on, in creation order; looked up again when one switches on or off.
    const std::vector<Canvas*>& LiveCanvases() const;

    // The interface tree as the draw list walks it: the active objects under each top canvas in
    // draw order, with the components the walk asks for. It changes only when an interface object is
    // switched on or off, moved, or gains or loses a component, so it is kept between those and each
    // draw list or hit test is worked out from it (rects, fades, tints and switches are read afresh).
    struct PlanNode {
        GameObject* go;
        RectTransform* layout;  // null: takes its parent's rect (no RectTransform, or a canvas)
        CanvasGroup* group;
        RectMask* mask;
        uint32_t end;  // the index after this node's branch
        uint32_t firstGraphic, graphics, firstSelectable, selectables;
    };
    struct PlanRoot {
        Canvas* canvas;
        uint32_t node;
    };
    struct Plan {
        std::vector<PlanNode> nodes;
        std::vector<PlanRoot> roots;
        std::vector<Graphic*> graphics;
        std::vector<Selectable*> selectables;
    };
    const Plan& CurrentPlan() const;
    void AddToPlan(GameObject* go) const;
    void Collect(std::vector<UIDrawItem>& out, bool withTints) const;

    Scene* scene_;
    mutable std::vector<Canvas*> canvases_;
    mutable unsigned long long canvasChanges_ = ~0ull;
    mutable Plan plan_;
    mutable bool planValid_ = false;
    mutable unsigned long long planCanvasChanges_ = ~0ull;
    Weak<Selectable> pressed_;
    Weak<Slider> dragSlider_;
    Weak<ScrollList> dragList_;
    InputField* focused_ = nullptr;
    glm::vec2 pressPos_{0.0f};
    bool pressCancelled_ = false;
};

}  // namespace engine
