/*
 * Builds interface controls in code as small trees of objects under a given parent. Node and Fill
 * make the bare rectangles, Panel, Label and Icon put one graphic on them, and the buttons,
 * sliders, inputs, lists and windows are assembled from those. Child names such as "Text" matter,
 * because Caption and FindByPath look objects up by name. The rest keeps built controls up to
 * date: ChoiceRow repaints when its choice changes, and ClearOfToasts keeps a static list of its
 * enabled instances.
 */
#include "game/ui/ui_builder.h"

#include "game/ui/format.h"
#include "game/ui/upright_layout.h"

#include "engine/core/scene_manager.h"

#include <algorithm>

namespace game::ui {
using namespace engine;

namespace {
// The shown list is static, so it does not go away with a scene's objects; this hook empties it.
engine::StaticReset gReset([] { ClearOfToasts::shown.clear(); });

// The child is created in the parent's own scene, so callers need not pass one, but the parent
// must already belong to a scene.
GameObject* Child(Transform* parent, const std::string& name) {
    Scene* s = parent->gameObject()->scene();
    return s->CreateGameObject(name, parent);
}
// Icon gets a fully transparent plate: nothing is drawn behind the caption, yet the button still
// has an Image as its target graphic.
glm::vec4 StyleColour(Style s) {
    switch (s) {
        case Style::Primary:
            return colour::kAccent;
        case Style::Secondary:
            return colour::kSecondary;
        case Style::Neutral:
            return colour::kNeutral;
        case Style::Danger:
            return colour::kDanger;
        case Style::Dark:
            return colour::kBar;
        case Style::Icon:
            return {1, 1, 1, 0};
    }
    // Reached only by a value outside the enumerators.
    return colour::kAccent;
}
glm::vec4 StyleInk(Style s) {
    return (s == Style::Neutral || s == Style::Icon) ? colour::kInk : colour::kOnDark;
}
}  // namespace

GameObject* MakeCanvas(Scene& scene, const std::string& name, int sortingOrder) {
    GameObject* go = scene.CreateGameObject(name);
    go->layer = 5;  // UI
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    // Added only if the object has none yet, so that it never ends up with two.
    if (!go->GetComponent<RectTransform>()) go->AddComponent<RectTransform>();
    return go;
}

// A negative pivot.x means "use the anchor as the pivot". Anchored at the top right (1, 1) with
// pos (-12, -12), the rectangle's own top right corner then sits 12 in from each of the parent's
// edges.
RectTransform* Node(Transform* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size, glm::vec2 pivot) {
    GameObject* go = Child(parent, name);
    go->layer = 5;
    auto* rt = go->AddComponent<RectTransform>();
    rt->Place(anchor, pos, size, pivot.x < 0 ? anchor : pivot);
    return rt;
}

RectTransform* Fill(Transform* parent, const std::string& name, float inset) {
    GameObject* go = Child(parent, name);
    go->layer = 5;
    auto* rt = go->AddComponent<RectTransform>();
    rt->Stretch(inset);
    return rt;
}

Image* Panel(Transform* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
             glm::vec4 color, float cornerRadius) {
    RectTransform* rt = Node(parent, name, anchor, pos, size);
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->color = color;
    img->cornerRadius = cornerRadius;
    return img;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, glm::vec2 anchor,
            glm::vec2 pos, glm::vec2 size, float fontSize, glm::vec4 color, TextAnchor align, bool bold) {
    RectTransform* rt = Node(parent, name, anchor, pos, size);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = align;
    t->bold = bold;
    return t;
}

// Takes no raycasts, so a picture laid over a control does not catch the taps meant for it.
Image* Icon(Transform* parent, const std::string& name, const std::string& sprite, glm::vec2 anchor,
            glm::vec2 pos, glm::vec2 size, glm::vec4 color) {
    RectTransform* rt = Node(parent, name, anchor, pos, size);
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->sprite = sprite;
    img->color = color;
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

// Corners and caption scale with the height: 50 high gives a radius of 15 and a 21 point caption,
// while from about 62 up the caption stays at 26.
Button* MakeButton(Transform* parent, const std::string& name, const std::string& caption, glm::vec2 anchor,
                   glm::vec2 pos, glm::vec2 size, Style style, std::function<void()> onClick) {
    Image* img = Panel(parent, name, anchor, pos, size, StyleColour(style), size.y * 0.3f);
    GameObject* go = img->gameObject();
    auto* b = go->AddComponent<Button>();
    b->targetGraphic = img;
    b->pressedColor = {0.85f, 0.85f, 0.85f, 1.0f};
    Text* t = Label(go->transform(), "Text", caption, {0.5f, 0.5f}, {0, 0}, {0, 0},
                    std::min(26.0f, size.y * 0.42f), StyleInk(style), TextAnchor::MiddleCenter, true);
    // The label was made with no size of its own; stretching ties it to the button less a margin
    // of 6, so it follows later resizing.
    t->rectTransform()->Stretch(6.0f);
    // An empty std::function throws when called, so it is not registered.
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

// Relies on the child name "Text" that MakeButton gives the caption. The result is null for a null
// button or one without such a child, so callers must check it.
Text* Caption(Button* b) {
    if (!b) return nullptr;
    Transform* t = b->transform()->Find("Text");
    return t ? t->gameObject()->GetComponent<Text>() : nullptr;
}

// Returns the fill, not the background, so the caller can drive fillAmount directly; it starts
// empty. To move or hide the whole meter, use the fill's parent.
Image* Meter(Transform* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
             glm::vec4 fill, glm::vec4 back) {
    Image* bg = Panel(parent, name, anchor, pos, size, back, size.y * 0.5f);
    bg->raycastTarget = false;
    GameObject* f = Child(bg->transform(), "Fill");
    f->layer = 5;
    f->AddComponent<RectTransform>()->Stretch(0.0f);
    auto* img = f->AddComponent<Image>();
    img->color = fill;
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillAmount = 0.0f;
    img->cornerRadius = size.y * 0.5f;
    img->raycastTarget = false;
    return img;
}

Slider* MakeSlider(Transform* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                   glm::vec2 size, float minValue, float maxValue, float value) {
    Image* track = Panel(parent, name, anchor, pos, size, colour::kMeterBack, size.y * 0.5f);
    GameObject* go = track->gameObject();
    auto* s = go->AddComponent<Slider>();
    s->minValue = minValue;
    s->maxValue = maxValue;
    // The range is set first because the value is read back as a fraction of it below. Setting it
    // without notifying keeps listeners out of the construction.
    s->SetValueWithoutNotify(value);
    s->targetGraphic = track;
    GameObject* fill = Child(go->transform(), "Fill");
    fill->layer = 5;
    s->fillRect = fill->AddComponent<RectTransform>();
    // The fill runs from the left edge to the value's fraction: 25 in a range of 0 to 100 covers
    // the first quarter. The zero sizeDelta adds nothing to that span.
    s->fillRect->SetAnchors({0, 0}, {s->normalizedValue(), 1});
    s->fillRect->sizeDelta = {0, 0};
    auto* fi = fill->AddComponent<Image>();
    fi->color = colour::kSecondary;
    fi->cornerRadius = size.y * 0.5f;
    fi->raycastTarget = false;
    GameObject* handle = Child(go->transform(), "Handle");
    handle->layer = 5;
    s->handleRect = handle->AddComponent<RectTransform>();
    // Both anchors share one x, so sizeDelta gives the full width, while in height it is added to
    // the track's. A track 20 high gets a handle 32 wide and 20 + 12 = 32 high.
    s->handleRect->SetAnchors({s->normalizedValue(), 0}, {s->normalizedValue(), 1});
    s->handleRect->sizeDelta = {size.y * 1.6f, size.y * 0.6f};
    auto* hi = handle->AddComponent<Image>();
    hi->color = colour::kOnDark;
    hi->cornerRadius = size.y;
    // Neither fill nor handle takes raycasts, so presses on them land on the track, which carries
    // the Slider.
    hi->raycastTarget = false;
    return s;
}

InputField* MakeInput(Transform* parent, const std::string& name, const std::string& placeholder,
                      glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, int characterLimit) {
    Image* box = Panel(parent, name, anchor, pos, size, {1, 1, 1, 1}, 10.0f);
    GameObject* go = box->gameObject();
    auto* f = go->AddComponent<InputField>();
    f->targetGraphic = box;
    f->characterLimit = characterLimit;
    f->textComponent = Label(go->transform(), "Text", "", {0.5f, 0.5f}, {0, 0}, {0, 0}, 24.0f, colour::kInk,
                             TextAnchor::MiddleLeft);
    // Text and placeholder get the same inset, so typed text starts exactly where the hint stood.
    f->textComponent->rectTransform()->Stretch(12.0f);
    f->placeholder = Label(go->transform(), "Placeholder", placeholder, {0.5f, 0.5f}, {0, 0}, {0, 0}, 24.0f,
                           colour::kInkSoft, TextAnchor::MiddleLeft);
    f->placeholder->rectTransform()->Stretch(12.0f);
    return f;
}

// Builds a full-screen dimmed root holding a centred card with title, close button and an empty
// body for the caller to fill. The close button has no action yet, so the caller must add one, and
// must activate root to show the window.
Window MakeWindow(Transform* canvas, const std::string& name, const std::string& title, glm::vec2 size) {
    Window w;
    RectTransform* root = Fill(canvas, name);
    w.root = root->gameObject();
    auto* dim = w.root->AddComponent<Image>();
    dim->color = colour::kBackdrop;  // also swallows taps meant for the lot behind
    w.card = Panel(root->transform(), "Card", kCentre, {0, 0}, size, colour::kCard, 22.0f);
    w.title = Label(w.card->transform(), "Title", title, kTop, {0, -14}, {size.x - 180, 56}, 34.0f,
                    colour::kInk, TextAnchor::MiddleCenter, true);
    // Across the card less the close control's room, so it follows a card that changes width.
    w.title->rectTransform()->SetAnchors({0, 1}, {1, 1})->sizeDelta = {-180, 56};
    w.close = MakeButton(w.card->transform(), "Close", "X", kTopRight, {-12, -12}, {64, 64}, Style::Neutral);
    ClearOfToasts::On(w.close);
    // Leaves room for the header: on a card 600 high the body is 484 high and centred 38 low, so
    // it starts 96 below the top, under the close button's end at 76, and stops 20 above the
    // bottom.
    w.body = Node(w.card->transform(), "Body", kCentre, {0, -38}, {size.x - 40, size.y - 116});
    w.card->gameObject()->AddComponent<SheetCard>();  // a sheet from the bottom on an upright screen
    w.root->SetActive(false);
    return w;
}

// Safe to repeat: a null button is ignored and a button that already has the component gets no
// second one.
void ClearOfToasts::On(Button* b) {
    if (b && !b->gameObject()->GetComponent<ClearOfToasts>()) b->gameObject()->AddComponent<ClearOfToasts>();
}

// The search keeps one entry per instance even if enabling is reported twice.
void ClearOfToasts::OnEnable() {
    if (std::find(shown.begin(), shown.end(), this) == shown.end()) shown.push_back(this);
}

// Does nothing when the instance is not listed, which lets OnDestroy call it again after a
// disable.
void ClearOfToasts::OnDisable() {
    shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
}

// Makes sure the static list keeps no pointer to a destroyed component.
void ClearOfToasts::OnDestroy() {
    OnDisable();
}

List MakeList(Transform* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
              bool horizontal, float cellSize) {
    RectTransform* view = Node(parent, name, anchor, pos, size);
    GameObject* go = view->gameObject();
    auto* hit = go->AddComponent<Image>();  // catches drags between cells
    hit->color = {1, 1, 1, 0};
    // Clips the cells that scroll past the view's edges.
    go->AddComponent<RectMask>();
    // A horizontal list anchors its content at the middle of the left edge, a vertical one at the
    // middle of the top edge. Content is one cell long to begin with.
    List l;
    l.list = go->AddComponent<ScrollList>();
    l.list->horizontal = horizontal;
    l.list->cellSize = cellSize;
    // Content starts at the view's leading edge; cell i sits at i * cellSize along the axis.
    l.content = Node(go->transform(), "Content", horizontal ? glm::vec2(0, 0.5f) : glm::vec2(0.5f, 1), {0, 0},
                     horizontal ? glm::vec2(cellSize, size.y) : glm::vec2(size.x, cellSize));
    if (horizontal) l.content->anchoredPosition = {0, 0};
    l.list->content = l.content;
    return l;
}

// Plate and caption change together, so the text stays readable on either colour. A button without
// an Image or a caption just skips that part.
void PaintChoice(Button* b, bool chosen, glm::vec4 chosenColour) {
    if (!b) return;
    if (auto* img = b->gameObject()->GetComponent<Image>())
        img->color = chosen ? chosenColour : colour::kNeutral;
    if (Text* t = Caption(b)) t->color = chosen ? colour::kOnDark : colour::kInk;
}

// Polls the choice and repaints only when it differs from the one last painted. Buttons added in
// between keep their old colours until the choice changes or Paint is called.
void ChoiceRow::LateUpdate() {
    if (current && current() != shown_) Paint();
}

void ChoiceRow::Paint() {
    // Without a source the index is -1, which matches no button, so the whole row is painted as
    // not chosen.
    shown_ = current ? current() : -1;
    for (size_t i = 0; i < buttons.size(); ++i)
        PaintChoice(buttons[i], static_cast<int>(i) == shown_, chosenColour);
}

void SetMoneyText(Text* t, int amount, bool colourBySign) {
    if (!t) return;
    t->text = FormatMoney(amount);
    // Zero counts as up. Without colourBySign the text keeps the colour it had.
    if (colourBySign) t->color = amount < 0 ? colour::kMoneyDown : colour::kMoneyUp;
}

// Gives (0, 0) for null or for an object without a RectTransform, so callers cannot tell that from
// a real point there.
glm::vec2 ScreenCentre(const Component* c) {
    if (!c) return {0, 0};
    auto* rt = c->gameObject()->GetComponent<RectTransform>();
    return rt ? rt->ScreenRect().center() : glm::vec2(0, 0);
}

namespace {
// Depth-first search in which a path may skip levels: if the direct children give no match, the
// same path is tried inside each of them. Below a window's root, "Card/Text" finds Card, sees no
// Text directly in it, and goes on to the caption inside Close.
GameObject* Below(Transform* t, const std::string& rest) {
    const auto slash = rest.find('/');
    const std::string name = rest.substr(0, slash);
    for (Transform* ch : t->children()) {
        if (ch->gameObject()->name != name) continue;
        if (slash == std::string::npos) return ch->gameObject();
        // A failed branch does not end the search; the next sibling of the same name gets its
        // turn.
        if (GameObject* f = Below(ch, rest.substr(slash + 1))) return f;
    }
    // Runs only after the direct children have failed, so a match there wins over a deeper one.
    for (Transform* ch : t->children())
        if (GameObject* f = Below(ch, rest)) return f;
    return nullptr;
}
}  // namespace

// The first name must be that of a live object without a parent; only the later names may skip
// levels. Several roots of one name are tried in scene order, and null means that none led to the
// path.
GameObject* FindByPath(const Scene& scene, const std::string& path) {
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (auto& go : scene.objects()) {
        if (go->name != first || go->destroyed() || go->transform()->parent()) continue;
        if (slash == std::string::npos) return go.get();
        if (GameObject* found = Below(go->transform(), path.substr(slash + 1))) return found;
    }
    return nullptr;
}

}  // namespace game::ui
