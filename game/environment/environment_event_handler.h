#pragma once
// Watches the world clock and runs the lot's timed changes of look (transition.h): each one starts
// when the clock arrives exactly at its start time, blends each frame while it runs, and ends in
// the first frame past its stop time, fading its sounds.
//
// The lot's day runs from 7:30 (7:00 in a new game) to 20:00, when the clock jumps back to 7:30 of
// the next day. So a change still running when the clock goes back (one that stops at or after the
// day's end) ends there, complete: the day summary that follows shows its finished look, and the
// change is never running twice. The blend steps of the running changes are the event `runChanges`;
// one listener per running change, never more.
#include "engine/core/component.h"
#include "engine/ui/event.h"
#include "game/environment/transition.h"
#include "game/time/time_stamp.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Light;
}

namespace game {

class EnvironmentEventHandler : public engine::Component {
  public:
    // The blend steps of the changes running now.
    static inline engine::Event<> runChanges;
    static inline EnvironmentEventHandler* instance = nullptr;

    // The day's changes in the order of their start times. The list is fixed once the handler runs
    // (the running changes' steps point into it).
    std::vector<Transition> transitionsQeueu;
    // Whether the day repeats: at start the lot takes the look of the hour at once.
    bool loop = false;
    TimeStamp current;  // the clock time seen this frame

    // The sun the changes light (the scene's directional light) and its brightness under the
    // weather: the sun shines at the changes' intensity times `sunWeather`.
    engine::Light* sun = nullptr;
    float sunWeather = 1.0f;
    glm::vec3 sunColor{1.0f};
    float sunIntensity = 1.0f;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // The change whose look the lot has at `now` when no change is running: the last one of the list
    // whose stop time has passed today, or the list's last one (yesterday's) before any has.
    const Transition* LookOfTheHour(TimeStamp now) const;
    // Puts the clock at `now` and the lot's look of that hour on at once, ending the changes that run
    // (the app's looks for pictures and the frame benchmark).
    void JumpTo(TimeStamp now);
    // The changes running now, and the routines they hold (driving and fading).
    int RunningCount() const;
    int RoutineCount() const;

  private:
    void ApplyHour(TimeStamp now);
    void StartTransition(Transition& t);
    engine::Routine Change(Transition* t);
    bool seenBefore_ = false;
    TimeStamp previous_;
};

}  // namespace game
