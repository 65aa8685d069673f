/*
 * Keeps the named scene builders and the one active scene, and swaps scenes at a point where no
 * scene code is running. A LoadScene during a tick only records the name; Frame performs the load
 * after Tick returns. DoLoad destroys the old scene, resets static state, then builds the new one,
 * and that order matters.
 */
#include "engine/core/scene_manager.h"

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

#include <utility>

namespace engine {
namespace {
struct Registry {
    std::vector<std::pair<std::string, SceneBuilder>> scenes;
    std::vector<std::function<void()>> resets;
    std::unique_ptr<Scene> active;
    std::string activeName;
    std::string pending;
    bool inFrame = false;
};
Registry& R() {
    // Created on first use, so StaticReset objects in other source files can register during
    // program start, whatever the initialisation order.
    static Registry r;
    return r;
}
}  // namespace

void SceneManager::Register(const std::string& name, SceneBuilder builder) {
    for (auto& [n, b] : R().scenes)
        if (n == name) {
            // Replaced in place, so the scene keeps its index.
            b = std::move(builder);
            return;
        }
    R().scenes.emplace_back(name, std::move(builder));
}

bool SceneManager::IsRegistered(const std::string& name) {
    for (auto& s : R().scenes)
        if (s.first == name) return true;
    return false;
}

int SceneManager::SceneCount() {
    return static_cast<int>(R().scenes.size());
}

void SceneManager::LoadScene(const std::string& name) {
    // Loading at once would free the objects whose callbacks are still on the stack. With several
    // requests in one frame, the last one wins.
    if (R().inFrame)
        R().pending = name;
    else
        DoLoad(name);
}

void SceneManager::LoadScene(int index) {
    if (index < 0 || index >= SceneCount()) {
        Log::Print("No scene with index {}", index);
        return;
    }
    LoadScene(R().scenes[static_cast<size_t>(index)].first);
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    if (!IsRegistered(name)) {
        Log::Print("No scene named \"{}\"", name);
        return false;
    }
    DoLoad(name);
    return true;
}

void SceneManager::DoLoad(const std::string& name) {
    SceneBuilder builder;
    for (auto& s : R().scenes)
        if (s.first == name) builder = s.second;
    // Checked before the teardown, so an unknown name leaves the current scene running.
    if (!builder) {
        Log::Print("No scene named \"{}\"", name);
        return;
    }
    R().active.reset();  // tear down the old scene first: its OnDestroy still sees the old statics
    ResetStatics();
    // Made active before the builder runs, so code called from it sees the new scene through
    // ActiveScene.
    R().active = std::make_unique<Scene>(name);
    R().activeName = name;
    builder(*R().active);
}

Scene* SceneManager::ActiveScene() {
    return R().active.get();
}
const std::string& SceneManager::ActiveSceneName() {
    return R().activeName;
}

void SceneManager::Frame(float realSeconds, float audioSeconds) {
    Input::BeginFrame();
    if (Scene* s = R().active.get()) {
        R().inFrame = true;
        s->Tick(realSeconds);
        R().inFrame = false;
    }
    if (!R().pending.empty()) {
        std::string name = std::exchange(R().pending, {});
        DoLoad(name);
    }
    AudioMixer::Step(audioSeconds < 0.0f ? realSeconds : audioSeconds);
    Input::EndFrame();
}

void SceneManager::Shutdown(bool sendQuit) {
    if (R().active && sendQuit) R().active->ApplicationQuit();
    R().active.reset();
    R().activeName.clear();
    R().pending.clear();
}

void SceneManager::AddStaticReset(std::function<void()> fn) {
    R().resets.push_back(std::move(fn));
}

void SceneManager::ResetStatics() {
    for (auto& f : R().resets) f();
}

void SceneManager::ClearRegistry() {
    // The reset functions stay registered, since StaticReset objects add them just once, at
    // program start.
    Shutdown(false);
    R().scenes.clear();
}

}  // namespace engine
