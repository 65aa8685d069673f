#pragma once
// Buying on the lot: the purchasing manager, the delivery truck and its routes, the catalogue window
// with its turntable and camera, and the construction window with one card per prop. Tunable values
// and texts live in data/shop.json.
#include "engine/core/scene.h"
#include "game/scenes/town_data.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace game {

class FoodManager;
class VehicleDeliveryTruck;

struct ShopData {
    glm::vec3 truckStart{0.0f};
    float truckStartYaw = 0.0f;
    float truckSpeed = 9.0f;
    std::vector<glm::vec3> truckRoute;  // the last marker is the route's end mark
    glm::vec3 truckLeavePoint{0.0f};
    glm::vec3 carryPoint{0.0f};  // on the truck, in its own coordinates
    glm::vec3 unloadAt{0.0f};
    float unloadYaw = 0.0f;
    std::vector<glm::vec3> driveOff;  // the last marker is the route's end mark
    std::string spawnMarker;
    glm::vec3 turntablePosition{0.0f};
    glm::vec3 cameraOffset{0.0f};
    glm::vec3 propSpawn{0.0f};
    struct Item {
        int price = 0;
        int level = 1;
    };
    std::vector<Item> items;  // one per prop type of the lot, in order
    std::string buyTitle, purchase, noModels, notEnoughCash, lotFull, ok, buildTitle, buildHint;
};

// Reads and checks data/shop.json; throws DataFileError naming the file and the field.
ShopData LoadShopData(const std::string& path);
ShopData ParseShopData(const std::string& text, const std::string& fileName);
// The shop's data against the lot's: one construction item per prop type, the spawn marker exists.
void CheckShopAgainstTown(const ShopData& shop, const TownData& town, const std::string& shopFile);

struct ShopScreens {
    FoodManager* food = nullptr;
    VehicleDeliveryTruck* truck = nullptr;
};

// Adds buying to a lot scene under construction, after the business screens (the designer owns the
// models the catalogue lists). `manager` is the object tagged "Manager". Throws DataFileError.
ShopScreens BuildTownShop(engine::Scene& s, const TownData& town, engine::GameObject* manager);
ShopScreens BuildTownShop(engine::Scene& s, const TownData& town, const ShopData& shop,
                          engine::GameObject* manager);

}  // namespace game
