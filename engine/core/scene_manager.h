#pragma once
// Scenes by name (and by index, in the order they were registered). A load happens at the end of the
// frame that asked for it: the old scene is torn down, the game's static state is reset, and the new
// scene is built, so a reload starts exactly like a first start.
#include "engine/core/scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
  public:
    static void Register(const std::string& name, SceneBuilder builder);
    static bool IsRegistered(const std::string& name);
    static int SceneCount();

    // Asks for a load at the end of the current frame (or at once when no frame is running).
    static void LoadScene(const std::string& name);
    static void LoadScene(int index);
    // Builds the scene at once, tearing down the current one. Returns false for an unknown name.
    static bool LoadSceneNow(const std::string& name);

    static Scene* ActiveScene();
    static const std::string& ActiveSceneName();

    // One frame: input script, the scene's tick, a pending load, the mixer stepped by
    // `audioSeconds` (the real seconds that passed; negative: the same as `realSeconds`, which the
    // app may have sped up), input edges cleared.
    static void Frame(float realSeconds, float audioSeconds = -1.0f);
    // Tears down the active scene (application quit first when asked).
    static void Shutdown(bool sendQuit);

    // Functions that put static fields of game classes back to their start values; run before every
    // scene build. Register them from the class's own .cpp with a StaticReset object.
    static void AddStaticReset(std::function<void()> fn);
    static void ResetStatics();
    static void ClearRegistry();  // tests

  private:
    static void DoLoad(const std::string& name);
};

// Registers a reset of static state at program start:  static engine::StaticReset r([] { x = 0; });
struct StaticReset {
    explicit StaticReset(std::function<void()> fn) { SceneManager::AddStaticReset(std::move(fn)); }
};

}  // namespace engine
