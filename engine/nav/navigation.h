#pragma once
// Walking and driving on a navigation mesh: Recast builds the mesh from the walkable ground the
// scene declares (minus its static obstacles) into a Detour tile cache, so box obstacles can be put
// down and lifted at run time; agents move in a Detour crowd during the frame's navigation step, on
// scaled game time (nothing moves at time scale 0).
//
// An agent drives its object's transform. Moving the object by code while the agent is enabled
// warps the agent there. A disabled agent (or one on an inactive object) neither moves nor blocks
// others; enabling it again puts it on the nearest point of the mesh. A destination off the mesh
// resolves to the nearest point on it; a destination that cannot be reached from where the agent
// stands leaves it standing without a path. Obstacles switched on, off or moved reach the mesh at
// the next navigation step, or sooner when an agent or a query needs the mesh.
#include "engine/core/component.h"
#include "engine/core/scene.h"

#include <glm/glm.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

class dtNavMesh;
class dtCrowd;
class dtTileCache;
class dtNavMeshQuery;

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;

class NavMeshSystem : public SceneSystem {
  public:
    NavMeshSystem();
    ~NavMeshSystem() override;

    // The scene's navigation, created on first use.
    static NavMeshSystem* Of(Scene* scene);

    // Build settings (read by Build).
    float agentRadius = 0.4f;  // the mesh keeps this far from walls and obstacles
    float agentHeight = 1.8f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;  // degrees
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    int tileSize = 48;     // cells per tile side
    int maxAgents = 1024;  // the most agents the crowd takes
    // Room the crowd is made with. Detour walks every slot of the crowd each update, used or not, so
    // it starts small and doubles when full (every agent keeps its slot, path and speed) up to
    // maxAgents.
    int crowdStartCapacity = 32;
    int maxObstacles = 2048;

    // Flat walkable ground: the top face of the box is walked on.
    void AddWalkableBox(glm::vec3 min, glm::vec3 max);
    // Ground that nobody walks through (a wall, a building), baked into the mesh.
    void AddStaticObstacle(glm::vec3 centre, glm::vec3 halfExtents, float yawDegrees);
    void ClearGeometry();
    // Builds (or rebuilds) the mesh; enabled agents and obstacles join it. False when there is no
    // ground or a library step failed (the log says which).
    bool Build();
    bool isBuilt() const { return built_; }

    // Nearest point of the mesh within maxDist of p (in every direction).
    bool SamplePosition(glm::vec3 p, glm::vec3& out, float maxDist) const;
    // Length of the shortest path, or -1 when there is none; the path's corners go to `corners`.
    float CalculatePath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>* corners = nullptr) const;

    // SceneSystem.
    void FrameStep(float dt) override;
    void OnObjectDestroyed(GameObject* go) override;

    // Applies pending obstacle changes to the mesh now (FrameStep does it every frame).
    void UpdateObstacles();

    // Library handles, for tools and benchmarks (null before Build).
    dtNavMesh* detourMesh() const;
    dtCrowd* detourCrowd() const;
    size_t agentCount() const { return agents_.size(); }
    size_t obstacleCount() const { return obstacles_.size(); }
    int crowdCapacity() const;

    // ---- internal, for the components ----
    void AddAgent(NavMeshAgent* a);
    void RemoveAgent(NavMeshAgent* a);
    void AddObstacle(NavMeshObstacle* o);
    void RemoveObstacle(NavMeshObstacle* o);
    struct Impl;

  private:
    friend class NavMeshAgent;
    void PlaceAgent(NavMeshAgent* a, const glm::vec3& where);
    void UnplaceAgent(NavMeshAgent* a);
    void PlaceObstacle(NavMeshObstacle* o);
    void UnplaceObstacle(NavMeshObstacle* o);
    void SyncAgentParams(NavMeshAgent* a, bool force);
    bool GrowCrowd(dtCrowd*& which);

    struct Box {
        glm::vec3 centre, half;
        float yaw;
    };
    std::vector<std::pair<glm::vec3, glm::vec3>> walkable_;
    std::vector<Box> staticObstacles_;
    std::unique_ptr<Impl> impl_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    bool built_ = false;
};

class NavMeshAgent : public Component {
  public:
    ~NavMeshAgent() override;

    float speed = 3.5f;           // units per second at most
    float acceleration = 8.0f;    // units per second squared
    float angularSpeed = 120.0f;  // degrees per second of turning when updateRotation is on
    float stoppingDistance = 0.0f;
    float radius = 0.4f;
    float height = 1.8f;
    bool updateRotation = true;
    bool updatePosition = true;  // off: the agent moves but leaves the transform alone
    bool avoidOthers = true;     // steer around other agents while it has somewhere to go
    // Walks apart from the main crowd, on the same mesh: it steers round the others that walk apart
    // but neither sees nor is seen by the main crowd (scenery figures that must not change how the
    // others walk). Changing it moves the agent over at the next navigation step.
    bool separateCrowd = false;

    // Asks for a path; false (and no path) when the point has no mesh near it or cannot be reached.
    bool SetDestination(glm::vec3 target);
    glm::vec3 destination() const { return destination_; }
    bool isStopped() const { return stopped_; }
    void SetStopped(bool stop);
    void Stop() { SetStopped(true); }
    void Resume() { SetStopped(false); }
    void ResetPath();

    glm::vec3 velocity() const;
    // Distance left along the path to the destination (0 with no path).
    float remainingDistance() const;
    bool pathPending() const;
    bool hasPath() const;
    // Puts the agent at the nearest mesh point to p, without a path. False when there is none.
    bool Warp(glm::vec3 p);
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    glm::vec3 nextPosition() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class NavMeshSystem;
    NavMeshSystem* system_ = nullptr;
    int crowdIndex_ = -1;
    glm::vec3 destination_{0.0f};
    bool hasTarget_ = false;
    bool stopped_ = false;
    bool arrived_ = false;
    float arrivedDistance_ = 0.0f;
    float stoppedDistance_ = 0.0f;
    glm::vec3 lastWritten_{NAN};
    float yaw_ = 0.0f;
    bool yawKnown_ = false;
    float appliedSpeed_ = -1, appliedAccel_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
    bool appliedAvoid_ = true;
    bool placedApart_ = false;  // separateCrowd when it was put on the mesh
};

class NavMeshObstacle : public Component {
  public:
    ~NavMeshObstacle() override;

    glm::vec3 center{0.0f};  // in the object's own coordinates
    glm::vec3 size{1.0f};
    bool carving = true;  // only carving obstacles change the mesh; others are ignored

    // True while the obstacle is cut into the mesh.
    bool isCarved() const { return !refs_.empty(); }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class NavMeshSystem;
    NavMeshSystem* system_ = nullptr;
    std::vector<uint32_t> refs_;  // tile cache obstacles (a long box is cut in pieces)
    glm::vec3 placedMatrix_[3] = {glm::vec3(NAN), glm::vec3(NAN), glm::vec3(NAN)};  // x axis, z axis, origin
    glm::vec3 placedCenter_{0.0f}, placedSize_{1.0f};
    bool placedCarving_ = true;
};

}  // namespace engine
