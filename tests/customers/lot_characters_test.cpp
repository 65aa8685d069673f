// The lot's characters on a small walkable square: the guide's tour, its talk pauses and rests (once
// per arrival, going on after being hidden), the mascot's point draws, the mascot's sounds, the lead
// light and the hand and look targeting.
#include "game/customers/lot_characters.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/nav/navigation.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace game {
namespace {

// Ticks a small scene at 30 frames per second and reads the characters' phases, positions, texts
// and sounds after each tick. The fixture resets the engine, seeds the random draws and builds the
// walkable square before each test body runs. Figures are made hidden, get their fields, and are
// shown last. Guide tests record a whole tour into a log and judge it afterwards. Table tests
// share one scene among their cases, so a case that makes its own figure hides it again before the
// next one starts.
constexpr float kFrame = 1.0f / 30.0f;

class LotCharactersTest : public ::testing::Test {
  protected:
    // The seed is set after the reset, so nothing the reset does to the generator can undo it. A
    // failed assertion here keeps the test body from running at all.
    void SetUp() override {
        testsupport::ResetEngine();
        engine::Random::Seed(5);
        nav = engine::NavMeshSystem::Of(&scene);
        // The box's top face lies at height 0, where the figures stand and the tour points lie. It
        // reaches 40 m each way, and the farthest point used is 20 m out.
        nav->AddWalkableBox({-40, -1, -40}, {40, 0, 40});
        ASSERT_TRUE(nav->Build());
    }

    // A walker standing at `at`, inactive until the test has set it up.
    engine::GameObject* Figure(const std::string& name, glm::vec3 at) {
        engine::GameObject* go = scene.CreateGameObject(name);
        go->SetActive(false);
        go->transform()->SetPosition(at);
        auto* agent = go->AddComponent<engine::NavMeshAgent>();
        // The same setting marks the lot's own scenery figures, which walk apart from the
        // customers' crowd.
        agent->separateCrowd = true;
        agent->speed = 4.0f;
        go->AddComponent<engine::Animator>();
        return go;
    }

    struct Guide {
        TreePoints* tour;
        engine::GameObject* bubble;
        engine::Text* text;
    };
    // The bubble is hidden before the guide is shown because Watch logs a line at each change from
    // hidden to shown: a bubble already up would count as a line nobody said.
    Guide MakeGuide(std::vector<glm::vec3> points, std::vector<std::string> lines) {
        engine::GameObject* go = Figure("Guide", {0, 0, 0});
        Guide g{};
        g.tour = go->AddComponent<TreePoints>();
        g.tour->agent = go->GetComponent<engine::NavMeshAgent>();
        g.tour->avatar = go->GetComponent<engine::Animator>();
        g.tour->ptsAroundLot = std::move(points);
        g.tour->stringsToSay = std::move(lines);
        g.bubble = scene.CreateGameObject("Bubble");
        g.text = g.bubble->AddComponent<engine::Text>();
        g.bubble->SetActive(false);
        g.tour->bubbleTalkObject = g.bubble;
        g.tour->talkTxt = g.text;
        go->SetActive(true);
        return g;
    }

    // Runs frames of game time; `each` sees every frame.
    void Run(float seconds, const std::function<void()>& each = {}) {
        // Runs whole frames until the summed time reaches `seconds`, so the last frame may
        // overshoot by less than one frame. Zero seconds runs nothing.
        for (float t = 0; t < seconds; t += kFrame) {
            scene.Tick(kFrame);
            // The default is an empty function, and calling that would throw, hence the test.
            if (each) each();
        }
    }

