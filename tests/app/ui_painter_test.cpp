// The UI painter and the picture glyphs, checked on ImGui's draw list (no GL needed).
#include "app/ui_painter.h"
#include "app/glyphs.h"
#include "app/meshes.h"
#include "tests/support/engine_reset.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <set>

namespace {
using namespace engine;

// An ImGui frame with the real fonts, so the painter can be run and its output measured.
class PainterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;  // no layout file left in the working folder
        std::string note;
        fonts_.Load(note);
        ImGuiIO& io = ImGui::GetIO();
        unsigned char* px;
        int w, h;
        // Called for its side effect: it builds the font atlas, which a renderer would otherwise
        // do. NewFrame needs the atlas ready, so the fonts are loaded and baked before the frame
        // begins; the pixels and sizes returned here are not used.
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
        // The height matches the 720 that Paint hands to PaintUI, so canvas heights and ImGui
        // heights convert as 720 - y.
        io.DisplaySize = ImVec2(1280, 720);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        // One list serves the whole test and is not cleared between paints. Vertices and commands
        // pile up in it, which is why each check measures from an index taken before its own
        // paint.
        dl_ = ImGui::GetBackgroundDrawList();
        testsupport::ResetEngine();
        canvas_ = scene_.CreateGameObject("Canvas");
        canvas_->AddComponent<Canvas>();
        ui_ = scene_.AddSystem<UISystem>(&scene_);
    }
    // The frame opened in SetUp has to be closed before its context goes. The draw list belongs to
    // that context, so dl_ must not be used after this.
    void TearDown() override {
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }
    // Bounds of what the painter added since `fromVtx` (ImGui coordinates, y down).
    ImVec4 BoundsFrom(int fromVtx) const {
        // Starts inside out, so the first vertex sets all four edges. If nothing was added the box
        // stays inverted and its width is hugely negative, which a check for a minimum width
        // catches.
        ImVec4 b(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (int i = fromVtx; i < dl_->VtxBuffer.Size; ++i) {
            const ImVec2 p = dl_->VtxBuffer[i].pos;
            b.x = std::min(b.x, p.x);
            b.y = std::min(b.y, p.y);
            b.z = std::max(b.z, p.x);
            b.w = std::max(b.w, p.y);
        }
        return b;
    }
    // Places a box under the canvas with its lower left corner at `pos`, in canvas units with y
    // up. Node({200, 100}, {400, 40}) therefore covers x 200 to 600 and y 100 to 140. The scene
    // owns the object.
    GameObject* Node(glm::vec2 pos, glm::vec2 size) {
        GameObject* go = scene_.CreateGameObject("Node", canvas_->transform());
        go->AddComponent<RectTransform>()->Place({0, 0}, pos, size, {0, 0});
        return go;
    }
    // Returns the vertex count from before the paint, not the number added. Passing it to
    // BoundsFrom measures this paint alone, and a buffer size still equal to it means nothing was
    // drawn.
    int Paint() {
        const int before = dl_->VtxBuffer.Size;
        app::PaintUI(dl_, ui_->DrawList(), 720.0f, fonts_, 0.0);
        return before;
    }

    app::UiFonts fonts_;
    ImDrawList* dl_ = nullptr;
    Scene scene_{"PainterTest"};
    GameObject* canvas_ = nullptr;
    UISystem* ui_ = nullptr;
};

