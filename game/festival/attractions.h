#pragma once
// The fair beyond the lot: a ferris wheel that turns for 6 s and rests for 4, over and over, and a
// campground whose tents go up one by one after 20:00 and come down one by one from 08:00. Neither
// feeds anything of the dealership.
//
// The day ends at 20:00 and the next one starts at 07:30, so in a normal day the clock never shows
// an hour past 20 and the camp is never set up: only a clock that follows the device's (real time)
// reaches the evening hours. Their draws come from streams of their own, so the fair never changes
// what the game draws.
#include "engine/core/component.h"
#include "engine/core/random.h"

#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class FerrisWheel : public engine::Component {
  public:
    static constexpr float kTurnSeconds = 6.0f;
    static constexpr float kRestSeconds = 4.0f;
    // Degrees per frame of 1/60 s of game time, the convention of the lot's decoration animator:
    // the wheel stands still while the game does and turns faster at 2x and 4x.
    static constexpr float kDegreesPerFrame = 0.3f;

    engine::GameObject* ferrisWheelObj = nullptr;
    bool moveFerris = false;

    void Start() override;
    void Update() override;

  private:
    void StartTurning();
    void StopTurning();
};

// Keeps a wheel's cabins hanging straight down whichever way the wheel has turned (they ride on it
// as its children): each frame after the wheel moved, each cabin takes the turn of the wheel's stand.
class WheelCabins : public engine::Component {
  public:
    std::vector<engine::Transform*> cabins;
    void LateUpdate() override;
};

class CampGround : public engine::Component {
  public:
    static constexpr float kShowMin = 1.0f, kShowMax = 2.5f;  // seconds between two tents going up
    static constexpr float kHideMin = 1.0f, kHideMax = 2.0f;  // and between two coming down

    std::vector<engine::GameObject*> tentsToAppear;
    bool startedSettingCamp = false;
    bool startedHidingTents = false;

    engine::RandomStream rng;

    void Awake() override;
    void Update() override;
    void ShowTents();
    void HideTents();
};

}  // namespace game
