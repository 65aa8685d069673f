// The person profile, the info panel, alerts and the random pick, on small fixtures built with the
// engine.
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/nav/navigation.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/customers/character_emotion.h"
#include "game/customers/npc_manager.h"
#include "game/customers/npc_motor.h"
#include "game/customers/npc_wander.h"
#include "game/customers/person_info.h"
#include "game/sales/random_events.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using engine::GameObject;
using engine::Scene;

// Each test builds its own people in a scene that lives as long as the fixture object, so nobody
// made in one test is seen by the next. People are wired by hand with Person, then given their
// values by RollProfile. The fixed seed makes each run draw the same values.
class Profiles : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::ResetEngine();  // no manager of an earlier scene is left published
        engine::Random::Seed(3);
    }
    // Builds one person with the emotion and wander components on the same object and links them
    // by hand. Nothing is rolled yet: the caller must call RollProfile. The type is stored
    // unchecked, so a test can pass one outside 0 to 2.
    game::CharacterEmotion* Person(bool sales, int bodies, int type = 0) {
        GameObject* go = scene.CreateGameObject(sales ? "Sales" : "Customer");
        auto* e = go->AddComponent<game::CharacterEmotion>();
        auto* w = go->AddComponent<game::NPCWander>();
        e->isSales = sales;
        e->wandScript = w;
        e->vehType = type;
        // Indexed by vehType, in the same order as the words Coupe, Sport and Truck expected for
        // types 0, 1 and 2.
        e->carVehSprites = {"Car_Coupe", "Car_Sport", "Car_Truck"};
        GameObject* want = scene.CreateGameObject("Want", go->transform());
        e->carWantImg = want->AddComponent<engine::MeshRenderer>();
        // The name serves as a marker: the test finds it again on charRenderer after the roll and
        // so knows which material was put there.
        w->transparentMat.name = "SeeThrough";
        for (int i = 0; i < bodies; ++i) {
            GameObject* b = scene.CreateGameObject("Body", go->transform());
            b->AddComponent<engine::MeshRenderer>();
            // Bodies start hidden, so one that is active after RollProfile was switched on by the
            // roll.
            b->SetActive(false);
            e->npcSelection.push_back(b);
        }
        return e;
    }
    // Advances the scene by n frames of dt seconds each, by default one frame at 60 per second.
    void Tick(int n = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) scene.Tick(dt);
    }
    Scene scene{"Profiles"};
};

// Rolls 300 people, 100 of each vehicle type, and checks both the range of each value and the ties
// between values that are derived from one another.
TEST_F(Profiles, RolledValuesStayInTheirRangesAndAgree) {
    std::set<std::string> genders, words;
    for (int i = 0; i < 300; ++i) {
        auto* e = Person(false, 4, i % 3);
        e->RollProfile();
        EXPECT_GE(e->npcAge, 21);
        EXPECT_LE(e->npcAge, 59);
        // Wealth is the tens digit of the age by integer division: 29 gives 2 and 59 gives 5, so
        // ages 21 to 59 give wealth 2 to 5.
        EXPECT_EQ(e->npcWealth, e->npcAge / 10);
        // Cash scales with wealth: at wealth 2 it lies between 3000 and 9998, at wealth 5 between
        // 7500 and 24995.
        EXPECT_GE(e->cashAmount, e->npcWealth * 1500);
        EXPECT_LE(e->cashAmount, e->npcWealth * 4999);
        for (float g : {e->happinessLevel, e->annoyanceLevel, e->carNeedLevel}) {
            EXPECT_GE(g, 0.2f);
            EXPECT_LE(g, 0.95f);
        }
        EXPECT_GE(e->npcLikelyToBuy, 0.1f);
        EXPECT_LE(e->npcLikelyToBuy, 1.0f);
        EXPECT_GE(e->personalityTrait, 0);
        EXPECT_LE(e->personalityTrait, 3);
        // The name has to come from the list of the gender that was rolled, so the gender must be
        // settled before the name is drawn.
        const auto& names =
            e->mGenderSel == game::CharacterEmotion::Gender::Male ? e->maleNames : e->femaleNames;
        EXPECT_NE(std::find(names.begin(), names.end(), e->npcName), names.end()) << e->npcName;
        EXPECT_EQ(e->sexVal, e->mGenderSel == game::CharacterEmotion::Gender::Male ? "Male" : "Female");
        genders.insert(e->sexVal);
        // One body model shown, its number the face's.
        int shown = 0;
        // The count alone would accept the wrong body. Together with the check that the body at
        // curCharacterNumber is active, it proves that the single visible body is the one with
        // that number.
        for (auto* b : e->npcSelection) shown += b->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(e->npcSelection[static_cast<size_t>(e->curCharacterNumber)]->activeSelf());
        EXPECT_EQ(e->wandScript->charRenderer->material.name, "SeeThrough")
            << "see-through until the entrance";
        // The type's word and picture agree with the vehicle type table.
        const char* expectWord[] = {"Coupe", "Sport", "Truck"};
        EXPECT_EQ(e->vehTypeString, expectWord[i % 3]);
        EXPECT_EQ(e->carWantImg->material.textures.at("icon"), e->carVehSprites[static_cast<size_t>(i % 3)]);
        words.insert(e->vehTypeString);
    }
    // The sets gathered over all the rolls show that both genders and all three words really
    // occur, which the checks on one person can't tell.
    EXPECT_EQ(genders, (std::set<std::string>{"Male", "Female"}));
    EXPECT_EQ(words.size(), 3u);
}

