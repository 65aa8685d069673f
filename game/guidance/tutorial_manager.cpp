#include "game/guidance/tutorial_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/player_manager.h"
#include "game/core/save_request.h"
#include "game/core/ui_manager.h"
#include "game/customers/npc_manager.h"
#include "game/guidance/hint_manager.h"
#include "game/staff/employee_manager.h"

#include <algorithm>

namespace game {
namespace {
engine::StaticReset gReset([] { TutorialManager::tutMan = nullptr; });

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

constexpr const char* kMascotPlaceholder = "{mascot}";
}  // namespace

void TutorialManager::Awake() {
    tutMan = this;
    // The subsystems below the tutorial reach it through these (also when it never starts: a
    // negotiation unlocks the bar after every round).
    TutorialFlag::proceedToNextStep = [] {
        if (tutMan) tutMan->ProceedToNextStep();
    };
    TutorialFlag::enableButtons = [] {
        if (tutMan) tutMan->EnableButtons();
    };
    TutorialFlag::endTutorial = [] {
        if (tutMan) tutMan->EndTutorial();
    };
    if (inputField && inputField->characterLimit <= 0) inputField->characterLimit = kNameLimit;
}

void TutorialManager::OnDestroy() {
    if (tutMan == this) tutMan = nullptr;
}

void TutorialManager::Start() {
    // 1. (The load raised the flag already when it switched the tutorial on.)
    InTutorial = true;
    // 2.
    for (engine::Button* b : allButtons)
        if (b && b->interactable) b->interactable = false;
    for (engine::Button* b : advButtons)
        if (b && b->interactable) b->interactable = false;
    // 3.
    Show(tutorialParent, true);
    for (engine::GameObject* go : instructionStepObjects) Show(go, false);
    for (const auto& st : stageInTutorial) Show(st.secondary, false);
    Show(instruction_0, false);
    Show(endTutorialLast, false);
    if (tutorialParent) cards_ = tutorialParent->GetComponentsInChildren<TutorialCard>(true);
    if (static_cast<int>(stageInTutorial.size()) < kMinSteps)
        engine::Log::Print("The tutorial has {} steps; its customer and ending come at steps {} and {}",
                           stageInTutorial.size(), kCustomerStep, kEndingStep);
    // 4.
    if (isMottekGame) {
        SetCharacter(kUnchosenMascot);
        return;
    }
    for (engine::GameObject* go : shownAfterIntro) Show(go, false);
    Show(IntroBox, true);
    Show(introPageOne, true);
    Show(introPageTwo, false);
    isInIntro = true;
}

std::string TutorialManager::TypedName() const {
    if (!inputField) return {};
    const std::string& t = inputField->text();
    const auto first = t.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = t.find_last_not_of(" \t");
    return t.substr(first, last - first + 1);
}

void TutorialManager::Update() {
    // The name page's next control: a name with at least one letter (spaces alone are no name).
    if (isInIntro && nxtBtn) nxtBtn->interactable = !TypedName().empty();
    if (intro2 && nxtBtn2) nxtBtn2->interactable = charSelected != kUnchosenMascot;

    // A step the player has done moves on by itself.
    if (InTutorial && stepsStarted_ && !endingStarted_ && currentStep >= 0 &&
        currentStep < static_cast<int>(stageInTutorial.size())) {
        const auto& st = stageInTutorial[static_cast<size_t>(currentStep)];
        if (st.stuckWhen && st.nextStageBtn) st.nextStageBtn->gameObject()->SetActive(st.stuckWhen());
        if (st.doneWhen && st.doneWhen()) ProceedToNextStep();
    }

    // Taps in the edition with the fixed mascot.
    if (isMottekGame && InTutorial && engine::Input::GetMouseButtonDown(0)) {
        if (waitingForTap) {
            waitingForTap = false;
            ProceedToNextStep();
        } else if (tapToCont) {
            tapToCont = false;
            if (currentStep >= 0 && static_cast<size_t>(currentStep) < instructionStepObjects.size())
                Show(instructionStepObjects[static_cast<size_t>(currentStep)], false);
        }
    }
}

void TutorialManager::LateUpdate() {
    // The locked controls stay locked while the tutorial runs, whatever else re-enables them (a
    // delivered car opens buying again, for one); only the step's own controls are left alone.
    if (!InTutorial) return;
    for (engine::Button* b : allButtons)
        if (b && b->interactable && std::find(unlocked_.begin(), unlocked_.end(), b) == unlocked_.end())
            b->interactable = false;
}

void TutorialManager::SetCharacter(int num) {
    if (isMottekGame) {
        charSelected = kUnchosenMascot;
        if (saveMan) saveMan->SetMascotChoice(kUnchosenMascot, kFixedMascotName);
        DoneCharacter();
        return;
    }
    for (engine::GameObject* b : boxImgs) Show(b, false);
    charSelected = num;
    if (num >= 0 && static_cast<size_t>(num) < boxImgs.size()) Show(boxImgs[static_cast<size_t>(num)], true);
    if (saveMan) saveMan->SetMascotChoice(num, TypedName());
    Chime();
}

void TutorialManager::DoneCharacter() {
    if (!InTutorial || partZero_) return;  // one start of the steps, whatever is pressed twice
    const std::string name = isMottekGame ? std::string(kFixedMascotName) : TypedName();
    if (saveMan) saveMan->SetMascotChoice(isMottekGame ? kUnchosenMascot : charSelected, name);
    StartTutorialPartZero();
}

void TutorialManager::SettutorialIntroTwo() {
    if (!isInIntro || TypedName().empty()) return;
    isInIntro = false;
    intro2 = true;
    Show(introPageOne, false);
    Show(introPageTwo, true);
    WriteMascotName();
    Chime();
}

void TutorialManager::WaitForTap() {
    waitingForTap = true;
}

void TutorialManager::WriteMascotName() {
    const std::string name = isMottekGame ? std::string(kFixedMascotName) : TypedName();
    for (engine::Text* t : mascotTexts) {
        if (!t) continue;
        // Each text keeps its pattern in its name's place the first time round.
        std::string& pattern = t->text;
        const auto at = pattern.find(kMascotPlaceholder);
        if (at != std::string::npos) pattern.replace(at, std::string(kMascotPlaceholder).size(), name);
    }
}

void TutorialManager::StartTutorialPartZero() {
    // 1. (The fixed mascot's choice was stored by SetCharacter.)
    // 2.
    isInIntro = false;
    intro2 = false;
    partZero_ = true;
    SaveRequest::SaveDataToDisk();  // a new game's first save
    if (saveMan) saveMan->SetMascot();
    WriteMascotName();
    const int face = isMottekGame ? kUnchosenMascot : charSelected;
    for (engine::Image* img : mascotFaces)
        if (img) img->sprite = "Mascot_" + std::to_string(face);
    Show(IntroBox, false);
    for (engine::GameObject* go : shownAfterIntro) Show(go, true);
    currentStep = 0;
    if (uiMan) uiMan->CloseWindows();
    // 3.
    Show(instruction_0, true);
    Chime();
    StartCoroutine(Opening());
}

engine::Routine TutorialManager::Opening() {
    co_await engine::WaitForSeconds(kOpeningSeconds);
    Show(instruction_0, false);
    stepsStarted_ = true;
    UpdateCurrentStep();
}

void TutorialManager::LockAll() {
    for (engine::Button* b : allButtons)
        if (b && b->interactable) b->interactable = false;
}

void TutorialManager::SetInteractable(const std::vector<engine::Button*>& list, bool on) {
    for (engine::Button* b : list)
        if (b) b->interactable = on;
}

void TutorialManager::HideInstructions() {
    for (engine::GameObject* go : instructionStepObjects) Show(go, false);
    for (const auto& st : stageInTutorial) Show(st.secondary, false);
}

void TutorialManager::UpdateCurrentStep() {
    if (!InTutorial) return;
    if (currentStep < 0 || static_cast<size_t>(currentStep) >= stageInTutorial.size()) return;
    const size_t s = static_cast<size_t>(currentStep);
    CurrentStageInformation& st = stageInTutorial[s];
    // 1.
    if (st.nextStageBtn) {
        st.nextStageBtn->onClick.RemoveAllListeners();
        st.nextStageBtn->onClick.AddListener([this] {
            Chime();
            ProceedToNextStep();
        });
        if (st.stuckWhen) st.nextStageBtn->gameObject()->SetActive(st.stuckWhen());
    }
    // 2. and 3.
    HideInstructions();
    unlocked_.clear();
    LockAll();
    if (uiMan) uiMan->CloseWindows();
    // 4.
    if (s < instructionStepObjects.size()) Show(instructionStepObjects[s], true);
    Chime();
    // 5.
    if (st.secondary) {
        StartCoroutine(ShowSecondary(currentStep));
    } else {
        SetInteractable(st.btns, true);
        unlocked_ = st.btns;
    }
    // 6.
    if (st.hideAfterSeconds) StartCoroutine(HideLater(currentStep));
    // 7.
    if (currentStep == kEndingStep) {
        endingStarted_ = true;
        StartCoroutine(Ending());
    } else if (currentStep == kCustomerStep) {
        if (npcMan) npcMan->SpawnTutorialNPC();
        StartCoroutine(CustomerArrives());
    }
}

engine::Routine TutorialManager::ShowSecondary(int step) {
    co_await engine::WaitForSeconds(kSecondarySeconds);
    const size_t s = static_cast<size_t>(step);
    if (s < instructionStepObjects.size()) Show(instructionStepObjects[s], false);
    CurrentStageInformation& st = stageInTutorial[s];
    Show(st.secondary, true);
    SetInteractable(st.btns, true);
    unlocked_ = st.btns;
}

engine::Routine TutorialManager::HideLater(int step) {
    co_await engine::WaitForSeconds(kHideSeconds);
    const size_t s = static_cast<size_t>(step);
    if (s < instructionStepObjects.size()) Show(instructionStepObjects[s], false);
}

engine::Routine TutorialManager::CustomerArrives() {
    co_await engine::WaitForSeconds(kCustomerStepSeconds);
    ProceedToNextStep();
}

void TutorialManager::ProceedToNextStep() {
    if (!InTutorial || !stepsStarted_) return;
    // The ending is the last step: nothing moves past it (a customer who reached the lot early must
    // not cancel the ending and leave the tutorial running for ever), nor past the step list.
    if (currentStep >= kEndingStep || currentStep + 1 >= static_cast<int>(stageInTutorial.size())) return;
    StopAllCoroutines();
    currentStep += 1;
    UpdateCurrentStep();
}

engine::Routine TutorialManager::Ending() {
    co_await engine::WaitForSeconds(kEndingWaitSeconds);
    EndTutorial();
    Show(endTutorialLast, true);
    Chime();
    co_await engine::WaitForSeconds(kEndingWaitSeconds);
    Show(endTutorialLast, false);
    for (const std::string& hint : endHints) {
        co_await engine::WaitForSeconds(kEndingWaitSeconds);
        HintManager::ShowHint(hint);
        if (hintMan) hintMan->UpdateHint(hint);
    }
}

void TutorialManager::EnableButtons() {
    for (engine::Button* b : allButtons)
        if (b && !b->interactable) b->interactable = true;
    if (empMan) empMan->UpdateEmployeeStats();
    // Controls greyed for reasons of their own (a level not reached) are greyed again.
    if (playerMan) {
        playerMan->CheckLocks();
        playerMan->UpdateBuildButtons();
    }
}

void TutorialManager::EndTutorial() {
    for (engine::Button* b : allButtons)
        if (b) b->interactable = true;
    for (auto& st : stageInTutorial)
        if (st.nextStageBtn) st.nextStageBtn->onClick.RemoveAllListeners();
    InTutorial = false;
    unlocked_.clear();
    // Whatever step it ended from, no instruction is left standing.
    HideInstructions();
    Show(instruction_0, false);
    Show(IntroBox, false);
    if (playerMan) {
        playerMan->CheckLocks();
        playerMan->UpdateBuildButtons();
    }
    // No tab is marked now, unless its window is still open.
    if (festMan && !FestivalManager::windowOpen) festMan->OpenBottomMenu(-1);
    if (saveMan) saveMan->SetTutorialDone();
    SaveRequest::SaveDataToDisk();
    SetEnabled(false);  // the waits under way still finish
}

void TutorialManager::ListHints() {
    if (!hintMan) return;
    for (const std::string& hint : endHints) hintMan->UpdateHint(hint);
}

bool TutorialManager::CurrentTarget(TutorialTarget& out) const {
    if (!InTutorial) return false;
    if (isInIntro || intro2) return false;  // the intro's own controls are in plain sight
    if (!stepsStarted_ || currentStep < 0 || static_cast<size_t>(currentStep) >= stageInTutorial.size())
        return false;
    for (const StepPointer& p : stageInTutorial[static_cast<size_t>(currentStep)].pointers) {
        TutorialTarget t;
        if (p.find && p.find(t)) {
            out = t;
            out.say = p.say;
            return true;
        }
    }
    return false;
}

TutorialCard* TutorialManager::ShownCard() const {
    for (TutorialCard* c : cards_)
        if (c && c->gameObject()->activeInHierarchy()) return c;
    return nullptr;
}

void TutorialManager::Chime() {
    // A soft ding for each new instruction and each step the player moves on.
    if (chime) chime->PlayOneShot(engine::sound::kBell, kChimeVolume);
}

}  // namespace game