  public:
    // Public because Watch, a free function, ticks it.
    engine::Scene scene{"Characters"};
    engine::NavMeshSystem* nav = nullptr;
};

// What the guide did, frame by frame: the points it arrived at, how long each stop lasted, the lines.
struct TourLog {
    std::vector<int> stops;         // the point of each stop (talk or rest), in order
    // Filled when a stop is left, so a stop still under way when the watch ends has no entry here.
    std::vector<float> stopLength;  // seconds each stop lasted
    std::vector<bool> stopWasRest;
    std::vector<std::string> lines;  // each line shown, once per showing
};
// Compares the phase after each tick with the one before. Entering a talk or rest logs the point
// and the time; leaving it for another phase logs the length, so a stop entered at 3.0 s and left
// at 5.5 s gives 2.5. Times are read once per frame, which is why the checks allow a frame or two
// of slack.
TourLog Watch(LotCharactersTest* t, TreePoints* tour, engine::GameObject* bubble, engine::Text* text,
              float seconds, const std::function<void(float)>& atTime = {}) {
    TourLog log;
    TreePoints::Phase last = tour->phase();
    bool shown = false;
    float stopStart = 0.0f, now = 0.0f;
    for (float s = 0; s < seconds; s += kFrame) {
        if (atTime) atTime(now);
        t->scene.Tick(kFrame);
        now += kFrame;
        const TreePoints::Phase p = tour->phase();
        if (p != last) {
            if (p == TreePoints::Phase::Talking || p == TreePoints::Phase::Resting) {
                log.stops.push_back(tour->currentWaypointIndex);
                log.stopWasRest.push_back(p == TreePoints::Phase::Resting);
                stopStart = now;
            } else if (last == TreePoints::Phase::Talking || last == TreePoints::Phase::Resting) {
                log.stopLength.push_back(now - stopStart);
            }
            last = p;
        }
        // Only the frame on which the bubble appears is logged, so a line that stays up for many
        // frames counts once.
        if (bubble->activeSelf() && !shown) log.lines.push_back(text->text);
        shown = bubble->activeSelf();
    }
    return log;
}

TEST_F(LotCharactersTest, TheGuideWalksItsTourInOrderWithShortTalksAndARestAtTheEnd) {
    const std::vector<std::string> lines = {"Welcome!", "Fresh cars!", "Never said"};
    // One lap is 14 + 24 + 14 + 24 = 76 m, 19 s at 4 m/s. With the longest rest that is 68 s plus
    // the talks, so the 357 s watched hold more than the two rests asked for below.
    Guide g = MakeGuide({{12, 0, 0}, {12, 0, 14}, {-12, 0, 14}, {-12, 0, 0}}, lines);
    // Three tours at most 4 x 28 m long, with their rests of 49 s at most.
    const TourLog log = Watch(this, g.tour, g.bubble, g.text, 3 * (60.0f + 49.0f + 4 * 2.5f));

    // Points are walked in order: talks happen at points 0 to 2, the rest at the last, and the next
    // tour starts from point 0 again.
    int rests = 0, expectNext = 0;
    for (size_t i = 0; i < log.stops.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "stop " << i);
        // At least, not equal: a point may be passed without a stop. After a talk at point 0 the
        // next stop may be 1, 2 or 3, but not 0 again.
        ASSERT_GE(log.stops[i], expectNext) << "a point was visited out of order";
        if (log.stopWasRest[i]) {
            EXPECT_EQ(log.stops[i], 3);
            ++rests;
            expectNext = 0;
        } else {
            EXPECT_LT(log.stops[i], 3);
            expectNext = log.stops[i] + 1;  // once per arrival: never twice at the same point
        }
        if (i < log.stopLength.size()) {
            if (log.stopWasRest[i]) {
                EXPECT_GE(log.stopLength[i], 10.0f - kFrame);
                EXPECT_LE(log.stopLength[i], 49.0f + 2 * kFrame);
            } else {
                EXPECT_NEAR(log.stopLength[i], TreePoints::kTalkSeconds, 2 * kFrame);
            }
        }
    }
    EXPECT_GE(rests, 2);
    // Each talk showed one line, never the last of the list.
    size_t talks = 0;
    for (bool rest : log.stopWasRest) talks += !rest;
    // Stop and line are both logged as the talk begins, so a talk cut off by the end of the watch
    // counts on both sides.
    EXPECT_EQ(log.lines.size(), talks);
    EXPECT_GT(talks, 0u);
    for (const std::string& l : log.lines) EXPECT_NE(l, "Never said");
    EXPECT_FALSE(g.bubble->activeSelf() && g.tour->phase() != TreePoints::Phase::Talking);
}

