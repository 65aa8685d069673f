#pragma once
// Life around the lot (data/life.json): the tour guide walking round the lot and saying its lines in
// a bubble, the chosen mascot roaming with its name over its head and its little sounds, the lead
// light that follows the guide, a trigger that notices when the guide is on the parking area; and the
// fair behind the showroom: the turning ferris wheel, the carousel, the band stage with its "Events"
// window (the band line-up and the fair's budgets), the vendor stands, the dumpster and its garbage
// truck, the campground, balloons and toys a player can drag about.
//
// Nothing here takes part in the dealership: the characters draw from streams of their own and walk
// apart from the customers' crowd, nothing stands in a customer's way, and nothing is on a layer the
// lot's taps act on.
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/scenes/town_data.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace game {

class BandManager;
class BudgetsManager;
class CampGround;
class CheckParkingLotNear;
class DumpsterFill;
class FerrisWheel;
class GarbageTruck;
class LeadLight;
class MottSounds;
class MottekWander;
class TreePoints;
class VendorProperties;

struct LifeData {
    struct Walker {
        glm::vec3 start{0.0f};
        int look = 0;
        float speed = 2.0f;
        std::vector<glm::vec3> points;
        std::vector<std::string> lines;  // the guide's
        std::vector<std::string> clips;  // the mascot's
        bool playSounds = true;
    };
    struct Placed {
        glm::vec3 position{0.0f};
        float yaw = 0.0f;
        int variant = 0;
    };
    struct Stall {
        Placed at;
        int vendor = 0;
        bool autograph = false;
    };
    struct Band {
        std::string name;
        int cost = 0, buzz = 0, pop = 0, excite = 0;
    };
    Walker guide, mascot;
    glm::vec3 leadLight{0.0f};
    float leadLightHeight = 9.0f;
    glm::vec3 parkingMin{0.0f}, parkingMax{0.0f};
    glm::vec3 fairMin{0.0f}, fairMax{0.0f};
    glm::vec3 wheel{0.0f};
    int gondolas = 8;
    glm::vec3 carousel{0.0f};
    Placed stage;
    std::vector<glm::vec3> speakers;
    std::vector<Stall> stalls;
    Placed dumpster, truck;
    std::vector<Placed> standingTents, eveningTents;
    glm::vec3 campfire{0.0f};
    std::vector<Placed> balloons;  // position, variant
    std::vector<glm::vec3> balls;
    glm::vec3 arch{0.0f};
    glm::vec3 events{0.0f};
    std::vector<Band> bands;
    float budgetMax = 100000.0f;
};

// Reads and checks data/life.json; throws DataFileError naming the file and the field.
LifeData LoadLifeData(const std::string& path);
LifeData ParseLifeData(const std::string& text, const std::string& fileName);

struct LifeScene {
    TreePoints* guide = nullptr;
    CheckParkingLotNear* guideNearLot = nullptr;
    MottekWander* mascot = nullptr;
    MottSounds* mascotSounds = nullptr;
    LeadLight* leadLight = nullptr;
    FerrisWheel* wheel = nullptr;
    CampGround* camp = nullptr;
    DumpsterFill* dumpster = nullptr;
    GarbageTruck* truck = nullptr;
    std::vector<VendorProperties*> vendors;
    BandManager* bands = nullptr;
    BudgetsManager* budgets = nullptr;
    engine::GameObject* eventsWindow = nullptr;
    engine::GameObject* eventsButton = nullptr;
    std::vector<engine::GameObject*> balls, speakers;
};

// After the lot's screens and people (it takes the mascot figures, the lot camera and the day
// cycle's lamps), before the guidance.
LifeScene BuildTownLife(engine::Scene& scene, const TownData& town, engine::GameObject* manager);
LifeScene BuildTownLife(engine::Scene& scene, const TownData& town, const LifeData& d,
                        engine::GameObject* manager);

}  // namespace game
