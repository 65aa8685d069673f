/*
 * Turns the world clock's hour into what the lot shows and into the start and end of the day's
 * traffic. StartTime must set the clock up before Update can follow it; after that Update reads
 * one timestamp a frame for sun, lamps, clock text and schedule. At 8 it queues four delayed
 * calls, and each one queues itself again until its own conditions or the evening cancel end the
 * chain. The flags startedDaySpawning and finishedDaySpawning make the start and the stop happen
 * once a day, and SetUpNextDay clears them for the next morning.
 */
#include "game/customers/day_night_cycle.h"

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/core/in_flight.h"
#include "game/core/play_state.h"
#include "game/core/save_request.h"
#include "game/core/scene_flow.h"
#include "game/customers/mechanic_traffic.h"
#include "game/customers/npc_manager.h"
#include "game/growth/marketing_manager.h"
#include "game/time/time_scale.h"
#include "game/time/world_clock.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace game {
namespace {
// These statics outlive the component, so they are put back to the values their declarations give.
engine::StaticReset gReset([] {
    DayNightCycle::mInst = nullptr;
    DayNightCycle::currentHourActual = 0;
    DayNightCycle::timeGoing = true;
});
constexpr float kFirstTimerDelay = 0.5f;
constexpr float kEmptyLotPoll = 5.0f;
}  // namespace

// An empty lamp list passes; only a null entry in it fails. mechShopScript is not asserted because
// SpawnMechanicVehicles tests it before use.
void DayNightCycle::CheckWiring() const {
    FC_ASSERT(sun, "DayNightCycle.sun is wired");
    FC_ASSERT(mTimeText, "DayNightCycle.mTimeText is wired");
    FC_ASSERT(pauseMenu, "DayNightCycle.pauseMenu is wired");
    FC_ASSERT(festManager, "DayNightCycle.festManager is wired");
    FC_ASSERT(std::none_of(lightBeams.begin(), lightBeams.end(), [](auto* l) { return !l; }),
              "DayNightCycle.lightBeams are wired, none missing");
}

void DayNightCycle::Awake() {
    mInst = this;
}

// The order matters: PlaceSun reads both the clock and `center`, so both must be set first.
void DayNightCycle::StartTime() {
    mInst = this;
    TimeScale::Apply();
    WorldClock::SetUp(realTime, secondsInADay, gameStart);
    center = transform()->position();
    PlaceSun();
}

// The two factors turn seconds into degrees (360 / 86400) and degrees into radians, so 86400
// seconds make one full circle in the y-z plane. With radius 500, 0 s gives y + 500, and 21600 s
// gives 90 degrees, so z + 500.
glm::vec3 DayNightCycle::UpdatePosition() const {
    const float a = WorldClock::CurrentTimeInSeconds() * 0.004166667f * 0.017453292f;
    return glm::vec3(center.x, center.y + static_cast<float>(radius) * std::cos(a),
                     center.z + static_cast<float>(radius) * std::sin(a)) +
           offset;
}

// The negation mirrors the point through the world origin: with center and offset at zero,
// midnight puts the sun at y -500 and noon at y +500.
void DayNightCycle::PlaceSun() {
    engine::Transform* t = sun->transform();
    t->SetPosition(-UpdatePosition());
    t->LookAt(center);
}

void DayNightCycle::SetLights(bool on) {
    for (auto* l : lightBeams) l->SetActive(on);
    lightsOn = on;
}

void DayNightCycle::Update() {
    if (!timeGoing) return;
    WorldClock::Run();
    PlaceSun();

    const TimeStamp now = WorldClock::CurrentTime();
    const int hour = now.hour;
    currentHourActual = hour;
    morningNoon = hour >= 12 ? "pm" : "am";
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    currentHourVisual = hour % 12 == 0 ? 12 : hour % 12;

    // While the tutorial runs the flag stays false, so traffic starts on the first later frame
    // that passes this test.
    if (hour >= kTrafficStartHour && !startedDaySpawning && !TutorialRunning()) {
        Invoke(&DayNightCycle::SpawnMechanicVehicles, kFirstTimerDelay);
        Invoke(&DayNightCycle::SpawnCoupeNPCs, kFirstTimerDelay);
        Invoke(&DayNightCycle::SpawnSportsNPCs, kFirstTimerDelay);
        Invoke(&DayNightCycle::SpawnTruckNPCs, kFirstTimerDelay);
        startedDaySpawning = true;
    }

    // Lamps burn from 19 through 8 and are off from 9 through 18. Testing lightsOn limits
    // SetLights to the frames where the state changes.
    if (hour >= 19 && !lightsOn)
        SetLights(true);
    else if (hour <= 8 && !lightsOn)
        SetLights(true);
    else if (hour >= 9 && hour <= 18 && lightsOn)
        SetLights(false);

    // This stands after the start block, so a day first started at 19 or later has its fresh
    // timers cancelled in the same frame.
    if (hour >= kTrafficStopHour && !finishedDaySpawning) {
        NPCManager::CancelSpawnings();  // arrivals not yet made are dropped
        CancelInvoke();
        finishedDaySpawning = true;
    }

    // The text changes once a game minute; only then is a new string made.
    if ((currentHourVisual != shownHour_ || now.minute != shownMinute_ || morningNoon != shownAmPm_)) {
        shownHour_ = currentHourVisual;
        shownMinute_ = now.minute;
        shownAmPm_ = morningNoon;
        mTimeText->text = fmt::format("{}:{:02} {}", currentHourVisual, now.minute, morningNoon);
    }
}

