/*
 * Drives the interface through real scenes and frames: taps and drags enter as input, the
 * interface system finds the topmost control under the pointer, and the button's listener counts
 * the click. The fixture builds the same small canvas for each test, with two overlapping buttons
 * and a third inside a group. Some tests skip the input and ask the system directly what lies
 * under a point. The last ones need no scene and check the parser of input scripts, both what it
 * accepts and how its errors read.
 */
#include "engine/ui/ui.h"
#include "engine/core/printable.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/render/camera.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

// A canvas at exactly the reference size so canvas units are pixels.
class UITest : public ::testing::Test {
  protected:
    // The engine is reset first, then the scene is registered and loaded. Loading runs Build,
    // which fills the pointers below, so they are valid when the test body starts.
    void SetUp() override {
        testsupport::ResetEngine();
        SceneManager::ClearRegistry();
        SceneManager::Register("UI", [this](Scene& s) { Build(s); });
        SceneManager::LoadSceneNow("UI");
    }
    // The registered builder captures this fixture, so it must not stay in the registry after the
    // fixture is gone.
    void TearDown() override { SceneManager::ClearRegistry(); }

    // Places the button by its corner, in canvas units: position {100, 100} with size {200, 100}
    // covers x 100 to 300 and y 100 to 200. The Image is the graphic that hit tests find. The
    // listener keeps the counter's address, so the counter must outlive the button.
    Button* MakeButton(Scene& s, Transform* parent, glm::vec2 pos, glm::vec2 size, int* counter) {
        GameObject* go = s.CreateGameObject("Button", parent);
        go->AddComponent<RectTransform>()->Place({0, 0}, pos, size, {0, 0});
        go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        b->onClick.AddListener([counter] { ++*counter; });
        return b;
    }

    // Sibling order decides what is on top, so `lower` has to be made before `upper`. They share x
    // 200 to 300, while the grouped button stands apart at 600 to 700 by 400 to 500.
    void Build(Scene& s) {
        s.AddSystem<UISystem>(&s);
        GameObject* canvas = s.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        root = canvas->transform();
        lower = MakeButton(s, root, {100, 100}, {200, 100}, &lowerClicks);
        // Overlaps the right half of `lower` and is drawn after it, so it is on top.
        upper = MakeButton(s, root, {200, 100}, {200, 100}, &upperClicks);
        group = s.CreateGameObject("Group", root);
        group->AddComponent<RectTransform>()->Stretch();
        grouped = MakeButton(s, group->transform(), {600, 400}, {100, 100}, &groupedClicks);
    }

    // Plays one tap from frame 0 and runs three frames, so both the press and the release reach
    // the interface before the test looks at the counters.
    void Tap(glm::vec2 p) {
        InputScript script;
        script.Tap(0, p);
        InputScript::Start(script);
        for (int i = 0; i < 3; ++i) SceneManager::Frame(1.0f / 60.0f);
    }

    Transform* root = nullptr;
    // Owned by the scene, not by the fixture.
    Button *lower = nullptr, *upper = nullptr, *grouped = nullptr;
    GameObject* group = nullptr;
    int lowerClicks = 0, upperClicks = 0, groupedClicks = 0;
};

TEST_F(UITest, TopmostControlTakesTheTap) {
    Tap({150, 150});
    EXPECT_EQ(lowerClicks, 1);
    Tap({250, 150});
    EXPECT_EQ(upperClicks, 1);
    EXPECT_EQ(lowerClicks, 1) << "the covered button must not fire too";
    // Empty canvas: the total stays at the two clicks made so far.
    Tap({800, 600});
    EXPECT_EQ(lowerClicks + upperClicks + groupedClicks, 2);
}

TEST_F(UITest, NonInteractableControlBlocksButDoesNotFire) {
    upper->interactable = false;
    Tap({250, 150});
    EXPECT_EQ(upperClicks, 0);
    EXPECT_EQ(lowerClicks, 0) << "a greyed control still covers what is under it";
    auto* ui = UISystem::Of(SceneManager::ActiveScene());
    EXPECT_TRUE(ui->IsPointerOverUI({250, 150}));
}

