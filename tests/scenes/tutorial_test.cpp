// A new game's tutorial in the real lot scene, played as a new player plays it: the intro typed
// and tapped, each step's control tapped where the arrow points, on to the first sale and the two
// hints. Then what the tutorial must never do: run on a played game, let traffic in, lock the day
// summary, keep its files when it is left, or point off the window.
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "game/core/scene_flow.h"
#include "game/customers/npc_manager.h"
#include "game/flow/save_json.h"
#include "game/growth/marketing_manager.h"
#include "game/guidance/hint_manager.h"
#include "game/guidance/tutorial_manager.h"
#include "game/guidance/tutorial_pointer.h"
#include "game/sales/reports_manager.h"
#include "game/staff/employee_manager.h"
#include "game/vehicles/food_manager.h"
#include "game/vehicles/vehicle_designer.h"
#include "tests/support/town_fixture.h"

#include <nlohmann/json.hpp>

namespace game::testing {
namespace {

using json = nlohmann::json;

class TutorialTest : public TownTest {
  protected:
    static TutorialManager* Tut() { return TutorialManager::tutMan; }
    static engine::Button* ButtonAt(const std::string& path) {
        engine::GameObject* go = FindPath(path);
        return go ? go->GetComponent<engine::Button>() : nullptr;
    }
    // What the arrow points at now (the step's next control when it only shows something).
    static TutorialTarget Target() {
        TutorialTarget t;
        Tut()->CurrentTarget(t);
        return t;
    }
    // Runs frames until the arrow points at `c` (or a limit of game seconds); true when it does.
    static bool UntilPointedAt(const engine::Selectable* c, float seconds = 30.0f) {
        return Run(seconds, [c] {
            TutorialTarget t;
            return Tut()->CurrentTarget(t) && t.control == c;
        });
    }
    // Waits for the arrow on `path`, then taps it as a finger does.
    void TapPointed(const std::string& path) {
        engine::Button* b = ButtonAt(path);
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(UntilPointedAt(b)) << "the arrow never pointed at " << path << " (step "
                                       << Tut()->currentStep << ", it says \"" << Target().say << "\")";
        TapControl(b);
    }
    // Types the name into the intro's field, a letter a frame, after tapping it.
    static void Type(const std::string& text) {
        TapControl(Tut()->inputField);
        for (char ch : text) {
            engine::Input::AddText(std::string(1, ch));
            Frame();
        }
    }
    // No tab of the bottom bar is marked as open (its window has closed): plain look, plain caption.
    static void ExpectNoTabMarked(const char* after) {
        FestivalManager* f = Fest();
        for (size_t i = 0; i < f->bottomBtns.size(); ++i) {
            EXPECT_EQ(f->bottomBtns[i]->sprite, f->regSprite) << "tab " << i << " after " << after;
            EXPECT_EQ(f->btmTabTexts[i]->color, f->tabOffCol) << "tab " << i << " after " << after;
        }
    }
    // A game file of the new-game values with the given members changed.
    static json GameFile(const json& changes) {
        json g = {{"curDay", 1},
                  {"curCash", 40000},
                  {"curLevel", 1},
                  {"didTutorial", false},
                  {"mascotNumber", 3},
                  {"mascotName", "Brasterkin"},
                  {"curDayTime", {{"hour", 7}, {"minute", 0}, {"second", 0}}}};
        for (auto it = changes.begin(); it != changes.end(); ++it) g[it.key()] = it.value();
        return g;
    }
};

TEST_F(TutorialTest, ANewPlayerIsLedFromTheIntroToTheFirstSaleAndTheTwoHints) {
    StartNewGame();
    ASSERT_NE(Tut(), nullptr);
    EXPECT_TRUE(TutorialRunning());
    for (const char* tab :
         {"Build", "Buy", "Staff", "Marketing", "Designer", "Reports", "Research", "Mechanic"})
        EXPECT_FALSE(ButtonAt(std::string("HUD/Tab ") + tab)->interactable) << tab;
    EXPECT_TRUE(ButtonAt("HUD/Tab Menu")->interactable) << "the pause menu is always at hand";

    // The intro: a name, then a look.
    EXPECT_FALSE(Tut()->nxtBtn->interactable);
    Type("Bruno");
    EXPECT_TRUE(Tut()->nxtBtn->interactable);
    TapControl(Tut()->nxtBtn);
    EXPECT_EQ(TextOf("TutorialCanvas/IntroBox/LookPage/Title"), "Pick a look for Bruno");
    EXPECT_FALSE(Tut()->nxtBtn2->interactable);
    TapButton("TutorialCanvas/IntroBox/Look 1");
    EXPECT_TRUE(Tut()->nxtBtn2->interactable);
    TapControl(Tut()->nxtBtn2);
    // The first save of the new game, with the mascot, and its name on the sign.
    ASSERT_TRUE(FileExists(SaveManager::kGameFile));
    json game = ReadJson(SaveManager::kGameFile);
    EXPECT_EQ(game["mascotName"], "Bruno");
    EXPECT_EQ(game["mascotNumber"], 1);
    EXPECT_EQ(game["didTutorial"], false);
    EXPECT_EQ(TextOf("NameplateCanvas/Nameplate/Name"), "Bruno");
    EXPECT_NE(TextOf("TutorialCanvas/tutorialParent/instruction_0/Text").find("I'm Bruno!"),
              std::string::npos);

    // 0. Design a coupe.
    TapPointed("HUD/Tab Designer");
    TapPointed("BusinessCanvas/Designer Window/Firm 0");
    for (int i = 0; i < VehicleDesigner::PointsFor(0); ++i)
        TapPointed("BusinessCanvas/Designer Window/Attribute 0/Add");
    TapPointed("BusinessCanvas/Designer Window/Develop");
    TapPointed("BusinessCanvas/Designer Window/Close");  // once the model is ready
    EXPECT_EQ(PlayerManager::mCurrentCash, 15000);
    ExpectNoTabMarked("the designer closed");
    // 1. Buy it; 2. park it.
    TapPointed("HUD/Tab Buy");
    TapPointed("ShopCanvas/foodWindow/Purchase");
    ASSERT_TRUE(Run(60.0f, [] {
        TutorialTarget t;
        return Tut()->CurrentTarget(t) && t.onLot && t.tap;
    })) << "the arrow points at a free parking space";
    TapWorld(Target().lotPoint);
    TapPointed("PlacementCanvas/tileSelectedPrompt/Confirm");
    EXPECT_EQ(Fest()->vehOnLot.size(), 1u);
    // 3. Hire; 4. marketing for coupes.
    TapPointed("HUD/Tab Staff");
    TapPointed("StaffCanvas/StaffWindow/SalesPage/hireButton");
    TapPointed("StaffCanvas/StaffWindow/Close");
    TapPointed("HUD/Tab Marketing");
    TapPointed("BusinessCanvas/Marketing Window/Row 0/Upgrade");
    TapPointed("BusinessCanvas/Marketing Window/Close");
    ExpectNoTabMarked("the marketing window closed");
    EXPECT_EQ(Staff()->HiredCount(EmployeeManager::kSales), 1);
    EXPECT_EQ(MarketingManager::marketMan->PeopleMin(0), 1);
    // 5. to 7. A look around, each with its next control.
    for (int step = 5; step <= 7; ++step) {
        ASSERT_EQ(Tut()->currentStep, step);
        engine::Button* next = Tut()->stageInTutorial[static_cast<size_t>(step)].nextStageBtn;
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->transform()->IsChildOf(FindPath("TutorialCanvas")->transform()))
            << "a next control of the tutorial's own, never one of the game";
        TapControl(next);
    }
    // 8. The first customer, 9. the ending.
    EXPECT_EQ(Tut()->currentStep, 8);
    EXPECT_EQ(NPCManager::TutorialCustomerType(), 0);
    EXPECT_FALSE(Cycle()->startedDaySpawning) << "no traffic while the tutorial runs";
    ASSERT_TRUE(Run(12.0f, [] { return !TutorialRunning(); }));
    EXPECT_EQ(ReadJson(SaveManager::kGameFile)["didTutorial"], true);
    EXPECT_TRUE(FindPath("TutorialCanvas/tutorialParent/endTutorialLast")->activeInHierarchy());
    for (const char* tab :
         {"Build", "Buy", "Staff", "Marketing", "Designer", "Reports", "Research", "Mechanic"})
        EXPECT_TRUE(ButtonAt(std::string("HUD/Tab ") + tab)->interactable) << tab;
    // The two hints, 15 and 20 s after the ending began; both join the list in the pause menu.
    ASSERT_TRUE(Run(12.0f, [] { return HintManager::hintMan->hintObject->activeSelf(); }));
    EXPECT_EQ(HintManager::hintMan->hintText->text, TutorialManager::kFirstHint);
    ASSERT_TRUE(
        Run(6.0f, [] { return HintManager::hintMan->hintText->text == TutorialManager::kSecondHint; }));
    EXPECT_EQ(HintManager::hintMan->amtOfAlerts, 2);

