/*
 * Turns a control's path or a point on the lot into a press and a release, and refuses when a
 * player could not make that tap. Paths resolve through a cache of weak references, then the
 * control must pass a visibility and raycast check before its centre is pressed. Taps run the
 * owner's frames through the callback, so the game moves on, and objects may vanish, before a call
 * returns.
 */
#include "game/autoplay/finger.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/kits/panel_motion.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/ui/ui_builder.h"

namespace game::autoplay {

engine::GameObject* Finger::Find(const std::string& path) {
    // A destroyed object fails this test and is searched for again. Misses are not cached, so a
    // window built later is still found.
    if (auto it = cache_.find(path); it != cache_.end())
        if (engine::GameObject* go = it->second.Get(); go && !go->destroyed()) return go;
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    engine::GameObject* found = scene ? ui::FindByPath(*scene, path) : nullptr;
    if (found) cache_[path] = engine::Weak<engine::GameObject>(found);
    return found;
}

bool Finger::Shown(const std::string& path) {
    engine::GameObject* go = Find(path);
    return go && go->activeInHierarchy();
}

bool Finger::Tappable(engine::Selectable* b) const {
    if (!b || !b->gameObject()->activeInHierarchy() || !b->IsInteractable()) return false;
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    auto* uiSystem = scene ? engine::UISystem::Of(scene) : nullptr;
    if (!uiSystem) return false;
    // What a finger on the button's centre would touch: the button itself or a part of it.
    engine::Graphic* top = uiSystem->RaycastTop(ui::ScreenCentre(b));
    // The raycast may hit a child such as a label, so walk up its parents until the button turns
    // up.
    for (engine::Transform* t = top ? top->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == b->gameObject()) return true;
    return false;
}

bool Finger::CanTap(const std::string& path) {
    engine::GameObject* go = Find(path);
    return go && Tappable(go->GetComponent<engine::Button>());
}

void Finger::TapAt(glm::vec2 p) {
    engine::Input::SetPointerPosition(p);
    engine::Input::SetButton(0, true);
    // Press and release each need their own frame; set within one, the press would be overwritten
    // before the game ran.
    frame_();
    engine::Input::SetButton(0, false);
    frame_();
    ++taps_;
}

bool Finger::Settling(const engine::Component* c) {
    for (engine::Transform* t = c ? c->transform() : nullptr; t; t = t->parent())
        if (auto* m = t->gameObject()->GetComponent<engine::PanelMotion>(); m && m->moving()) return true;
    return false;
}

bool Finger::Tap(engine::Selectable* b) {
    // The frames run while waiting can destroy the control, so it is held weakly and fetched again
    // afterwards.
    engine::Weak<engine::Selectable> held(b);
    for (int i = 0; i < kSettleFrames && held.Get() && Settling(held.Get()); ++i) frame_();
    b = held.Get();
    if (!Tappable(b)) {
        ++refused_;
        return false;
    }
    TapAt(ui::ScreenCentre(b));
    return true;
}

bool Finger::Tap(const std::string& path) {
    engine::GameObject* go = Find(path);
    return Tap(go ? static_cast<engine::Selectable*>(go->GetComponent<engine::Button>()) : nullptr);
}

bool Finger::Type(engine::InputField* field, const std::string& text) {
    if (!Tap(field)) return false;
    for (char ch : text) {
        // One character per frame: a three-letter name takes three frames after the tap.
        engine::Input::AddText(std::string(1, ch));
        frame_();
    }
    return !field->text().empty();
}

bool Finger::TapWorld(glm::vec3 world) {
    engine::Camera* cam = engine::Camera::main();
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    auto* uiSystem = scene ? engine::UISystem::Of(scene) : nullptr;
    if (!cam || !uiSystem) {
        ++refused_;
        return false;
    }
    const glm::vec3 s = cam->WorldToScreenPoint(world);
    const glm::vec2 p{s.x, s.y};
    // A point behind the camera can still project inside the screen's bounds, hence the depth
    // test.
    const bool onScreen = s.z > 0.0f && p.x >= 0.0f && p.y >= 0.0f &&
                          p.x <= static_cast<float>(engine::Screen::width) &&
                          p.y <= static_cast<float>(engine::Screen::height);
    if (!onScreen || uiSystem->IsPointerOverUI(p)) {
        ++refused_;
        return false;
    }
    TapAt(p);
    return true;
}

}  // namespace game::autoplay
