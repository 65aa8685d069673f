#pragma once
// The lot's services: the mechanic shop (its building, customer car templates and paths, the
// mechanic window and the shop's upgrades on the staff screen's mechanic page) and the car wash (its
// building, paths, the vehicle panel's Wash control and its lock). Positions, paths, the problem
// table, the car looks and texts live in data/services.json.
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/scenes/town_data.h"
#include "game/services/mechanic_shop.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace game {

class CarWash;

struct ServicesData {
    struct Building {
        glm::vec3 position{0.0f};
        float yaw = 0.0f;
        glm::vec3 size{1.0f};
    };
    struct CarLook {
        int type = 0;
        int model = 0;
        glm::vec3 colour{1.0f};
    };
    Building shop, wash;
    glm::vec3 spawn{0.0f};
    float spawnYaw = 0.0f;
    std::vector<glm::vec3> driveTo, driveIn, driveOut;
    int startShopLevel = 1;
    int startTrainingLevel = 1;
    float levelMeterMax = 100.0f;
    std::vector<MechanicProblemsSkills> problems;  // one row per shop level from 0
    std::vector<CarLook> cars;                     // the customer car templates, at least 12
    std::vector<glm::vec3> washTo, washExit;
    std::string windowTitle, chooseMechanic, shopRow, shopUpgrade, trainingUpgrade;
};

// Reads and checks data/services.json; throws DataFileError naming the file and the field.
ServicesData LoadServicesData(const std::string& path);
ServicesData ParseServicesData(const std::string& text, const std::string& fileName);

struct ServicesScreens {
    MechanicShop* shop = nullptr;
    CarWash* wash = nullptr;
    engine::GameObject* mechWindow = nullptr;
};

// Adds the shop and the wash to the manager object, builds their buildings and screens, and wires
// them to the day cycle, the coordinator and the save manager. After the people, business and shop
// builders (it uses the staff screen, the reports and the lot vehicle templates).
ServicesScreens BuildTownServices(engine::Scene& scene, const TownData& town, engine::GameObject* manager);
ServicesScreens BuildTownServices(engine::Scene& scene, const TownData& town, const ServicesData& d,
                                  engine::GameObject* manager);

// The names of the customer car templates this registers.
std::string CustomerCarTemplateName(int i);

}  // namespace game
