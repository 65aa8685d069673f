#pragma once
// The people of the lot scene: the staff, customer and dispatch managers on the manager object, the
// customer and salesperson templates, the spawners, and the staff screen, the day summary, the
// customer info panel, the assignment window and the alert banner, from data/staff.json.
#include "engine/core/scene.h"
#include "game/scenes/town_data.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace game {

struct StaffData {
    struct Person {
        std::string name;
        int salary = 0;
        float skill = 0.0f, likability = 0.0f, energy = 0.0f;
        int personality = 0;
        std::string picture;
    };
    std::vector<Person> salespeople;
    std::vector<Person> mechanics;  // whole-number stats
    int startShowroomLevel = 1;
    int startPerformanceLevel = 1;
    float levelUpSeconds = 3.0f;
    std::vector<std::string> problemTitles;
    glm::vec3 salesHome{0.0f};
    float salesSpawnRadius = 2.0f;
    std::string customerTemplate = "Customer";
    std::string spawnPoint, entryPoint, exitPoint;
    float spawnRadius = 4.0f;
    int bodyModels = 1;
    std::vector<std::string> typePictures;
    std::vector<glm::vec3> roamPoints;
};

// Reads and checks data/staff.json; throws DataFileError naming the file and the field.
StaffData LoadStaffData(const std::string& path);
StaffData ParseStaffData(const std::string& text, const std::string& fileName);

inline constexpr const char* kSalespersonTemplate = "Salesperson";

// Adds the people to a lot scene under construction. `manager` is the object tagged "Manager" that
// already carries the coordinator, save, cash and clock managers.
void BuildTownPeople(engine::Scene& s, const TownData& town, engine::GameObject* manager);
void BuildTownPeople(engine::Scene& s, const TownData& town, const StaffData& staff,
                     engine::GameObject* manager);

}  // namespace game
