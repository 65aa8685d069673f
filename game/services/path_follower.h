#pragma once
// A car driven by its navigation agent along a path of scene points, one point after the other, as
// the shop's customer cars and the washed cars are. A point counts as reached within a distance
// measured over the ground; a point the car cannot get to (no way there, or still not reached after
// kGiveUpSeconds of game time) is given up: the car is put on it, so it never stands stuck on the lot.
#include "engine/core/object.h"

#include <vector>

namespace engine {
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace game {

class PathFollower {
  public:
    static constexpr float kGiveUpSeconds = 40.0f;

    // Starts at point `from` (clamped to the path) at `speed`; false, and the agent left off, when the
    // path holds no point to drive to.
    bool Start(engine::NavMeshAgent* agent, engine::Transform* car,
               const std::vector<engine::Transform*>& path, int from, float reach, float speed);
    // One frame of `dt` game seconds: true when the point headed for is reached now.
    bool Reached(float dt);
    // Heads for the next point; false (nothing done) when the one reached was the last.
    bool Next();
    // The agent stops and is switched off.
    void Stop();

    int current() const { return cur_; }
    int count() const { return static_cast<int>(path_.size()); }
    bool driving() const { return driving_; }

  private:
    void Head();
    engine::NavMeshAgent* agent_ = nullptr;
    engine::Transform* car_ = nullptr;
    std::vector<engine::Transform*> path_;
    int cur_ = 0;
    float reach_ = 1.0f;
    float onPoint_ = 0.0f;  // game seconds spent heading for the current point
    bool driving_ = false;
};

}  // namespace game
