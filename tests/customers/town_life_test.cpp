// Life around the lot in the real lot scene: over business days the guide tours and talks, the
// mascot roams and makes its sounds, the wheel turns, and none of it piles up objects from one day to
// the next; the fair's toys drag without panning the lot's camera; the fair's Events window opens
// from its signpost and shows the bands and budgets.
#include "engine/input/input_script.h"
#include "engine/kits/game_speed.h"
#include "engine/kits/strategy_camera.h"
#include "engine/nav/navigation.h"
#include "game/customers/lot_characters.h"
#include "game/festival/attractions.h"
#include "game/festival/fair_program.h"
#include "game/festival/festival_pieces.h"
#include "game/growth/marketing_manager.h"
#include "game/lot/lot_components.h"
#include "game/ui/ui_builder.h"
#include "game/ui/world_anchor.h"
#include "lot_fixture.h"

#include <vector>

using lottest::LotFixture;

namespace {

class TownLife : public LotFixture {
  protected:
    template <typename T>
    static T* One() {
        auto all = scene()->FindObjectsOfType<T>(true);
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? nullptr : all.front();
    }
    // The lot's camera looking at a point (the rig keeps within its bounds).
    static void LookAt(glm::vec3 at) {
        auto* kit = engine::StrategyCamera::main();
        kit->transform()->SetPosition({at.x, kit->transform()->position().y, at.z});
        kit->ApplyPose();
        Frames(2);
    }
    static void Play(engine::InputScript s, int frames) {
        engine::InputScript::Start(std::move(s));
        Frames(frames);
    }
};

TEST_F(TownLife, DaysOfLifeAroundTheLotLeaveNothingBehind) {
    StartWithCars({0, 1, 2, 0, 1, 2});
    auto* guide = One<game::TreePoints>();
    auto* mascot = One<game::MottekWander>();
    auto* sounds = One<game::MottSounds>();
    auto* wheel = One<game::FerrisWheel>();
    ASSERT_TRUE(guide && mascot && sounds && wheel);
    // They walk apart from the customers.
    EXPECT_TRUE(guide->agent->separateCrowd);
    EXPECT_TRUE(mascot->agent->separateCrowd);
    // The chosen mascot is the one that roams: its figure is shown under the walker.
    int shownFigures = 0;
    for (engine::Transform* child : mascot->transform()->children())
        shownFigures +=
            child->gameObject()->activeSelf() && child->gameObject()->name.rfind("Mascot", 0) == 0;
    EXPECT_EQ(shownFigures, 1);

    // Customers come all day (nobody serves them): the lot has its traffic around the characters.
    auto* market = game::MarketingManager::marketMan;
    market->curCoupePeopleMin = 1;
    market->curSportsPeopleMin = 1;
    market->curTruckPeopleMin = 1;
    game::DayNightCycle::timeGoing = true;

    std::vector<size_t> objectsAtDayEnd;
    float walked = 0.0f, wheelTurns = 0.0f;
    bool wasTurning = false;
    // The lead light's beam is one of the lamps the day lights at dusk.
    engine::GameObject* beam = Under(scene()->FindAny("Lamp Head"), "Beam");
    ASSERT_NE(beam, nullptr);
    bool beamLitByDay = false, beamLitAtDusk = false;  // from 10:00 to 17:00, and after 19:00
    glm::vec3 last = guide->transform()->position();
    for (int day = 1; day <= 10; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        const int linesBefore = guide->linesSaid();
        const int pointsBefore = mascot->pointsReached();
        const int soundsBefore = sounds->played();
        const bool ended = Run(2000.0f, [&] {
            walked += glm::length(guide->transform()->position() - last);
            last = guide->transform()->position();
            if (wheel->moveFerris && !wasTurning) wheelTurns += 1.0f;
            wasTurning = wheel->moveFerris;
            const int hour = game::DayNightCycle::currentHourActual;
            if (hour >= 10 && hour < 17) beamLitByDay |= beam->activeSelf();
            if (hour >= 19) beamLitAtDusk |= beam->activeSelf();
            return Staff()->mLog->activeSelf();
        });
        ASSERT_TRUE(ended) << "the day never ended";
        Frame();  // the day end's removals are flushed
        objectsAtDayEnd.push_back(scene()->objects().size());
        if (day == 1) {
            EXPECT_GT(walked, 200.0f) << "the guide walked its tour";
            EXPECT_GT(guide->linesSaid() - linesBefore, 5) << "the bubble showed lines";
            EXPECT_GT(mascot->pointsReached() - pointsBefore, 5) << "the mascot roamed";
            EXPECT_GT(sounds->played() - soundsBefore, 3) << "the mascot was heard";
            EXPECT_GT(wheelTurns, 20.0f) << "the wheel turned, rested and turned again";
            EXPECT_FALSE(beamLitByDay);
            EXPECT_TRUE(beamLitAtDusk) << "the searchlight came on with the lamps";
        }
        Staff()->CloseEmpScreen();
        Frame();
    }
    EXPECT_EQ(objectsAtDayEnd.front(), objectsAtDayEnd.back()) << "as many objects on day 10 as on day 1";
    // The bubble is up only while a line is said.
    EXPECT_EQ(guide->bubbleTalkObject->activeSelf(), guide->phase() == game::TreePoints::Phase::Talking);
}

TEST_F(TownLife, TheFairsToysDragWithoutPanningTheLotsCamera) {
    StartWithCars({0});
    LookAt({0.0f, 0.0f, 60.0f});
    auto* kit = engine::StrategyCamera::main();
    const glm::vec3 rig = kit->transform()->position();

    struct Case {
        const char* name;  // the toy
        const char* tag;
    };
    for (const Case& c : {Case{"Beach Ball 0", "MovingObject"}, Case{"Speaker 0", "Stage"}}) {
        SCOPED_TRACE(c.name);
        engine::GameObject* toy = scene()->FindAny(c.name);
        ASSERT_NE(toy, nullptr);
        EXPECT_EQ(toy->tag, c.tag);
        const glm::vec3 from = toy->transform()->position();
        const glm::vec2 at = ScreenOf(from + glm::vec3(0.0f, 0.6f, 0.0f));
        Play(engine::InputScript().Drag(0, at, at + glm::vec2(160.0f, 40.0f), 30), 40);
        const glm::vec3 to = toy->transform()->position();
        EXPECT_GT(glm::length(to - from), 3.0f) << "the toy followed the pointer";
        EXPECT_NEAR(to.y, 0.0f, 0.05f) << "along the ground";
        EXPECT_LT(glm::length(kit->transform()->position() - rig), 1e-3f) << "the camera stayed";
    }
    // A drag on the meadow itself pans as ever.
    const glm::vec2 empty = ScreenOf({-20.0f, 0.0f, 58.0f});
    const glm::vec3 before = kit->transform()->position();
    Play(engine::InputScript().Drag(0, empty, empty + glm::vec2(-200.0f, 0.0f), 30), 40);
    EXPECT_GT(glm::length(kit->transform()->position() - before), 1.0f) << empty.x << " " << empty.y;
}

TEST_F(TownLife, TheEventsWindowOpensFromTheFairAndShowsItsProgramme) {
    StartWithCars({0});
    LookAt({8.0f, 0.0f, 50.0f});
    engine::GameObject* window = scene()->FindAny("eventsWindow");
    engine::GameObject* button = scene()->FindAny("EventsButton");
    ASSERT_TRUE(window && button);
    ASSERT_FALSE(window->activeSelf());
    TapButton(button);
    ASSERT_TRUE(window->activeSelf());
    EXPECT_TRUE(game::FestivalManager::windowOpen) << "the lot takes no taps under it";
    EXPECT_FALSE(engine::StrategyCamera::canMove);

    // The budgets, as bars with their amounts.
    EXPECT_EQ(TextOf("EventsCanvas/eventsWindow/Card/Body/MusicAmount"), "$ 50500");
    EXPECT_EQ(TextOf("EventsCanvas/eventsWindow/Card/Body/InsuranceAmount"), "$ 80000");
    EXPECT_EQ(TextOf("EventsCanvas/eventsWindow/Card/Body/ArtistsAmount"), "$ 50000");
    // A band pressed shows its figures in plain digits.
    TapButton(FindPath("EventsCanvas/eventsWindow/Card/Body/Band 2"));
    EXPECT_EQ(TextOf("EventsCanvas/eventsWindow/Card/Body/BandCard/mNameText"), "Neon Forecourt");
    EXPECT_EQ(TextOf("EventsCanvas/eventsWindow/Card/Body/BandCard/mCostText"), "Cost: 21500");
    EXPECT_EQ(TextOf("EventsCanvas/eventsWindow/Card/Body/BandCard/mExciText"), "Excitement: 90");

    // Escape closes it and gives the lot back.
    Play(engine::InputScript().KeyPress(0, engine::Key::Escape), 3);
    EXPECT_FALSE(window->activeSelf());
    EXPECT_FALSE(game::FestivalManager::windowOpen);
    EXPECT_TRUE(engine::StrategyCamera::canMove);
    // The signpost stands under the HUD: put over the clock's "2x", a tap there sets the speed and
    // opens nothing.
    engine::GameObject* twice = FindPath("HUD/Speed1");
    ASSERT_NE(twice, nullptr);
    const glm::vec2 at = game::ui::ScreenCentre(twice->GetComponent<engine::Button>());
    // The sign's bottom edge stands on its point: aim a little below the button's centre.
    const engine::Ray low = engine::Camera::main()->ScreenPointToRay(at - glm::vec2(0.0f, 20.0f));
    ASSERT_LT(low.direction.y, 0.0f);
    button->GetComponent<game::ui::WorldAnchor>()->worldPoint = low.GetPoint(-low.origin.y / low.direction.y);
    Frames(2);
    ASSERT_TRUE(button->activeInHierarchy());
    engine::GameSpeed::SetStep(0);
    TapScreen(at);
    EXPECT_EQ(engine::GameSpeed::Step(), 1) << "the HUD took the tap";
    EXPECT_FALSE(window->activeSelf()) << "the signpost under it did not";
    engine::GameSpeed::SetStep(0);

    // With another window up, the signpost opens nothing over it.
    game::FestivalManager::mThisManager->SetWindowOpenClose(true);
    TapButton(button);
    EXPECT_FALSE(window->activeSelf());
}

}  // namespace
