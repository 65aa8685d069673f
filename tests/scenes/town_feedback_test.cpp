// Where the lot's answers stand on the screen: an amount rising from the cash counter never stands
// over the cash it changed and reads on a card of its own over any button, and the toasts at the top
// right never cover the close control of the window they answer in. And the lot's hints: what to do
// when the lot is empty, or has cars and nobody coming for them.
#include "tests/support/shop_fixture.h"

#include "game/core/feedback.h"
#include "game/flow/lot_hints.h"
#include "game/growth/marketing_manager.h"
#include "game/ui/upright_layout.h"

namespace game::testing {
namespace {

class FeedbackPlaceTest : public TownTest {
  protected:
    static engine::Rect RectOf(const std::string& path) {
        engine::GameObject* go = FindPath(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? go->GetComponent<engine::RectTransform>()->ScreenRect() : engine::Rect{};
    }
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
};

TEST_F(FeedbackPlaceTest, AnAmountOfTheCounterRisesOnItsCardClearOfTheCash) {
    struct Case {
        int width, height;
    } screens[] = {{1280, 720}, {720, 1280}};
    for (const Case& c : screens) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        engine::Screen::width = c.width;
        engine::Screen::height = c.height;
        StartTown(2);
        const engine::Rect cash = RectOf("HUD/MoneyPanel");
        Feedback::MoneyMoved(-25000);  // no place of its own: the counter's amount
        Frame();
        ASSERT_NE(MoneyRise::instance, nullptr);
        ASSERT_EQ(MoneyRise::instance->rising().size(), 1u);
        const engine::Text* t = MoneyRise::instance->rising()[0].text;
        EXPECT_EQ(t->text, "-$25,000");
        EXPECT_EQ(t->color, ui::colour::kMoneyFallOnDark);
        engine::Transform* cardT = t->transform()->parent();
        ASSERT_NE(cardT, nullptr);
        const auto* card = cardT->gameObject()->GetComponent<engine::Image>();
        ASSERT_NE(card, nullptr) << "the amount stands on a card";
        EXPECT_TRUE(card->gameObject()->activeInHierarchy());
        // Over its whole rise, on the screen and never over the cash card.
        for (int f = 0; f < 80 && !MoneyRise::instance->rising().empty(); ++f) {
            const engine::Rect r = card->rectTransform()->ScreenRect();
            EXPECT_FALSE(Overlap(r, cash)) << "frame " << f;
            EXPECT_GE(r.x, 0.0f);
            EXPECT_LE(r.x + r.width, static_cast<float>(c.width));
            EXPECT_LE(r.y + r.height, static_cast<float>(c.height));
            Frame();
        }
    }
}

// A sold car's amount rises with its coin under the windows (the bonus round's offer opens over it);
// a control's amount rises over the window it was pressed in.
TEST_F(FeedbackPlaceTest, ALotAmountRisesUnderTheWindowsAControlsOverThem) {
    StartTown(2);
    const auto orderOf = [](const engine::Text* t) {
        const engine::Canvas* c = t->rectTransform()->canvas();
        return c ? c->sortingOrder : -1;
    };
    const int windows = FindPath("NegotiationCanvas")->GetComponent<engine::Canvas>()->sortingOrder;
    Feedback::MoneyAtWorld({0.0f, 1.0f, 0.0f});
    Feedback::MoneyMoved(15900);
    Frame();
    ASSERT_EQ(MoneyRise::instance->rising().size(), 1u);
    EXPECT_LT(orderOf(MoneyRise::instance->rising()[0].text), 10) << "under every window";
    RunSeconds(2.0f);  // gone, its card back among the idle ones
    ASSERT_TRUE(MoneyRise::instance->rising().empty());
    TapButton("HUD/Tab Staff");
    TapButton("StaffCanvas/StaffWindow/SalesPage/hireButton");
    Frame();
    ASSERT_EQ(MoneyRise::instance->rising().size(), 1u);
    EXPECT_GT(orderOf(MoneyRise::instance->rising()[0].text), windows) << "over the window pressed in";
}

TEST_F(FeedbackPlaceTest, ToastsStandAsideOfAWindowsCloseControlAndComeBackAfter) {
    StartTown(2);
    Feedback::Toast("Hired Dana Whitlock, salesperson", Cue::Hire);
    Feedback::ShowHint("test", "A hint under the toast");
    Frame();
    const engine::Rect placed = RectOf("ToastCanvas/Toast 0");
    TapButton("HUD/Tab Staff");
    Frame();
    const engine::Rect close = RectOf("StaffCanvas/StaffWindow/Close");
    ASSERT_TRUE(Overlap(placed, close) || Overlap(RectOf("ToastCanvas/Hint"), close))
        << "the staff window's close control stands where the toasts go";
    for (const char* path : {"ToastCanvas/Toast 0", "ToastCanvas/Hint"})
        EXPECT_FALSE(Overlap(RectOf(path), close)) << path;
    TapButton("StaffCanvas/StaffWindow/Close");
    Frame();
    const engine::Rect back = RectOf("ToastCanvas/Toast 0");
    EXPECT_FLOAT_EQ(back.x, placed.x) << "with the window closed, the toast is back at the top right";
    EXPECT_FLOAT_EQ(back.y, placed.y);
}

// A lot from the finished tutorial's save: empty, no marketing bought.
class LotHintsTest : public ShopTest {
  protected:
    static std::string Hint() { return ToastStack::instance ? ToastStack::instance->hintKey() : "?"; }
    static void Wait() { RunSeconds(LotHints::kWaitSeconds + 0.5f); }
};

TEST_F(LotHintsTest, AnEmptyLotSaysBuyACarUntilOneIsOnItsWay) {
    StartTown(2);
    RunSeconds(LotHints::kWaitSeconds - 1.0f);
    EXPECT_EQ(Hint(), "") << "not at once";
    Wait();
    EXPECT_EQ(Hint(), LotHints::kEmptyLotKey);
    EXPECT_EQ(ToastStack::instance->hintText->text, LotHints::kEmptyLotText);
    OwnModels(0, 1);
    OpenBuy();
    PressPurchase();
    Frame();
    EXPECT_EQ(Hint(), "") << "the car is on its way";
    ASSERT_TRUE(RunUntilTileChoice());
    Wait();
    EXPECT_EQ(Hint(), "") << "the car waits to be parked";
}

TEST_F(LotHintsTest, CarsWithNoMarketingForThemSayBuyMarketingUntilItIsBought) {
    StartTown(2);
    DeliverAndPlace(0, 0);  // a coupe, and no marketing for coupes
    ASSERT_EQ(Fest()->vehStats.size(), 1u);
    Wait();
    EXPECT_EQ(Hint(), LotHints::kNoCustomersKey);
    EXPECT_EQ(ToastStack::instance->hintText->text, LotHints::kNoCustomersText);
    TapButton("HUD/Tab Marketing");
    TapButton("BusinessCanvas/Marketing Window/Row 0/Upgrade");
    TapButton("BusinessCanvas/Marketing Window/Close");
    ASSERT_GT(MarketingManager::marketMan->PeopleMin(0), 0);
    Frame();
    EXPECT_EQ(Hint(), "");
}

TEST_F(LotHintsTest, NoLotHintShowsOverAWindow) {
    StartTown(2);
    TapButton("HUD/Tab Staff");
    Wait();
    EXPECT_EQ(Hint(), "") << "the staff window is open";
    TapButton("StaffCanvas/StaffWindow/Close");
    Wait();
    EXPECT_EQ(Hint(), LotHints::kEmptyLotKey);
    TapButton("HUD/Tab Staff");
    Frame();
    EXPECT_EQ(Hint(), "") << "a window opened over it takes it away";
}

TEST_F(LotHintsTest, ALotHintWaitsForTheHintShowingToFinish) {
    StartTown(2);
    Feedback::ShowHint("HintHappyMarker", "A happy customer!");
    Wait();
    EXPECT_EQ(Hint(), "HintHappyMarker") << "an empty lot's hint does not push it away";
    Feedback::ClearHint("HintHappyMarker");
    Frame();
    EXPECT_EQ(Hint(), LotHints::kEmptyLotKey) << "then it shows";
}

}  // namespace
}  // namespace game::testing
