/*
 * Takes SceneManager through a load, some frames, a second scene and back, to show that a scene
 * built again starts from the same state as the first time. Counter changes static fields while
 * Town runs, the registered reset puts them back before a build, and Reloader asks for Town from
 * inside a frame.
 */
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Stands for a game class with static state the design names.
struct Tally {
    static inline int customersServed = 0;
    static inline bool inTutorial = true;
};
// The values repeat Tally's initializers; a static field added there needs a line here too, or it
// carries over into the next scene.
StaticReset gTallyReset([] {
    Tally::customersServed = 0;
    Tally::inTutorial = true;
});

class Counter : public Component {
  public:
    void Start() override { Tally::inTutorial = false; }
    void Update() override { ++Tally::customersServed; }
};

class Reloader : public Component {
  public:
    void Update() override {
        if (++frames == 3) SceneManager::LoadScene("Town");
    }
    int frames = 0;
};

TEST(SceneManager, ReloadStartsLikeAFirstStart) {
    SceneManager::ClearRegistry();
    int builds = 0;
    SceneManager::Register("Town", [&](Scene& s) {
        ++builds;
        s.CreateGameObject("Manager")->AddComponent<Counter>();
    });
    SceneManager::Register("Menu", [](Scene& s) { s.CreateGameObject("Menu")->AddComponent<Reloader>(); });
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Town"));
    for (int i = 0; i < 5; ++i) SceneManager::Frame(0.016f);
    EXPECT_EQ(Tally::customersServed, 5);
    EXPECT_FALSE(Tally::inTutorial);

    SceneManager::LoadScene(1);  // "Menu" by index: loads at once outside a frame
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu");
    EXPECT_EQ(Tally::customersServed, 0) << "statics are reset before every build";
    EXPECT_TRUE(Tally::inTutorial);
    // A load asked for inside a frame happens at the end of that frame.
    for (int i = 0; i < 3; ++i) SceneManager::Frame(0.016f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Town");
    EXPECT_EQ(builds, 2);
    SceneManager::Frame(0.016f);
    // One update: the new Counter did not run in the frame that loaded it.
    EXPECT_EQ(Tally::customersServed, 1);
    EXPECT_FALSE(SceneManager::LoadSceneNow("Nowhere"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Town");
    // The Town builder refers to the local builds, so it must leave the static registry before
    // this function returns.
    SceneManager::ClearRegistry();
}

}  // namespace