int DayNightCycle::CustomersPerMinute(int type) const {
    // curCoupePeopleMin / curSportsPeopleMin / curTruckPeopleMin of the marketing manager.
    const MarketingManager* mm = MarketingManager::marketMan;
    return mm ? mm->PeopleMin(type) : 0;
}

float DayNightCycle::CustomerTimerDelay(int r) {
    // A zero rate still needs a wait, so that the timer looks again a minute later; it also keeps
    // the division below from dividing by zero.
    if (r <= 0) return 60.0f;
    // Whole seconds, the remainder dropped (7 a minute comes every 8 s). Above 60 a minute that
    // would be 0, a customer every frame: the timer's smallest step is one second.
    return static_cast<float>(std::max(1, 60 / r));
}

// `self` is the calling Spawn method, queued again so that the chain keeps its type. An empty lot
// is polled every 5 seconds without reading the rate; at rate 4 one customer is requested and the
// next run comes 15 seconds later.
void DayNightCycle::RunCustomerTimer(int type, void (DayNightCycle::*self)()) {
    customerTimerRuns[type] += 1;
    if (festManager->vehOnLot.empty()) {
        Invoke(self, kEmptyLotPoll);
        return;
    }
    const int r = CustomersPerMinute(type);
    if (r > 0) {
        NPCManager::SpawnNPCs(1, type);  // one customer who wants this type
    }
    if (finishedDaySpawning) return;
    Invoke(self, CustomerTimerDelay(r));
}

void DayNightCycle::SpawnCoupeNPCs() {
    RunCustomerTimer(0, &DayNightCycle::SpawnCoupeNPCs);
}
void DayNightCycle::SpawnSportsNPCs() {
    RunCustomerTimer(1, &DayNightCycle::SpawnSportsNPCs);
}
void DayNightCycle::SpawnTruckNPCs() {
    RunCustomerTimer(2, &DayNightCycle::SpawnTruckNPCs);
}

// Returning before the Invoke ends the chain for the day. Cars are counted from 0, so the 15th run
// still sends one and the 16th stops.
void DayNightCycle::SpawnMechanicVehicles() {
    mechanicTimerRuns += 1;
    if (!SaveRequest::saveDat.unlockedMechanic) return;  // not again before the next morning
    maxCarsToCome = kMaxMechanicCars;
    if (carsThatCame >= maxCarsToCome) return;
    if (mechShopScript) mechShopScript->CarMechanic();
    if (!finishedDaySpawning) Invoke(&DayNightCycle::SpawnMechanicVehicles, kMechanicInterval);
    carsThatCame += 1.0f;
}

void DayNightCycle::SetUpNextDay() {
    WorldClock::SetUp(false, kNextDayRate, kNextDayStart);
    startedDaySpawning = false;
    finishedDaySpawning = false;
    carsThatCame = 0.0f;
    // Matches the 7:30 start, so readers of the static hour don't see last evening's value before
    // the next Update.
    currentHourActual = 7;
}

void DayNightCycle::PauseUnPause() {
    paused = !paused;
    pauseMenu->SetActive(paused);
    TimeScale::SetPaused(paused);
}

// Holding uses a separate TimeScale switch from the pause menu's and leaves `paused` and the menu
// as they are.
void DayNightCycle::PauseTime() {
    TimeScale::SetHeld(true);
}
void DayNightCycle::RegularTime() {
    TimeScale::SetHeld(false);
}
void DayNightCycle::SetRegularTime() {
    TimeScale::SetHeld(false);
}

void DayNightCycle::LoadMain() {
    // What is in flight is settled first, as a quit settles it.
    SettleBeforeLeavingTheLot();
    engine::SceneManager::LoadScene(scenes::kTitle);
}

}  // namespace game