    // The first sale: the tutorial's customer buys the coupe, and the day's traffic follows.
    ASSERT_TRUE(Run(240.0f, [] { return ReportsManager::reportMan->carsSoldForever->size() == 1u; }))
        << "the first sale";
    EXPECT_EQ(ReportsManager::reportMan->carsSoldForever->front().carName, "Calder Brisk");
    RunUntil(8, 1);
    EXPECT_TRUE(Cycle()->startedDaySpawning);
    // Enough cash to restock the lot and keep going.
    EXPECT_GE(PlayerManager::mCurrentCash, 12500);
}

TEST_F(TutorialTest, OnlyAGameWithNoProgressRunsTheTutorialAndOnlyItsFilesGoAtAQuit) {
    struct Case {
        const char* what;
        json changes;
        bool tileUsed;
        bool runs;
    };
    const Case cases[] = {
        {"a game file saved before anything happened", json::object(), false, true},
        {"a played game with a car on the lot", json::object(), true, false},
        {"a played game with a sale",
         {{"carsSoldForeverReport",
           json::array(
               {{{"carName", "Calder Brisk"}, {"salePrice", 15900}, {"cost", 12500}, {"profit", 3400}}})}},
         false,
         false},
        {"a played game with a hire", {{"hired_Sales", {true, false, false}}}, false, false},
        {"a played game with a model of its own",
         {{"firms", json::array({{{"price", 25000},
                                  {"typeSpecialty", "Coupe"},
                                  {"carType", 0},
                                  {"maxCars", 2},
                                  {"curCar", 1}}})}},
         false,
         false},
        {"a played game with other cash", {{"curCash", 38600}}, false, false},
        {"a played game on its third day", {{"curDay", 3}}, false, false},
        {"a game with its tutorial done", {{"didTutorial", true}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteSaves();
        WriteFile(SaveManager::kGameFile, GameFile(c.changes).dump());
        if (c.tileUsed) {
            TileData tiles;
            auto rec = std::make_shared<myProp>();
            rec->tileObjectUsed = true;
            rec->currentObjectOn = 0;
            rec->currentObjectPosition = {-18.0f, 0.0f, -8.0f};
            tiles.tileProps[0] = rec;
            WriteFile(SaveManager::kTileFile, savejson::Write(tiles));
        }
        StartTown();
        EXPECT_EQ(TutorialRunning(), c.runs);
        if (!c.runs) {
            EXPECT_EQ(ReadJson(SaveManager::kGameFile)["didTutorial"], true) << "saved as done";
        }
        engine::SceneManager::Shutdown(true);  // the player quits
        EXPECT_EQ(FileExists(SaveManager::kGameFile), !c.runs);
        EXPECT_EQ(FileExists(SaveManager::kTileFile), !c.runs);
        EXPECT_EQ(FileExists(SaveManager::kEmployeeFile), !c.runs);
    }
}

TEST_F(TutorialTest, AGameResumedAfterEightLetsNoTrafficInUntilTheTutorialEnds) {
    DeleteSaves();
    WriteFile(SaveManager::kGameFile,
              GameFile({{"curDayTime", {{"hour", 9}, {"minute", 0}, {"second", 0}}}}).dump());
    StartTown();
    ASSERT_TRUE(TutorialRunning());
    Frames(60);
    EXPECT_FALSE(Cycle()->startedDaySpawning);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(Cycle()->customerTimerRuns[t], 0);
    Tut()->EndTutorial();
    Frames(2);
    EXPECT_TRUE(Cycle()->startedDaySpawning);
}

TEST_F(TutorialTest, TheDaySummaryCanBeClosedWhateverTheTutorialShows) {
    StartNewGame();
    ASSERT_TRUE(TutorialRunning());
    ASSERT_TRUE(Tut()->IntroBox->activeInHierarchy());
    RunUntilDayEnd();
    ASSERT_TRUE(FindPath("SummaryCanvas/mLog")->activeInHierarchy());
    engine::Button* go = ButtonAt("SummaryCanvas/mLog/Continue");
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->IsInteractable());
    TapControl(go);  // a tap the intro's cover would swallow
    EXPECT_FALSE(FindPath("SummaryCanvas/mLog")->activeInHierarchy());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.2f);
}

TEST_F(TutorialTest, LeavingForTheTitleDuringTheTutorialSavesNothingAndDiscardsIt) {
    StartNewGame();
    Type("Bruno");
    TapControl(Tut()->nxtBtn);
    TapButton("TutorialCanvas/IntroBox/Look 0");
    TapControl(Tut()->nxtBtn2);
    ASSERT_TRUE(FileExists(SaveManager::kGameFile)) << "the tutorial's first save";
    TapButton("HUD/Tab Menu");
    TapButton("WindowCanvas/pauseMenu/TitleScreen");
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), scenes::kTitle);
    EXPECT_FALSE(FileExists(SaveManager::kGameFile));
    EXPECT_FALSE(FileExists(SaveManager::kTileFile));
    EXPECT_FALSE(FileExists(SaveManager::kEmployeeFile));
}

