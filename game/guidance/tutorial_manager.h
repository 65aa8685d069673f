#pragma once
// The tutorial of a new game. The player names and picks the lot's mascot, then a fixed sequence of
// instruction steps leads them to design a model, buy it, park it, hire a salesperson, buy some
// marketing and meet a first customer. While it runs the bottom bar is locked but for the controls
// the step is about, and the rest of the game holds back (no traffic, no taps on customers or lot
// cars). It ends with a closing message, is saved as done, and leaves two hints.
//
// Each step points at the control it is about: its pointers are tried in order and the first one on
// screen now gets the highlight and the arrow (TutorialPointer draws them), with a short line on the
// step's card saying what to do there. A step ends with its own next control (never a control of
// the game: the tutorial takes over its listeners), or by itself once the player has done what it
// asks.
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/ui.h"
#include "game/core/play_state.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Button;
class GameObject;
class InputField;
class Selectable;
}  // namespace engine

namespace game {

class EmployeeManager;
class FestivalManager;
class HintManager;
class NPCManager;
class PlayerManager;
class UIManager;

// What a step points at now: a rect of the screen, and the control to tap there when there is one
// (a point of the lot has none: a player taps the lot there).
struct TutorialTarget {
    engine::Rect rect;  // screen pixels
    engine::Selectable* control = nullptr;
    bool onLot = false;  // a point of the lot (tapped where the camera shows it)
    glm::vec3 lotPoint{0.0f};
    bool tap = true;  // false: only look at it
    std::string say;  // what the card says about it
};

struct StepPointer {
    // Fills the target and returns true when it is on screen now.
    std::function<bool(TutorialTarget&)> find;
    std::string say;  // the card's second line while pointing here
};

// One step's record (scene data).
struct CurrentStageInformation {
    std::vector<engine::Button*> btns;        // the controls this step unlocks
    engine::GameObject* secondary = nullptr;  // a second instruction, 3 s after the step starts
    engine::Button* nextStageBtn = nullptr;   // the tutorial's own control that ends the step
    bool hideAfterSeconds = false;            // the instruction hides after 5 s
    bool tapToContinue = false;               // carried, not used
    // The step ends by itself once this holds: the player did what it asks.
    std::function<bool()> doneWhen;
    // While this holds the player cannot do what the step asks (too little cash): the step's next
    // control shows, so the tutorial can go on. Without it the next control always shows.
    std::function<bool()> stuckWhen;
    std::vector<StepPointer> pointers;
};

// What the tutorial asks of the save manager (game/flow implements it).
class TutorialSaves {
  public:
    virtual ~TutorialSaves() = default;
    virtual void SetMascotChoice(int masNum, const std::string& masName) = 0;
    virtual void SetMascot() = 0;  // shows the chosen mascot and writes its name on the lot
    virtual void SetTutorialDone() = 0;
};

// A step's card: the tutorial writes the pointer's line into `say`, and the pointer puts the card
// beside what it points at.
class TutorialCard : public engine::Component {
  public:
    engine::Text* say = nullptr;
    float height = 0.0f;     // with the line shown (0: as built)
    float sayHeight = 0.0f;  // what the card loses without it
};

class TutorialManager : public engine::Component {
  public:
    static constexpr float kOpeningSeconds = 7.0f;
    static constexpr float kSecondarySeconds = 3.0f;
    static constexpr float kHideSeconds = 5.0f;
    static constexpr float kCustomerStepSeconds = 5.0f;
    static constexpr float kEndingWaitSeconds = 5.0f;
    static constexpr int kCustomerStep = 8;
    static constexpr int kEndingStep = 9;
    static constexpr int kMinSteps = 10;
    static constexpr int kUnchosenMascot = 3;
    static constexpr const char* kFixedMascotName = "Brasterkin";
    static constexpr int kNameLimit = 16;
    static constexpr float kChimeVolume = 0.5f;
    static constexpr const char* kFirstHint = "Remember to use the Car Wash to make a car stand out!";
    static constexpr const char* kSecondHint = "Hire Mechanics in the Mechanic screen to earn more cash!";