TEST_F(PainterTest, TextFollowsItsAlignment) {
    struct Case {
        TextAnchor anchor;
        float expectLeft, expectRight;  // where the ink must sit inside the 400-wide box at x 100
    };
    // Each window is the half of the box, 100 to 500, where the text has to stay, so the label
    // must come out narrower than 200 pixels.
    const Case cases[] = {{TextAnchor::MiddleLeft, 100, 300},
                          {TextAnchor::MiddleRight, 300, 500},
                          {TextAnchor::MiddleCenter, 200, 400}};
    for (const Case& c : cases) {
        GameObject* go = Node({100, 300}, {400, 60});
        auto* t = go->AddComponent<Text>();
        t->text = "Lvl: 12";
        t->fontSize = 24;
        t->alignment = c.anchor;
        const int from = Paint();
        const ImVec4 b = BoundsFrom(from);
        EXPECT_GT(b.z - b.x, 40.0f) << "some ink";
        // The window alone would let the text float anywhere in its half. These checks pin it to
        // its edge within 10 pixels, or its middle to 300, the centre of 100 to 500.
        if (c.anchor == TextAnchor::MiddleLeft) {
            EXPECT_LT(b.x, 110.0f);
        } else if (c.anchor == TextAnchor::MiddleRight) {
            EXPECT_GT(b.z, 490.0f);
        } else {
            EXPECT_NEAR((b.x + b.z) * 0.5f, 300.0f, 6.0f);
        }
        EXPECT_GE(b.x, c.expectLeft - 2.0f);
        EXPECT_LE(b.z, c.expectRight + 2.0f);
        // ImGui's y runs down: a box at canvas y 300..360 is at 360..420 from the top.
        EXPECT_GT(b.y, 360.0f - 1.0f);
        EXPECT_LT(b.w, 420.0f + 1.0f);
        // The object is still used after Destroy, so the loop counts on it not being freed at
        // once. Switching it off keeps this label out of the next case's paint, where it would
        // widen the measured bounds.
        scene_.Destroy(go);
        go->SetActive(false);
    }
}

TEST_F(PainterTest, FilledImageCoversItsFillAmount) {
    GameObject* go = Node({200, 100}, {400, 40});
    auto* img = go->AddComponent<Image>();
    img->type = Image::Type::Filled;
    // A quarter of the 400 wide bar is 100, so the fill should run from x 200 to 300.
    img->fillAmount = 0.25f;
    int from = Paint();
    ImVec4 b = BoundsFrom(from);
    EXPECT_NEAR(b.x, 200.0f, 0.5f);
    EXPECT_NEAR(b.z, 300.0f, 0.5f);
    img->fillAmount = 0.0f;
    from = Paint();
    EXPECT_EQ(dl_->VtxBuffer.Size, from) << "an empty bar draws nothing";
    // A rounded bar is the whole bar cut to the amount: a command clipped at a quarter of it.
    img->cornerRadius = 20.0f;
    img->fillAmount = 0.25f;
    // The returned index is ignored because vertex bounds cannot show the cut: clipping leaves the
    // vertices of the whole bar in place and only limits what is shown.
    Paint();
    bool cut = false;
    // ClipRect holds left, top, right and bottom, so x and z are the cut's two sides. All commands
    // in the list are searched, since those of the earlier paints are still there.
    for (const ImDrawCmd& c : dl_->CmdBuffer)
        cut = cut || (std::abs(c.ClipRect.x - 200.0f) < 0.5f && std::abs(c.ClipRect.z - 300.0f) < 0.5f);
    EXPECT_TRUE(cut);
}

TEST_F(PainterTest, AGaugeShowsNoKnobButASliderDoes) {
    // A slider with a knob child; at value 0 its fill is empty, so the knob is all that is painted.
    GameObject* go = Node({200, 100}, {400, 20});
    go->AddComponent<Image>()->color = glm::vec4(0.8f, 0.8f, 0.8f, 0.0f);  // an invisible track
    auto* slider = go->AddComponent<Slider>();
    GameObject* knob = scene_.CreateGameObject("Handle", go->transform());
    slider->handleRect = knob->AddComponent<RectTransform>();
    slider->handleRect->SetAnchors({0, 0}, {0, 1});
    slider->handleRect->sizeDelta = {32, 12};
    knob->AddComponent<Image>();
    int from = Paint();
    EXPECT_GT(dl_->VtxBuffer.Size, from) << "a slider the player drags shows its knob";
    // Nothing but this flag changes between the two paints, so a missing knob can only come from
    // the slider no longer being interactable.
    slider->interactable = false;
    from = Paint();
    EXPECT_EQ(dl_->VtxBuffer.Size, from) << "a gauge shows only its fill";
}

