/*
 * Lays out the interface tree, runs its controls and sends the pointer to them. Rects are worked
 * out from the canvas downwards through anchors, for one element by climbing its parents, or for
 * the whole tree by walking a cached plan. Drawing and hit testing share that walk in Collect, so
 * the order on screen is also the order in which graphics take the pointer. PreUpdate follows a
 * press from button down to release and calls the slider, list, button or text field under it; the
 * controls keep their own values and tell their listeners.
 */
#include "engine/ui/ui.h"

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Rects that do not meet give a size of 0, never a negative one: spans 0 to 10 and 20 to 30 give
// x0 = 20 and x1 = 10, so the width is held at 0.
Rect Rect::Intersect(const Rect& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

namespace {
struct Layout {
    Rect r;                 // canvas units
    glm::vec2 scale{1.0f};  // accumulated local scale of the ancestors
};

// The anchors pick a span of the parent, sizeDelta is added to it, and the local scale then grows
// the result about the pivot. In a 1280 x 720 parent, a centred 100 x 100 element has its pivot at
// (640, 360) and its corner at (590, 310); with a local scale of 2 the corner moves to (540, 260).
Layout ChildLayout(const Layout& parent, const RectTransform& rt) {
    const glm::vec2 pmin = parent.r.min(), psize(parent.r.width, parent.r.height);
    const glm::vec2 amin = pmin + psize * rt.anchorMin;
    const glm::vec2 amax = pmin + psize * rt.anchorMax;
    const glm::vec3 ls = rt.gameObject()->transform()->localScale();
    const glm::vec2 scale = parent.scale * glm::vec2(ls.x, ls.y);
    // The parent's rect already contains the ancestors' scale, so only sizeDelta, and the position
    // below, still need multiplying by it.
    const glm::vec2 size = (amax - amin) + rt.sizeDelta * parent.scale;
    const glm::vec2 pivotPos = amin + (amax - amin) * rt.pivot + rt.anchoredPosition * parent.scale;
    const glm::vec2 scaled = size * glm::vec2(ls.x, ls.y);
    const glm::vec2 mn = pivotPos - scaled * rt.pivot;
    return {{mn.x, mn.y, scaled.x, scaled.y}, scale};
}

RectTransform* ParentRect(const RectTransform* rt) {
    Transform* p = rt->gameObject()->transform()->parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

// Climbs to the nearest canvas, which ends the recursion with its own size at the origin, then
// applies each child on the way back. An element whose parent has no RectTransform is laid out in
// a plain 1280 x 720 rect.
Layout LayoutOf(const RectTransform* rt) {
    if (Canvas* c = rt->gameObject()->GetComponent<Canvas>()) {
        const glm::vec2 s = c->size();
        return {{0, 0, s.x, s.y}, {1, 1}};
    }
    RectTransform* parent = ParentRect(rt);
    Layout pl = parent ? LayoutOf(parent) : Layout{{0, 0, 1280, 720}, {1, 1}};
    return ChildLayout(pl, *rt);
}

Rect ToScreen(const Rect& r, float k) {
    return {r.x * k, r.y * k, r.width * k, r.height * k};
}
}  // namespace

// sizeDelta adds to the parent's size, so twice the inset is taken off and the centred pivot
// shares it between the sides: an inset of 10 in a parent 200 wide gives a width of 180 starting
// at 10.
RectTransform* RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0, 0};
    sizeDelta = {-2 * inset, -2 * inset};
    return this;
}

// With both anchors on one point the anchored span is zero, so sizeDelta is the element's whole
// size and does not follow the parent's.
RectTransform* RectTransform::Place(glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec2 piv) {
    anchorMin = anchorMax = anchor;
    pivot = piv;
    anchoredPosition = pos;
    sizeDelta = size;
    return this;
}

Rect RectTransform::CanvasRect() const {
    return LayoutOf(this).r;
}

Canvas* RectTransform::canvas() const {
    for (Transform* t = gameObject()->transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) return c;
    return nullptr;
}

Rect RectTransform::ScreenRect() const {
    Canvas* c = canvas();
    return ToScreen(CanvasRect(), c ? c->scaleFactor() : 1.0f);
}

