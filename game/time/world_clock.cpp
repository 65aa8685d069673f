/*
 * Keeps one static time of day, either copied from the machine's local time or built up from
 * scaled frame time. Run carries seconds into minutes, hours and days, and the time-of-day query
 * compares the result with the four band starts. A set-up must give the day length first: at 0 the
 * simulated clock does not move.
 */
#include "game/time/world_clock.h"

#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

#include <fmt/format.h>

#include <ctime>

namespace game {
namespace {
engine::StaticReset gReset([] { WorldClock::Reset(); });

void SetBands(TimeStamp m, TimeStamp n, TimeStamp e, TimeStamp ni) {
    WorldClock::morning = m;
    WorldClock::noon = n;
    WorldClock::evening = e;
    WorldClock::night = ni;
}
}  // namespace

void WorldClock::Reset() {
    realTime = false;
    secondsInDay = 0;
    seconds = 0.0f;
    currentTime = {};
    SetBands({}, {}, {}, {});
    timeOfDay = TimeOfDay::Morning;
    endedDay = false;
    days = 0;
    dayEndHandler = nullptr;
}

void WorldClock::SetUp(bool realTimeFlag, int secondsInADay) {
    SetUp(realTimeFlag, secondsInADay, TimeStamp::Zero());
}

void WorldClock::SetUp(bool realTimeFlag, int secondsInADay, TimeStamp start) {
    SetUp(realTimeFlag, secondsInADay, start, {8, 0, 0}, {12, 0, 0}, {19, 0, 0}, {23, 59, 59});
}

void WorldClock::SetUp(bool realTimeFlag, int secondsInADay, TimeStamp start, TimeStamp morningAt,
                       TimeStamp noonAt, TimeStamp eveningAt, TimeStamp nightAt) {
    realTime = realTimeFlag;
    secondsInDay = secondsInADay;
    currentTime = start;
    SetBands(morningAt, noonAt, eveningAt, nightAt);
    endedDay = false;
}

float WorldClock::delta() {
    // A rate of 0 or less would divide by zero: the clock then stands still.
    if (secondsInDay <= 0) return 0.0f;
    // With 1440 real seconds to a day, a frame of 0.02 s gives 0.02 * 86400 / 1440 = 1.2 game
    // seconds.
    return engine::Time::deltaTime() * 86400.0f / static_cast<float>(secondsInDay);
}

void WorldClock::Run() {
    if (realTime) {
        // At 86400 delta() returns the plain frame time, in step with the real clock.
        secondsInDay = 86400;
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        currentTime = {local.tm_hour, local.tm_min, local.tm_sec};
        return;
    }
    seconds += delta();
    currentTime.second = static_cast<int32_t>(seconds);
    if (currentTime.second >= 60) {
        // The overshoot past the full minute is dropped on purpose: the visible second restarts at 0.
        currentTime.second = 0;
        seconds = 0.0f;
        currentTime.minute += 1;
    }
    if (currentTime.minute >= 60) {
        currentTime.minute = 0;
        currentTime.hour += 1;
    }
    if (currentTime.hour >= kDayEndHour && !endedDay) {
        // Set before the call, so a handler that sets the clock up again keeps its own cleared
        // flag. Midnight clears it for the next evening.
        endedDay = true;
        if (dayEndHandler) dayEndHandler();
    }
    if (currentTime.hour >= 24) {
        currentTime.hour = 0;
        endedDay = false;
        days += 1;
    }
}

std::string WorldClock::CurrentTimeNotation() {
    return fmt::format("{}:{}", currentTime.hour, currentTime.minute);
}

TimeOfDay WorldClock::CurrentTimeOfDay() {
    // Each band includes its start and excludes its end. With the default bands 19:30 (70200) is
    // Evening, while 3:00 (10800) lies before the morning's 28800 and falls through to Night.
    const int t = currentTime.TimeInSeconds();
    if (t >= morning.TimeInSeconds() && t < noon.TimeInSeconds())
        timeOfDay = TimeOfDay::Morning;
    else if (t >= noon.TimeInSeconds() && t < evening.TimeInSeconds())
        timeOfDay = TimeOfDay::Noon;
    else if (t >= evening.TimeInSeconds() && t < night.TimeInSeconds())
        timeOfDay = TimeOfDay::Evening;
    else
        timeOfDay = TimeOfDay::Night;
    return timeOfDay;
}

}  // namespace game
