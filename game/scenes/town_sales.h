#pragma once
// The selling side of the lot scene: the sales talk on every customer (its ring, talk bubble and
// happy and sad markers), the departure on every lot vehicle, and the negotiation close-up with its
// popup, hand game screen and end window. Tunable values and texts live in data/sales.json.
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/sales/negotiation_rules.h"
#include "game/scenes/town_data.h"

#include <glm/glm.hpp>

#include <string>

namespace game {

class CustomerNegotiation;

struct SalesData {
    float talkFillPerSecond = 0.025f;
    HandGameRules handGame;
    glm::vec3 stagePosition{1000.0f, 0.0f, 0.0f};
    struct Texts {
        std::string popupTitle, negotiate, offerCaption, hint, endTitle, continueCaption, levelUp,
            levelUpLine, experience;
    } texts;
};

// Reads and checks data/sales.json; throws DataFileError naming the file and the field.
SalesData LoadSalesData(const std::string& path);
SalesData ParseSalesData(const std::string& text, const std::string& fileName);

// What the builder made, for the tests and the inspector.
struct SalesScreens {
    CustomerNegotiation* negotiation = nullptr;
    engine::GameObject* popup = nullptr;
    engine::GameObject* handGameScreen = nullptr;
    engine::GameObject* endWindow = nullptr;
    engine::GameObject* stage = nullptr;
    engine::GameObject* ringCanvas = nullptr;
};

// Adds the selling side to a lot scene under construction, after the people and the lot vehicle
// templates exist (it extends the customer template and every lot vehicle template). `manager` is
// the object tagged "Manager". Reads data/sales.json and data/staff.json from the data folder.
SalesScreens BuildTownSales(engine::Scene& s, const TownData& town, engine::GameObject* manager);
SalesScreens BuildTownSales(engine::Scene& s, const TownData& town, const SalesData& sales,
                            const std::string& customerTemplate, int bodyModels, engine::GameObject* manager);

}  // namespace game