// Compares the window with the reference in powers of two, so doubling and halving weigh the same.
// A 2560 x 1440 window gives 1 and 1, hence a scale of 2; a 1280 x 1440 window gives 0 and 1, and
// the cap keeps the scale at 1. The floors on the window size and interfaceScale keep the
// logarithms finite and the result above zero, which size() needs for its division.
float Canvas::scaleFactor() const {
    const float w = std::max(1, Screen::width), h = std::max(1, Screen::height);
    const float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
    // Never so large that the reference layout no longer fits: on a window that is not 16:9 (a
    // 16:10 desktop, a 4:3 tablet, a phone held upright) the whole 1280 x 720 layout stays on screen.
    const float fit = std::min(lw, lh);
    return std::exp2(std::min(fit, lw + (lh - lw) * matchWidthOrHeight)) * std::max(0.25f, interfaceScale);
}

// A larger scale leaves fewer units: 1920 x 1080 is 1280 x 720 units at a factor of 1.5, but 640 x
// 360 at a factor of 3.
glm::vec2 Canvas::size() const {
    const float k = scaleFactor();
    return {static_cast<float>(Screen::width) / k, static_cast<float>(Screen::height) / k};
}

// InInterface looks for a RectTransform, so the canvas object needs one for changes to it and its
// branch to reach the plan.
void Canvas::Awake() {
    if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const {
    return gameObject()->GetComponent<RectTransform>();
}

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (Transform* t = gameObject()->transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>())
            if (!g->interactable) return false;
    return true;
}

