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

engine::GameObject* Finger::Below(engine::Transform* t, const std::string& rest) {
    const auto slash = rest.find('/');
    const std::string name = rest.substr(0, slash);
    for (engine::Transform* ch : t->children()) {
        if (ch->gameObject()->name != name) continue;
        if (slash == std::string::npos) return ch->gameObject();
        if (auto* f = Below(ch, rest.substr(slash + 1))) return f;
    }
    for (engine::Transform* ch : t->children())
        if (auto* f = Below(ch, rest)) return f;
    return nullptr;
}

engine::GameObject* Finger::Find(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end())
        if (engine::GameObject* go = it->second.Get(); go && !go->destroyed()) return go;
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    if (!scene) return nullptr;
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (auto& go : scene->objects()) {
        if (go->name != first || go->destroyed() || go->transform()->parent()) continue;
        engine::GameObject* found =
            slash == std::string::npos ? go.get() : Below(go->transform(), path.substr(slash + 1));
        if (found) {
            cache_[path] = engine::Weak<engine::GameObject>(found);
            return found;
        }
    }
    return nullptr;
}

bool Finger::Shown(const std::string& path) {
    engine::GameObject* go = Find(path);
    return go && go->activeInHierarchy();
}

bool Finger::TappableButton(engine::Button* b) const {
    if (!b || !b->gameObject()->activeInHierarchy() || !b->IsInteractable()) return false;
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    auto* uiSystem = scene ? engine::UISystem::Of(scene) : nullptr;
    if (!uiSystem) return false;
    // What a finger on the button's centre would touch: the button itself or a part of it.
    engine::Graphic* top = uiSystem->RaycastTop(ui::ScreenCentre(b));
    for (engine::Transform* t = top ? top->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == b->gameObject()) return true;
    return false;
}

bool Finger::CanTap(const std::string& path) {
    engine::GameObject* go = Find(path);
    return go && TappableButton(go->GetComponent<engine::Button>());
}

void Finger::TapAt(glm::vec2 p) {
    engine::Input::SetPointerPosition(p);
    engine::Input::SetButton(0, true);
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

bool Finger::Tap(engine::Button* b) {
    engine::Weak<engine::Button> held(b);
    for (int i = 0; i < kSettleFrames && held.Get() && Settling(held.Get()); ++i) frame_();
    b = held.Get();
    if (!TappableButton(b)) {
        ++refused_;
        return false;
    }
    TapAt(ui::ScreenCentre(b));
    return true;
}

bool Finger::Tap(const std::string& path) {
    engine::GameObject* go = Find(path);
    return Tap(go ? go->GetComponent<engine::Button>() : nullptr);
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
