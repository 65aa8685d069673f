#pragma once
// The heartbeat of the lot: each frame it runs the world clock, shows the time, moves the sun and
// switches the lamps; over the business day it runs the traffic schedule (one self-repeating timer
// per vehicle type and one for mechanic customers), stops it in the evening, and owns pausing.
#include "engine/core/component.h"
#include "game/time/time_stamp.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Light;
class Text;
}  // namespace engine

namespace game {

class FestivalManager;
class MechanicTraffic;

class DayNightCycle : public engine::Component {
  public:
    static inline DayNightCycle* mInst = nullptr;
    static inline int currentHourActual = 0;
    static inline bool timeGoing = true;  // negotiations and test drives stop the clock

    static constexpr int kTrafficStartHour = 8;
    static constexpr int kTrafficStopHour = 19;
    static constexpr int kNextDayRate = 1500;
    static constexpr float kMechanicInterval = 30.0f;  // seconds between mechanic customer cars
    static constexpr float kMaxMechanicCars = 15.0f;   // mechanic customer cars a day
    static constexpr TimeStamp kNextDayStart{7, 30, 0};

    int secondsInADay = 1500;
    bool realTime = false;
    TimeStamp gameStart{7, 0, 0};
    engine::Light* sun = nullptr;
    int radius = 500;
    glm::vec3 offset{0.0f};
    glm::vec3 center{0.0f};
    engine::Text* mTimeText = nullptr;
    int currentHourVisual = 12;
    std::string morningNoon = "AM";
    bool paused = false;
    engine::GameObject* pauseMenu = nullptr;
    bool startedDaySpawning = false;
    bool finishedDaySpawning = false;
    float carsThatCame = 0.0f;
    float maxCarsToCome = 15.0f;
    std::vector<engine::GameObject*> lightBeams;
    bool lightsOn = false;
    FestivalManager* festManager = nullptr;
    // The mechanic shop, which receives the mechanic timer's cars (set by the scene builder). The
    // marketing and customer managers are reached through their published instances
    // (MarketingManager::marketMan, NPCManager's static calls).
    MechanicTraffic* mechShopScript = nullptr;

    // Runs of each timer so far (for the inspector and the tests).
    int customerTimerRuns[3] = {0, 0, 0};
    int mechanicTimerRuns = 0;

    void Awake() override;
    // Asserts that the scene builder wired the sun, the lamps, the clock text, the pause menu and
    // the coordinator (once, at build).
    void CheckWiring() const;
    void Update() override;

    void StartTime();
    void SetUpNextDay();
    glm::vec3 UpdatePosition() const;

    void SpawnCoupeNPCs();
    void SpawnSportsNPCs();
    void SpawnTruckNPCs();
    void SpawnMechanicVehicles();

    void PauseUnPause();
    void PauseTime();
    void RegularTime();
    void SetRegularTime();
    void LoadMain();

    // Customers per minute for a vehicle type, read afresh at every timer run.
    int CustomersPerMinute(int type) const;
    // The wait before a customer timer runs again for a rate r: 60 / r whole seconds, at least one.
    static float CustomerTimerDelay(int r);

  private:
    void RunCustomerTimer(int type, void (DayNightCycle::*self)());
    void SetLights(bool on);
    void PlaceSun();
    int shownHour_ = -1, shownMinute_ = -1;
    std::string shownAmPm_;
};

}  // namespace game