TEST_F(UITest, HiddenOrFadedControlsNeitherFireNorBlock) {
    upper->gameObject()->SetActive(false);
    Tap({250, 150});
    EXPECT_EQ(lowerClicks, 1) << "a hidden control lets the tap through";
    // Two separate ways to silence a group: first faded to nothing, then fully visible but not
    // interactable. The last tap shows that the button works again once both are undone.
    auto* g = group->AddComponent<CanvasGroup>();
    g->alpha = 0.0f;
    Tap({650, 450});
    EXPECT_EQ(groupedClicks, 0);
    g->alpha = 1.0f;
    g->interactable = false;
    Tap({650, 450});
    EXPECT_EQ(groupedClicks, 0);
    g->interactable = true;
    Tap({650, 450});
    EXPECT_EQ(groupedClicks, 1);
    // The stretched group covers this point too, but it has no graphic, so it does not count as
    // interface under the pointer.
    EXPECT_FALSE(UISystem::Of(SceneManager::ActiveScene())->IsPointerOverUI({1000, 50}));
}

TEST_F(UITest, EveryKindOfChangeShowsInTheNextHitTest) {
    // The interface system keeps its picture of the tree between changes; each change below must
    // reach the very next hit test, without a frame in between.
    auto* ui = UISystem::Of(SceneManager::ActiveScene());
    Scene& s = *SceneManager::ActiveScene();
    // Gives null where no graphic is hit, so empty places can be compared like the others.
    auto top = [&](glm::vec2 p) -> GameObject* {
        Graphic* g = ui->RaycastTop(p);
        return g ? g->gameObject() : nullptr;
    };
    const glm::vec2 overlap{250, 150}, free{1000, 600};
    ASSERT_EQ(top(overlap), upper->gameObject());
    ASSERT_EQ(top(free), nullptr);
    // `expected` is a function because `added` and `plain` are still null when the table is built;
    // they are set only when a change runs.
    struct Case {
        const char* what;
        std::function<void()> change;
        glm::vec2 at;
        std::function<GameObject*()> expected;
    };
    GameObject *added = nullptr, *plain = nullptr;
    // The order matters: each change starts from the state the one before it left, so a case
    // cannot be moved or dropped alone.
    const Case cases[] = {
        {"the upper control hidden", [&] { upper->gameObject()->SetActive(false); }, overlap,
         [&] { return lower->gameObject(); }},
        {"shown again", [&] { upper->gameObject()->SetActive(true); }, overlap,
         [&] { return upper->gameObject(); }},
        {"the lower one moved last among its siblings", [&] { lower->transform()->SetAsLastSibling(); },
         overlap, [&] { return lower->gameObject(); }},
        {"and first again", [&] { lower->transform()->SetAsFirstSibling(); }, overlap,
         [&] { return upper->gameObject(); }},
        {"its picture switched off", [&] { lower->gameObject()->GetComponent<Image>()->SetEnabled(false); },
         overlap, [&] { return upper->gameObject(); }},
        {"a control put under the canvas",
         [&] {
             // Covers 950 to 1050 by 550 to 650, around the free point {1000, 600}.
             added = s.CreateGameObject("Added", root);
             added->AddComponent<RectTransform>()->Place({0, 0}, {950, 550}, {100, 100}, {0, 0});
             added->AddComponent<Image>();
         },
         free, [&] { return added; }},
        {"its picture destroyed", [&] { s.Destroy(added->GetComponent<Image>()); }, free,
         [] { return nullptr; }},
        {"a picture added to it again", [&] { added->AddComponent<Image>(); }, free, [&] { return added; }},
        {"moved by its anchored position",
         [&] {
             // The rect now covers 0 to 100 on both axes, so the free point is empty again.
             added->GetComponent<RectTransform>()->anchoredPosition = {0, 0};
         },
         free, [] { return nullptr; }},
        {"moved back, with a plain part on top",
         [&] {
             added->GetComponent<RectTransform>()->anchoredPosition = {950, 550};
             plain = s.CreateGameObject("Plain", added->transform());  // no rect: drawn in its parent's
             plain->AddComponent<Image>();
         },
         free, [&] { return plain; }},
        {"the plain part taken out of the interface", [&] { plain->transform()->SetParent(nullptr); }, free,
         [&] { return added; }},
        {"the group faded out",
         [&] { group->AddComponent<CanvasGroup>()->alpha = 0.0f; },
         {650, 450},
         [] { return nullptr; }},
        {"and in again",
         [&] { group->GetComponent<CanvasGroup>()->alpha = 1.0f; },
         {650, 450},
         [&] { return grouped->gameObject(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The change goes first, since `expected` may read a pointer that it sets.
        c.change();
        EXPECT_EQ(top(c.at), c.expected());
    }
    // An object taken out of the interface and destroyed there leaves nothing behind (the sanitizer
    // build would catch a stale pointer).
    s.Destroy(plain);
    // Runs a whole frame after the destruction, so the system has to walk its tree without the
    // object.
    SceneManager::Frame(1.0f / 60.0f);
    EXPECT_EQ(top(free), added);
    EXPECT_EQ(top(overlap), upper->gameObject());  // the lower one shows no picture
}

TEST_F(UITest, PressAndReleaseMustLandOnTheSameControl) {
    InputScript script;
    // Presses on `lower` and lets go over the grouped button. Neither may fire: the first lost the
    // release and the second never had the press.
    script.Drag(0, {150, 150}, {650, 450}, 5);
    InputScript::Start(script);
    // More frames than the drag's five, so the release has surely been handled.
    for (int i = 0; i < 10; ++i) SceneManager::Frame(1.0f / 60.0f);
    EXPECT_EQ(lowerClicks, 0);
    EXPECT_EQ(groupedClicks, 0);
}

TEST_F(UITest, ControlThatBecomesUninteractableBetweenPressAndReleaseDoesNotFire) {
    // Input is set by hand here, not by a script, so that the control can be changed between the
    // press frame and the release frame.
    Input::SetPointerPosition({150, 150});
    Input::SetButton(0, true);
    SceneManager::Frame(1.0f / 60.0f);
    lower->interactable = false;
    Input::SetButton(0, false);
    SceneManager::Frame(1.0f / 60.0f);
    EXPECT_EQ(lowerClicks, 0);
}

TEST_F(UITest, ListenersCanBeRemoved) {
    lower->onClick.RemoveAllListeners();
    Tap({150, 150});
    EXPECT_EQ(lowerClicks, 0);
}

TEST_F(UITest, RectsScaleWithTheWindow) {
    Screen::width = 2560;
    Screen::height = 1440;
    // At twice the reference size a canvas unit is two pixels: x 100 becomes 200 and the width 200
    // becomes 400.
    const Rect r = lower->gameObject()->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_FLOAT_EQ(r.x, 200);
    EXPECT_FLOAT_EQ(r.width, 400);
    // Pixel {300, 300} is {150, 150} in canvas units, inside `lower` alone. Without the scaling
    // the tap would fall below the button and miss.
    Tap({300, 300});
    EXPECT_EQ(lowerClicks, 1);
}

TEST_F(UITest, TheReferenceLayoutFitsWindowsOfEveryShape) {
    // The canvas never gets smaller than 1280 x 720 units, so no part of the layout leaves the screen.
    struct Case {
        int w, h;
        float scale;
    };
    // The scale is the smaller of w / 1280 and h / 720. For 1024 x 768 these are 0.8 and 1.067, so
    // 0.8 is used and the canvas is 1280 x 960 units; the spare room goes to the longer side.
    for (const Case c : {Case{1280, 720, 1.0f}, Case{2560, 1440, 2.0f}, Case{1280, 800, 1.0f},
                         Case{1024, 768, 0.8f}, Case{720, 1280, 0.5625f}, Case{2560, 720, 1.0f}}) {
        Screen::width = c.w;
        Screen::height = c.h;
        const Canvas* canvas = lower->gameObject()->GetComponent<RectTransform>()->canvas();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h;
        EXPECT_GE(canvas->size().x, 1280.0f - 0.01f) << c.w << "x" << c.h;
        EXPECT_GE(canvas->size().y, 720.0f - 0.01f) << c.w << "x" << c.h;
    }
}

TEST(InputScriptParse, ReadsEventsAndRejectsBadLines) {
    InputScript s;
    std::string err;
    EXPECT_TRUE(InputScript::Parse("# a comment\ntap 3 10 20\ndrag 5 0 0 100 100 4\nkey 9 escape\n", s, err))
        << err;
    // The highest frame written in the script is 9, yet the answer is 10: frames that an event
    // runs on into are counted too.
    EXPECT_EQ(s.LastFrame(), 10u);
    // In turn: a missing number, an unknown event, a frame that is no number, an unknown key and a
    // negative frame.
    for (const char* bad : {"tap 1 2", "jump 1 2 3", "tap x 1 2", "key 1 hyperspace", "tap -1 2 3"}) {
        InputScript t;
        EXPECT_FALSE(InputScript::Parse(bad, t, err)) << bad;
        EXPECT_NE(err.find("line 1"), std::string::npos);
    }
}

// A script with bytes that are not text (a binary file, a stray control byte) is refused with the
// line and the byte named, and its bytes never reach the message as they are.
TEST(InputScriptParse, BytesThatAreNotTextAreNamedNotEchoed) {
    const struct {
        // A std::string with its length given can hold a zero byte, where a plain literal would
        // end. Byte positions in the messages count from 1 within their line: the zero in the
        // second case is byte 8.
        std::string text;
        const char* says;
    } cases[] = {
        {"tap 1 2 3\n\x1b]0;owned\x07tap 4 5 6\n", "line 2: byte 1 is not text (\\x1b)"},
        {std::string("tap 1 2\0 3\n", 11), "line 1: byte 8 is not text (\\x00)"},
        {"text 5 caf\xe9\n", "line 1: byte 11 is not text (\\xe9)"},
        {"\x89PNG\r\n\x1a\n", "line 1: byte 1 is not text (\\x89)"},
        // Words that are text but wrong are quoted, cut when long.
        {"jump\xc3\xa9 1 2\n", "unknown event \"jump\xc3\xa9\""},
        {"tap " + std::string(500, '9') + "x 1 2\n", "\"9999"},
    };
    for (const auto& c : cases) {
        InputScript t;
        std::string err;
        // Printable keeps the raw control bytes of a failing case out of the test's own output.
        EXPECT_FALSE(InputScript::Parse(c.text, t, err)) << Printable(c.text);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // The message itself must be plain text, and short even when the bad word has 500 digits.
        EXPECT_EQ(FirstNonTextByte(err), std::string::npos) << Printable(err);
        EXPECT_LT(err.size(), 160u) << err;
    }
    // Text that is fine: a name with an accent, Windows line ends and a byte-order mark.
    InputScript ok;
    std::string err;
    // The mark has to be skipped or the first word would not read as "tap". The accent passes
    // because its two bytes form valid UTF-8, unlike the lone \xe9 refused above.
    EXPECT_TRUE(InputScript::Parse("\xef\xbb\xbftap 1 2 3\r\ntext 4 Zo\xc3\xab\r\n", ok, err)) << err;
    EXPECT_EQ(ok.LastFrame(), 4u);
}

// A gesture moves on every frame it lasts: a crafted length or a long file of long gestures is
// refused with a line, not turned into gigabytes of events.
TEST(InputScriptParse, GesturesAndScriptsHaveABoundedLength) {
    // Each line is within the limit for one gesture, but together they ask for 20 × 36000 = 720000
    // frames, so only a limit on the whole script can refuse them.
    std::string manyLongDrags;
    for (int i = 0; i < 20; ++i) manyLongDrags += "drag 1 0 0 10 10 36000\n";
    const struct {
        std::string text;
        bool ok;
        const char* says;
    } cases[] = {
        {"pinch 30 640 40 6 4 48006400\n", false, "line 1: \"pinch\" lasts at most 36000 frames"},
        {"drag 1 0 0 10 10 1000000000\n", false, "line 1: \"drag\" lasts at most 36000 frames"},
        {"drag 1 0 0 10 10 36000\n", true, ""},
        {manyLongDrags, false, "the script is too long"},
    };
    for (const auto& c : cases) {
        InputScript t;
        std::string err;
        // Only the first 40 characters are shown on failure, as one of the scripts is 20 lines
        // long.
        EXPECT_EQ(InputScript::Parse(c.text, t, err), c.ok) << c.text.substr(0, 40);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

}  // namespace
