#pragma once
// Whether an object fits where it stands: rays from its footprint points straight down find the
// tile under each point and colour it green (free) or red (in use). Placement finishes only when
// every point rests on a free tile; finishing records the object on its tile, makes a vehicle known
// to customers and saves.
#include "engine/core/component.h"
#include "engine/core/routine.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class BoxCollider;
class Button;
}  // namespace engine

namespace game {

class FestivalManager;
class TileProperty;
class TilesManager;

// A component of a placed object that hears how its placement ends (the lot vehicle's record, one
// folder up: it joins the lot registry, and buying opens again once the delivered car has settled).
class PlacementListener {
  public:
    virtual ~PlacementListener() = default;
    // A vehicle's placement has finished on a free tile.
    virtual void PlacementFinished() = 0;
    // The release delay after any placement has run out.
    virtual void PlacementSettled() = 0;
};

class PlacingObject : public engine::Component {
  public:
    static constexpr float kRayLength = 50.0f;
    static constexpr float kReleaseDelay = 1.0f;

    bool isVehicle = true;
    bool onGround = true;
    std::vector<glm::vec3> vertexPositions;
    std::vector<bool> rayCastOn;
    std::vector<TileProperty*> tileProps;
    uint32_t mMask = 0;
    TilesManager* tileMan = nullptr;
    engine::Button* finishBtn = nullptr;
    int objectNumber = 0;
    std::vector<engine::BoxCollider*> boxColSelectors;
    bool isMoving = false;
    int sellValue = 1050;
    TileProperty* tileScript = nullptr;
    FestivalManager* festMan = nullptr;
    // The vehicle's car-wash component (game/services) takes the tile manager itself when it starts.

    void Start() override;
    void Update() override;

    void UpdateGroundCheck();
    bool CheckGround() const;
    void ResetCurTileProps();
    // Finishes placement when every footprint point rests on a free tile; returns whether it did.
    bool DisableScriptAndResetMat();
    void ResetAndFinish();
    void ResetCurrentToMove();
    void ClearTilePropertyCar(bool disableObject);
    void SetSelectorsEnabled(bool on);

    // One second after placement: resets the bottom bar and switches this component off.
    engine::Routine FinishAfterDelay();

    // The days on the lot a lifted car takes to the tile it is placed on next.
    int32_t daysCarried() const { return daysCarried_; }

  private:
    void FindManagers();
    void SizeSlots();
    int32_t daysCarried_ = 0;  // days on the lot of a car lifted for a move
};

}  // namespace game
