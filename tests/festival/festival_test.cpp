// The fair beyond the lot: the wheel's 6 s on and 4 s off, the campground's tents going up and down
// one by one with the clock, the band board and the budget lines, the dumpster and its truck, the
// vendor stands and the purchasing manager's vendor stock.
#include "game/festival/attractions.h"
#include "game/festival/fair_program.h"
#include "game/festival/festival_pieces.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/nav/navigation.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/save_request.h"
#include "game/time/world_clock.h"
#include "game/vehicles/food_manager.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The scene is a member, so it is built before SetUp and destroyed after TearDown. The clock, the
// crowd and the save hook are static and outlive a test, so these two methods bring them back to a
// known state.
class FestivalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::ResetEngine();
        engine::Random::Seed(3);
        WorldClock::Reset();
        FestivalManager::totalCrowd = 0;
    }
    void TearDown() override {
        FestivalManager::totalCrowd = 0;
        // VendorStockTest points this at one of its own members. Clearing it before the fixture is
        // destroyed leaves no pointer to a dead object for the next test.
        SaveRequest::saver = nullptr;
    }
    // Ticks until the summed frame time reaches the given seconds. The sum is a float, so the
    // count can be a frame off 60 per second, and callers need to leave slack.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) scene.Tick(kFrame);
    }
    engine::Scene scene{"Fair"};
};

// Watches 40 s frame by frame and notes when moveFerris flips. With turns of 6 s and rests of 4 s
// the flips fall near 0, 6, 10, 16, 20, 26, 30 and 36 s.
TEST_F(FestivalTest, TheWheelTurnsSixSecondsAndRestsFourOverAndOver) {
    engine::GameObject* wheel = scene.CreateGameObject("Wheel");
    auto* fw = scene.CreateGameObject("Ferris")->AddComponent<FerrisWheel>();
    fw->ferrisWheelObj = wheel;
    std::vector<float> switches;  // the times moveFerris changed
    bool last = false;
    float now = 0.0f;
    for (int f = 0; f < 60 * 40; ++f) {
        const glm::quat before = wheel->transform()->rotation();
        const glm::vec3 hubBefore = wheel->transform()->forward();
        // The wheel turns in the frame's update, before the frame's delayed calls switch it.
        const bool moving = fw->moveFerris;
        scene.Tick(kFrame);
        now += kFrame;
        if (fw->moveFerris != last) {
            switches.push_back(now);
            last = fw->moveFerris;
        }
        // Multiplying by the inverse of the old rotation leaves this one frame's step. Its angle
        // tells how far the wheel turned, not which way.
        const float turned = glm::degrees(glm::angle(wheel->transform()->rotation() * glm::inverse(before)));
        // 0.3 degrees a frame while it turns, nothing while it rests (it starts in its first frame).
        EXPECT_NEAR(turned, moving || f == 0 ? FerrisWheel::kDegreesPerFrame : 0.0f, 1e-3f) << "frame " << f;
        // About its own hub: the forward axis stays where it was.
        EXPECT_LT(glm::length(wheel->transform()->forward() - hubBefore), 1e-4f) << "frame " << f;
    }
    ASSERT_GE(switches.size(), 7u);  // 40 s: on, off, on, off, ...
    for (size_t i = 1; i < switches.size(); ++i) {
        // Flip 0 switches the wheel on, so a gap ending at an odd index is a turn and one ending
        // at an even index is a rest: flip 1 minus flip 0 is about 6 s, flip 2 minus flip 1 about
        // 4 s.
        const float expected = (i % 2 == 1) ? FerrisWheel::kTurnSeconds : FerrisWheel::kRestSeconds;
        EXPECT_NEAR(switches[i] - switches[i - 1], expected, 2 * kFrame) << "switch " << i;
    }
    // The wheel stands still while the game does.
    engine::Time::timeScale = 0.0f;
    // Set by hand so that the wheel would turn if time ran. Otherwise the loop might have ended in
    // a rest, and standing still would prove nothing.
    fw->moveFerris = true;
    const glm::quat still = wheel->transform()->rotation();
    Run(1.0f);
    EXPECT_EQ(wheel->transform()->rotation(), still);
}

