// The tutorial's sequence in a small scene: the intro, the locks, the steps and their waits, the
// customer of step 8 and the ending, and what a late or early call can (not) do to them.
#include "engine/core/time.h"
#include "game/core/save_request.h"
#include "tests/guidance/guidance_fixture.h"

namespace guidancetest {
namespace {

using game::TutorialManager;

class TutorialTest : public GuidanceFixture {};

TEST_F(TutorialTest, TheIntroWantsANameWithALetterAndAChosenLook) {
    Build();
    EXPECT_TRUE(game::TutorialRunning());
    EXPECT_TRUE(tut->IntroBox->activeSelf());
    struct Case {
        const char* typed;
        bool unlocks;
    };
    // One letter is enough, and spaces around it do no harm; spaces alone count as no name.
    const Case cases[] = {{"", false}, {"   ", false}, {"B", true}, {" Bo ", true}};
    for (const Case& c : cases) {
        tut->inputField->SetText(c.typed);
        Frame();
        EXPECT_EQ(tut->nxtBtn->interactable, c.unlocks) << "\"" << c.typed << "\"";
    }
    // A name is kept to a sign's length.
    tut->inputField->SetText("Bartholomew the Magnificent");
    // Read straight after SetText with no frame between, so the cut must happen as the text is set
    // and not in the tutorial's per-frame work.
    EXPECT_EQ(tut->inputField->text().size(), static_cast<size_t>(TutorialManager::kNameLimit));

    tut->inputField->SetText(" Bo ");
    Frame();
    TapControl(tut->nxtBtn);
    EXPECT_TRUE(tut->intro2);
    Frame();
    // Passing the name page must not carry over to the second button, which waits for
    // SetCharacter.
    EXPECT_FALSE(tut->nxtBtn2->interactable) << "no look chosen yet";
    tut->SetCharacter(2);
    Frame();
    EXPECT_TRUE(tut->nxtBtn2->interactable);
    EXPECT_TRUE(tut->boxImgs[2]->activeSelf());
    tut->SetCharacter(0);
    EXPECT_FALSE(tut->boxImgs[2]->activeSelf()) << "one look highlighted at a time";
    tut->SetCharacter(7);  // no such look: nothing highlighted, nothing read past the list
    EXPECT_FALSE(tut->boxImgs[0]->activeSelf());
    // Choosing a real look again after the 7 makes 0 the number to be saved, which differs from
    // the recorder's initial -1.
    tut->SetCharacter(0);
    Frame();
    TapControl(tut->nxtBtn2);
    TapControl(tut->nxtBtn2);  // a second press starts nothing twice
    EXPECT_EQ(saves.masNum, 0);
    EXPECT_EQ(saves.masName, "Bo") << "the name as typed, without its spaces";
    // Counts calls, so a second run of DoneCharacter's work would show here as 2.
    EXPECT_EQ(saves.mascotsShown, 1);
    EXPECT_FALSE(tut->IntroBox->activeSelf());
    EXPECT_TRUE(tut->instruction_0->activeSelf());
    // 6.9 s, then 7.1 s in all: the opening instruction stays up for seven seconds and step 0
    // takes its place.
    RunSeconds(6.9f);
    EXPECT_FALSE(tut->StepsStarted());
    RunSeconds(0.2f);
    EXPECT_TRUE(tut->StepsStarted());
    EXPECT_FALSE(tut->instruction_0->activeSelf());
    EXPECT_TRUE(tut->instructionStepObjects[0]->activeSelf());
    EXPECT_EQ(tut->currentStep, 0);
}

TEST_F(TutorialTest, TheBarIsLockedButForTheStepsOwnControlsWhateverReEnablesThem) {
    Build();
    Frame();
    // Checked before the intro is passed: the lock covers the whole bar from the start, not from
    // step 0 on.
    for (engine::Button* b : bar) EXPECT_FALSE(Usable(b));
    ThroughIntro();
    EXPECT_TRUE(Usable(bar[0])) << "step 0 unlocks its control";
    EXPECT_FALSE(Usable(bar[2]));
    // Writes to the button directly, past the tutorial. One frame later the lock must be back, so
    // it has to be renewed while the tutorial runs and not applied once per step.
    bar[2]->interactable = true;  // something of the game opens it again
    Frame();
    EXPECT_FALSE(Usable(bar[2])) << "the tutorial keeps it locked";
    EXPECT_TRUE(Usable(bar[0]));
    tut->ProceedToNextStep();
    // No frame is run in between, so the change of step itself must lock the old control.
    EXPECT_FALSE(Usable(bar[0])) << "the next step locks the last one's controls again";
}

TEST_F(TutorialTest, AStepWithASecondInstructionUnlocksItsControlsOnlyThreeSecondsLater) {
    Build();
    GoToStep(1);
    EXPECT_TRUE(tut->instructionStepObjects[1]->activeSelf());
    EXPECT_FALSE(secondary->activeSelf());
    EXPECT_FALSE(Usable(bar[1]));
    // The wait runs from GoToStep's last move: locked at 2.9 s, open at 3.1 s, with the second
    // card shown in the first one's place.
    RunSeconds(2.9f);
    EXPECT_FALSE(Usable(bar[1]));
    RunSeconds(0.2f);
    EXPECT_TRUE(Usable(bar[1]));
    EXPECT_TRUE(secondary->activeSelf());
    EXPECT_FALSE(tut->instructionStepObjects[1]->activeSelf()) << "the second instruction takes its place";
}

TEST_F(TutorialTest, AStepsNextControlCallsOnlyTheTutorial) {
    Build();
    int gameCalls = 0;
    engine::Button* next = tut->stageInTutorial[2].nextStageBtn;
    // Added after Build, so the count stays 0 only if the tutorial also drops listeners that
    // joined after the scene was set up.
    next->onClick.AddListener([&] { ++gameCalls; });
    GoToStep(2);
    TapControl(next);
    EXPECT_EQ(tut->currentStep, 3);
    EXPECT_EQ(gameCalls, 0) << "the tutorial takes over the control's listeners";
}

TEST_F(TutorialTest, AStepEndsByItselfOnceDoneAndShowsItsNextControlOnlyWhileStuck) {
    bool done = false, stuck = false;
    Build();
    // Both conditions read the local flags by reference, so flipping a flag plays a change in the
    // game. They are set before the step begins, since its next button is to be hidden from the
    // start.
    tut->stageInTutorial[3].doneWhen = [&] { return done; };
    tut->stageInTutorial[3].stuckWhen = [&] { return stuck; };
    GoToStep(3);
    engine::GameObject* next = tut->stageInTutorial[3].nextStageBtn->gameObject();
    Frame();
    // Step 2 has no stuckWhen and its button can be tapped in the test above; here the condition
    // decides, and it is false at first.
    EXPECT_FALSE(next->activeSelf());
    stuck = true;
    Frame();
    EXPECT_TRUE(next->activeSelf());
    stuck = false;
    Frame();
    EXPECT_FALSE(next->activeSelf());
    // Being stuck only offers the button. Neither its coming nor its going moves the step.
    EXPECT_EQ(tut->currentStep, 3);
    done = true;
    Frame();
    EXPECT_EQ(tut->currentStep, 4);
}

TEST_F(TutorialTest, StepEightBringsOneCustomerAndStepNineFiveSecondsLater) {
    Build();
    GoToStep(7);
    // Makes sure the customer belongs to step 8 and was not brought by an earlier step.
    EXPECT_EQ(Customers(), 0);
    tut->ProceedToNextStep();
    EXPECT_EQ(tut->currentStep, 8);
    Frame();
    EXPECT_EQ(Customers(), 1);
    // With the 0.2 s below this brackets the five seconds between the customer's arrival and step
    // 9.
    RunSeconds(4.9f);
    EXPECT_EQ(tut->currentStep, 8);
    EXPECT_EQ(Customers(), 1);
    RunSeconds(0.2f);
    EXPECT_EQ(tut->currentStep, 9);
    EXPECT_EQ(Customers(), 1) << "exactly one customer";
}

TEST_F(TutorialTest, TheEndingUnlocksSavesAndShowsItsMessageThenTwoHints) {
    Build();
    GoToStep(9);
    EXPECT_TRUE(game::TutorialRunning());
    // Times here count from the start of step 9. The ending comes at 5 s, the closing card goes at
    // 10 s, and the hints come at 15 s and 20 s. The runs add up to 5.1, 10.1, 15.1 and 20.1 s, so
    // each check falls just after its event.
    RunSeconds(4.9f);
    EXPECT_TRUE(game::TutorialRunning());
    RunSeconds(0.2f);  // 5 s
    EXPECT_FALSE(game::TutorialRunning());
    EXPECT_TRUE(saves.done);
    for (engine::Button* b : bar) EXPECT_TRUE(Usable(b));
    EXPECT_TRUE(tut->endTutorialLast->activeSelf());
    EXPECT_FALSE(tut->instructionStepObjects[9]->activeSelf());
    // The component is disabled from here on, yet the closing card and both hints still have to
    // follow. Their waits must not depend on it being enabled.
    EXPECT_FALSE(tut->enabled()) << "its per-frame work is over; its waits go on";
    RunSeconds(5.0f);  // 10 s
    EXPECT_FALSE(tut->endTutorialLast->activeSelf());
    EXPECT_FALSE(hints->hintObject->activeSelf());
    RunSeconds(5.0f);  // 15 s
    EXPECT_TRUE(hints->hintObject->activeSelf());
    EXPECT_EQ(hints->hintText->text, TutorialManager::kFirstHint);
    RunSeconds(5.0f);  // 20 s
    EXPECT_TRUE(hints->hintObject->activeSelf());
    EXPECT_EQ(hints->hintText->text, TutorialManager::kSecondHint);
    // 24.2 s in all, past the four-second stay of the hint shown at 20 s.
    RunSeconds(4.1f);
    EXPECT_FALSE(hints->hintObject->activeSelf());
    EXPECT_EQ(hints->amtOfAlerts, 2) << "both hints joined the hint list";
}

TEST_F(TutorialTest, NothingMovesPastTheEndingNorPastTheSteps) {
    struct Case {
        const char* what;
        int steps;
        // Below 5 the stray calls fall inside the ending's wait; 6 puts them a second after it.
        float after;  // seconds after step 9 started
    };
    // With kSteps the last index is 9. The third case adds a step 10 that does exist, so there it
    // must be the ending that stops the move and not the end of the list.
    const Case cases[] = {
        {"the tutorial customer arrives early, in the ending", kSteps, 1.0f},
        {"a call after the end", kSteps, 6.0f},
        {"a step list longer than the ending", kSteps + 1, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, since the previous one has already finished its tutorial.
        Build(true, c.steps);
        GoToStep(9);
        RunSeconds(c.after);
        tut->ProceedToNextStep();
        game::TutorialFlag::ProceedToNextStep();  // the customer's way in
        EXPECT_EQ(tut->currentStep, 9);
        // At least 6.5 s after step 9 began, so an ending still on its original five-second wait
        // has come by now.
        RunSeconds(5.5f);
        EXPECT_FALSE(game::TutorialRunning()) << "the ending was not cancelled";
        EXPECT_TRUE(saves.done);
        // Build does not touch the recorder. Without this the next case would find done already
        // true and pass without saving.
        saves = RecordingSaves{};
    }
}

TEST_F(TutorialTest, TheCustomersTalkMovesTheTutorialOnceSevenSecondsAfterItsFirstCall) {
    Build();
    GoToStep(4);
    // The wait runs from this first call: 3.0 + 3.9 is 6.9 s, still step 4, and 7.1 s is step 5.
    // Had the second call started a wait of its own, it would end at 10 s, which the last run of 8
    // s passes by far.
    game::NPCManager::DoTutorialTalk();
    RunSeconds(3.0f);
    game::NPCManager::DoTutorialTalk();
    RunSeconds(3.9f);
    EXPECT_EQ(tut->currentStep, 4);
    RunSeconds(0.2f);
    EXPECT_EQ(tut->currentStep, 5);
    RunSeconds(8.0f);
    EXPECT_EQ(tut->currentStep, 5) << "the second call did nothing";
}

TEST_F(TutorialTest, UnlockingTheBarRunsTheLevelLocksAgain) {
    // Bar control 3 is the construction item of level 3; the player is at level 1.
    Build();
    // Three parallel lists: entry 0 of each says that bar[3] belongs to level 3 and is locked.
    player->lockedBtns_Props = {bar[3]};
    player->levelsUnlocked = {3};
    player->lockStatus_Props = {true};
    GoToStep(2);
    // At step 2 the tutorial itself would keep bar[0] locked, so finding it usable shows the whole
    // bar was opened, with the level lock put back on top.
    tut->EnableButtons();
    EXPECT_TRUE(Usable(bar[0]));
    EXPECT_FALSE(Usable(bar[3])) << "a negotiation's unlock leaves the level lock";
    // Called directly, without the waits of step 9, to look at the unlocking alone.
    tut->EndTutorial();
    EXPECT_TRUE(Usable(bar[1]));
    EXPECT_FALSE(Usable(bar[3])) << "the tutorial's end leaves the level lock";
}

TEST_F(TutorialTest, AGameThatDoesNotRunTheTutorialNeverLocksNorCounts) {
    Build(false);
    Frames(5);
    EXPECT_FALSE(game::TutorialRunning());
    for (engine::Button* b : bar) EXPECT_TRUE(Usable(b));
    // With the flag down the step must not count up, so a stray call leaves no trace in a game
    // without the tutorial.
    tut->ProceedToNextStep();
    EXPECT_EQ(tut->currentStep, 0);
    EXPECT_FALSE(tut->IntroBox->activeSelf());
}

}  // namespace
}  // namespace guidancetest
