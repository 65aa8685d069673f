#pragma once
// What the game sounds like, in one place. The game's feedback cues (core/feedback.h) and every
// button press come here and play the engine's clips (engine/audio/sound_bank.h): a light click on
// each press, the cash register's chime at a sale, a lower chime at a purchase, the truck's horn at
// a delivery. Things that happen at a place (a car door, a customer at the lot's entrance) play
// there, heard from where the camera looks. The ambience of day and night and the truck's engine are
// sources of their own (AmbiencePlayer, MotorSound below).
//
// Everything is soft: each sound's level is set here, well under full scale.
#include "engine/core/component.h"
#include "game/core/feedback.h"
#include "game/time/time_stamp.h"

#include <glm/glm.hpp>

namespace engine {
class AudioSource;
class Transform;
}  // namespace engine

namespace game {

class GameSounds {
  public:
    // Hooks the cues and the button presses (a cue listener a test has set is left in place).
    static void Install();
    // The sound of a cue (its clip and level), or none.
    struct Sound {
        const char* clip = nullptr;
        float volume = 0.0f;
    };
    static Sound ForCue(Cue c);
    static void OnCue(Cue c);
    static void OnClick();

    // A sound heard the same everywhere (the interface's), on the effects bus.
    static void Play(const char* clip, float volume);
    // A sound at a place of the lot, louder the nearer it is to where the camera looks.
    static void PlayAt(const char* clip, const glm::vec3& where, float volume);

    // The levels of the lot's own sounds.
    static constexpr float kClickVolume = 0.35f;
    static constexpr float kDoorVolume = 0.6f;
    static constexpr float kArrivalVolume = 0.3f;
};

// Birds and distant traffic by day, crickets at night, on the ambience bus. It starts the loop the
// hour wants when it is not playing (rising over a few seconds, at its own level again); the day's
// changes fade the other out when they end (their `sources`).
class AmbiencePlayer : public engine::Component {
  public:
    engine::AudioSource* day = nullptr;
    engine::AudioSource* night = nullptr;
    TimeStamp dayFrom{8, 0, 0};
    TimeStamp nightFrom{19, 0, 0};
    float dayVolume = 0.5f, nightVolume = 0.45f;
    float fadeIn = 3.0f;  // real seconds

    void Update() override;
    // Which loop the hour wants.
    bool WantsDay(TimeStamp now) const;
};

// An engine that is heard while its vehicle moves (by its agent or by code): the loop rises when
// the vehicle drives, its pitch climbs with the speed, and it fades soon after the vehicle stops.
class MotorSound : public engine::Component {
  public:
    engine::AudioSource* source = nullptr;
    float moving = 0.5f;    // m/s: faster than this is driving
    float topSpeed = 8.0f;  // the pitch is highest at this speed
    float idlePitch = 0.8f, topPitch = 1.3f;
    float stopAfter = 1.0f;  // game seconds standing still before it fades

    void Start() override;
    void Update() override;
    float speed() const { return speed_; }

  private:
    glm::vec3 last_{0.0f};
    float speed_ = 0.0f;
    float still_ = 0.0f;
};

// Keeps an object where another is, raised by an offset (the rain over the point the camera looks
// at, the sky's centre over the camera).
class FollowPosition : public engine::Component {
  public:
    engine::Transform* target = nullptr;
    glm::vec3 offset{0.0f};
    void LateUpdate() override;
};

}  // namespace game
