// The handshake bonus round on the real lot: offered by the happy marker of a customer who just
// bought, played with the pointer through the touch drag, ended by the hands meeting; the bonus paid
// once, the experience, and the way back to the lot.
#include "tests/sales/sales_fixture.h"

#include "engine/kits/panel_motion.h"
#include "engine/kits/touch_drag.h"
#include "engine/render/render.h"
#include "game/core/feedback.h"
#include "game/customers/lot_characters.h"
#include "game/sales/random_events.h"
#include "game/ui/format.h"

namespace salestest {
namespace {

using game::CustomerNegotiation;
using game::NPCWander;

class HandGame : public SalesFixture {
  protected:
    // A coupe sold at the car; returns the buyer's talk (its happy marker is up for 2 s).
    game::NPCnegotiation* Sell() {
        NPCWander* c = SpawnCustomer(0);
        engine::Weak<NPCWander> ref(c);
        EXPECT_TRUE(Run(300.0f, [&] { return ref.Get() && TalkOf(ref.Get())->customerWon; }));
        return ref.Get() ? TalkOf(ref.Get()) : nullptr;
    }
    // The coordinator's tap on the happy marker calls this relay.
    static bool TapHappy(game::NPCnegotiation* talk) {
        auto* relay = talk->happyEmoji->GetComponent<game::NPCSetNegotiation>();
        return relay && relay->SendNegotStart();
    }
    // Holds the pointer still for game seconds (the arm stands still).
    static void Wait(float s) { Run(s); }
    // Drags up the screen `pixelsPerFrame` a frame until the round ends (or a limit).
    static int DragUntilEnd(float pixelsPerFrame, float& lowestFollowZ) {
        glm::vec2 p{640.0f, 200.0f};
        engine::Input::SetPointerPosition(p);
        engine::Input::SetButton(0, true);
        int frames = 0;
        lowestFollowZ = 1e9f;
        while (Neg()->inNegotiation && frames < 2000) {
            p.y += pixelsPerFrame;
            engine::Input::SetPointerPosition(p);
            Frame();
            lowestFollowZ = std::min(lowestFollowZ, Neg()->armFollowTransform->localPosition().z);
            ++frames;
        }
        engine::Input::SetButton(0, false);
        Frame();
        return frames;
    }
    static engine::GameObject* EndButton(const char* name) { return Under(Neg()->EndWindowObject, name); }
    // The end card slides in; a player taps its controls once it stands still.
    static void WaitForEndCard() {
        ASSERT_TRUE(Run(2.0f, [] { return !Neg()->slideMotionNego->moving(); }));
    }
};

TEST_F(HandGame, AFullRoundPaysTheBonusOnceAwardsExperienceAndReturnsToTheLot) {
    StartWithCars({0, 0});
    Hire(1);
    game::NPCnegotiation* talk = Sell();
    ASSERT_NE(talk, nullptr);
    const int asking = talk->soldFor;
    const int cashAfterSale = game::PlayerManager::mCurrentCash;
    engine::Weak<NPCWander> buyer(talk->myWanderScript);

    // The happy marker offers the round once.
    ASSERT_TRUE(TapHappy(talk));
    EXPECT_FALSE(TapHappy(talk));
    CustomerNegotiation* n = Neg();
    ASSERT_TRUE(n->successOrNotWindow->activeSelf());
    EXPECT_EQ(n->popupTextNegotiation->text, "Great, you matched! Let's negotiate!");
    EXPECT_EQ(n->curNPCToHelpAlert.Get(), buyer.Get());
    const int figure = talk->myEmoScript->curCharacterNumber;
    EXPECT_TRUE(n->charSelection.at(static_cast<size_t>(figure))->activeSelf());

    TapButton(Under(n->successOrNotWindow, "Negotiate"));
    ASSERT_TRUE(n->inNegotiation);
    EXPECT_FALSE(game::DayNightCycle::timeGoing);
    EXPECT_TRUE(game::FestivalManager::windowOpen);
    EXPECT_FALSE(n->successOrNotWindow->activeSelf());
    EXPECT_FALSE(Scene().FindAny("HUD")->activeSelf());
    EXPECT_TRUE(n->negotiation_Object[0]->activeSelf());
    EXPECT_FALSE(engine::RenderSettings::sun->enabled());
    EXPECT_TRUE(n->dragComponent->enabled());
    ASSERT_TRUE(n->customerAnimIKscript);
    EXPECT_TRUE(n->customerAnimIKscript->ikActive);
    EXPECT_FALSE(n->handRScript->ended);
    // A lot alert raised now is not drawn over the offer.
    game::RandomEvents::ShowAlert(game::RandomEvents::kAllSalesBusy);
    EXPECT_FALSE(game::RandomEvents::randScript->alertObj->activeInHierarchy());

    // Patience: the offer climbs and the customer's hand creeps forward.
    const float followStart = n->armFollowTransform->localPosition().z;
    Wait(3.0f);
    EXPECT_GT(n->dealer_percentage, 4.0f);
    EXPECT_GT(n->armFollowTransform->localPosition().z, followStart);
    EXPECT_EQ(n->dealer_Percentage->text,
              game::FormatOneDecimal(game::RoundHalfEven(n->dealer_percentage)) + "%");
    const float beforeChase = n->dealer_percentage;

    // A quick reach: the offer drops while chasing; the hand pulls back but never below 10.427.
    float lowest = 0.0f;
    DragUntilEnd(30.0f, lowest);
    ASSERT_FALSE(n->inNegotiation) << "the hands never met";
    EXPECT_GE(lowest, CustomerNegotiation::kMinFollowZ - 1e-4f);
    EXPECT_LT(n->finalPercentage, beforeChase);
    EXPECT_TRUE(n->handRScript->ended);
    EXPECT_FALSE(n->dragComponent->enabled());
    EXPECT_TRUE(game::DayNightCycle::timeGoing);

    // The end window: the price of the deal and the percentage, the bonus paid once and saved.
    const float pct = n->finalPercentage;
    EXPECT_EQ(pct, game::RoundHalfEven(pct));
    const int bonus = game::HandGameRules::Bonus(asking, pct);
    ASSERT_TRUE(n->EndWindowObject->activeSelf());
    EXPECT_TRUE(n->slideMotionNego->moving()) << "the end card slides in";
    EXPECT_EQ(n->carEndSaleprice, asking + bonus);
    EXPECT_EQ(n->salePrice->text, "Sale Price:  $" + game::FormatN0(asking + bonus));
    EXPECT_EQ(n->positivenegative->text, "(" + game::FormatOneDecimal(pct) + "%)");
    EXPECT_EQ(n->positivenegative->color,
              pct > 0.0f ? game::ui::colour::kMoneyUp : game::ui::colour::kMoneyDown);
    EXPECT_TRUE(n->endNegotScreenObjs[0]->activeSelf());
    EXPECT_EQ(game::PlayerManager::mCurrentCash, cashAfterSale + bonus);
    EXPECT_EQ(ReadJson(game::SaveManager::kGameFile)["curCash"], cashAfterSale + bonus);
    n->EndNegotiation();  // a second touch pays nothing
    EXPECT_EQ(game::PlayerManager::mCurrentCash, cashAfterSale + bonus);
    EXPECT_EQ(Reports()->carsSoldForever->size(), 1u);  // the sale is not booked again

    // Continue: experience of the deal's price / 100, then the result page.
    game::PlayerExperience* xp = game::SaveManager::saveMan->playerExp;
    const float expBefore = xp->curExp;
    const float xpStart = expBefore;
    Run(1.0f);
    TapButton(EndButton("Continue"));
    // No dead pause: the result page is up as soon as Continue is let go.
    EXPECT_TRUE(n->endNegotScreenObjs[1]->activeSelf() || n->endNegotScreenObjs[2]->activeSelf());
    EXPECT_FALSE(n->endNegotScreenObjs[0]->activeSelf());
    EXPECT_FALSE(xp->addingXp);
    EXPECT_FLOAT_EQ(xp->curExp, xpStart + static_cast<float>((asking + bonus) / 100));
    EXPECT_EQ(n->endNegotScreenObjs[1]->activeSelf(), xp->LeveledUp);

    // Continue again: the close-up closes and the lot comes back.
    TapButton(EndButton("Continue"));
    EXPECT_FALSE(n->EndWindowObject->activeSelf());
    EXPECT_TRUE(Scene().FindAny("HUD")->activeSelf());
    EXPECT_FALSE(n->negotiation_Object[0]->activeSelf());
    EXPECT_TRUE(engine::RenderSettings::sun->enabled());
    EXPECT_FALSE(n->customerAnimIKscript->ikActive);
    EXPECT_FALSE(n->handRScript->ended);
    EXPECT_FALSE(game::FestivalManager::windowOpen);
    EXPECT_FALSE(game::FestivalManager::objectSelected);
    EXPECT_FALSE(n->curNPCToHelpAlert.Get());
    EXPECT_NEAR(n->armFollowTransform->localPosition().z, CustomerNegotiation::kFollowArmHome.z, 1e-4f);
    // A third press changes nothing.
    const float expAfter = xp->curExp;
    const int cashAfter = game::PlayerManager::mCurrentCash;
    n->ProgressEndNegotScreen();
    Run(1.0f);
    EXPECT_EQ(xp->curExp, expAfter);
    EXPECT_EQ(game::PlayerManager::mCurrentCash, cashAfter);
    EXPECT_FALSE(n->EndWindowObject->activeSelf());
    EXPECT_TRUE(Scene().FindAny("HUD")->activeSelf());
}

// The happy marker is the door to the round: it stays up while the buyer walks off, pulses, says
// what it is for the first time only, and goes (with its hint) when tapped.
TEST_F(HandGame, TheHappyMarkerStaysAndHintsTheFirstTime) {
    StartWithCars({0, 0});
    Hire(1);
    game::NPCnegotiation* talk = Sell();
    ASSERT_NE(talk, nullptr);
    ASSERT_NE(game::ToastStack::instance, nullptr);
    EXPECT_EQ(game::ToastStack::instance->hintKey(), game::NPCnegotiation::kHappyHintKey);
    const glm::vec3 size0 = talk->happyEmoji->transform()->localScale();
    ASSERT_FALSE(game::ToastStack::instance->Shown().empty());
    EXPECT_EQ(game::ToastStack::instance->Shown().front().rfind("Sold: ", 0), 0u);
    Run(6.0f);
    EXPECT_TRUE(game::ToastStack::instance->Shown().empty()) << "a toast stays 2.5 s";
    ASSERT_TRUE(talk->happyEmoji->activeInHierarchy()) << "the marker is still up after 6 s";
    EXPECT_NE(talk->happyEmoji->transform()->localScale(), size0) << "it pulses";
    ASSERT_TRUE(TapHappy(talk));
    EXPECT_FALSE(talk->happyEmoji->activeSelf());
    EXPECT_EQ(game::ToastStack::instance->hintKey(), "");
    TapButton(Under(Neg()->successOrNotWindow, "Close"));

    // A second sale: the marker again, but the player has been told.
    game::NPCnegotiation* second = Sell();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->happyEmoji->activeSelf());
    EXPECT_EQ(game::ToastStack::instance->hintKey(), "");
}

TEST_F(HandGame, WaitingAloneBringsTheHandsTogetherAndASecondRoundEndsToo) {
    StartWithCars({0, 0});
    Hire(1);
    for (int round = 0; round < 2; ++round) {
        game::NPCnegotiation* talk = Sell();
        ASSERT_NE(talk, nullptr) << round;
        // The buyer walks off and is let go during the round: its talk does not outlive it.
        const int asking = talk->soldFor;
        const int cash = game::PlayerManager::mCurrentCash;
        ASSERT_TRUE(TapHappy(talk)) << round;
        TapButton(Under(Neg()->successOrNotWindow, "Negotiate"));
        ASSERT_TRUE(Neg()->inNegotiation) << round;
        EXPECT_FALSE(Neg()->handRScript->ended) << round;
        // Nobody touches the screen: the customer's hand comes all the way.
        ASSERT_TRUE(Run(40.0f, [] { return !Neg()->inNegotiation; })) << round;
        EXPECT_GT(Neg()->roundSeconds(), 8.0f);
        // Patience first, then the customer tired: the offer came down from its top.
        EXPECT_GT(Neg()->finalPercentage, 0.0f);
        EXPECT_LT(Neg()->finalPercentage, 10.0f);
        EXPECT_EQ(game::PlayerManager::mCurrentCash,
                  cash + game::HandGameRules::Bonus(asking, Neg()->finalPercentage));
        // Closing at once still gives the experience and puts the close-up away.
        const float exp = game::SaveManager::saveMan->playerExp->curExp;
        WaitForEndCard();
        TapButton(EndButton("Close"));
        EXPECT_FALSE(Neg()->EndWindowObject->activeSelf());
        EXPECT_TRUE(Neg()->experienceAwarded());
        Run(30.0f, [] { return !game::SaveManager::saveMan->playerExp->addingXp; });
        EXPECT_FLOAT_EQ(game::SaveManager::saveMan->playerExp->curExp,
                        exp + static_cast<float>(Neg()->carEndSaleprice / 100));
        EXPECT_TRUE(engine::RenderSettings::sun->enabled());
        EXPECT_TRUE(Scene().FindAny("HUD")->activeSelf());
        EXPECT_FALSE(game::FestivalManager::windowOpen);
        game::DayNightCycle::timeGoing = false;  // the fixture's clock, held again
    }
    EXPECT_EQ(Reports()->carsSoldForever->size(), 2u);
}

TEST_F(HandGame, AChaseCountsAsAChaseAtEveryFrameRate) {
    // The drag moves the arm once a frame while physics steps every 0.02 s of game time: at 30 or 20
    // frames a second a frame holds two or three steps. A steady drag must lower the offer however
    // many steps a frame holds, and standing still must raise it.
    StartWithCars({0, 0, 0});
    Hire(1);
    for (float realFrame : {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 20.0f}) {
        game::NPCnegotiation* talk = Sell();
        ASSERT_NE(talk, nullptr) << realFrame;
        ASSERT_TRUE(TapHappy(talk)) << realFrame;
        TapButton(Under(Neg()->successOrNotWindow, "Negotiate"));
        CustomerNegotiation* n = Neg();
        ASSERT_TRUE(n->inNegotiation) << realFrame;
        const auto frames = [&](float gameSeconds, const std::function<void()>& each) {
            const double until = engine::Time::time() + gameSeconds;
            while (engine::Time::time() < until && n->inNegotiation) {
                if (each) each();
                engine::SceneManager::Frame(realFrame);
            }
        };
        frames(2.0f, {});
        const float afterWait = n->dealer_percentage;
        EXPECT_GT(afterWait, 2.0f) << realFrame;
        // A slow, steady reach: 0.3 units a second, far from the hand in the time given.
        glm::vec2 p{640.0f, 200.0f};
        engine::Input::SetPointerPosition(p);
        engine::Input::SetButton(0, true);
        const float pixelsPerGameSecond = 0.3f / 0.004f;
        frames(0.6f, [&] {
            p.y += pixelsPerGameSecond * realFrame * 1.2f;
            engine::Input::SetPointerPosition(p);
        });
        engine::Input::SetButton(0, false);
        ASSERT_TRUE(n->inNegotiation) << "the reach met the hand too soon at " << realFrame;
        EXPECT_LT(n->dealer_percentage, afterWait - 2.0f) << realFrame;
        // Let the customer's hand come the rest of the way, and back to the lot.
        ASSERT_TRUE(Run(40.0f, [] { return !Neg()->inNegotiation; })) << realFrame;
        WaitForEndCard();
        TapButton(EndButton("Close"));
        ASSERT_FALSE(n->EndWindowObject->activeSelf()) << realFrame;
        game::DayNightCycle::timeGoing = false;
    }
}

TEST_F(HandGame, NoRoundWithoutASaleAndAClosedPopupForfeitsIt) {
    StartWithCars({0, 0});
    Hire(1);
    // The negotiate control does nothing with no deal offered.
    Neg()->SetNewNegotiation();
    EXPECT_FALSE(Neg()->inNegotiation);
    EXPECT_TRUE(game::DayNightCycle::timeGoing == false);  // held by the fixture, untouched
    game::NPCnegotiation* talk = Sell();
    ASSERT_NE(talk, nullptr);
    ASSERT_TRUE(TapHappy(talk));
    const int cash = game::PlayerManager::mCurrentCash;
    TapButton(Under(Neg()->successOrNotWindow, "Close"));
    EXPECT_FALSE(Neg()->successOrNotWindow->activeSelf());
    EXPECT_FALSE(Neg()->curNPCToHelpAlert.Get());
    Neg()->SetNewNegotiation();
    EXPECT_FALSE(Neg()->inNegotiation);
    EXPECT_FALSE(TapHappy(talk));  // offered once
    EXPECT_EQ(game::PlayerManager::mCurrentCash, cash);
}

TEST_F(HandGame, WithTheLotEmptyTheCustomersStillOnItAreToldThereIsNothingLeft) {
    StartWithCars({0});
    Hire(1);
    game::NPCnegotiation* talk = Sell();
    ASSERT_NE(talk, nullptr);
    ASSERT_TRUE(Fest()->vehOnLot.empty());
    // A truck customer roams an empty lot while the round is played.
    NPCWander* roamer = SpawnCustomer(2);
    engine::Weak<NPCWander> roamRef(roamer);
    ASSERT_TRUE(TapHappy(talk));
    TapButton(Under(Neg()->successOrNotWindow, "Negotiate"));
    ASSERT_TRUE(Run(40.0f, [] { return !Neg()->inNegotiation; }));
    ASSERT_TRUE(roamRef.Get());
    ASSERT_FALSE(roamRef->leftDealership);
    WaitForEndCard();
    TapButton(EndButton("Close"));
    ASSERT_TRUE(roamRef.Get());
    EXPECT_TRUE(roamRef->leftDealership);
}

}  // namespace
}  // namespace salestest