TEST_F(Profiles, SalespeopleKeepTheirBodyAndWantNothing) {
    // The type stays at the default 0, which would give a customer the word Coupe. The empty word
    // below therefore comes from isSales and not from an unknown type.
    auto* e = Person(true, 3);
    e->RollProfile();
    for (auto* b : e->npcSelection) EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(e->vehTypeString.empty());
    EXPECT_GE(e->npcAge, 21);
    EXPECT_FALSE(e->npcName.empty());
}

TEST_F(Profiles, EdgeListsAndTypesDoNotBreakTheRoll) {
    // No bodies and a type beyond the three pictures: the roll must neither index an empty body
    // list nor read a fourth picture, and the body number stays 0.
    auto* none = Person(false, 0, 7);
    none->RollProfile();
    EXPECT_EQ(none->curCharacterNumber, 0);
    EXPECT_TRUE(none->vehTypeString.empty()) << "a type outside 0 to 2 leaves the word unset";
    auto* one = Person(false, 1);
    // Both lists hold the same single name, so the result doesn't depend on which gender is drawn.
    one->maleNames = {"Solo"};
    one->femaleNames = {"Solo"};
    one->RollProfile();
    EXPECT_EQ(one->curCharacterNumber, 0);
    EXPECT_EQ(one->npcName, "Solo");
    auto* empty = Person(false, 1);
    // Both lists are emptied, so whichever gender is drawn has no names; the roll must then leave
    // the name empty instead of indexing the list.
    empty->maleNames.clear();
    empty->femaleNames.clear();
    empty->RollProfile();
    EXPECT_TRUE(empty->npcName.empty());
}

TEST_F(Profiles, HappinessRises) {
    auto* e = Person(false, 1);
    e->happinessLevel = 0.9f;
    e->IncreaseHappinessRandom();
    // From 0.9 the level rises by 0.25 to 0.3 and is not capped at 1. From the lower 0.3 the rise
    // is larger, 0.4 to 0.6, which gives 0.7 to 0.9.
    EXPECT_GE(e->happinessLevel, 1.15f);
    EXPECT_LE(e->happinessLevel, 1.2f);
    e->happinessLevel = 0.3f;
    e->IncreaseHappinessRandom();
    EXPECT_GE(e->happinessLevel, 0.7f);
    EXPECT_LE(e->happinessLevel, 0.9f);
    // The level is at least 0.7 here, so a fixed rise of 0.25 must bring it to 0.95 or more.
    e->IncreaseHappiness(0.25f);
    EXPECT_GE(e->happinessLevel, 0.95f);
}