TEST_F(PainterTest, HiddenAndFadedBranchesAreNotPainted) {
    GameObject* go = Node({10, 10}, {100, 100});
    go->AddComponent<Image>();
    go->AddComponent<CanvasGroup>()->alpha = 0.0f;
    // EXPECT_EQ takes its arguments by reference, so Size is read after Paint has returned,
    // whichever argument is evaluated first. The two are equal only if the paint added no
    // vertices.
    EXPECT_EQ(dl_->VtxBuffer.Size, Paint());
    go->GetComponent<CanvasGroup>()->alpha = 0.5f;
    const int from = Paint();
    // Has to stop the test on failure, because the next line reads the vertex at `from`, which
    // exists only if something was drawn.
    ASSERT_GT(dl_->VtxBuffer.Size, from);
    const ImU32 c = dl_->VtxBuffer[from].col;
    // Full alpha is 255 and half of it is 127.5. The packed byte must be a whole number, so the
    // slack accepts 127 or 128.
    EXPECT_NEAR(static_cast<float>((c >> IM_COL32_A_SHIFT) & 0xFF), 127.5f, 1.5f)
        << "group opacity halves alpha";
}

TEST_F(PainterTest, DisabledButtonsAreGreyed) {
    GameObject* go = Node({10, 10}, {100, 100});
    auto* img = go->AddComponent<Image>();
    img->color = {0.2f, 0.6f, 1.0f, 1.0f};
    auto* b = go->AddComponent<Button>();
    // Ties the button to the image, so that the button's state can change how that image is
    // painted.
    b->targetGraphic = img;
    int from = Paint();
    const ImU32 normal = dl_->VtxBuffer[from].col;
    b->interactable = false;
    from = Paint();
    const ImU32 greyed = dl_->VtxBuffer[from].col;
    EXPECT_NE(normal, greyed);
    // Blue is compared because it is the image's strongest channel, at 1.0, so greying has the
    // most room to lower it. Alpha must also drop below 255, which makes the disabled button
    // partly see-through.
    EXPECT_LT((greyed >> IM_COL32_B_SHIFT) & 0xFF, (normal >> IM_COL32_B_SHIFT) & 0xFF);
    EXPECT_LT((greyed >> IM_COL32_A_SHIFT) & 0xFF, 255u);
}

TEST_F(PainterTest, LinesWrapAtWordsAndBreaks) {
    ImFont* f = fonts_.Pick(20, false);
    // Lines point into the text, so it lives as long as they are read.
    const std::string profile = "Wants a Coupe\nWealth: High",
                      prompt = "Great, you matched! Let's negotiate!", wide = "WWWWWWWWWW",
                      longWords = "Marketing and Mechanic";
    // A width of 0 turns wrapping off, so the newline makes the only break, and it ends up in
    // neither line.
    auto lines = app::LayoutText(f, 20, profile, 0.0f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(std::string(lines[0].begin, lines[0].end), "Wants a Coupe");
    EXPECT_EQ(std::string(lines[1].begin, lines[1].end), "Wealth: High");
    lines = app::LayoutText(f, 20, prompt, 150.0f);
    ASSERT_GE(lines.size(), 2u);
    for (const auto& l : lines) {
        EXPECT_LE(l.width, 150.0f + 0.5f);
        EXPECT_NE(*l.begin, ' ') << "no line starts with the space it wrapped at";
    }
    // Putting one space back after each line must rebuild the prompt, plus one trailing space.
    // That proves wrapping dropped only the spaces it broke at and lost or repeated no letters.
    std::string joined;
    for (const auto& l : lines) joined += std::string(l.begin, l.end) + " ";
    EXPECT_EQ(joined, "Great, you matched! Let's negotiate! ");
    // Empty text gives no lines at all, not one empty line.
    EXPECT_TRUE(app::LayoutText(f, 20, "", 100.0f).empty());
    // A word wider than the box is never cut: it runs over on a line of its own.
    lines = app::LayoutText(f, 20, wide, 12.0f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::string(lines[0].begin, lines[0].end), wide);
    // At 60 pixels neither long word fits beside the short one, so three words take three lines.
    lines = app::LayoutText(f, 20, longWords, 60.0f);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(std::string(lines[0].begin, lines[0].end), "Marketing");
    EXPECT_EQ(std::string(lines[2].begin, lines[2].end), "Mechanic");
}

TEST_F(PainterTest, EveryNamedPictureDrawsItsGlyphAndUnknownNamesANeutralOne) {
    struct Case {
        const char* name;
        app::GlyphKind kind;
    };
    // Names that differ only after the underscore can share a kind, as the faces, cars and arrows
    // do. An unknown or empty name still has to draw something, the neutral glyph.
    const Case cases[] = {
        {"Face_0", app::GlyphKind::Face},      {"Face_17", app::GlyphKind::Face},
        {"Car_Coupe", app::GlyphKind::Car},    {"Car_Sport", app::GlyphKind::Car},
        {"Car_Truck", app::GlyphKind::Car},    {"Icon_Lock", app::GlyphKind::Lock},
        {"Icon_Money", app::GlyphKind::Money}, {"Icon_Help", app::GlyphKind::Help},
        {"Icon_Happy", app::GlyphKind::Happy}, {"Icon_Wrench", app::GlyphKind::Wrench},
        {"Icon_Star", app::GlyphKind::Star},   {"Icon_Pause", app::GlyphKind::Pause},
        {"Icon_Play", app::GlyphKind::Play},   {"Icon_Coin", app::GlyphKind::Coin},
        {"Arrow_Down", app::GlyphKind::Arrow}, {"Arrow_Left", app::GlyphKind::Arrow},
        {"Frame", app::GlyphKind::Frame},      {"Sprite_Missing", app::GlyphKind::Neutral},
        {"", app::GlyphKind::Neutral},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::GlyphFor(c.name), c.kind) << c.name;
        const int from = dl_->VtxBuffer.Size;
        app::DrawGlyph(dl_, c.name, {100, 100}, {200, 200}, glm::vec4(1), fonts_.Pick(40, true));
        EXPECT_GT(dl_->VtxBuffer.Size - from, 3) << c.name;
        const ImVec4 b = BoundsFrom(from);
        // The glyph must stay inside the 100 to 200 square it was given; the extra pixel on each
        // side leaves room for soft edges.
        EXPECT_GE(b.x, 99.0f) << c.name;
        EXPECT_GE(b.y, 99.0f) << c.name;
        EXPECT_LE(b.z, 201.0f) << c.name;
        EXPECT_LE(b.w, 201.0f) << c.name;
    }
}