class CampTest : public FestivalTest {
  protected:
    void SetUp() override {
        FestivalTest::SetUp();
        camp = scene.CreateGameObject("Camp")->AddComponent<CampGround>();
        for (int i = 0; i < 6; ++i) {
            engine::GameObject* t = scene.CreateGameObject("Tent");
            t->SetActive(false);
            camp->tentsToAppear.push_back(t);
        }
    }
    int Shown() const {
        int n = 0;
        for (engine::GameObject* t : camp->tentsToAppear) n += t->activeSelf();
        return n;
    }
    // Runs at a fixed hour for `seconds`; the times at which the number of tents changed, and by how
    // many at each change.
    std::vector<std::pair<float, int>> RunAt(int hour, float seconds) {
        WorldClock::currentTime = TimeStamp{hour, 0, 0};
        std::vector<std::pair<float, int>> changes;
        int before = Shown();
        for (float t = 0; t < seconds; t += kFrame) {
            scene.Tick(kFrame);
            // The signed difference keeps direction and size: two tents raised in one frame would
            // give a single entry of +2, which the one-by-one test rejects.
            if (Shown() != before) changes.emplace_back(t, Shown() - before);
            before = Shown();
        }
        return changes;
    }
    CampGround* camp = nullptr;
};

// The phases run in order on one camp, and each begins with the tents the previous one left, so
// their order matters. They test both limits: 20:00 does not start the evening but 21:00 does, and
// 07:00 leaves the tents up but 08:00 takes them down.
TEST_F(CampTest, TentsGoUpOneByOneAfterNineAndComeDownOneByOneFromEight) {
    struct Phase {
        const char* what;
        int hour;
        int step;        // +1 a tent goes up at each change, -1 one comes down, 0 nothing changes
        int shownAfter;  // tents standing at the end
    };
    const Phase phases[] = {
        {"the afternoon: nothing", 15, 0, 0},
        {"20:00 is not past 20: nothing", 20, 0, 0},
        {"21:00: up one by one", 21, +1, 6},
        {"past midnight: they stay", 3, 0, 6},
        {"07:00: still there", 7, 0, 6},
        {"08:00: down one by one", 8, -1, 0},
        {"the next afternoon: the camp waits", 15, 0, 0},
        {"the next evening: up again", 22, +1, 6},
        {"the next morning: down again", 9, -1, 0},
    };
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.what);
        const auto changes = RunAt(p.hour, 40.0f);
        EXPECT_EQ(Shown(), p.shownAfter);
        if (p.step == 0) {
            EXPECT_TRUE(changes.empty());
            continue;
        }
        ASSERT_EQ(changes.size(), 6u);
        for (size_t i = 0; i < changes.size(); ++i) {
            EXPECT_EQ(changes[i].second, p.step) << "one tent at a time";
            if (i > 0) {
                // Times are noted at frame steps, so a gap may come out up to a frame short of a
                // full second.
                EXPECT_GE(changes[i].first - changes[i - 1].first, 1.0f - kFrame) << "a second apart";
            }
        }
    }
    EXPECT_FALSE(camp->startedSettingCamp);
    EXPECT_FALSE(camp->startedHidingTents);
}

// The hour jumps to morning while the evening's sequence is part way, so a tent still due to go up
// must not be left standing once the morning is over.
TEST_F(CampTest, AMorningThatComesBeforeTheCampIsUpStillTakesItDown) {
    RunAt(21, 2.0f);  // a tent or two up, the evening's calls still running
    // These two checks hold the precondition: with 0 or 6 tents up the evening would not be caught
    // half way and the test would show nothing.
    ASSERT_GT(Shown(), 0);
    ASSERT_LT(Shown(), 6);
    RunAt(8, 60.0f);
    EXPECT_EQ(Shown(), 0);
    EXPECT_FALSE(camp->startedSettingCamp);
}

TEST_F(CampTest, ACampWithoutTentsDoesNothing) {
    camp->tentsToAppear.clear();
    RunAt(21, 5.0f);
    RunAt(8, 5.0f);
    EXPECT_FALSE(camp->startedSettingCamp);
}