    static inline TutorialManager* tutMan = nullptr;
    // The flag every other part of the game tests (TutorialRunning()).
    static inline bool& InTutorial = TutorialFlag::inTutorial;

    int currentStep = 0;
    std::vector<engine::GameObject*> instructionStepObjects;
    engine::GameObject* instruction_0 = nullptr;
    std::vector<CurrentStageInformation> stageInTutorial;
    std::vector<engine::Button*> allButtons, advButtons;
    engine::GameObject* tutorialParent = nullptr;
    bool isMottekGame = false;  // the edition with the fixed mascot
    engine::GameObject* IntroBox = nullptr;
    engine::GameObject* introPageOne = nullptr;  // the name page
    engine::GameObject* introPageTwo = nullptr;  // the mascot page
    engine::InputField* inputField = nullptr;
    engine::Button* nxtBtn = nullptr;
    engine::Button* nxtBtn2 = nullptr;
    std::vector<engine::GameObject*> boxImgs;  // one highlight per mascot choice
    bool isInIntro = false, intro2 = false;
    int charSelected = kUnchosenMascot;
    bool waitingForTap = false, tapToCont = false;
    engine::GameObject* endTutorialLast = nullptr;
    TutorialSaves* saveMan = nullptr;
    EmployeeManager* empMan = nullptr;
    NPCManager* npcMan = nullptr;
    HintManager* hintMan = nullptr;
    PlayerManager* playerMan = nullptr;  // its level locks run again when the bar is unlocked
    UIManager* uiMan = nullptr;
    FestivalManager* festMan = nullptr;    // its bottom bar is put back to no tab open at the end
    engine::AudioSource* chime = nullptr;  // a soft sound for each new instruction and each tap
    // The hints the ending shows, which also join the hint list.
    std::vector<std::string> endHints{kFirstHint, kSecondHint};
    // The chosen mascot's name, written into these texts ("{mascot}" in them stands for it), and its
    // face on these pictures.
    std::vector<engine::Text*> mascotTexts;
    std::vector<engine::Image*> mascotFaces;
    // Shown once the mascot has its name (its name plate on the lot), hidden during the intro.
    std::vector<engine::GameObject*> shownAfterIntro;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void SetCharacter(int num);
    void DoneCharacter();
    void SettutorialIntroTwo();
    void WaitForTap();
    void ProceedToNextStep();
    void EnableButtons();
    void EndTutorial();

    // Whether the steps have started (the intro and the opening instruction are over).
    bool StepsStarted() const { return stepsStarted_; }
    bool EndingStarted() const { return endingStarted_; }
    // What the current step points at now; false when nothing of it is on screen.
    bool CurrentTarget(TutorialTarget& out) const;
    // The card shown now (the step's, its secondary, the opening or the closing one), or null.
    TutorialCard* ShownCard() const;
    // The mascot's name as typed: without spaces at either end.
    std::string TypedName() const;

    // Puts the tutorial's hints into the hint list (a game whose tutorial is done).
    void ListHints();

  private:
    void StartTutorialPartZero();
    void UpdateCurrentStep();
    void LockAll();
    void SetInteractable(const std::vector<engine::Button*>& list, bool on);
    void HideInstructions();
    void WriteMascotName();
    void Chime();
    engine::Routine Opening();
    engine::Routine ShowSecondary(int step);
    engine::Routine HideLater(int step);
    engine::Routine CustomerArrives();
    engine::Routine Ending();

    bool partZero_ = false;  // the intro is done and the opening instruction shown
    bool stepsStarted_ = false;
    bool endingStarted_ = false;
    std::vector<engine::Button*> unlocked_;  // the step's controls, once unlocked
    std::vector<TutorialCard*> cards_;
};

}  // namespace game
