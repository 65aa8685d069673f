#pragma once
// The negotiation scene: a close-up in which the player drags the dealer's hand towards the
// customer's while the live offer is shown (see negotiation_rules.h for how the offer moves). When
// the hands touch, an end window shows the final price and the percentage, credits the bonus once
// and saves; its continue button awards experience (final price / 100) and then closes the close-up,
// its close button returns to the lot. The world clock stands still during the hand game.
//
// It opens from a customer's happy marker right after that customer bought a car, as a bonus round
// on that sale; the sale itself is booked at the car and never again here.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/sales/negotiation_rules.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Light;
class PanelMotion;
class Text;
class TouchDrag;
class Transform;
}  // namespace engine

namespace game {

class CustomerNegotiation;
class FestivalManager;
class IKControl;
class NPCManager;
class NPCWander;
class NPCnegotiation;
class PlayerExperience;

// The trigger on the customer's hand in the close-up: the dealer's hand touching it ends the game.
class HandReachNegotiation : public engine::Component {
  public:
    static constexpr const char* kDealerHandName = "Dealer_Hand";
    CustomerNegotiation* customerNegotScript = nullptr;
    bool ended = false;
    void OnTriggerEnter(engine::Collider* other) override;
};

class CustomerNegotiation : public engine::Component {
  public:
    static constexpr const char* kPopupText = "Great, you matched! Let's negotiate!";
    static constexpr const char* kSalePriceText = "Sale Price:  $";
    static constexpr float kMinFollowZ = 10.427f;
    static constexpr float kPullBackRate = 0.5f;  // units per second while the player drags
    static constexpr float kCreepRate = 0.065f;   // units per second while the player waits
    static constexpr float kCreepAfter = 1.0f;    // seconds of standing still before the creep
    static constexpr float kFadeRate = 2.0f;      // backdrop opacity per second
    static constexpr glm::vec3 kFollowArmHome{-7.256f, 1.855f, 10.86399f};
    static constexpr glm::vec3 kDealerHandHome{-7.5f, 1.92f, 12.5f};

    static inline CustomerNegotiation* cusNegotScript = nullptr;

    bool inNegotiation = false;
    std::vector<engine::GameObject*> play_Objects, negotiation_Object, percentageObjects, talkObjects,
        faceObjects, chooseSalesScreens;
    std::vector<engine::GameObject*> charSelection;  // one figure per body model
    engine::Light* sunLight = nullptr;
    // The customer figure's hand and look targeting: on while the game runs.
    IKControl* customerAnimIKscript = nullptr;
    engine::TouchDrag* dragComponent = nullptr;
    engine::Transform* armTransform = nullptr;        // dragged by the player
    engine::Transform* armFollowTransform = nullptr;  // the customer's arm, moving on its own
    engine::Transform* playerHandTransform = nullptr;
    engine::Transform* customerHandTransform = nullptr;
    glm::vec3 armHome{0.0f};  // where the dragged arm starts each game
    HandReachNegotiation* handRScript = nullptr;
    float previous = 0.0f;  // z of the dragged arm at the last reading
    float velocity = 0.0f;  // its speed along z, units per second
    glm::vec3 armPosLocal{0.0f};
    bool playerStopped = false;
    float stopCounter = 0.0f;
    engine::Text* dealer_Percentage = nullptr;
    float dealer_percentage = 0.0f;
    float finalPercentage = 0.0f;
    int32_t carEndSaleprice = 0;
    engine::Text* salePrice = nullptr;
    engine::Text* positivenegative = nullptr;
    engine::GameObject* EndWindowObject = nullptr;
    engine::PanelMotion* slideMotionNego = nullptr;
    engine::CanvasGroup* negoFinishDropGroup = nullptr;
    bool fadingInDrop = false;
    std::vector<engine::GameObject*> endNegotScreenObjs;  // 0 sale, 1 levelled up, 2 experience
    int curNegotType = 0;
    engine::Text* popupTextNegotiation = nullptr;
    engine::GameObject* closeButton = nullptr;
    engine::GameObject* negotiationButton = nullptr;
    engine::GameObject* successOrNotWindow = nullptr;
    engine::GameObject* startProbabilityWindow = nullptr;
    // The customer's face on the popup and the hand game screen: faces[curCharacterNumber].
    std::vector<engine::Image*> faceImages;
    std::vector<std::string> faces;
    engine::Text* experienceText = nullptr;
    engine::Text* levelUpLine = nullptr;  // the level-up card's line: the new level and what it unlocked  //
                                          // page 2: the points earned
    engine::Text* carNameText = nullptr;  // page 0: the car of the deal
    engine::Weak<NPCWander> curNPCToHelpAlert;
    engine::GameObject* tutSlideDeal = nullptr;
    engine::GameObject* endTutorialObj = nullptr;
    engine::GameObject* endTutorial_Ad2 = nullptr;
    int tutEndPrt = 0;
    bool waitingForTap = false;
    NPCManager* npcMan = nullptr;
    FestivalManager* festMan = nullptr;
    PlayerExperience* playExpScript = nullptr;

    HandGameRules rules;
    // The sale the round is played on: its car and asking price.
    std::string dealCarName;
    int32_t dealAskingPrice = 0;
    bool dealReady = false;
    int32_t bonusCredited = 0;  // what the last round credited (0 before its end)

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Asserts that the scene builder wired the close-up and its end window (once, at build).
    void CheckWiring() const;
    void Update() override;

    // Offers the bonus round on a customer's sale; the popup follows.
    bool PrepareDeal(NPCnegotiation& talk);
    static void OpenNegotPopup(int npcType);
    void ClosePopup();  // the popup's close control: no round
    void SetNewNegotiation();
    void EndNegotiation();
    void ProgressEndNegotScreen();
    void CheckExperience();
    void CheckExperienceEarned(bool LeveledUp);
    void CloseFinalNegotiationWindow();
    void CloseFinalWindow();
    void UpdateEndTutorialPart();

    float roundSeconds() const { return roundSeconds_; }
    bool experienceAwarded() const { return experienceAwarded_; }

  private:
    void MeasureArmSpeed(float dt);
    void ShowEndPage(int page);
    void SetTargeting(bool on);
    void TutorialEndStep();
    float roundSeconds_ = 0.0f;
    bool experienceAwarded_ = false;
    bool awaitingExperience_ = false;
    bool sceneViewClosed_ = true;
    bool paid_ = false;  // the current deal's bonus has been credited
};

}  // namespace game
