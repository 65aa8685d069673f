#pragma once
// The sales talk at the car, one per customer. When a salesperson reaches a customer standing at
// its claimed car, a ring over the customer fills for 40 s of game time; when it is full the
// customer buys the car at its asking price. The salesperson is free for the next customer as soon
// as the talk has started; the ring fills on without it. The sale is booked at that moment: the car
// leaves the lot registry and its tile at once (so nobody else can claim it), the sale is recorded,
// credited and saved, and nothing of it waits on the customer staying around. The salesperson walks
// home unless it has been sent to another customer since, the customer shows its happy marker for
// 2 s (a tap on it offers the handshake bonus round) and goes away while the car drives off.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/customers/sales_talk.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

namespace game {

class CharacterEmotion;
class CustomerNegotiation;
class EmployeeManager;
class FestivalManager;
class NPCWander;
class VehicleStatistics;

class NPCnegotiation : public engine::Component, public SalesTalk {
  public:
    static constexpr float kDefaultFillSpeed = 0.025f;  // a full ring in 40 s
    static constexpr float kHappySeconds = 2.0f;
    static constexpr float kTutorialCoverSeconds = 7.0f;
    static constexpr float kCoinHeight = 3.2f;  // the coin over a sold car, above its roof
    // A happy customer walks off the lot under its marker, so the player has time to find it and
    // negotiate; one that has not reached the exit by then leaves the lot anyway.
    static constexpr float kHappyLingerSeconds = 40.0f;
    // The first happy marker of a player's game says what it is for (once, kept in the settings).
    static constexpr const char* kHappyHintKey = "HintHappyMarker";
    static constexpr const char* kHappyHintText =
        "A happy customer! Tap the green marker to negotiate a bonus";

    CharacterEmotion* myEmoScript = nullptr;
    NPCWander* myWanderScript = nullptr;
    engine::GameObject* talkBubble = nullptr;
    engine::GameObject* happyEmoji = nullptr;
    engine::GameObject* sadEmoji = nullptr;
    engine::Image* salesMakerImage = nullptr;  // the ring, on the lot's ring canvas
    float salesTimeSpeed = kDefaultFillSpeed;
    float currentSalesTime = 0.0f;
    bool talkingToSales = false;
    int employeeP = -1;
    engine::Weak<NPCWander> wandP;
    engine::Weak<NPCWander> curSales;
    bool customerWon = false;
    bool didTutorialCover = false;
    engine::GameObject* tutorialObj = nullptr;
    engine::Button* nBtn = nullptr;
    EmployeeManager* empMan = nullptr;
    FestivalManager* festMan = nullptr;
    CustomerNegotiation* custNegotScript = nullptr;

    // The sale this customer made, kept for the bonus round.
    std::string soldCarName;
    int32_t soldFor = 0;
    bool bonusOffered = false;  // the bonus round has been offered for this sale (once)

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // SalesTalk: the arriving salesperson starts the talk.
    void CheckForNegotiation(int employee, NPCWander* wand) override;
    // The ring is full: the outcome (a sale).
    void DecideOutcome();

  private:
    bool SellCar(VehicleStatistics& car, int registeredAs);
    void AfterSale();
    void HappyWaitOver();
    void OffTheLotsLists();
    void SendSalespersonHome();
    void ShowRing(bool on);
    engine::Weak<engine::GameObject> ringObject_;
    uint32_t talkJob_ = 0;  // the salesperson's job number when this talk started
};

// The relay on the customer's happy marker (tag "NPCHappy"): the coordinator's tap on it starts the
// bonus round for this customer's sale.
// Makes a marker one notices: it swells and shrinks about its own size, on real time.
class MarkerPulse : public engine::Component {
  public:
    static constexpr float kAmount = 0.18f;  // of the size, each way
    static constexpr float kPerSecond = 1.4f;
    glm::vec3 baseScale{1.0f};
    void Awake() override;
    void Update() override;
};

class NPCSetNegotiation : public engine::Component {
  public:
    CharacterEmotion* myChar = nullptr;
    NPCnegotiation* talk = nullptr;
    // False when there is nothing to negotiate (no sale, or the round was offered already).
    bool SendNegotStart();
};

}  // namespace game