// The disabled colour wins over the pressed one, so a dimmed control shows no pressed tint
// although it still takes the press.
glm::vec4 Selectable::CurrentTint() const {
    if (!IsInteractable() || dimmed) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

// ---- Slider ----

float Slider::Clamp(float v) const {
    if (!(v == v)) v = minValue;  // NaN
    // The limits may be given in reverse order; clamp itself needs the lower one first.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    return wholeNumbers ? std::round(v) : v;
}

// The comparison uses the clamped value, so dragging on past an end calls no listeners. The value
// is stored before they run, so they can read it back.
void Slider::SetValue(float v) {
    v = Clamp(v);
    if (v == value_) return;
    value_ = v;
    onValueChanged.Invoke(v);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
}

// Equal limits would divide by zero and count as 0. Reversed limits work: from 10 down to 0, a
// value of 7.5 gives 0.25.
float Slider::normalizedValue() const {
    return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetFromPointer(glm::vec2 p) {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->ScreenRect();
    if (r.width <= 0) return;
    // On a slider 200 pixels wide starting at x = 100, a pointer at 150 gives 0.25; with limits 10
    // and 20 that sets 12.5, or 13 in whole numbers.
    const float t = std::clamp((p.x - r.x) / r.width, 0.0f, 1.0f);
    SetValue(minValue + t * (maxValue - minValue));
}

// Only the anchors are moved, so the offsets and sizes given by the builder stay. Running each
// time also picks up values set without notifying.
void Slider::LateUpdate() {
    const float n = normalizedValue();
    if (fillRect) {
        fillRect->anchorMin = {0, 0};
        fillRect->anchorMax = {n, 1};
    }
    if (handleRect) {
        handleRect->anchorMin = {n, 0};
        handleRect->anchorMax = {n, 1};
    }
}

// ---- InputField ----

void InputField::SetText(const std::string& t) {
    std::string v = t;
    if (characterLimit > 0) {
        // Count code points, not bytes.
        size_t i = 0;
        int cps = 0;
        // Each pass takes a lead byte and the continuation bytes after it, so the cut never splits
        // a character: a limit of 2 on "aéb", which is four bytes, keeps the first three.
        while (i < v.size() && cps < characterLimit) {
            ++i;
            while (i < v.size() && (static_cast<unsigned char>(v[i]) & 0xC0) == 0x80) ++i;
            ++cps;
        }
        v.resize(i);
    }
    // Compared after the cut, so typing into a full field raises no event.
    if (v == text_) return;
    text_ = v;
    onValueChanged.Invoke(text_);
}

void InputField::Update() {
    if (focused_) {
        std::string t = text_;
        if (!Input::inputString().empty()) t += Input::inputString();
        if (Input::GetKeyDown(Key::Backspace) && !t.empty()) {
            // Steps back over continuation bytes to the lead byte, so one press removes a whole
            // code point.
            size_t n = t.size() - 1;
            while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
            t.resize(n);
        }
        SetText(t);
        // Comes after SetText, so the end-of-edit listeners receive what was typed in this same
        // update.
        if (Input::GetKeyDown(Key::Return)) {
            if (auto* ui = UISystem::Of(scene())) ui->Unfocus();
        }
    }
    if (textComponent) textComponent->text = text_;
    if (placeholder) placeholder->SetEnabled(text_.empty() && !focused_);
}

// ---- ScrollList ----

void ScrollList::ScrollTo(int cell, bool instant) {
    // An empty list would have an upper bound of -1; holding it at 0 keeps the clamp valid and the
    // target at the start.
    cell = std::clamp(cell, 0, std::max(0, cellCount - 1));
    target_ = static_cast<float>(cell) * cellSize;
    // A jump sets the current cell at once and does not raise onCellSettled; a glide does both
    // when it arrives.
    if (instant) {
        offset_ = target_;
        settling_ = false;
        current_ = cell;
    } else {
        settling_ = true;
    }
}

// Taking hold of a gliding list stops the glide, so no settled event follows until a later one
// finishes.
void ScrollList::BeginDrag(glm::vec2 p) {
    dragging_ = true;
    settling_ = false;
    last_ = p;
    dragOrigin_ = offset_;
}

void ScrollList::Drag(glm::vec2 p) {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    Canvas* c = rt ? rt->canvas() : nullptr;
    const float k = c ? c->scaleFactor() : 1.0f;
    const glm::vec2 d = (p - last_) / k;
    last_ = p;
    // The signs differ because Update places the content at minus the offset horizontally but plus
    // the offset vertically. Both ways the content follows the pointer.
    offset_ -= horizontal ? d.x : -d.y;
    const float maxOff = std::max(0, cellCount - 1) * cellSize;
    // Lets the list be pulled half a cell past either end: five cells of 200 allow offsets from
    // -100 to 900.
    offset_ = std::clamp(offset_, -cellSize * 0.5f, maxOff + cellSize * 0.5f);
}

void ScrollList::EndDrag() {
    dragging_ = false;
    // An offset of 470 with cells of 200 is 2.35 cells and settles on cell 2. Pulled past an end,
    // the rounded cell may lie outside the list; ScrollTo brings it back.
    const int cell = cellSize > 0 ? static_cast<int>(std::lround(offset_ / cellSize)) : 0;
    ScrollTo(cell, false);
}

void ScrollList::Update() {
    if (settling_) {
        // Covers a share of the remaining way, a fifth at speed 10 and 0.02 seconds; the cap at 1
        // stops a long frame from overshooting. Unscaled time keeps the glide independent of the
        // game's time scale.
        const float k = std::min(1.0f, settleSpeed * Time::unscaledDeltaTime());
        offset_ += (target_ - offset_) * k;
        // Steps that shrink with the distance would creep on without arriving, so the last half
        // unit is closed at once.
        if (std::abs(target_ - offset_) < 0.5f) {
            offset_ = target_;
            settling_ = false;
            current_ = cellSize > 0 ? static_cast<int>(std::lround(target_ / cellSize)) : 0;
            // All state is final before the listeners run, so one of them may call ScrollTo and
            // its result is not overwritten here.
            onCellSettled.Invoke(current_);
        }
    }
    if (content) {
        if (horizontal)
            content->anchoredPosition.x = -offset_;
        else
            content->anchoredPosition.y = offset_;
    }
}

// ---- UISystem ----

UISystem* UISystem::Of(Scene* s) {
    return s ? s->GetSystem<UISystem>() : nullptr;
}

namespace {
// A disabled component does not end the climb. This is how a press on a label or icon inside a
// button finds the button.
template <typename T>
T* FindUpEnabled(GameObject* go) {
    for (Transform* t = go->transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<T>())
            if (c->enabled()) return c;
    return nullptr;
}

}  // namespace

const std::vector<Canvas*>& UISystem::LiveCanvases() const {
    // Enabling or disabling a canvas moves the shared counter, so any difference means the kept
    // list is out of date.
    if (canvasChanges_ != Canvas::changes_) {
        canvases_.clear();
        for (Canvas* c : scene_->FindObjectsOfType<Canvas>())
            if (c->enabled()) canvases_.push_back(c);
        canvasChanges_ = Canvas::changes_;
    }
    return canvases_;
}

namespace {
// An interface object, or one inside the interface tree.
bool InInterface(GameObject* go) {
    for (Transform* t = go->transform(); t; t = t->parent())
        if (t->gameObject()->GetComponent<RectTransform>()) return true;
    return false;
}
}  // namespace

// Only marks the plan as stale; the next CurrentPlan rebuilds it, so many changes in a row cost
// one rebuild.
void UISystem::OnHierarchyChanged(GameObject* go) {
    if (planValid_ && InInterface(go)) planValid_ = false;
}

void UISystem::AddToPlan(GameObject* go) const {
    // The index is kept rather than a reference, because adding the children can move the vector's
    // storage.
    const uint32_t index = static_cast<uint32_t>(plan_.nodes.size());
    PlanNode n{};
    n.go = go;
    // A canvas gets no layout of its own here: the walk already starts with the root canvas's
    // rect.
    if (auto* rt = go->GetComponent<RectTransform>(); rt && !go->GetComponent<Canvas>()) n.layout = rt;
    n.group = go->GetComponent<CanvasGroup>();
    n.mask = go->GetComponent<RectMask>();
    n.firstGraphic = static_cast<uint32_t>(plan_.graphics.size());
    for (Graphic* g : go->GetComponents<Graphic>()) plan_.graphics.push_back(g);
    n.graphics = static_cast<uint32_t>(plan_.graphics.size()) - n.firstGraphic;
    // Controls are listed only for objects with graphics, since the walk matches them with
    // graphics of the same node.
    n.firstSelectable = static_cast<uint32_t>(plan_.selectables.size());
    if (n.graphics > 0)
        for (Selectable* sel : go->GetComponents<Selectable>()) plan_.selectables.push_back(sel);
    n.selectables = static_cast<uint32_t>(plan_.selectables.size()) - n.firstSelectable;
    plan_.nodes.push_back(n);
    for (Transform* ch : go->transform()->children())
        if (ch->gameObject()->activeSelf()) AddToPlan(ch->gameObject());
    // Known only once the whole branch is in: a node at index 3 with two childless children ends
    // at 6.
    plan_.nodes[index].end = static_cast<uint32_t>(plan_.nodes.size());
}

const UISystem::Plan& UISystem::CurrentPlan() const {
    const std::vector<Canvas*>& live = LiveCanvases();
    // Two things make the plan stale: a change in the interface tree clears the flag, and a canvas
    // switching on or off moves the counter.
    if (planValid_ && planCanvasChanges_ == Canvas::changes_) return plan_;
    plan_ = Plan{};
    // Canvases inside another canvas are drawn as part of it.
    for (Canvas* c : live)
        if (!(c->transform()->parent() &&
              c->transform()->parent()->gameObject()->GetComponentInParent<Canvas>()) &&
            c->gameObject()->activeSelf()) {
            // Recorded before AddToPlan runs, because the canvas object becomes the node at
            // exactly this index.
            plan_.roots.push_back({c, static_cast<uint32_t>(plan_.nodes.size())});
            AddToPlan(c->gameObject());
        }
    planValid_ = true;
    planCanvasChanges_ = Canvas::changes_;
    return plan_;
}

void UISystem::Collect(std::vector<UIDrawItem>& out, bool withTints) const {
    const Plan& plan = CurrentPlan();
    // Walks one branch of the plan: a parent before its children, earlier siblings first.
    struct Walk {
        const Plan& plan;
        std::vector<UIDrawItem>& out;
        bool withTints;
        float k;
        // Alpha, blocking and clip are passed by value, so what a group or mask changes reaches
        // its own branch but not its siblings. The result is the index after the branch.
        uint32_t Node(uint32_t i, const Layout& parent, float alpha, bool blocks, Rect clip, bool clipped) {
            const PlanNode& n = plan.nodes[i];
            const Layout l = n.layout ? ChildLayout(parent, *n.layout) : parent;
            if (n.group && n.group->enabled()) {
                alpha *= n.group->alpha;
                blocks = blocks && n.group->blocksRaycasts;
            }
            if (alpha <= 0.001f) return n.end;  // a faded-out branch is neither drawn nor hit
            const Rect screen = ToScreen(l.r, k);
            for (uint32_t g = n.firstGraphic; g < n.firstGraphic + n.graphics; ++g) {
                Graphic* gr = plan.graphics[g];
                if (!gr->enabled()) continue;
                UIDrawItem item{gr, screen, clip, alpha, clipped, blocks && gr->raycastTarget};
                item.scale = l.scale.x;
                if (withTints)
                    for (uint32_t s = n.firstSelectable; s < n.firstSelectable + n.selectables; ++s) {
                        Selectable* sel = plan.selectables[s];
                        // A control without a target graphic tints the graphics on its own object.
                        // If several controls match one graphic, the last sets the tint.
                        if (sel->enabled() && (sel->targetGraphic == gr ||
                                               (!sel->targetGraphic && sel->gameObject() == n.go))) {
                            item.tint = sel->CurrentTint();
                            item.disabled = !sel->IsInteractable() || sel->dimmed;
                        }
                    }
                out.push_back(item);
            }
            // Applied after the node's own graphics are added, so a mask cuts its descendants and
            // not itself. Nested masks narrow the clip to their shared area.
            if (n.mask && n.mask->enabled()) {
                clip = clipped ? clip.Intersect(screen) : screen;
                clipped = true;
            }
            // Each call returns where its branch ends, so the loop steps from sibling to sibling:
            // a child at 4 with two descendants leads on to 7.
            for (uint32_t c = i + 1; c < n.end;) c = Node(c, l, alpha, blocks, clip, clipped);
            return n.end;
        }
    };
    // Sorted as a copy, since the plan is kept. The sorting order is read each time, so changing
    // it needs no rebuild, and canvases with equal orders keep their plan order.
    std::vector<PlanRoot> roots = plan.roots;
    std::stable_sort(roots.begin(), roots.end(), [](const PlanRoot& a, const PlanRoot& b) {
        return a.canvas->sortingOrder < b.canvas->sortingOrder;
    });
    for (const PlanRoot& r : roots) {
        const glm::vec2 s = r.canvas->size();
        Walk w{plan, out, withTints, r.canvas->scaleFactor()};
        w.Node(r.node, Layout{{0, 0, s.x, s.y}, {1, 1}}, 1.0f, true, {}, false);
    }
}

std::vector<UIDrawItem> UISystem::DrawList() const {
    std::vector<UIDrawItem> out;
    Collect(out, true);
    return out;
}

Graphic* UISystem::RaycastTop(glm::vec2 p) const {
    std::vector<UIDrawItem> items;
    Collect(items, false);  // what takes the pointer does not depend on tints
    // Goes backwards because the last item drawn lies on top. Items that do not block, or are
    // clipped away at this point, let the pointer through to those below.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->blocks) continue;
        if (it->clipped && !it->clip.Contains(p)) continue;
        if (it->rect.Contains(p)) return it->graphic;
    }
    return nullptr;
}

bool UISystem::IsPointerOverGameObject() {
    UISystem* ui = Of(SceneManager::ActiveScene());
    if (!ui) return false;
    if (ui->IsPointerOverUI(Input::mousePosition())) return true;
    for (const Touch& t : Input::touches())
        if (ui->IsPointerOverUI(t.position)) return true;
    return false;
}

bool UISystem::IsPointerOverGameObject(int fingerId) {
    UISystem* ui = Of(SceneManager::ActiveScene());
    if (!ui) return false;
    for (const Touch& t : Input::touches())
        if (t.fingerId == fingerId) return ui->IsPointerOverUI(t.position);
    return false;
}

// Both sides of the focus are cleared before the listeners run, so a listener that calls Unfocus
// again returns at once and the event is not raised twice.
void UISystem::Unfocus() {
    if (!focused_) return;
    InputField* f = focused_;
    focused_ = nullptr;
    f->focused_ = false;
    f->onEndEdit.Invoke(f->text());
}

void UISystem::OnObjectDestroyed(GameObject* go) {
    OnHierarchyChanged(go);  // the plan must not keep it
    // The focus is dropped without raising onEndEdit, as the field's object is being destroyed.
    if (focused_ && focused_->gameObject() == go) {
        focused_->focused_ = false;
        focused_ = nullptr;
    }
}

// Handles press, hold and release in that order. A press records its targets, a hold moves the
// slider or list, and a release may click a button before the targets are cleared.
void UISystem::PreUpdate() {
    const glm::vec2 p = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        pressPos_ = p;
        pressCancelled_ = false;
        pressed_.Reset();
        dragSlider_.Reset();
        dragList_.Reset();
        Graphic* hit = RaycastTop(p);
        InputField* field = nullptr;
        if (hit) {
            Selectable* sel = FindUpEnabled<Selectable>(hit->gameObject());
            if (sel && sel->IsInteractable()) {
                pressed_.Reset(sel);
                sel->pressed_ = true;
                if (auto* s = sel->As<Slider>()) {
                    dragSlider_.Reset(s);
                    s->SetFromPointer(p);
                }
                field = sel->As<InputField>();
            }
            // A slider inside a list keeps the drag to itself. Any other control in a list is
            // pressed while the list is also held, and the distance moved decides between tap and
            // scroll.
            if (!dragSlider_)
                if (ScrollList* list = FindUpEnabled<ScrollList>(hit->gameObject())) {
                    dragList_.Reset(list);
                    list->BeginDrag(p);
                }
        }
        // The old field ends its edit before another takes the focus; pressing the focused field
        // again leaves it as it is.
        if (focused_ && focused_ != field) Unfocus();
        if (field && !focused_) {
            focused_ = field;
            field->focused_ = true;
        }
    }
    // The release is included so the last movement of the pointer still counts before the drag
    // ends.
    if (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) {
        if (Slider* s = dragSlider_.Get()) s->SetFromPointer(p);
        if (ScrollList* l = dragList_.Get()) {
            l->Drag(p);
            // A drag along the list is a scroll, not a tap on a cell.
            Canvas* c = l->gameObject()->GetComponent<RectTransform>()
                            ? l->gameObject()->GetComponent<RectTransform>()->canvas()
                            : nullptr;
            // The allowance is 12 canvas units, so at a scale factor of 1.5 it is 18 pixels. Once
            // passed, the click stays cancelled even if the pointer returns.
            const float slop = 12.0f * (c ? c->scaleFactor() : 1.0f);
            if (glm::length(p - pressPos_) > slop && !pressCancelled_) {
                pressCancelled_ = true;
                if (Selectable* s = pressed_.Get()) s->pressed_ = false;
            }
        }
    }
    if (Input::GetMouseButtonUp(0)) {
        Selectable* sel = pressed_.Get();
        if (sel) sel->pressed_ = false;
        // Checked again because the control may have been locked since the press. The new hit test
        // means a release elsewhere does not click.
        if (sel && !pressCancelled_ && sel->IsInteractable()) {
            Graphic* hit = RaycastTop(p);
            if (hit && FindUpEnabled<Selectable>(hit->gameObject()) == sel)
                if (auto* b = sel->As<Button>()) {
                    // The press is cleared and the click's place and frame are noted before any
                    // listener runs, so listeners see the current click.
                    pressed_.Reset();
                    lastClickPoint = p;
                    lastClickFrame = Time::frameCount();
                    if (anyClick) anyClick();
                    b->onClick.Invoke();
                }
        }
        pressed_.Reset();
        dragSlider_.Reset();
        // Runs for a plain tap as well, sending the list to its nearest cell.
        if (ScrollList* l = dragList_.Get()) l->EndDrag();
        dragList_.Reset();
    }
}

}  // namespace engine