TEST_F(Profiles, TheInfoPanelShowsTheProfileAndFollowsItsGauges) {
    GameObject* panel = scene.CreateGameObject("PersonInfo");
    auto* info = panel->AddComponent<game::PersonInfo>();
    auto mk = [&](const char* n) {
        return scene.CreateGameObject(n, panel->transform())->AddComponent<engine::Text>();
    };
    info->wantsAText = mk("w");
    info->wealthText = mk("we");
    info->ageText = mk("a");
    info->cashText = mk("c");
    info->sexText = mk("s");
    auto slider = [&](const char* n) {
        return scene.CreateGameObject(n, panel->transform())->AddComponent<engine::Slider>();
    };
    info->happinessSlider = slider("h");
    info->annoyanceSlider = slider("an");
    info->carNeedSlider = slider("cn");
    info->headPic = scene.CreateGameObject("f", panel->transform())->AddComponent<engine::Image>();
    // Two faces for the two bodies made below, so that curCharacterNumber, 0 or 1, is a valid
    // index into both lists.
    info->heads = {"Face_0", "Face_1"};
    // Closed beforehand, so that the later check proves SetPersonScriptToGo opens the panel.
    panel->SetActive(false);
    auto* e = Person(false, 2, 1);
    e->RollProfile();
    // Fixed values replace the rolled ones before the panel reads them, so the texts can be
    // compared exactly. The cash has four digits to bring out the thousands comma.
    e->npcAge = 29;
    e->npcWealth = 2;
    e->cashAmount = 9998;
    e->SetPersonScriptToGo(info);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(info->wantsAText->text, "Wants a Sport");
    EXPECT_EQ(info->wealthText->text, "Wealth: 2");
    EXPECT_EQ(info->ageText->text, "Age: 29");
    EXPECT_EQ(info->cashText->text, "Cash: $9,998");
    EXPECT_EQ(info->sexText->text, e->sexVal);
    EXPECT_EQ(info->headPic->sprite, info->heads[static_cast<size_t>(e->curCharacterNumber)]);
    // Changed after the panel was filled: the slider can only show 0.42 if the panel reads the
    // gauge again on a later frame.
    e->happinessLevel = 0.42f;
    Tick();
    EXPECT_FLOAT_EQ(info->happinessSlider->value(), 0.42f);
    // The profile goes away: the panel keeps its last values and does not follow a dead pointer.
    scene.Destroy(e->gameObject());
    // These frames run the panel's update with its person gone. The panel is an object of its own,
    // so its slider can still be read afterwards.
    Tick(2);
    EXPECT_FLOAT_EQ(info->happinessSlider->value(), 0.42f);
}

// Wires a RandomEvents component to its widgets by hand. The tests call its static ShowAlert and
// SendSalesToNPC and then read the outcome through events, so the component made here has to be
// the one those calls reach.
class Alerts : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::ResetEngine();
        GameObject* m = scene.CreateGameObject("Manager");
        events = m->AddComponent<game::RandomEvents>();
        events->alertObj = scene.CreateGameObject("alertObj");
        events->alertText = events->alertObj->AddComponent<engine::Text>();
        events->alertObj->SetActive(false);
        // The assignment window with its texts and gauges, closed; no salesperson slots.
        events->employeeSalesWindow = scene.CreateGameObject("employeeSalesWindow");
        engine::Transform* w = events->employeeSalesWindow->transform();
        auto text = [&](const char* n) { return scene.CreateGameObject(n, w)->AddComponent<engine::Text>(); };
        auto gauge = [&](const char* n) {
            return scene.CreateGameObject(n, w)->AddComponent<engine::Slider>();
        };
        events->desireText = text("desireText");
        events->personalityText = text("personalityText");
        events->wealthText = text("wealthText");
        events->cashText = text("cashText");
        events->happiness = gauge("happiness");
        events->annoyance = gauge("annoyance");
        events->carNeed = gauge("carNeed");
        events->headImg = scene.CreateGameObject("headImg", w)->AddComponent<engine::Image>();
        events->employeeSalesWindow->SetActive(false);
    }
    // Runs s real seconds as whole frames at 60 per second; game time advances by that times
    // Time::timeScale. Adding a half rounds to the nearest frame, so a product just under a whole
    // number doesn't lose one: 2.9 s gives 174 frames.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) scene.Tick(1.0f / 60.0f);
    }
    Scene scene{"Alerts"};
    game::RandomEvents* events = nullptr;
};