// The arrow and its card on every window shape: the card on screen, clear of what it points at.
TEST_F(TutorialTest, TheArrowAndItsCardFitEveryWindowShape) {
    struct Shape {
        int w, h;
    };
    const Shape shapes[] = {{1280, 720}, {1280, 800}, {1024, 768}, {720, 1280}, {2560, 1080}};
    for (const Shape& sh : shapes) {
        SCOPED_TRACE(std::to_string(sh.w) + "x" + std::to_string(sh.h));
        engine::Screen::width = sh.w;
        engine::Screen::height = sh.h;
        StartNewGame();
        Type("Ada");
        TapControl(Tut()->nxtBtn);
        TapButton("TutorialCanvas/IntroBox/Look 2");
        TapControl(Tut()->nxtBtn2);
        auto* pointer = FindPath("TutorialCanvas")->GetComponent<TutorialPointer>();
        ASSERT_NE(pointer, nullptr);
        for (const char* path : {"HUD/Tab Designer", "BusinessCanvas/Designer Window/Firm 0"}) {
            SCOPED_TRACE(path);
            engine::Button* b = ButtonAt(path);
            ASSERT_TRUE(UntilPointedAt(b));
            Frame();
            TutorialCard* card = Tut()->ShownCard();
            ASSERT_NE(card, nullptr);
            const engine::Rect cr = card->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
            const engine::Rect tr = b->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
            EXPECT_GE(cr.x, 0.0f);
            EXPECT_GE(cr.y, 0.0f);
            EXPECT_LE(cr.x + cr.width, static_cast<float>(sh.w) + 0.5f);
            EXPECT_LE(cr.y + cr.height, static_cast<float>(sh.h) + 0.5f);
            const engine::Rect overlap = cr.Intersect(tr);
            EXPECT_FALSE(overlap.width > 0.0f && overlap.height > 0.0f) << "the card covers the control";
            EXPECT_NE(pointer->lastSide, TutorialPointer::Side::Default);
            // The arrow points from beside the target towards it, and the frame rings it.
            const engine::Rect ar = pointer->arrow->rectTransform()->ScreenRect();
            const glm::vec2 ac = ar.center(), tc = tr.center();
            EXPECT_LT(glm::distance(ac, tc),
                      glm::length(glm::vec2(tr.width, tr.height)) * 0.5f + ar.width * 1.6f);
            const engine::Rect fr = pointer->frame->rectTransform()->ScreenRect();
            EXPECT_TRUE(fr.Contains(tc));
            TapControl(b);
        }
        engine::SceneManager::Shutdown(false);
    }
}

}  // namespace
}  // namespace game::testing
