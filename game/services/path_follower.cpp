/*
 * Moves a car from point to point through its navigation agent. Start heads for the first point;
 * the caller then polls Reached once a frame and calls Next on arrival, until Next returns false.
 * A point the agent cannot get to ends with the car placed on it.
 */
#include "game/services/path_follower.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/nav/navigation.h"

#include <glm/glm.hpp>

#include <algorithm>

namespace game {
namespace {
// Height is left out: points 3 apart in x and 4 in z are 5 apart, whatever their y.
float GroundDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}
}  // namespace

bool PathFollower::Start(engine::NavMeshAgent* agent, engine::Transform* car,
                         const std::vector<engine::Transform*>& path, int from, float reach, float speed) {
    agent_ = agent;
    car_ = car;
    path_ = path;
    reach_ = reach;
    driving_ = false;
    if (!car_ || path_.empty()) return false;
    cur_ = std::clamp(from, 0, count() - 1);
    if (agent_) {
        agent_->speed = speed;
        agent_->SetEnabled(true);
        agent_->SetStopped(false);
    }
    driving_ = true;
    Head();
    return true;
}

void PathFollower::Head() {
    onPoint_ = 0.0f;
    engine::Transform* p = path_[static_cast<size_t>(cur_)];
    if (!p) return;  // a missing point is reached at once (Reached below)
    if (!agent_ || !agent_->SetDestination(p->position())) {
        engine::Log::Print("{} has no way to point {} of its path; it is put there", car_->gameObject()->name,
                           cur_);
        // A full timer makes the next Reached call place the car without waiting.
        onPoint_ = kGiveUpSeconds;
    }
}

bool PathFollower::Reached(float dt) {
    if (!driving_) return false;
    engine::Transform* p = path_[static_cast<size_t>(cur_)];
    if (!p) return true;
    if (GroundDistance(car_->position(), p->position()) <= reach_) return true;
    onPoint_ += dt;
    if (onPoint_ < kGiveUpSeconds) return false;
    // A timer preset by Head becomes exactly 40 + dt here and fails this test, so Head's message
    // is not followed by a second one.
    if (onPoint_ < kGiveUpSeconds + dt)
        engine::Log::Print("{} did not reach point {} of its path in time; it is put there",
                           car_->gameObject()->name, cur_);
    if (agent_ && agent_->isOnNavMesh()) agent_->Warp(p->position());
    // Covers a car with no agent or one off the mesh, where Warp was not called.
    if (!agent_ || !agent_->isOnNavMesh()) car_->SetPosition(p->position());
    return true;
}

bool PathFollower::Next() {
    if (cur_ + 1 >= count()) return false;
    ++cur_;
    Head();
    return true;
}

void PathFollower::Stop() {
    driving_ = false;
    if (agent_) {
        agent_->ResetPath();
        agent_->SetEnabled(false);
    }
}

}  // namespace game