// The first alert would end at 3.0 s. The second, raised at 2.0 s, has to last until 5.0 s, so the
// banner is checked at 4.5 s and again at 5.1 s.
TEST_F(Alerts, ANewerAlertReplacesTheCurrentOneAndGetsItsOwnThreeSeconds) {
    game::RandomEvents::ShowAlert("You need to hire a mechanic!");
    EXPECT_TRUE(events->alertObj->activeSelf());
    Seconds(2.0f);
    game::RandomEvents::ShowAlert("All of your salespeople are working!");
    EXPECT_EQ(events->alertText->text, "All of your salespeople are working!");
    Seconds(2.5f);
    EXPECT_TRUE(events->alertObj->activeSelf()) << "the first alert's hide was cancelled";
    Seconds(0.6f);
    EXPECT_FALSE(events->alertObj->activeSelf());
}

// The banner counts 3 s of game time: sooner in real time when the game runs fast, not at all while
// it stands still (paused, or the day summary open).
TEST_F(Alerts, TheBannerHidesAfterThreeSecondsOfGameTime) {
    struct Case {
        float timeScale;
        float stillUpAfter;  // real seconds
        float goneAfter;     // real seconds, 0 for never within the run
    };
    // Each pair brackets 3 s divided by the scale: 3.0 at normal speed, 2.5 at 1.2 and 0.75 at 4.
    // At scale 0 no game time passes, so 30 real seconds must leave the banner up.
    const Case cases[] = {{1.0f, 2.9f, 3.1f}, {1.2f, 2.4f, 2.6f}, {4.0f, 0.7f, 0.8f}, {0.0f, 30.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "time scale " << c.timeScale);
        engine::Time::timeScale = c.timeScale;
        game::RandomEvents::ShowAlert("You need to hire a mechanic!");
        Seconds(c.stillUpAfter);
        EXPECT_TRUE(events->alertObj->activeSelf());
        if (c.goneAfter > 0.0f) {
            // Only the rest of the time is run, since the frames up to stillUpAfter have already
            // passed.
            Seconds(c.goneAfter - c.stillUpAfter);
            EXPECT_FALSE(events->alertObj->activeSelf());
        }
        events->alertObj->SetActive(false);
        // The assignment window with its texts and gauges, closed; no salesperson slots.
        events->employeeSalesWindow = scene.CreateGameObject("employeeSalesWindow");
        engine::Transform* w = events->employeeSalesWindow->transform();
        auto text = [&](const char* n) { return scene.CreateGameObject(n, w)->AddComponent<engine::Text>(); };
        auto gauge = [&](const char* n) {
            return scene.CreateGameObject(n, w)->AddComponent<engine::Slider>();
        };
        events->desireText = text("desireText");
        events->personalityText = text("personalityText");
        events->wealthText = text("wealthText");
        events->cashText = text("cashText");
        events->happiness = gauge("happiness");
        events->annoyance = gauge("annoyance");
        events->carNeed = gauge("carNeed");
        events->headImg = scene.CreateGameObject("headImg", w)->AddComponent<engine::Image>();
        events->employeeSalesWindow->SetActive(false);
    }
    // The time scale is static and outlives this scene, so it is put back to normal.
    engine::Time::timeScale = 1.0f;
}