// Each case gets a fresh guide at the origin. 120 s cover a full tour with its longest rest, so
// silence or standing still is not just a matter of too little time.
TEST_F(LotCharactersTest, DegenerateToursAndLines) {
    struct Case {
        const char* what;
        std::vector<glm::vec3> points;
        std::vector<std::string> lines;
        bool tours;
        bool speaks;
        const char* onlyLine;  // with one line, that one is said
    };
    const Case cases[] = {
        {"no points: no tour", {}, {"Hello"}, false, false, nullptr},
        {"no lines: stops, says nothing",
         {{12, 0, 0}, {12, 0, 14}, {-12, 0, 14}, {-12, 0, 0}},
         {},
         true,
         false,
         nullptr},
        {"one line: that one",
         {{12, 0, 0}, {12, 0, 14}, {-12, 0, 14}, {-12, 0, 0}},
         {"Only"},
         true,
         true,
         "Only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Guide g = MakeGuide(c.points, c.lines);
        const glm::vec3 start = g.tour->transform()->position();
        const TourLog log = Watch(this, g.tour, g.bubble, g.text, 120.0f);
        // The comparison is exact: without points the guide may not drift by even a rounding step.
        EXPECT_EQ(g.tour->transform()->position() != start, c.tours);
        EXPECT_EQ(!log.lines.empty(), c.speaks);
        if (c.onlyLine) {
            for (const std::string& l : log.lines) EXPECT_EQ(l, c.onlyLine);
        }
        if (c.tours) {
            EXPECT_FALSE(log.stops.empty());
        }
        g.tour->gameObject()->SetActive(false);
    }
}

TEST_F(LotCharactersTest, AOnePointTourRestsThereThenStartsAgain) {
    Guide g = MakeGuide({{10, 0, 0}}, {"Hi"});
    const TourLog log = Watch(this, g.tour, g.bubble, g.text, 160.0f);
    // Walking 10 m takes 2.5 s and two rests 98 s at most, so both fit in 160 s. A second finished
    // rest proves that the tour starts again although the guide already stands on its only point.
    ASSERT_GE(log.stopLength.size(), 2u);
    for (size_t i = 0; i < log.stops.size(); ++i) {
        EXPECT_TRUE(log.stopWasRest[i]) << "a one-point tour only rests";
        EXPECT_EQ(log.stops[i], 0);
    }
    for (float len : log.stopLength) {
        EXPECT_GE(len, 10.0f - kFrame);
        EXPECT_LE(len, 49.0f + 2 * kFrame);
    }
}

TEST_F(LotCharactersTest, AGuideHiddenDuringAStopGoesOnWhenShownAgain) {
    struct Case {
        const char* what;
        TreePoints::Phase hideIn;
    };
    for (const Case& c :
         {Case{"in a talk", TreePoints::Phase::Talking}, Case{"in a rest", TreePoints::Phase::Resting}}) {
        SCOPED_TRACE(c.what);
        // Three points give both kinds of stop: talks at points 0 and 1, the rest at point 2.
        Guide g = MakeGuide({{12, 0, 0}, {12, 0, 14}, {-12, 0, 14}}, {"Look!", "x"});
        // Wait for the stop, hide the guide for a minute (longer than any stop), show it again.
        Run(200.0f);  // long enough for both kinds of stop to come round
        float waited = 0.0f;
        while (g.tour->phase() != c.hideIn && waited < 300.0f) {
            scene.Tick(kFrame);
            waited += kFrame;
        }
        // Without this the guide could be hidden in the wrong phase and the case would prove
        // nothing.
        ASSERT_EQ(g.tour->phase(), c.hideIn);
        if (c.hideIn == TreePoints::Phase::Talking) {
            EXPECT_TRUE(g.bubble->activeSelf());
        }
        g.tour->gameObject()->SetActive(false);
        EXPECT_FALSE(g.bubble->activeSelf()) << "the bubble goes with the guide";
        Run(60.0f);
        EXPECT_FALSE(g.bubble->activeSelf());
        g.tour->gameObject()->SetActive(true);
        const glm::vec3 before = g.tour->transform()->position();
        const TourLog log = Watch(this, g.tour, g.bubble, g.text, 120.0f);
        // Distance and stops are added up, because a guide on a round tour may end close to where
        // it was. Half a metre away after one stop gives 1.5 and passes; standing still without a
        // stop gives 0.
        EXPECT_GT(
            glm::length(g.tour->transform()->position() - before) + static_cast<float>(log.stops.size()),
            1.0f)
            << "it walks on instead of standing for ever";
        EXPECT_FALSE(log.stops.empty());
        g.tour->gameObject()->SetActive(false);
    }
}

TEST_F(LotCharactersTest, TheMascotDrawsEveryPointAndOnlyPointsThatExist) {
    struct Case {
        const char* what;
        std::vector<glm::vec3> points;
        bool roams;
    };
    const Case cases[] = {
        {"no points: stands", {}, false},
        {"one point: always it", {{10, 0, 0}}, true},
        {"four points: each of them", {{10, 0, 0}, {-10, 0, 0}, {0, 0, 10}, {0, 0, -10}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* go = Figure("Mascot", {0, 0, 0});
        auto* m = go->AddComponent<MottekWander>();
        m->agent = go->GetComponent<engine::NavMeshAgent>();
        m->randomPtsAroundLot = c.points;
        go->SetActive(true);
        scene.Tick(kFrame);
        EXPECT_EQ(m->isRandomWalking, c.roams);
        std::set<int> drawn;
        // RandomWalk draws anew without waiting for the walk. With four points and an even draw,
        // the chance of missing one in 400 tries is about (3/4)^400, practically nil. Without
        // points the loop is skipped and both sizes below are 0.
        for (int i = 0; i < 400 && c.roams; ++i) {
            m->RandomWalk();
            ASSERT_GE(m->randomWalkPlace, 0);
            ASSERT_LT(m->randomWalkPlace, static_cast<int>(c.points.size()));
            EXPECT_EQ(m->mSetPos, c.points[static_cast<size_t>(m->randomWalkPlace)]);
            drawn.insert(m->randomWalkPlace);
        }
        EXPECT_EQ(drawn.size(), c.points.size());
        go->SetActive(false);
    }
}

TEST_F(LotCharactersTest, TheMascotRoamsFromPointToPointAndKeepsOnAfterBeingHidden) {
    engine::GameObject* go = Figure("Mascot", {0, 0, 0});
    auto* m = go->AddComponent<MottekWander>();
    m->agent = go->GetComponent<engine::NavMeshAgent>();
    m->avatar = go->GetComponent<engine::Animator>();
    m->randomPtsAroundLot = {{20, 0, 0}, {-20, 0, 0}, {0, 0, 20}, {0, 0, -20}};
    go->SetActive(true);
    float fastest = 0.0f;
    // The peak is kept, since the speed at the last frame could be low if the mascot is just
    // setting off or arriving.
    Run(60.0f, [&] { fastest = std::max(fastest, m->avatar->GetFloat("Speed")); });
    const int reached = m->pointsReached();
    EXPECT_GE(reached, 2);
    EXPECT_GT(fastest, 2.0f) << "the figure's animation is told the walking speed";
    go->SetActive(false);
    Run(10.0f);
    EXPECT_EQ(m->pointsReached(), reached);
    go->SetActive(true);
    Run(60.0f);
    // Hiding neither resets the count nor adds to it, so two more points must come from the walk
    // after it is shown again.
    EXPECT_GE(m->pointsReached(), reached + 2);
}

TEST_F(LotCharactersTest, TheMascotsSoundsNeverPlayTheLastClip) {
    struct Case {
        const char* what;
        bool playSounds;
        std::vector<std::string> clips;
        std::set<std::string> heard;  // what may be heard; empty: nothing
    };
    using namespace engine::sound;
    const Case cases[] = {
        {"switched off", false, {kBell, kHorn}, {}},
        {"no clips", true, {}, {}},
        {"one clip: that one", true, {kHorn}, {kHorn}},
        {"three clips: never the last", true, {kBell, kHorn, kDoor}, {kBell, kHorn}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* go = scene.CreateGameObject("Mascot voice");
        go->SetActive(false);
        auto* src = go->AddComponent<engine::AudioSource>();
        auto* snd = go->AddComponent<MottSounds>();
        snd->playSounds = c.playSounds;
        snd->clips = c.clips;
        snd->audSrc = src;
        go->SetActive(true);
        std::set<std::string> heard;
        std::vector<float> gaps;
        uint64_t plays = src->playCount();
        float now = 0.0f, lastPlay = -1.0f;
        // `now` is read before it is advanced, so a play is noted one frame behind the scene's
        // clock. That lies within the two frames allowed for the first delay.
        for (; now < 1200.0f; now += kFrame) {
            scene.Tick(kFrame);
            if (src->playCount() != plays) {
                plays = src->playCount();
                heard.insert(src->lastOneShot());
                // A negative `lastPlay` means nothing has played yet: the first play is held
                // against the first delay, and each later one gives a gap.
                if (lastPlay >= 0.0f) {
                    gaps.push_back(now - lastPlay);
                } else {
                    EXPECT_NEAR(now, MottSounds::kFirstDelay, 2 * kFrame);
                }
                lastPlay = now;
            }
        }
        // Equal sets ask for more than the last clip's absence: every clip that may play must also
        // have been heard in the 1200 s.
        EXPECT_EQ(heard, c.heard);
        for (float gap : gaps) {
            EXPECT_GE(gap, MottSounds::kMinDelay - kFrame);
            EXPECT_LE(gap, MottSounds::kMaxDelay + 2 * kFrame);
        }
        go->SetActive(false);
    }
}

TEST_F(LotCharactersTest, TheLeadLightFollowsItsTargetOnlyWhileFollowing) {
    engine::GameObject* target = scene.CreateGameObject("Target");
    target->transform()->SetPosition({10, 0, 0});
    engine::GameObject* lamp = scene.CreateGameObject("Lamp");
    lamp->transform()->SetPosition({0, 5, 0});
    auto* lead = lamp->AddComponent<LeadLight>();
    lead->lookAtObject = target->transform();
    scene.Tick(kFrame);
    const glm::vec3 toTarget = glm::normalize(glm::vec3(10, -5, 0));
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.999 allows
    // about 2.6 degrees.
    EXPECT_GT(glm::dot(lamp->transform()->forward(), toTarget), 0.999f);
    target->transform()->SetPosition({0, 0, -10});
    scene.Tick(kFrame);
    EXPECT_GT(glm::dot(lamp->transform()->forward(), glm::normalize(glm::vec3(0, -5, -10))), 0.999f);
    lead->following = false;
    target->transform()->SetPosition({-10, 0, 0});
    scene.Tick(kFrame);
    EXPECT_GT(glm::dot(lamp->transform()->forward(), glm::normalize(glm::vec3(0, -5, -10))), 0.999f);
    // Following is switched on again first, so only the missing target can be what holds the lamp
    // still.
    lead->following = true;
    lead->lookAtObject = nullptr;
    scene.Tick(kFrame);  // no target: stays as it is
    EXPECT_GT(glm::dot(lamp->transform()->forward(), glm::normalize(glm::vec3(0, -5, -10))), 0.999f);
}

TEST_F(LotCharactersTest, HandAndLookTargetingWeights) {
    struct Case {
        const char* what;
        bool active, hand, look;
        float handWeight, handTurn, lookWeight;
    };
    const Case cases[] = {
        {"off", false, true, true, 0, 0, 0},
        {"on, both targets", true, true, true, IKControl::kHandPositionWeight, 1, 1},
        {"on, no look target", true, true, false, IKControl::kHandPositionWeight, 1, 0},
        {"on, no hand target", true, false, true, 0, 0, 1},
    };
    engine::GameObject* figure = scene.CreateGameObject("Figure");
    auto* anim = figure->AddComponent<engine::Animator>();
    auto* ik = figure->AddComponent<IKControl>();
    engine::GameObject* hand = scene.CreateGameObject("Hand");
    hand->transform()->SetPosition({1, 1.5f, 2});
    engine::GameObject* eyes = scene.CreateGameObject("Eyes");
    eyes->transform()->SetPosition({-1, 1.8f, 3});
    // One figure serves all cases, so a target taken away must bring its weight back to 0 instead
    // of leaving the previous case's value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ik->animator = anim;
        ik->ikActive = c.active;
        ik->rightHandObj = c.hand ? hand->transform() : nullptr;
        ik->lookObj = c.look ? eyes->transform() : nullptr;
        scene.Tick(kFrame);
        EXPECT_EQ(anim->rightHand.weight, c.handWeight);
        EXPECT_EQ(anim->rightHand.rotationWeight, c.handTurn);
        EXPECT_EQ(anim->look.weight, c.lookWeight);
        // Where the weight is 0 the stored position has no effect, so it is not checked.
        if (c.handWeight > 0) {
            EXPECT_EQ(anim->rightHand.position, glm::vec3(1, 1.5f, 2));
        }
        if (c.lookWeight > 0) {
            EXPECT_EQ(anim->look.position, glm::vec3(-1, 1.8f, 3));
        }
    }
    ik->ikActive = true;
    ik->animator = nullptr;  // nothing to write to: nothing happens
    scene.Tick(kFrame);
    // The last case left the look weight at 1, and without an animator to reach it must still be
    // 1.
    EXPECT_EQ(anim->look.weight, 1.0f);
}

}  // namespace
}  // namespace game
