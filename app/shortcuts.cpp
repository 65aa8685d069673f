#include "app/shortcuts.h"

#include "engine/audio/audio_mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/core/play_state.h"
#include "game/track/drive_input.h"
#include "game/track/drive_vehicle.h"

#include <algorithm>
#include <unordered_set>

namespace app {
namespace {

engine::Button* ActiveButton(engine::GameObject* go) {
    if (!go || !go->activeInHierarchy()) return nullptr;
    auto* b = go->GetComponent<engine::Button>();
    return b && b->IsInteractable() ? b : nullptr;
}

// A usable control of that name on a canvas that is drawn.
engine::Button* FindButton(engine::Scene& scene, const char* name) {
    for (engine::Button* b : scene.FindObjectsOfType<engine::Button>()) {
        if (b->gameObject()->name != name || !b->IsInteractable()) continue;
        auto* rt = b->gameObject()->GetComponent<engine::RectTransform>();
        if (rt && !rt->canvas()) continue;
        return b;
    }
    return nullptr;
}

}  // namespace

std::vector<engine::Button*> KeyboardShortcuts::OpenWindowCloseControls(engine::Scene& scene) {
    std::vector<engine::Button*> out;
    engine::UISystem* ui = engine::UISystem::Of(&scene);
    if (!ui) return out;
    // A window is a drawn panel with a direct child named "Close"; the later in draw order, the
    // higher it is on screen.
    const auto items = ui->DrawList();
    std::unordered_set<const engine::GameObject*> seen;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        engine::GameObject* go = it->graphic->gameObject();
        if (!seen.insert(go).second) continue;
        engine::Transform* close = go->transform()->Find("Close");
        if (engine::Button* b = close ? ActiveButton(close->gameObject()) : nullptr)
            if (std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
    }
    return out;
}

void KeyboardShortcuts::LateUpdate() {
    engine::Scene* scene = gameObject()->scene();
    if (game::DrivingFlag::drivingVehicle) {
        // The drive has the keys: nothing behind it pauses or closes.
        game::DriveVehicle* dv = game::DriveVehicle::drvehScript;
        if (engine::Input::GetKeyDown(engine::Key::Escape) && dv && dv->driving() && dv->exitButton &&
            dv->exitButton->activeInHierarchy())
            dv->LeaveVehicle();
        lastOpen_.clear();
        return;
    }
    std::vector<engine::Button*> open = OpenWindowCloseControls(*scene);
    std::vector<const engine::Button*> now(open.begin(), open.end());
    const bool typing = [&] {
        const engine::UISystem* ui = engine::UISystem::Of(scene);
        return ui && ui->focused();
    }();
    if (engine::Input::GetKeyDown(engine::Key::Escape)) {
        // The game's windows may have answered Escape themselves in Update: if the open windows
        // changed since the last frame, this press is spent.
        if (now == lastOpen_) {
            if (!open.empty()) {
                open.front()->onClick.Invoke();
            } else if (engine::Button* menu = FindButton(*scene, "Tab Menu")) {
                menu->onClick.Invoke();
            }
        }
    } else if (engine::Input::GetKeyDown(engine::Key::Space) && !typing) {
        if (engine::Button* pause = FindButton(*scene, "Pause")) pause->onClick.Invoke();
    } else if (engine::Input::GetKeyDown(engine::Key::M) && !typing) {
        engine::AudioMixer::SetMuted(!engine::AudioMixer::Muted());
    }
    open = OpenWindowCloseControls(*scene);
    lastOpen_.assign(open.begin(), open.end());
}

void KeyboardShortcuts::EnsureOn(engine::Scene* scene) {
    // The scene is searched once after each load (a lot has thousands of objects and this runs every
    // frame): the component found or put there is remembered, and dies with its scene.
    static engine::Weak<KeyboardShortcuts> known;
    if (!scene) return;
    if (KeyboardShortcuts* k = known.Get(); k && k->scene() == scene && !k->gameObject()->destroyed()) return;
    const std::vector<KeyboardShortcuts*> found = scene->FindObjectsOfType<KeyboardShortcuts>(true);
    if (!found.empty()) {
        known.Reset(found.front());
        return;
    }
    engine::GameObject* go = scene->CreateGameObject("Keyboard Shortcuts");
    known.Reset(go->AddComponent<KeyboardShortcuts>());
}

void MapDrivingKeys() {
    using engine::Input;
    using engine::Key;
    auto held = [](Key a, Key b) { return Input::GetKey(a) || Input::GetKey(b); };
    game::DriveInput::keyboard = {held(Key::Up, Key::W), held(Key::Down, Key::S), held(Key::Left, Key::A),
                                  held(Key::Right, Key::D), Input::GetKey(Key::Space)};
}

void RunFrame(float realSeconds, float audioSeconds) {
    KeyboardShortcuts::EnsureOn(engine::SceneManager::ActiveScene());
    MapDrivingKeys();
    engine::SceneManager::Frame(realSeconds, audioSeconds);
}

}  // namespace app
