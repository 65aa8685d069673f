/*
 * Steps three scene components with fixed time slices through Scene::Tick and checks what they
 * leave behind: figures spawned from a registered template, a panel that slides in and out, and a
 * cover that crosses the screen and calls back. Each test builds its own Scene, so no objects
 * carry over between them. Time::timeScale is shared by the whole process, so the test that
 * changes it also puts it back.
 */
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/kits/crowd_spawner.h"
#include "engine/kits/panel_motion.h"
#include "engine/kits/screen_transition.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Marker : public Component {
  public:
    // Start() copies the flag as it stands at that moment. Had Start() run before onSpawned, this
    // would stay false even though configured became true later.
    bool configuredBeforeStart = false;
    bool configured = false;
    void Start() override { configuredBeforeStart = configured; }
};

TEST(CrowdSpawner, TagsEachFigureAndConfiguresItBeforeItStarts) {
    Scene s;
    s.RegisterTemplate("Sales", [](Scene& sc) {
        GameObject* go = sc.CreateGameObject("Sales");
        go->AddComponent<Marker>();
        return go;
    });
    auto* sp = s.CreateGameObject("Spawner")->AddComponent<CrowdSpawner>();
    sp->templateName = "Sales";
    sp->tag = "NPC_Sales";
    sp->countPerPass = 2;
    sp->radius = 3.0f;
    sp->onSpawned = [](GameObject* go) { go->GetComponent<Marker>()->configured = true; };
    auto made = sp->Generate();
    ASSERT_EQ(made.size(), 2u);
    s.Tick(0.016f);
    for (GameObject* go : made) {
        EXPECT_EQ(go->tag, "NPC_Sales");
        EXPECT_TRUE(go->GetComponent<Marker>()->configuredBeforeStart);
        EXPECT_LE(glm::length(go->transform()->position()), 3.0f + 1e-4f);
    }
    EXPECT_EQ(s.FindGameObjectsWithTag("NPC_Sales").size(), 2u);
    sp->templateName = "Missing";
    // An unregistered template name yields an empty list rather than null entries.
    EXPECT_TRUE(sp->Generate().empty());
}

TEST(PanelMotion, OpensOnRealTimeAndHidesWhenClosed) {
    Scene s;
    Time::timeScale = 0.0f;  // paused: panels still move
    GameObject* canvas = s.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = s.CreateGameObject("Panel", canvas->transform());
    auto* rt = panel->AddComponent<RectTransform>();
    rt->anchoredPosition = {10, 20};
    panel->SetActive(false);
    auto* m = panel->AddComponent<PanelMotion>();
    m->Open();
    EXPECT_TRUE(panel->activeSelf());
    s.Tick(0.05f);
    EXPECT_GT(rt->anchoredPosition.x, 10.0f) << "still sliding in";
    // Twenty steps of 0.05 make one second, enough for the slide to end exactly on the home
    // position.
    for (int i = 0; i < 20; ++i) s.Tick(0.05f);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(panel->GetComponent<CanvasGroup>()->alpha, 1.0f);
    m->Close();
    EXPECT_TRUE(panel->activeSelf()) << "hides at the end of the motion";
    for (int i = 0; i < 20; ++i) s.Tick(0.05f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 10.0f) << "the home position is kept for the next open";
    // Left at zero, the scale would keep scaled time stopped for tests that run later in this
    // process.
    Time::timeScale = 1.0f;
}

TEST(ScreenTransition, CallsBackOnceWhenCoveredAndHidesAfter) {
    Scene s;
    GameObject* canvas = s.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* cover = s.CreateGameObject("Cover", canvas->transform());
    cover->AddComponent<RectTransform>();
    auto* img = cover->AddComponent<Image>();
    cover->SetActive(false);
    auto* t = canvas->AddComponent<ScreenTransition>();
    t->cover = img;
    // A count rather than a flag, so that a second callback during the three simulated seconds
    // would show.
    int covered = 0;
    t->onCovered = [&] { ++covered; };
    t->StartSwipe();
    for (int i = 0; i < 60; ++i) s.Tick(0.05f);
    EXPECT_EQ(covered, 1);
    EXPECT_FALSE(t->running());
    EXPECT_FALSE(cover->activeSelf());
}

}  // namespace
