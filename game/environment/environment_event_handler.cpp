#include "game/environment/environment_event_handler.h"

#include "engine/core/scene_manager.h"
#include "engine/render/render.h"
#include "game/time/world_clock.h"

namespace game {
namespace {

engine::StaticReset gReset([] {
    EnvironmentEventHandler::runChanges.RemoveAllListeners();
    EnvironmentEventHandler::instance = nullptr;
});

bool Inside(const Transition& t, int now) {
    return now > t.startTime.TimeInSeconds() && now < t.stopTime.TimeInSeconds();
}

}  // namespace

void EnvironmentEventHandler::Awake() {
    instance = this;
}

void EnvironmentEventHandler::OnDestroy() {
    for (Transition& t : transitionsQeueu)
        if (t.listener_ != 0) runChanges.RemoveListener(t.listener_);
    if (instance == this) instance = nullptr;
}

const Transition* EnvironmentEventHandler::LookOfTheHour(TimeStamp now) const {
    const Transition* best = nullptr;
    const Transition* last = nullptr;
    for (const Transition& t : transitionsQeueu) {
        const int stop = t.stopTime.TimeInSeconds();
        if (stop <= now.TimeInSeconds() && (!best || stop >= best->stopTime.TimeInSeconds())) best = &t;
        if (!last || stop >= last->stopTime.TimeInSeconds()) last = &t;
    }
    return best ? best : last;
}

void EnvironmentEventHandler::Start() {
    instance = this;
    if (sun) {
        sunColor = sun->color;
        sunIntensity = sun->intensity;
    }
    current = WorldClock::CurrentTime();
}

void EnvironmentEventHandler::ApplyHour(TimeStamp now) {
    // The look of the hour the lot opens at: a game loaded at 14:23 shows the afternoon, not the
    // night the list ends with.
    const Transition* look = LookOfTheHour(now);
    for (Transition& t : transitionsQeueu)
        if (&t == look) t.SetUpRenderSettings();
    // One loaded part way through a change takes the change up where the clock stands (its start
    // time has passed and would not come again until tomorrow).
    for (Transition& t : transitionsQeueu)
        if (Inside(t, now.TimeInSeconds())) StartTransition(t);
}

void EnvironmentEventHandler::StartTransition(Transition& t) {
    if (t.fading_) {
        // Yesterday's fade of its sounds is cut short: one routine per change at a time.
        StopCoroutine(t.fade_);
        t.fading_ = false;
    }
    t.Subscribe();
    t.running_ = true;
    t.change_ = StartCoroutine(Change(&t));
}

engine::Routine EnvironmentEventHandler::Change(Transition* t) {
    for (;;) {
        if (WorldClock::CurrentTimeInSeconds() > static_cast<float>(t->stopTime.TimeInSeconds())) break;
        runChanges.Invoke();  // every running change steps, this one among them
        co_await engine::NextFrame{};
    }
    t->running_ = false;
    t->change_ = {};
    t->fade_ = StartCoroutine(t->UnSubscribe());
}

void EnvironmentEventHandler::Update() {
    current = WorldClock::CurrentTime();
    const int now = current.TimeInSeconds();
    if (!seenBefore_) {
        // The first frame, once the lot has loaded its saved time: with the day repeating, the lot
        // takes the look of that hour at once (an empty list has nothing to apply).
        seenBefore_ = true;
        previous_ = current;
        if (loop && !transitionsQeueu.empty()) ApplyHour(current);
        for (Transition& t : transitionsQeueu)
            if (current == t.startTime && !t.running_) StartTransition(t);
        return;
    }
    // The clock went back past a running change's start: the day ended (20:00 jumps to 7:30) before
    // the change reached its stop. It ends there, complete, before anything starts this frame.
    for (Transition& t : transitionsQeueu) {
        if (!t.running_ || now >= t.startTime.TimeInSeconds()) continue;
        StopCoroutine(t.change_);
        t.running_ = false;
        t.change_ = {};
        t.TransitAt(1.0f);
        t.fade_ = StartCoroutine(t.UnSubscribe());
    }
    // A change starts when the clock arrives at its start time, once: frames in which the clock
    // stands still there (the day summary holds it at 7:30:00) start nothing again.
    const bool arrived = current != previous_;
    previous_ = current;
    if (!arrived) return;
    for (Transition& t : transitionsQeueu)
        if (current == t.startTime && !t.running_) StartTransition(t);
}

void EnvironmentEventHandler::LateUpdate() {
    if (!sun) return;
    sun->color = sunColor;
    sun->intensity = sunIntensity * sunWeather;
}

void EnvironmentEventHandler::JumpTo(TimeStamp now) {
    for (Transition& t : transitionsQeueu) {
        if (!t.running_) continue;
        StopCoroutine(t.change_);
        t.running_ = false;
        if (t.listener_ != 0) runChanges.RemoveListener(t.listener_);
        t.listener_ = 0;
    }
    WorldClock::currentTime = now;
    WorldClock::seconds = 0.0f;
    current = previous_ = now;
    seenBefore_ = true;
    ApplyHour(now);
}

int EnvironmentEventHandler::RunningCount() const {
    int n = 0;
    for (const Transition& t : transitionsQeueu) n += t.running_;
    return n;
}

int EnvironmentEventHandler::RoutineCount() const {
    int n = 0;
    for (const Transition& t : transitionsQeueu)
        n += static_cast<int>(t.running_) + static_cast<int>(t.fading_);
    return n;
}

}  // namespace game
