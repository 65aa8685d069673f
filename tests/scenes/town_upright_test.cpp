// The lot's interface on an upright phone (720 x 1280): every control a thumb can hit (at least 44
// pixels each way), every text readable (at least 14 pixels), all of it on the screen, on the lot and
// in each window; and the landscape layout back when the screen turns again.
#include "tests/support/town_fixture.h"

#include "game/ui/tooltip.h"
#include "game/ui/upright_layout.h"
#include "game/vehicles/food_manager.h"

#include <fmt/format.h>

namespace game::testing {
namespace {

class UprightTest : public TownTest {
  protected:
    void SetUp() override {
        TownTest::SetUp();
        engine::Screen::width = 720;
        engine::Screen::height = 1280;
    }

    // What the player sees now that breaks the minimum sizes or lies off the screen, one line each.
    static std::vector<std::string> Faults() {
        std::vector<std::string> out;
        const engine::Rect screen{0, 0, 720, 1280};
        for (const engine::UIDrawItem& it : engine::UISystem::Of(&Scene())->DrawList()) {
            if (it.alpha < 0.05f || it.graphic->color.a < 0.05f) continue;
            const std::string name = it.graphic->gameObject()->name;
            const engine::Rect r = it.clipped ? it.rect.Intersect(it.clip) : it.rect;
            if (r.width <= 0.5f || r.height <= 0.5f) continue;  // scrolled out of its list's view
            const bool inside = r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= screen.width + 0.5f &&
                                r.y + r.height <= screen.height + 0.5f;
            if (!inside) out.push_back(fmt::format("{} off the screen", name));
            if (auto* t = dynamic_cast<const engine::Text*>(it.graphic)) {
                if (t->text.empty()) continue;
                const auto* canvas = t->rectTransform()->canvas();
                const float px = t->fontSize * (canvas ? canvas->scaleFactor() : 1.0f) * it.scale;
                if (px < ui::kMinTextPixels - 0.01f)
                    out.push_back(fmt::format("{} \"{}\" {:.1f} px", name, t->text, px));
            }
            auto* b = it.graphic->gameObject()->GetComponent<engine::Button>();
            if (b && b->targetGraphic == it.graphic &&
                (it.rect.width < ui::kMinControlPixels - 0.01f ||
                 it.rect.height < ui::kMinControlPixels - 0.01f))
                out.push_back(fmt::format("control {} {:.0f} x {:.0f}", name, it.rect.width, it.rect.height));
        }
        return out;
    }
};

TEST_F(UprightTest, TheLotAndItsWindowsKeepThumbSizedControlsOnTheScreen) {
    StartTown(2);
    ASSERT_TRUE(ui::UprightLayout::instance && ui::UprightLayout::instance->upright());
    EXPECT_EQ(Faults(), std::vector<std::string>{}) << "the lot's HUD and bottom bar";

    // Each window from its tab (the Mechanic tab opens the shop's unlock), then closed again.
    struct Case {
        const char* tab;
        const char* window;
    } cases[] = {
        {"Build", "ShopCanvas/ConstructWindow"},
        {"Buy", "ShopCanvas/foodWindow"},
        {"Staff", "StaffCanvas/StaffWindow"},
        {"Marketing", "BusinessCanvas/Marketing Window"},
        {"Designer", "BusinessCanvas/Designer Window"},
        {"Research", "BusinessCanvas/Research Window"},
        {"Reports", "BusinessCanvas/Reports Window"},
        {"Mechanic", "WindowCanvas/unlockMechScreen"},
        {"Menu", "WindowCanvas/pauseMenu"},
    };
    for (const Case& c : cases) {
        TapButton(std::string("HUD/bottomBtns/Tab ") + c.tab);
        Frames(30);
        engine::GameObject* w = FindPath(c.window);
        ASSERT_TRUE(w && w->activeInHierarchy()) << c.window;
        EXPECT_EQ(Faults(), std::vector<std::string>{}) << c.window;
        TapButton(Under(w, "Close"));
        Frames(2);
    }
}

// Held upright, the lot's camera shows the sign and every parking space whole between the HUD and the
// bottom bar (the lot is wider than the screen is: the cash building at its left edge may be cut).
TEST_F(UprightTest, TheUprightCameraShowsTheSignAndEveryParkingSpace) {
    StartTown(2);
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const float bar = FindPath("HUD/bottomBtns")->GetComponent<engine::RectTransform>()->ScreenRect().y +
                      FindPath("HUD/bottomBtns")->GetComponent<engine::RectTransform>()->ScreenRect().height;
    const auto inView = [&](glm::vec3 world, const std::string& what) {
        const glm::vec3 p = cam->WorldToScreenPoint(world);
        EXPECT_GT(p.x, 20.0f) << what;
        EXPECT_LT(p.x, 700.0f) << what;
        EXPECT_GT(p.y, bar) << what << " above the bottom bar";
        EXPECT_LT(p.y, 1280.0f - 220.0f) << what << " under the HUD";
    };
    inView(Scene().Find("Prop_MallSign")->transform()->position(), "the sign");
    for (size_t i = 0; i < Lot()->parkingLotSpaces.size(); ++i)
        inView(Lot()->parkingLotSpaces[i]->transform()->position(), "space " + std::to_string(i));
}

// The catalogue's turntable, seen by its own camera, stands clear of the catalogue: right of the
// window in landscape, above the sheet and in the middle upright.
TEST_F(UprightTest, TheCataloguesTurntableStandsInThePictureClearOfTheCatalogue) {
    struct Case {
        int width, height;
    } screens[] = {{720, 1280}, {1280, 720}};
    for (const Case& c : screens) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        engine::Screen::width = c.width;
        engine::Screen::height = c.height;
        StartTown(2);
        TapButton("HUD/bottomBtns/Tab Buy");
        Frames(2);
        FoodManager* food = FoodManager::foodMan;
        ASSERT_TRUE(food && food->buyCarCamera->enabled());
        const glm::vec3 p = food->buyCarCamera->WorldToScreenPoint(food->vehRotator->transform()->position());
        const engine::Rect window = Under(FindPath("ShopCanvas/foodWindow"), "Card")
                                        ->GetComponent<engine::RectTransform>()
                                        ->ScreenRect();
        if (c.width < c.height) {
            EXPECT_NEAR(p.x, c.width * 0.5f, c.width * 0.05f) << "in the middle";
            EXPECT_GT(p.y, window.y + window.height + 100.0f) << "above the sheet";
        } else {
            EXPECT_GT(p.x, window.x + window.width + 100.0f) << "right of the window";
        }
        EXPECT_LT(p.y, c.height - 250.0f) << "under the HUD";
    }
}

TEST_F(UprightTest, TurningTheScreenBackGivesTheLandscapeLayoutBack) {
    StartTown(2);
    auto* bar = FindPath("HUD/bottomBtns")->GetComponent<engine::RectTransform>();
    const engine::Rect upright = bar->ScreenRect();
    EXPECT_GT(upright.height, 2 * ui::kMinControlPixels) << "two rows of tabs";
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    Frames(2);
    EXPECT_FALSE(ui::UprightLayout::instance->upright());
    const engine::Rect landscape = bar->ScreenRect();
    EXPECT_FLOAT_EQ(landscape.height, 84.0f);
    EXPECT_FLOAT_EQ(landscape.width, 1240.0f);
}

// A desktop player whose mouse rests on a control is told what it does; a press hides the card.
TEST_F(TownTest, AMouseRestingOnAControlShowsItsTooltip) {
    StartTown(2);
    auto* shower = Scene().FindObjectsOfType<ui::TooltipShower>().at(0);
    engine::GameObject* build = FindPath("HUD/bottomBtns/Tab Build");
    engine::Input::SetPointerPosition(ui::ScreenCentre(build->GetComponent<engine::Button>()));
    Frames(12);  // 0.2 s: not yet
    EXPECT_EQ(shower->shown(), nullptr);
    Frames(36);
    ASSERT_NE(shower->shown(), nullptr);
    EXPECT_EQ(shower->label->text, "Build: props that dress the lot");
    EXPECT_TRUE(shower->card->gameObject()->activeInHierarchy());
    const engine::Rect card = shower->card->rectTransform()->ScreenRect();
    EXPECT_GE(card.x, 0.0f);
    EXPECT_GT(card.y, ui::ScreenCentre(build->GetComponent<engine::Button>()).y) << "above the pointer";
    engine::Input::SetButton(0, true);
    Frame();
    EXPECT_EQ(shower->shown(), nullptr);
    EXPECT_FALSE(shower->card->gameObject()->activeInHierarchy());
    engine::Input::SetButton(0, false);
    Frame();
}

}  // namespace
}  // namespace game::testing