// A face in the interface is the person on the lot: it is painted in that person's skin, hair and
// clothes colours, and two people's faces differ.
TEST_F(PainterTest, AFaceIsPaintedInTheColoursOfThatPersonsLook) {
    // Collects the distinct vertex colours of one glyph. The white tint leaves the look's colours
    // unchanged, so they can be matched exactly. Smoothed edges may add transparent variants,
    // which do no harm because the checks only ask whether a colour is present.
    auto colours = [&](const char* name) {
        const int from = dl_->VtxBuffer.Size;
        app::DrawGlyph(dl_, name, {100, 100}, {200, 200}, glm::vec4(1), nullptr);
        std::set<ImU32> out;
        for (int i = from; i < dl_->VtxBuffer.Size; ++i) out.insert(dl_->VtxBuffer[i].col);
        return out;
    };
    // Rounds each channel to a whole 8-bit step before packing, so the set lookup can be exact. A
    // channel of 0.5 gives 0.5 * 255 + 0.5 = 128, is stored as 128/255, and packs to 128 again.
    auto packed = [](glm::vec3 c) {
        const glm::vec3 k =
            glm::floor(glm::clamp(c, glm::vec3(0.0f), glm::vec3(1.0f)) * 255.0f + 0.5f) / 255.0f;
        return ImGui::ColorConvertFloat4ToU32(ImVec4(k.r, k.g, k.b, 1.0f));
    };
    struct Case {
        const char* name;
        // The look number behind the name. Faces use their own number, while mascots are offset by
        // kMascotLooks, so Mascot_1 does not share the look of Face_1.
        int variant;
        bool hair;
    };
    const Case cases[] = {{"Face_0", 0, true},     {"Face_1", 1, true},
                          {"Face_4", 4, true},     {"Face_6", 6, true},
                          {"Face_101", 101, true}, {"Mascot_1", app::kMascotLooks + 1, false}};
    for (const Case& c : cases) {
        const app::PersonLook look = app::LookOfPerson(c.variant);
        const std::set<ImU32> drawn = colours(c.name);
        EXPECT_TRUE(drawn.count(packed(look.skin))) << c.name << ": skin";
        EXPECT_TRUE(drawn.count(packed(look.top))) << c.name << ": clothes";
        if (c.hair) {
            EXPECT_TRUE(drawn.count(packed(look.hair))) << c.name << ": hair";
        }
    }
    EXPECT_NE(colours("Face_0"), colours("Face_1"));
}

}  // namespace
