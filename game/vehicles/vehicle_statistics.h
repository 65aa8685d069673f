#pragma once
// The component every lot vehicle carries: what the dealership paid, the asking price, its type and
// model, whether a customer has claimed it, and its dirt.
#include "engine/core/component.h"
#include "engine/render/render.h"
#include "game/lot/placing_object.h"
#include "game/vehicles/vehicle_records.h"

#include <memory>

namespace engine {
class BoxCollider;
class Transform;
}  // namespace engine

namespace game {

class FestivalManager;
class PlacingObject;

class VehicleStatistics : public engine::Component, public PlacementListener {
  public:
    static constexpr float kDirtRate = 0.001f;  // per second of game time
    static constexpr float kDirtyAt = 0.7f;

    engine::Transform* carGoTo = nullptr;
    bool personAtCar = false;
    std::shared_ptr<LotVehicle> veh;
    // The model's description from the catalogue; `veh` starts as a copy of it.
    LotVehicle listing;
    int vehNumber = 0;
    PlacingObject* plScript = nullptr;
    engine::MeshRenderer* carRenderer = nullptr;
    float curDirt = 0.0f;
    engine::Material regularCarMat, dirtyCarMat;
    bool carDirtied = false;
    int drivingVehNumber = 0;
    int drivingVehicleType = 0;
    FestivalManager* festMan = nullptr;
    engine::BoxCollider* carBoxCol = nullptr;
    engine::Transform* destPlace = nullptr;
    int price = 0;
    int salePrice = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    void AddCarToLotDestination();
    // Its placement finished: the car joins the lot registry. Settled: buying may open again.
    void PlacementFinished() override { AddCarToLotDestination(); }
    void PlacementSettled() override;
    void SetVehicleSelectable(bool isit);
    void ApplyDirtTexture();
    void ApplyCleanTexture();
};

}  // namespace game