TEST_F(Alerts, ABannerRaisedWhilePausedGoesThreeSecondsAfterPlayResumes) {
    engine::Time::timeScale = 0.0f;
    game::RandomEvents::ShowAlert("All of your salespeople are working!");
    // Ten real seconds at scale 0 add nothing to the banner's count, so all 3 s are still to run
    // when play resumes.
    Seconds(10.0f);
    ASSERT_TRUE(events->alertObj->activeSelf());
    engine::Time::timeScale = 1.2f;
    // At scale 1.2 this makes 2.88 s of game time, just short of 3; the further 0.2 s brings it to
    // 3.12.
    Seconds(2.4f);
    EXPECT_TRUE(events->alertObj->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(events->alertObj->activeSelf());
    engine::Time::timeScale = 1.0f;
}

TEST_F(Alerts, RandomPickLeavesOutTheLastProfileButCopesWithShortLists) {
    // An empty list gives null, and a single profile is returned even though it is also the last
    // one.
    EXPECT_EQ(events->PickRandomNPC(), nullptr);
    GameObject* a = scene.CreateGameObject("A");
    auto* ea = a->AddComponent<game::CharacterEmotion>();
    events->npcC = {ea};
    EXPECT_EQ(events->PickRandomNPC(), ea);
    auto* eb = scene.CreateGameObject("B")->AddComponent<game::CharacterEmotion>();
    events->npcC = {ea, eb};
    // With two profiles only the first may be picked. If the last could be drawn with equal
    // chance, twenty picks would miss it about once in a million runs.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(events->PickRandomNPC(), ea);
    // A destroyed person leaves the list.
    scene.Destroy(a);
    // The list is checked after a frame has run. It must then hold only the other person, or a
    // later pick could return a pointer to a destroyed one.
    scene.Tick(1.0f / 60.0f);
    EXPECT_EQ(events->npcC, (std::vector<game::CharacterEmotion*>{eb}));
}

TEST_F(Alerts, ProblemTitlesNeverDrawTheLastButOneTitleListWorks) {
    game::NPCWander* w = scene.CreateGameObject("C")->AddComponent<game::NPCWander>();
    auto* e = w->gameObject()->AddComponent<game::CharacterEmotion>();
    // With one title, leaving out the last would leave nothing to draw, so that title is used.
    events->randomEventTitles = {"Only"};
    game::RandomEvents::SendSalesToNPC(e, w);
    EXPECT_EQ(events->lastProblemTitle, "Only");
    events->CloseSalesEmployeesWindow();
    events->randomEventTitles = {"First", "Second", "Last"};
    // Drawn evenly from all three titles, thirty draws would miss the last about five times in a
    // million, so this loop would show it. The window is closed after each draw, so each send
    // starts from a closed one.
    for (int i = 0; i < 30; ++i) {
        game::RandomEvents::SendSalesToNPC(e, w);
        EXPECT_NE(events->lastProblemTitle, "Last");
        events->CloseSalesEmployeesWindow();
    }
    // With no titles the stored title must become empty, not keep the one from the loop, and the
    // window must still open.
    events->randomEventTitles.clear();
    game::RandomEvents::SendSalesToNPC(e, w);
    EXPECT_TRUE(events->lastProblemTitle.empty());
    EXPECT_TRUE(events->employeeSalesWindow->activeSelf());
}

// Calls SetWalkingPlace sixty times for each list length and compares the set of chosen indices
// with the expected one. Equality checks both ways: no forbidden index is chosen and no allowed
// one is left out.
TEST(CustomerRoaming, RoamsToEveryPointButTheLastAndCopesWithShortLists) {
    testsupport::ResetEngine();
    engine::Random::Seed(9);
    Scene scene{"Roam"};
    GameObject* go = scene.CreateGameObject("Customer");
    // Lies off the line of the roaming points, so a goal at the customer's own position can't be
    // mistaken for one of them.
    go->transform()->SetPosition({3.0f, 0.0f, 4.0f});
    auto* w = go->AddComponent<game::NPCWander>();  // no agent: the goal is kept as given
    struct Case {
        int points;
        std::set<int> reachable;  // indices that may be chosen
    };
    for (const Case& c : {Case{0, {}}, Case{1, {0}}, Case{2, {0}}, Case{4, {0, 1, 2}}}) {
        SCOPED_TRACE(c.points);
        std::vector<engine::Transform*> pts;
        for (int i = 0; i < c.points; ++i) {
            GameObject* p = scene.CreateGameObject("Point");
            // The points stand at x = 10, 20, 30 and so on, each at a different place, so
            // comparing positions shows that the goal belongs to the chosen index.
            p->transform()->SetPosition({10.0f * static_cast<float>(i + 1), 0.0f, 0.0f});
            pts.push_back(p->transform());
        }
        // The customer keeps a pointer to a vector that lives for one pass of the loop. It must be
        // set again on each pass before a goal is chosen.
        w->randomPtsAroundLot = &pts;
        std::set<int> chosen;
        for (int k = 0; k < 60; ++k) {
            w->SetWalkingPlace();
            EXPECT_TRUE(w->isRandomWalking);
            if (c.points == 0) {
                // Nowhere to roam: it looks again from where it stands.
                EXPECT_EQ(w->mSetPos, go->transform()->position());
                continue;
            }
            // These stop the test on failure, because the index is used to read the list right
            // after.
            ASSERT_GE(w->randomWalkPlace, 0);
            ASSERT_LT(w->randomWalkPlace, c.points);
            EXPECT_EQ(w->mSetPos, pts[static_cast<size_t>(w->randomWalkPlace)]->position());
            chosen.insert(w->randomWalkPlace);
        }
        EXPECT_EQ(chosen, c.reachable);
    }
    // The last vector is already gone, while the customer lives until the scene ends; clearing the
    // pointer keeps it from dangling.
    w->randomPtsAroundLot = nullptr;
}

}  // namespace

