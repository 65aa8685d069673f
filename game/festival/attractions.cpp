#include "game/festival/attractions.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/time/world_clock.h"

#include <algorithm>

namespace game {

// ---- the ferris wheel ----

void FerrisWheel::Start() {
    StartTurning();
}

void FerrisWheel::StartTurning() {
    moveFerris = true;
    Invoke(&FerrisWheel::StopTurning, kTurnSeconds);
}

void FerrisWheel::StopTurning() {
    moveFerris = false;
    Invoke(&FerrisWheel::StartTurning, kRestSeconds);
}

void FerrisWheel::Update() {
    if (!moveFerris || !ferrisWheelObj) return;
    // About its own forward axis (the wheel's hub).
    ferrisWheelObj->transform()->Rotate({0.0f, 0.0f, kDegreesPerFrame * engine::Time::deltaTime() * 60.0f});
}

void WheelCabins::LateUpdate() {
    const engine::Transform* stand = transform()->parent();
    const glm::quat upright = stand ? stand->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    for (engine::Transform* c : cabins)
        if (c) c->SetRotation(upright);
}

// ---- the campground ----

void CampGround::Awake() {
    rng = engine::Random::Stream("CampGround:" + gameObject()->name);
}

void CampGround::Update() {
    const int h = WorldClock::CurrentTime().hour;
    if (h > WorldClock::kDayEndHour && !startedSettingCamp) {
        ShowTents();
        startedSettingCamp = true;
    }
    if (h > 7 && h <= WorldClock::kDayEndHour && startedSettingCamp && !startedHidingTents) {
        HideTents();
        startedHidingTents = true;
    }
}

void CampGround::ShowTents() {
    float delay = rng.Range(kShowMin, kShowMax);
    const bool allUp = std::all_of(tentsToAppear.begin(), tentsToAppear.end(),
                                   [](engine::GameObject* t) { return !t || t->activeSelf(); });
    if (allUp) {
        // Only this chain ends: a morning that has begun taking the camp down goes on doing so.
        CancelInvoke(&CampGround::ShowTents);
        return;
    }
    engine::GameObject* tent =
        tentsToAppear[static_cast<size_t>(rng.RangeInt(0, static_cast<int>(tentsToAppear.size()) - 1))];
    if (tent && !tent->activeSelf())
        tent->SetActive(true);
    else
        delay = 0.0f;  // drawn one that stands already: draw again next frame
    Invoke(&CampGround::ShowTents, delay);
}

void CampGround::HideTents() {
    float delay = rng.Range(kHideMin, kHideMax);
    const bool anyUp = std::any_of(tentsToAppear.begin(), tentsToAppear.end(),
                                   [](engine::GameObject* t) { return t && t->activeSelf(); });
    if (!anyUp) {
        // The camp is gone: it may be set up again the next evening.
        startedSettingCamp = false;
        startedHidingTents = false;
        CancelInvoke();
        return;
    }
    engine::GameObject* tent =
        tentsToAppear[static_cast<size_t>(rng.RangeInt(0, static_cast<int>(tentsToAppear.size()) - 1))];
    if (tent && tent->activeSelf())
        tent->SetActive(false);
    else
        delay = 0.0f;
    Invoke(&CampGround::HideTents, delay);
}

}  // namespace game