// Each case builds a new board over the same six buttons and five lines, presses the buttons in
// turn and reads the lines. The board made first has lines but no buttons or bands, and stays
// active beside the others.
TEST_F(FestivalTest, TheBandBoardShowsTheBandPressedInPlainDigits) {
    auto* band = scene.CreateGameObject("Bands")->AddComponent<BandManager>();
    std::vector<engine::Button*> buttons;
    for (int i = 0; i < 6; ++i)
        buttons.push_back(scene.CreateGameObject("Band")->AddComponent<engine::Button>());
    engine::Text* texts[5];
    for (auto*& t : texts) t = scene.CreateGameObject("Line")->AddComponent<engine::Text>();
    band->mNameText = texts[0];
    band->mCostText = texts[1];
    band->mBuzzText = texts[2];
    band->mPopText = texts[3];
    band->mExciText = texts[4];

    struct Case {
        const char* what;
        size_t buttons, names, numbers;
        bool nullSecond;
        // How many buttons the board should bind: the shortest list decides, less a null button.
        // Four buttons with six names give 4, three names give 3, and six of everything with one
        // hole give 5.
        int bound;
    };
    const Case cases[] = {
        {"six of everything", 6, 6, 6, false, 6}, {"four buttons", 4, 6, 6, false, 4},
        {"three names", 6, 3, 6, false, 3},       {"two of each number", 6, 6, 2, false, 2},
        {"a missing button", 6, 6, 6, true, 5},   {"more entries than bands", 6, 8, 8, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The buttons are shared between cases, so an earlier board's listeners would still write
        // to the same lines and make an unbound button look bound.
        for (auto* b : buttons) b->onClick.RemoveAllListeners();
        auto* bm = scene.CreateGameObject("Bands")->AddComponent<BandManager>();
        bm->mNameText = texts[0];
        bm->mCostText = texts[1];
        bm->mBuzzText = texts[2];
        bm->mPopText = texts[3];
        bm->mExciText = texts[4];
        bm->mBtns.assign(buttons.begin(), buttons.begin() + static_cast<long>(c.buttons));
        // The hole stays at index 1 instead of closing up, so later buttons must keep their own
        // band: button 2 still shows Band 2.
        if (c.nullSecond) bm->mBtns[1] = nullptr;
        for (size_t i = 0; i < c.names; ++i) bm->mNames.push_back("Band " + std::to_string(i));
        for (size_t i = 0; i < c.numbers; ++i) {
            bm->mCost.push_back(12500 + static_cast<int>(i));
            bm->mBuzz.push_back(70);
            bm->mPop.push_back(1200000);
            bm->mExcite.push_back(-3);
        }
        scene.Tick(kFrame);
        EXPECT_EQ(bm->bound(), c.bound);
        for (size_t i = 0; i < buttons.size(); ++i) {
            texts[0]->text = "";
            buttons[i]->onClick.Invoke();
            // With a hole the bound buttons reach one index further than their count: 5 bound
            // means indexes 0, 2, 3, 4 and 5, so the limit becomes 6 and index 1 is taken out.
            const bool bound =
                i < static_cast<size_t>(c.bound + (c.nullSecond ? 1 : 0)) && !(c.nullSecond && i == 1);
            EXPECT_EQ(texts[0]->text, bound ? "Band " + std::to_string(i) : "") << "button " << i;
            if (bound) {
                EXPECT_EQ(texts[1]->text, "Cost: " + std::to_string(12500 + i));
                EXPECT_EQ(texts[2]->text, "Buzz: 70");
                EXPECT_EQ(texts[3]->text, "Popularity: 1200000");  // plain digits, no separators
                EXPECT_EQ(texts[4]->text, "Excitement: -3");
            }
        }
        bm->gameObject()->SetActive(false);
    }
    band->gameObject()->SetActive(false);
}

// The test gives the sliders no values, so the amounts read after the first tick are the manager's
// own starting ones. Later changes through SetValue must reach their line without another tick.
TEST_F(FestivalTest, TheBudgetLinesShowTheirSlidersInPlainDigits) {
    auto* bud = scene.CreateGameObject("Budgets")->AddComponent<BudgetsManager>();
    engine::Slider* sliders[5];
    engine::Text* texts[5];
    for (int i = 0; i < 5; ++i) {
        sliders[i] = scene.CreateGameObject("Slider")->AddComponent<engine::Slider>();
        sliders[i]->maxValue = 100000.0f;
        texts[i] = scene.CreateGameObject("Amount")->AddComponent<engine::Text>();
    }
    bud->musicSlider = sliders[0];
    bud->miscSlider = sliders[1];
    bud->foodSlider = sliders[2];
    bud->insurSlider = sliders[3];
    bud->artistSlider = nullptr;  // a missing slider is passed over
    bud->musicTextAmt = texts[0];
    bud->miscTextAmt = texts[1];
    bud->FoodTextAmt = texts[2];
    bud->insurTextAmt = texts[3];
    bud->artistTextAmt = texts[4];
    // A marker for the line whose slider is null: the text object exists, so a write to it would
    // replace this word.
    texts[4]->text = "untouched";
    scene.Tick(kFrame);
    EXPECT_EQ(texts[0]->text, "$ 50500");
    EXPECT_EQ(texts[1]->text, "$ 65500");
    EXPECT_EQ(texts[2]->text, "$ 25500");
    EXPECT_EQ(texts[3]->text, "$ 80000");
    EXPECT_EQ(texts[4]->text, "untouched");
    // Each slider's change rewrites its own line only.
    sliders[2]->SetValue(30000.5f);
    EXPECT_EQ(texts[2]->text, "$ 30000.5");
    EXPECT_EQ(texts[0]->text, "$ 50500");
    sliders[0]->SetValue(0.0f);
    EXPECT_EQ(texts[0]->text, "$ 0");

    struct Amount {
        float v;
        const char* text;
    };
    // A negative zero must lose its sign, and 1234567 must appear in full, where a format with six
    // significant digits would give 1.23457e+06.
    for (const Amount& a : {Amount{50500.0f, "$ 50500"}, Amount{80000.0f, "$ 80000"}, Amount{0.25f, "$ 0.25"},
                            Amount{-0.0f, "$ 0"}, Amount{1234567.0f, "$ 1234567"}})
        EXPECT_EQ(BudgetsManager::AmountText(a.v), a.text);
}

TEST_F(FestivalTest, AnEmptyFairHoldsTheDumpsterEmptyAndTheTruckParked) {
    engine::GameObject* trash = scene.CreateGameObject("Trash");
    trash->SetActive(false);
    auto* truck = scene.CreateGameObject("Truck")->AddComponent<GarbageTruck>();
    auto* d = scene.CreateGameObject("Dumpster")->AddComponent<DumpsterFill>();
    d->trashObjects = {trash};
    d->garbageTruck = truck;
    d->fillLevel = 80.0f;  // whatever it held, with nobody at the fair it is held at 0
    Run(30.0f);
    EXPECT_EQ(d->fillLevel, 0.0f);
    EXPECT_EQ(d->FilledPercent(), 0.0f);
    EXPECT_FALSE(trash->activeSelf());
    EXPECT_FALSE(d->truckCalled);
    EXPECT_EQ(truck->state(), GarbageTruck::State::Parked);

    struct Case {
        float capacity, level, percent;
    };
    // The percentage is level over capacity, capped: 25 of 100 gives 25, while 60 of 40 would be
    // 150 but gives 100. A capacity of 0 or below gives 0. No tick comes between, since with
    // nobody at the fair it would put the level back to 0.
    for (const Case& c : {Case{100, 25, 25}, Case{0, 10, 0}, Case{-5, 10, 0}, Case{40, 60, 100}}) {
        d->capacity = c.capacity;
        d->fillLevel = c.level;
        EXPECT_EQ(d->FilledPercent(), c.percent) << c.capacity << " " << c.level;
    }
}

TEST_F(FestivalTest, ACrowdFillsTheDumpsterAndTheTruckEmptiesIt) {
    auto* nav = engine::NavMeshSystem::Of(&scene);
    nav->AddWalkableBox({-30, -1, -30}, {30, 0, 30});
    ASSERT_TRUE(nav->Build());
    engine::GameObject* park = scene.CreateGameObject("Park");
    park->transform()->SetPosition({-20, 0, -20});
    engine::GameObject* truckObj = scene.CreateGameObject("Truck");
    // Kept inactive while it is put together, so the truck starts up with its agent and parking
    // point already assigned.
    truckObj->SetActive(false);
    truckObj->transform()->SetPosition({-20, 0, -20});
    auto* agent = truckObj->AddComponent<engine::NavMeshAgent>();
    agent->separateCrowd = true;
    agent->speed = 8.0f;
    agent->SetEnabled(false);
    auto* truck = truckObj->AddComponent<GarbageTruck>();
    truck->agent = agent;
    truck->parkPoint = park->transform();
    truckObj->SetActive(true);
    engine::GameObject* trash = scene.CreateGameObject("Trash");
    trash->SetActive(false);
    engine::GameObject* dObj = scene.CreateGameObject("Dumpster");
    dObj->transform()->SetPosition({15, 0, 15});
    auto* d = dObj->AddComponent<DumpsterFill>();
    d->trashObjects = {trash};
    d->garbageTruck = truck;
    d->capacity = 10.0f;
    d->fillPerVisitor = 0.1f;
    FestivalManager::totalCrowd = 20;  // 2 a second: full in 5 s
    Run(4.0f);
    EXPECT_NEAR(d->FilledPercent(), 80.0f, 2.0f);
    EXPECT_FALSE(trash->activeSelf());
    // Brings the total to 5.5 s, past full at 5 s but soon enough to find the truck still on its
    // way.
    Run(1.5f);
    EXPECT_TRUE(trash->activeSelf());
    EXPECT_TRUE(d->truckCalled);
    EXPECT_EQ(truck->state(), GarbageTruck::State::Driving);
    FestivalManager::totalCrowd = 0;  // the fair closes: the next fill is held at 0
    // The way from (-20, -20) to (15, 15) is about 49.5 units, some 6.2 s at speed 8, so 30 s
    // covers both ways and leaves time for the stop.
    Run(30.0f);
    EXPECT_EQ(d->fillLevel, 0.0f);
    EXPECT_FALSE(trash->activeSelf());
    EXPECT_EQ(truck->state(), GarbageTruck::State::Parked);
    EXPECT_LT(glm::distance(truckObj->transform()->position(), park->transform()->position()), 4.0f);
    EXPECT_FALSE(agent->enabled()) << "a parked truck is off the mesh";
}

// Counts saves asked for, as the save manager would write them.
class CountingSaver : public SaveRequest {
  public:
    int saves = 0;
    bool Save() override {
        ++saves;
        return true;
    }
    void Load() override {}
    void ShowMechanicUnlock() override {}
    void ShowCarwashUnlock() override {}
    void Discard() override {}
};

// A vendor stock on an inactive manager, with the save hook pointing at a counter. A test that
// needs FoodManager::foodMan sets it itself.
class VendorStockTest : public FestivalTest {
  protected:
    void SetUp() override {
        FestivalTest::SetUp();
        engine::GameObject* go = scene.CreateGameObject("Manager");
        go->SetActive(false);  // the stock needs none of the catalogue's start-up
        food = go->AddComponent<FoodManager>();
        SaveRequest::saver = &saver;
    }
    FoodManager* food = nullptr;
    CountingSaver saver;
};

TEST_F(VendorStockTest, BoughtVendorsFromNothingAndOutOfRange) {
    EXPECT_FALSE(food->vendorsPurchased);  // a new game: null, none bought
    for (int v : {0, 5, 11}) EXPECT_FALSE(food->VendorBought(v));
    for (int bad : {-1, 12, 1000}) {
        food->AddedVendorBought(bad);
        EXPECT_FALSE(food->vendorsPurchased) << bad << ": nothing recorded";
    }
    EXPECT_EQ(saver.saves, 0) << "nothing to save for a vendor that does not exist";
    // The first valid purchase makes the whole list of twelve, not just the entry bought, and asks
    // for one save.
    food->AddedVendorBought(4);
    ASSERT_TRUE(food->vendorsPurchased);
    EXPECT_EQ(food->vendorsPurchased->size(), 12u);
    EXPECT_TRUE(food->VendorBought(4));
    EXPECT_FALSE(food->VendorBought(3));
    EXPECT_EQ(saver.saves, 1);
    // A short list from a file is read as far as it goes and grows when one past it is recorded.
    food->vendorsPurchased = MakeList<bool>({true, false});
    EXPECT_TRUE(food->VendorBought(0));
    EXPECT_FALSE(food->VendorBought(7));
    // Index 7 lies past the two entries, so the list has to grow to at least eight while keeping
    // what it held.
    food->AddedVendorBought(7);
    EXPECT_TRUE(food->VendorBought(0));
    EXPECT_TRUE(food->VendorBought(7));
}

// The sales share one stock of 2, and the expected columns are running totals. Takings round per
// sale: 4.5 adds 4 and 5.5 adds 6, giving 10; rounding halves up would give 5 and then 11.
TEST_F(VendorStockTest, SellingFromStockAndTheDayEndsTallies) {
    food->currentFoodsBought[2] = 2;
    struct Case {
        int vendor;
        float price;
        int stockAfter, soldAfter, takingsAfter, saves;
    };
    const Case cases[] = {
        {2, 4.5f, 1, 1, 4, 1},    // half to even: 4.5 -> 4
        {2, 5.5f, 0, 2, 10, 2},   // 5.5 -> 6
        {2, 3.0f, 0, 2, 10, 2},   // nothing left: nothing sold, nothing saved
        {-1, 3.0f, 0, 2, 10, 2},  // vendors outside the twelve do nothing
        {12, 3.0f, 0, 2, 10, 2},
    };
    for (const Case& c : cases) {
        food->RemoveFoodItem(c.vendor, c.price);
        EXPECT_EQ(food->VendorStock(2), c.stockAfter);
        EXPECT_EQ(food->currentAmtsSold[2], c.soldAfter);
        EXPECT_EQ(food->currentRevSold[2], c.takingsAfter);
        EXPECT_EQ(saver.saves, c.saves);
    }
    food->currentAmtSpentOnFood[9] = 12.5f;
    food->totalCostOfEach[11] = 3.0f;
    food->currentFoodsBought[5] = 7;
    food->ZeroVendorTallies();
    for (int i = 0; i < FoodManager::kVendors; ++i) {
        EXPECT_EQ(food->currentAmtsSold[static_cast<size_t>(i)], 0);
        EXPECT_EQ(food->currentRevSold[static_cast<size_t>(i)], 0);
        EXPECT_EQ(food->currentAmtSpentOnFood[static_cast<size_t>(i)], 0.0f);
        EXPECT_EQ(food->totalCostOfEach[static_cast<size_t>(i)], 0.0f);
    }
    EXPECT_EQ(food->VendorStock(5), 7) << "the stock itself is not a daily tally";
}

// A stand opens when its number is in range, a manager exists and that vendor has stock: here
// vendor 3 has 5 and vendor 4 none. Each case makes a new stand and reads the decision after its
// first tick.
TEST_F(VendorStockTest, AStandOpensOnlyWithStockForItsNumber) {
    food->currentFoodsBought[3] = 5;
    struct Case {
        int vendor;
        bool withManager;
        bool open;
    };
    const Case cases[] = {
        {3, true, true}, {4, true, false}, {-1, true, false}, {12, true, false}, {3, false, false}};
    for (const Case& c : cases) {
        FoodManager::foodMan = c.withManager ? food : nullptr;
        auto* v = scene.CreateGameObject("Stand")->AddComponent<VendorProperties>();
        v->vendorNumber = c.vendor;
        // Values unlike the expected 0.5 and 0, so the checks show that they are reset whether or
        // not the stand opens.
        v->productivity = 3.0f;
        v->MoneyMade = 99;
        scene.Tick(kFrame);
        EXPECT_EQ(v->canGotoVendor, c.open) << c.vendor << (c.withManager ? "" : " without a manager");
        EXPECT_EQ(v->productivity, 0.5f);
        EXPECT_EQ(v->MoneyMade, 0);
    }
    // This pointer is static and would outlive the manager, which goes with the fixture's scene.
    FoodManager::foodMan = nullptr;
}

}  // namespace
}  // namespace game
