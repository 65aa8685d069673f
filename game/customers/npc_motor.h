#pragma once
// A simple walker that roams between random places near the lot's vehicles, pausing 2 s at each.
#include "engine/core/component.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class Animator;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace game {

class CharacterEmotion;
class FestivalManager;

class NPCMotor : public engine::Component {
  public:
    static constexpr float kArriveDistance = 6.0f;
    static constexpr float kArriveSpeedSq = 5.0f;
    static constexpr float kPauseSeconds = 2.0f;
    static constexpr float kScatterRadius = 25.0f;

    static inline NPCMotor* npcThis = nullptr;
    // Every roaming walker on the lot; a walker leaves the list when it is destroyed.
    static inline std::vector<NPCMotor*> npcScripts;

    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* avatar = nullptr;
    CharacterEmotion* charEmo = nullptr;
    const std::vector<engine::Transform*>* currentRandomPlacesTransforms = nullptr;
    std::vector<engine::Transform*> currentPlacesTransforms;
    bool doingRandom = false;
    bool entering = true;
    glm::vec3 mSetPos{0.0f};
    std::string currentPlace;
    int amountToSpend = 8;
    engine::Transform* leaveArea = nullptr;
    FestivalManager* festMan = nullptr;
    float currentSpeed = 0.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetRandomPlace();

  private:
    void PauseOver();
};

}  // namespace game