namespace {

// Lets one walker roam between two markers on flat ground for a simulated minute, checking its
// goals and pending calls as it goes, then destroys it and checks that it leaves the static list.
TEST(NPCMotorWalk, RoamsNearTheLotsCarsAndPausesOnceAtEachStop) {
    testsupport::ResetEngine();
    engine::Random::Seed(5);
    Scene scene{"Motor"};
    auto* nav = scene.AddSystem<engine::NavMeshSystem>();
    // The top of the box is at height 0, the height expected of each goal below.
    nav->AddWalkableBox({-40, -1, -40}, {40, 0, 40});
    ASSERT_TRUE(nav->Build());
    std::vector<engine::Transform*> marks;
    for (glm::vec3 p : {glm::vec3(5, 0, 5), glm::vec3(-5, 0, -5)}) {
        GameObject* m = scene.CreateGameObject("Mark");
        m->transform()->SetPosition(p);
        marks.push_back(m->transform());
    }
    GameObject* go = scene.CreateGameObject("Walker");
    // The walker is put together while inactive and switched on once its agent, speed and marker
    // list are set, so the motor doesn't start with some of them missing.
    go->SetActive(false);
    go->AddComponent<engine::NavMeshAgent>()->speed = 4.0f;
    auto* motor = go->AddComponent<game::NPCMotor>();
    motor->currentRandomPlacesTransforms = &marks;
    go->SetActive(true);
    scene.Tick(1.0f / 60.0f);
    EXPECT_EQ(game::NPCMotor::npcScripts.size(), 1u);
    EXPECT_TRUE(motor->doingRandom) << "standing with no path: it starts roaming";
    int pausesSeen = 0, places = 0;
    std::string lastPlace;
    // 3600 frames of 1/60 s, one minute.
    for (int i = 0; i < 60 * 60; ++i) {
        scene.Tick(1.0f / 60.0f);
        // Counts frames during which a pause is pending, not separate pauses: one pause of a
        // second would add about sixty.
        if (motor->IsInvoking()) ++pausesSeen;
        // At most one pause is ever pending.
        ASSERT_LE(scene.pendingCallCount(), 1u);
        // A changed place name marks a new goal. The first frame is checked in any case, so the
        // total starts at one, and more than two places means at least two changes after it.
        if (motor->currentPlace != lastPlace || i == 0) {
            lastPlace = motor->currentPlace;
            ++places;
            // Goals stay within the scatter radius of a marker, on the ground.
            EXPECT_FLOAT_EQ(motor->mSetPos.y, 0.0f);
            // The goal may belong to either marker, so the nearer one counts; the small margin in
            // the check allows for float rounding.
            const float d = std::min(glm::distance(motor->mSetPos, marks[0]->position()),
                                     glm::distance(motor->mSetPos, marks[1]->position()));
            EXPECT_LE(d, game::NPCMotor::kScatterRadius + 1e-3f);
        }
    }
    EXPECT_FALSE(motor->entering);
    EXPECT_TRUE(motor->doingRandom);
    EXPECT_GT(pausesSeen, 0);
    EXPECT_GT(places, 2);
    scene.Destroy(go);
    // The frame lets the removal take effect. The walker points to the local marker list, which is
    // destroyed before the scene, and npcScripts is static, so an entry left there would outlast
    // this test.
    scene.Tick(1.0f / 60.0f);
    EXPECT_TRUE(game::NPCMotor::npcScripts.empty());
}

}  // namespace
