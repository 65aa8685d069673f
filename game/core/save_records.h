#pragma once
// The records of the three save files. Each is written as one compact JSON object with its members
// in the order declared here; the readers match members by name, ignore unknown ones and leave an
// absent member at the value given here. Lists the records share with their managers are held by
// shared pointer: the record and the manager see one list, and a null pointer is JSON null.
//
// The owning classes name them as their own nested records (TileProperty::myProp, SaveManager::GameData,
// ReportsManager::CarSoldData, ...); they live here so the save code needs no manager to exist.
#include "game/time/time_stamp.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

template <typename T>
using SharedList = std::shared_ptr<std::vector<T>>;

template <typename T>
SharedList<T> MakeList(std::vector<T> v = {}) {
    return std::make_shared<std::vector<T>>(std::move(v));
}

// One sold vehicle (the sales report keeps every one).
struct CarSoldData {
    std::string carName;  // brand, a blank, model
    int32_t salePrice = 0;
    int32_t cost = 0;
    int32_t profit = 0;
    bool operator==(const CarSoldData&) const = default;
};

// An engineering firm of the vehicle designer.
struct EngineeringFirms {
    int32_t price = 0;
    std::string typeSpecialty;
    int32_t carType = 0;
    int32_t maxCars = 0;
    int32_t curCar = 0;
};

// Staff slots: the two kinds differ only in the type of "level".
struct empStatClass_Sales {
    float level = 0.0f;
    float a = 0.0f, b = 0.0f, c = 0.0f;
    int32_t salary = 0;
    bool operator==(const empStatClass_Sales&) const = default;
};
struct empStatClass_Mechanics {
    int32_t level = 0;
    float a = 0.0f, b = 0.0f, c = 0.0f;
    int32_t salary = 0;
    bool operator==(const empStatClass_Mechanics&) const = default;
};

// The saved record of one tile.
struct myProp {
    bool tileObjectUsed = false;
    int32_t currentObjectOn = 0;
    glm::vec3 currentObjectOrientation{0.0f};  // Euler angles in degrees
    glm::vec3 currentObjectPosition{0.0f};
    int32_t daysOnLot = 0;
    bool operator==(const myProp&) const = default;
};

// The game record.
struct GameData {
    int32_t curDay = 1;
    int32_t curCash = 0;
    int32_t curLevel = 0;
    float xp = 0.0f;
    float curXPFill = 0.0f;
    float curXpNumFillAmt = 0.0f;
    int32_t mascotNumber = 0;
    std::string mascotName;
    TimeStamp curDayTime{};
    SharedList<int32_t> adValues;
    bool didTutorial = false;
    SharedList<bool> Locked_Concession;
    SharedList<bool> boughtVendors;
    SharedList<bool> hired_Mech;
    SharedList<bool> hired_Sales;
    SharedList<EngineeringFirms> firms;
    SharedList<CarSoldData> carsSoldForeverReport = MakeList<CarSoldData>();
    int32_t coupeLvl = 0;
    int32_t sportsLvl = 0;
    int32_t trucksLvl = 0;
    int32_t coupePerMin = 0;
    int32_t sportsPerMin = 0;
    int32_t trucksPerMin = 0;
    int32_t coupeCost = 0;
    int32_t sportsCost = 0;
    int32_t trucksCost = 0;
    int32_t showroomLvl = 0;
    int32_t performanceLvl = 0;
    int32_t shopLvl = 0;
    int32_t trainingLvl = 0;
    int32_t parkingLotLvl = 0;
    int32_t parkingCost = 0;
    bool unlockedMechanic = false;
    bool unlockedCarWash = false;
    int32_t vehSales = 0;
    int32_t serviceRev = 0;
    int32_t vehProfit = 0;
    int32_t wagesPaid = 0;  // every wage paid to the staff; absent from older saves (0)
};

// The tile record: always 59 entries; entries past the scene's last tile stay null.
struct TileData {
    static constexpr size_t kTileCount = 59;
    std::vector<std::shared_ptr<myProp>> tileProps = std::vector<std::shared_ptr<myProp>>(kTileCount);
};

// The staff record: both lists null until the first load fills them.
struct EmployeeData {
    SharedList<empStatClass_Sales> empSalesStats;
    SharedList<empStatClass_Mechanics> empMechanicsStats;
};

}  // namespace game
