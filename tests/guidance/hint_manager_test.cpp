// The hint banner's timing and the hint list.
#include "tests/guidance/guidance_fixture.h"

namespace guidancetest {
namespace {

using game::HintManager;

class HintTest : public GuidanceFixture {};

TEST_F(HintTest, WithoutAHintManagerAHintIsDropped) {
    Build(false);
    // The frame after Destroy lets the removal take effect, which the null check on the static
    // pointer then confirms before a hint is sent.
    Scene().Destroy(hints);
    Frame();
    ASSERT_EQ(HintManager::hintMan, nullptr);
    HintManager::ShowHint("Nobody hears this");
    Frames(2);
}

TEST_F(HintTest, HintsFiveSecondsApartEachStayFourSeconds) {
    Build(false);
    HintManager::ShowHint("First");
    // 3.9 s and then 0.2 s more bracket the four-second stay: still up at 3.9, gone at 4.1.
    RunSeconds(3.9f);
    EXPECT_TRUE(hints->hintObject->activeSelf());
    RunSeconds(0.2f);
    EXPECT_FALSE(hints->hintObject->activeSelf());
    RunSeconds(0.9f);  // 5 s
    HintManager::ShowHint("Second");
    EXPECT_EQ(hints->hintText->text, "Second");
    RunSeconds(3.9f);
    EXPECT_TRUE(hints->hintObject->activeSelf());
    RunSeconds(0.2f);
    EXPECT_FALSE(hints->hintObject->activeSelf());
}

TEST_F(HintTest, ANewerHintShowsAtOnceAndTheOlderWaitHidesItEarly) {
    Build(false);
    HintManager::ShowHint("First");
    RunSeconds(2.0f);
    HintManager::ShowHint("Second");
    EXPECT_EQ(hints->hintText->text, "Second");
    // 2.0 + 2.1 is 4.1 s after the first hint but only 2.1 s after the second, so it is the first
    // hint's wait that hides the banner.
    RunSeconds(2.1f);  // the first hint's 4 s
    EXPECT_FALSE(hints->hintObject->activeSelf());
}

TEST_F(HintTest, ABannerHiddenWithItsScreenStillEndsOnTime) {
    Build(false);
    HintManager::ShowHint("Shown");
    RunSeconds(1.0f);
    // The banner's parent is the canvas. Hiding it leaves the banner's own active flag alone, so
    // that flag still shows whether the wait ended: 1 + 4 s is past the four.
    engine::GameObject* screen = hints->hintObject->transform()->parent()->gameObject();
    screen->SetActive(false);  // the interface is put away for a while (a close-up)
    RunSeconds(4.0f);
    screen->SetActive(true);
    EXPECT_FALSE(hints->hintObject->activeSelf()) << "the manager's wait ran on";
}

TEST_F(HintTest, TheListGrowsByALineANewestOnTop) {
    Build(false);
    for (const char* h : {"One", "Two", "Three"}) hints->UpdateHint(h);
    EXPECT_EQ(hints->amtOfAlerts, 3);
    // Three lines at 35 each, the height the list was built with.
    EXPECT_FLOAT_EQ(hints->vertGroupRect->sizeDelta.y, 105.0f);
    EXPECT_FLOAT_EQ(hints->vertGroupRect->sizeDelta.x, 500.0f) << "the width is kept";
    const auto& lines = hints->hintContentHolder->children();
    ASSERT_EQ(lines.size(), 3u);
    const char* expected[] = {"- Three", "- Two", "- One"};
    // Higher than any line can lie, so the first comparison passes and sets the mark for the next.
    float lastY = 1e9f;
    for (size_t i = 0; i < 3; ++i) {
        auto* p = lines[i]->gameObject()->GetComponent<game::HintPrefab>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->stringText->text, expected[i]);
        EXPECT_TRUE(lines[i]->gameObject()->activeSelf());
        // Laid out one under the other, in that order.
        const float y = game::ui::ScreenCentre(p).y;
        EXPECT_LT(y, lastY);
        lastY = y;
    }
}

}  // namespace
}  // namespace guidancetest
