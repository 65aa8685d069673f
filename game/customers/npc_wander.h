#pragma once
// Walks a person over the lot on the navigation mesh.
//
// A customer walks in (see-through until the entrance), scans the lot for the first unclaimed car of
// the type it wants, in a random direction, walks to it and looks at it. A free salesperson is sent at
// once; with none free the customer waits 10 s for the player to assign one by hand, then leaves. With
// no car of its type it roams the lot and looks again at every stop; after 100 s of roaming it gives
// up. A customer that has left is destroyed at the exit, so nothing piles up over a long game.
//
// With `isSales` the same walker moves a salesperson: to a customer and into the sales talk. From the
// talk's start it is free to be sent to the next customer; the end of a talk sends it home only if
// it has not been sent anywhere since.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/render.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class Animator;
class GameObject;
class MeshRenderer;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace game {

class CharacterEmotion;
class FestivalManager;
class NPCIssue;
class NPCManager;
class SalesFloor;
class SalesTalk;
class VehicleStatistics;

class NPCWander : public engine::Component {
  public:
    // Arrival tests, in world units and units per second.
    static constexpr float kEntranceDistance = 4.0f;
    static constexpr float kArriveDistance = 9.0f;
    static constexpr float kArriveSpeed = 1.0f;
    static constexpr float kSalesArriveDistance = 10.0f;
    static constexpr float kSalesArriveSpeed = 2.0f;
    static constexpr float kHomeDistance = 1.5f;
    static constexpr float kMinWalkSpeed = 1.5f;
    static constexpr float kMaxWalkSpeed = 3.0f;
    // Waits, in seconds of game time.
    static constexpr float kWaitAtCarSeconds = 10.0f;
    static constexpr float kGiveUpSeconds = 100.0f;

    bool isSales = false;
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* avatar = nullptr;
    float currentSpeed = 0.0f;
    glm::vec3 mSetPos{0.0f};
    float dist = 0.0f;
    bool entering = true;
    bool isRandomWalking = false;
    int randomWalkPlace = 0;
    // The coordinator's lists, read where they live (they change as cars come and go).
    const std::vector<engine::Transform*>* randomPtsAroundLot = nullptr;
    const std::vector<engine::Transform*>* currentRandomPlacesTransforms = nullptr;
    engine::Transform* exitPoint = nullptr;
    engine::Weak<VehicleStatistics> curVehStats;
    int vehNumber = -1;
    bool waitingAndLooking = false;
    bool charSelectable = false;
    bool npcHelped = false;
    bool npcHelpedAndSuccess = false;
    bool leftDealership = false;
    engine::Material mat, transparentMat;
    engine::MeshRenderer* charRenderer = nullptr;
    CharacterEmotion* charEmoScript = nullptr;
    NPCIssue* npcIssScript = nullptr;
    engine::GameObject* exclamation = nullptr;
    engine::GameObject* bubbleObject = nullptr;
    engine::GameObject* canvasObject = nullptr;
    engine::GameObject* bubbleHappyObject = nullptr;
    engine::GameObject* noCars = nullptr;
    engine::Transform* mainCam = nullptr;
    // Salesperson.
    glm::vec3 originalLocation{0.0f};
    bool doingSales = false;
    engine::Weak<NPCWander> curNPCToHelp;
    int curEmpNumber = -1;
    SalesTalk* curNPCnegoScript = nullptr;
    bool inTalk = false;    // standing at the talk of its current job, until sent home or elsewhere
    bool retiring = false;  // fired: finishes a talk under way, then walks off the lot
    // Managers.
    FestivalManager* mManager = nullptr;
    NPCManager* npcManScript = nullptr;
    SalesFloor* randEvents = nullptr;  // the alerts and dispatch of the sales floor

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Customer.
    void SetRandomPlace();
    void SetWalkingPlace();
    void CheckAvailableViewableCars();
    void SelectVehicle();
    void NPCHelped();
    void SetLeave();
    void SetToLeaveBecauseNoVehicles();
    void SetNPCFailed();
    void SetEndDay();
    void RemoveNPC();
    // The assignment window holds the customer while it is open; closing it without a choice gives
    // the customer back its full wait.
    // False (and nothing changes) for a customer already helped, held, or leaving.
    bool HoldForAssignment();
    void ReleaseAssignment();
    // Cancels every timed step of this person: routines and delayed calls alike.
    void CancelTimedSteps();
    bool gone() const { return gone_; }
    bool atCar() const { return waitingAndLooking && !leftDealership; }

    // Salesperson.
    void DoSalesWork(glm::vec3 goToPos, NPCWander* wand, int number);
    void StartSmallConversation();
    void SendSalesNPCBack();
    void HideBubble();
    void Retire();
    // A salesperson is busy only while it walks to a customer: once the talk has started it may be
    // sent to the next one, and the talk goes on without it.
    bool busy() const { return doingSales || retiring; }
    // Every job a salesperson is sent on has its own number. A talk remembers the job it belongs to
    // and, when it ends, sends the salesperson home only if it has taken no newer job since.
    uint32_t salesJob() const { return salesJob_; }
    void TalkEnded(uint32_t job);

  private:
    void CustomerStep();
    void SalesStep();
    void StartLookingAtCar();
    void StartWaitAtCar();
    void WaitAtCarOver();
    void GiveUp();
    void ReleaseCar();
    void ShowHelpMarker(bool on);
    void GoTo(glm::vec3 p);
    void CloseOwnWindows();
    void Vanish();

    bool started_ = false;
    bool gone_ = false;
    bool holding_ = false;     // the assignment window is open for this customer
    bool leavingLot_ = false;  // a salesperson walking off the lot after being fired
    bool counted_ = false;     // this customer is in the served count
    uint32_t salesJob_ = 0;    // wraps round after four billion jobs; only equality is asked
    void CountDeparture();     // a customer leaving unserved joins the sent-away count
};

}  // namespace game
