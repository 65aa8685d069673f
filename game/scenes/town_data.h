#pragma once
// The lot scene's data (data/town.json), read once when the scene is built. Every value is checked:
// a missing or wrong one stops the start with a message naming the file and the field.
#include "game/core/save_records.h"
#include "game/vehicles/vehicle_records.h"

#include <glm/glm.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace game {

// A data file that cannot be used: what() names the file and the field.
class DataFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct TownData {
    struct Tile {
        glm::vec3 position{0.0f};
        float yaw = 0.0f;
        bool parking = false;
    };
    struct Model {
        VehicleStats stats;
        int price = 0;
        int salePrice = 0;
    };
    struct VehicleType {
        std::string name;
        std::vector<Model> models;
    };
    struct Marker {
        std::string name;
        glm::vec3 position{0.0f};
        std::string tag;  // empty for none
    };

    int secondsInADay = 0;
    bool realTime = false;
    float sunRadius = 500.0f;
    glm::vec3 sunOffset{0.0f};
    float sunIntensity = 1.0f;
    glm::vec3 groundMin{0.0f}, groundMax{0.0f};
    glm::vec3 walkableMin{0.0f}, walkableMax{0.0f};  // where people and cars find their way
    float navCellSize = 0.3f;
    int startLotLevel = 1;
    glm::vec2 parkingTileSize{0.0f}, propTileSize{0.0f};
    std::vector<Tile> tiles;  // parking tiles first, in the order lot levels open them
    std::vector<glm::vec3> vehicleFootprint, propFootprint;
    std::vector<Marker> markers;
    std::string signName;
    glm::vec3 signPosition{0.0f};
    float signYaw = 0.0f;
    glm::vec3 showroomPosition{0.0f}, showroomSize{0.0f};
    std::vector<glm::vec2> lamps, trees;
    // What dresses the lot round the tiles (none when the file has no "dressing"): surfaces laid
    // on the country (asphalt, pavement, grass, fields, a road), kerbs and fences along lines,
    // kerbed islands of grass, and trees, planters, flags and road markings at spots.
    struct Dressing {
        enum class Surface { Asphalt, Pavement, Grass, WheatField, PloughedField, Road };
        struct Area {
            Surface look = Surface::Grass;
            glm::vec2 from{0.0f}, to{0.0f};  // opposite corners on x-z
        };
        struct Line {
            glm::vec2 from{0.0f}, to{0.0f};
        };
        struct Spot {
            glm::vec2 at{0.0f};
            int look = 0;      // the mesh's variant (which tree, planter or marking)
            float yaw = 0.0f;  // degrees about y
        };
        std::vector<Area> surfaces;
        std::vector<Line> kerbs, fences, islands;  // an island is the rectangle between its corners
        std::vector<Spot> trees, planters, flags, markings;
    };
    Dressing dressing;
    glm::vec3 cameraTarget{0.0f};
    float cameraZoom = 70.0f, cameraYaw = 0.0f, cameraPitch = 50.0f;
    glm::vec2 cameraBoundsMin{0.0f}, cameraBoundsMax{0.0f};
    std::vector<VehicleType> vehicleTypes;
    std::vector<std::string> propTypes;
    std::vector<std::string> mascots;
    std::vector<empStatClass_Sales> salesRoster;
    std::vector<empStatClass_Mechanics> mechanicRoster;
    std::vector<EngineeringFirms> engineeringFirms;
    std::vector<std::string> bottomBar;

    int ParkingTileCount() const;
    // Lot vehicle template i is model (i % models) of type (i / models) in catalogue order.
    int VehicleTemplateCount() const;
};

// Reads and checks the file; throws DataFileError naming the file and the field.
TownData LoadTownData(const std::string& path);
// The same from text (tests); `fileName` is used in the messages.
TownData ParseTownData(const std::string& text, const std::string& fileName);

// Where the game's data folder is: the folder set here (the app finds it where the game is
// installed, or takes --game-data; the test and benchmark programs set the source tree's), else
// "data" under the working folder.
std::string DataFolder();
void SetDataFolder(const std::string& dir);

}  // namespace game
