#pragma once
// The catalogue of vehicle types and a diagnostic count of the vehicles on the lot.
#include "engine/core/component.h"
#include "game/vehicles/vehicle_records.h"

#include <vector>

namespace game {

class TileProperty;

class VehicleDatabase : public engine::Component {
  public:
    static inline VehicleDatabase* vehScript = nullptr;
    static inline int curVehiclesOnLot = 0;
    static inline int vehDebug = 0;

    std::vector<VehicleStats> vehStats;  // by vehicle type
    std::vector<TileProperty*> tilePropScripts;

    void Awake() override;
    void Update() override;
    void CheckCars();
};

}  // namespace game
