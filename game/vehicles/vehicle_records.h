#pragma once
// Descriptions of vehicles: the catalogue entry of a vehicle type and the descriptive record every
// lot vehicle carries.
#include <cstdint>
#include <string>

namespace game {

// The catalogue entry of one vehicle type.
struct VehicleStats {
    std::string brand;
    std::string model;
    int32_t year = 0;
    int32_t dealerPrice = 0;
    int32_t suggestedPrice = 0;
};

// What the vehicle panel and the sale reports show of a lot vehicle.
struct LotVehicle {
    std::string brand = "Tough";
    std::string model = "XL";
    int32_t year = 2015;
    int32_t cost = 19000;
    int32_t ageOnLot = 13;
};

}  // namespace game
