/*
 * Drives a walker that roams without end between the festival manager's random destinations. Start
 * joins the shared walker list and borrows the destination list. Update waits for the agent to
 * arrive: the first arrival turns roaming on and picks a goal, and later ones start a pause whose
 * end picks the next. Roaming stops picking goals once doingRandom is cleared.
 */
#include "game/customers/npc_motor.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/nav/navigation.h"
#include "engine/render/render.h"
#include "game/core/festival_manager.h"
#include "game/customers/character_emotion.h"

#include <algorithm>

namespace game {
namespace {
engine::StaticReset gReset([] {
    NPCMotor::npcThis = nullptr;
    NPCMotor::npcScripts.clear();
});
}  // namespace

void NPCMotor::Awake() {
    npcThis = this;
    if (!agent) agent = gameObject()->GetComponent<engine::NavMeshAgent>();
    if (!charEmo) charEmo = gameObject()->GetComponent<CharacterEmotion>();
    if (engine::GameObject* leave = scene()->FindWithTag("LeaveArea")) leaveArea = leave->transform();
    festMan = FestivalManager::mThisManager;
}

void NPCMotor::Start() {
    npcScripts.push_back(this);
    if (!festMan) festMan = FestivalManager::mThisManager;
    if (festMan) {
        currentPlacesTransforms = festMan->destinations;
        currentRandomPlacesTransforms = &festMan->randomDestinations;
    }
    entering = true;
    doingRandom = false;
}

void NPCMotor::OnDestroy() {
    auto it = std::find(npcScripts.begin(), npcScripts.end(), this);
    if (it != npcScripts.end()) npcScripts.erase(it);
    // A walker that woke later may own this pointer by now, so it is cleared only when it still
    // names this one.
    if (npcThis == this) npcThis = nullptr;
}

void NPCMotor::Update() {
    if (!agent) return;
    const glm::vec3 v = agent->velocity();
    currentSpeed = glm::length(v);
    if (avatar) avatar->SetFloat("Speed", currentSpeed);
    if (agent->pathPending() || agent->remainingDistance() > kArriveDistance) return;
    // Within 6 units it still counts as walking while it has a path and moves faster than about
    // 2.24 units per second (the square root of 5).
    if (agent->hasPath() && glm::dot(v, v) > kArriveSpeedSq) return;
    if (doingRandom) {
        // One pause at a time, not a new one every frame spent standing.
        if (!IsInvoking(&NPCMotor::PauseOver)) Invoke(&NPCMotor::PauseOver, kPauseSeconds);
    } else if (entering) {
        doingRandom = true;
        SetRandomPlace();
        entering = false;
    }
}

void NPCMotor::PauseOver() {
    if (doingRandom) SetRandomPlace();
}

void NPCMotor::SetRandomPlace() {
    if (!agent) return;
    agent->SetStopped(false);
    if (!currentRandomPlacesTransforms || currentRandomPlacesTransforms->empty()) return;
    const int i = engine::Random::RangeInt(0, static_cast<int>(currentRandomPlacesTransforms->size()) - 1);
    engine::Transform* t = (*currentRandomPlacesTransforms)[static_cast<size_t>(i)];
    if (!t) return;
    // The offset reaches up to 25 units to each side, so walkers sharing a destination spread out;
    // y is then flattened to ground level.
    glm::vec3 goal = t->position() + engine::Random::insideUnitSphere() * kScatterRadius;
    goal.y = 0.0f;
    agent->SetDestination(goal);
    mSetPos = goal;
    currentPlace = std::to_string(i);
}

}  // namespace game
