#pragma once
// Characters that bring the lot to life without taking part in sales: a guide who walks a fixed tour
// and now and then stops to say a line in a speech bubble (TreePoints), the lot's mascot roaming
// between points (MottekWander) with its little sounds (MottSounds), a light that keeps turning to
// its target (LeadLight), and the hand and look targeting of a figure (IKControl), which the
// negotiation switches on for its customer.
//
// They walk on the navigation mesh and feed their walking speed to the figure's animation as
// "Speed". Their draws come from streams of their own (seeded from the run's seed), so a guide or a
// mascot never changes what the customers draw; their agents walk apart from the customers' crowd
// (NavMeshAgent::separateCrowd, set by the scene), so they never change how customers walk either.
//
// Empty lists are never read: with no tour points there is no tour, with no lines the guide stops
// to say nothing, with no roaming points the mascot stands, with no clips nothing plays. A pause or a
// rest runs once per arrival, on delayed calls that go on while the character is hidden; a character
// shown again takes up its walk where it was.
#include "engine/core/component.h"
#include "engine/core/random.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Animator;
class AudioSource;
class GameObject;
class NavMeshAgent;
class Text;
class Transform;
}  // namespace engine

namespace game {

// The arrival test the lot characters share: near the goal and (nearly) standing.
struct Stride {
    static constexpr float kArriveDistance = 9.0f;
    static constexpr float kArriveSpeed = 1.0f;
    // Measures speed and distance to `goal` this frame and hands the speed to the figure's "Speed".
    static void Measure(engine::NavMeshAgent* agent, engine::Animator* avatar, const engine::Transform* self,
                        glm::vec3 goal, float& currentSpeed, float& dist);
    static bool Arrived(float currentSpeed, float dist) {
        return dist <= kArriveDistance && currentSpeed <= kArriveSpeed;
    }
};

// A guide who walks the tour points in order. At each point but the last, one time in two, it stops
// for 2.5 s and says a line in its bubble (any line but the last of the list); at the last point it
// rests 10 to 49 s, then starts the tour again from the first point.
class TreePoints : public engine::Component {
  public:
    static constexpr float kTalkSeconds = 2.5f;
    static constexpr int kMinRestSeconds = 10;
    static constexpr int kMaxRestSeconds = 49;

    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* avatar = nullptr;
    std::vector<glm::vec3> ptsAroundLot;  // the tour, in order
    int currentWaypointIndex = -1;
    glm::vec3 setPos{0.0f};
    float currentSpeed = 0.0f;
    float dist = 0.0f;
    bool doingWalkaround = false;
    engine::GameObject* bubbleTalkObject = nullptr;    // shown while a line is said
    engine::Transform* bubbleTalkTransform = nullptr;  // turned to face the camera while shown
    engine::Transform* mainCam = nullptr;              // the camera (the main one when null)
    engine::Text* talkTxt = nullptr;
    std::vector<std::string> stringsToSay;

    // What the guide is doing between two frames.
    enum class Phase { NotStarted, Walking, Talking, Resting };
    Phase phase() const { return phase_; }
    // Lines said so far, and the last one (the whole-scene test and the debug overlay read them).
    int linesSaid() const { return linesSaid_; }
    const std::string& lastLine() const { return lastLine_; }

    engine::RandomStream rng;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void StartWalkaround();

  private:
    void Arrive();
    void GoToPoint(int index);
    void EndTalk();
    void EndRest();
    void ShowBubble(bool show);

    Phase phase_ = Phase::NotStarted;
    int linesSaid_ = 0;
    std::string lastLine_;
};

// The lot's mascot: roams from one random point to the next, for ever.
class MottekWander : public engine::Component {
  public:
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* avatar = nullptr;
    std::vector<glm::vec3> randomPtsAroundLot;
    bool isRandomWalking = false;
    int randomWalkPlace = 0;
    glm::vec3 mSetPos{0.0f};
    float currentSpeed = 0.0f;
    float dist = 0.0f;
    int pointsReached() const { return pointsReached_; }

    engine::RandomStream rng;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void RandomWalk();

  private:
    int pointsReached_ = 0;
};

// The mascot's sounds: half a second after it wakes, then every 15 to 49 s, one clip of the list
// (never its last one).
class MottSounds : public engine::Component {
  public:
    static constexpr float kFirstDelay = 0.5f;
    static constexpr int kMinDelay = 15;
    static constexpr int kMaxDelay = 49;

    bool playSounds = true;
    engine::AudioSource* audSrc = nullptr;
    std::vector<std::string> clips;
    int played() const { return played_; }

    engine::RandomStream rng;

    void Awake() override;
    void Start() override;
    void PlaySound();

  private:
    int played_ = 0;
};

// A light (a searchlight, a lamp head) that keeps turning to face its target.
class LeadLight : public engine::Component {
  public:
    engine::Transform* lookAtObject = nullptr;
    bool following = true;
    void Update() override;
};

// The hand and look targeting of an animated figure: while `ikActive`, its right hand reaches for
// `rightHandObj` (position weight 5, above the full weight of 1, and rotation weight 1) and it looks
// at `lookObj`; otherwise every weight is 0. The only writer of its animator's weights.
class IKControl : public engine::Component {
  public:
    static constexpr float kHandPositionWeight = 5.0f;
    static constexpr float kHandRotationWeight = 1.0f;
    static constexpr float kLookWeight = 1.0f;

    engine::Animator* animator = nullptr;
    bool ikActive = false;
    engine::Transform* rightHandObj = nullptr;
    engine::Transform* lookObj = nullptr;
    void LateUpdate() override;
};

}  // namespace game
