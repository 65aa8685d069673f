#pragma once
// The game's one time of day. The day cycle sets it up and runs it once per frame; everything else
// only reads it. Game seconds pass at 86400 per `secondsInDay` real seconds (at time scale 1), and
// the evening (hour 20) fires the day-end handler once per set-up.
#include "game/time/time_stamp.h"

#include <string>

namespace game {

class WorldClock {
  public:
    static inline bool realTime = false;
    static inline int secondsInDay = 0;
    static inline float seconds = 0.0f;  // game seconds run in the current minute
    static inline TimeStamp currentTime{};
    static inline TimeStamp morning{}, noon{}, evening{}, night{};
    static inline TimeOfDay timeOfDay = TimeOfDay::Morning;
    static inline bool endedDay = false;
    static inline int days = 0;

    static constexpr int kDayEndHour = 20;
    // Run once when the evening comes: the coordinator's day end, wired when the lot wakes (the
    // clock knows nothing above it). None before then, and again none after every scene build.
    static inline void (*dayEndHandler)() = nullptr;

    // Each set-up clears endedDay; none touches `seconds` or `days`.
    static void SetUp(bool realTimeFlag, int secondsInADay);
    static void SetUp(bool realTimeFlag, int secondsInADay, TimeStamp start);
    static void SetUp(bool realTimeFlag, int secondsInADay, TimeStamp start, TimeStamp morningAt,
                      TimeStamp noonAt, TimeStamp eveningAt, TimeStamp nightAt);

    // Game seconds for this frame (0 while the time scale is 0).
    static float delta();
    // Advances the clock by one frame; may run the day-end handler.
    static void Run();

    static TimeStamp CurrentTime() { return currentTime; }
    static float CurrentTimeInSeconds() { return static_cast<float>(currentTime.TimeInSeconds()); }
    static std::string CurrentTimeNotation();  // "7:5": no leading zeros
    static TimeOfDay CurrentTimeOfDay();

    // Back to the program-start state (run on every scene build).
    static void Reset();
};

}  // namespace game
