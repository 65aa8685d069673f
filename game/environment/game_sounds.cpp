#include "game/environment/game_sounds.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/ui.h"
#include "game/time/world_clock.h"

#include <algorithm>

namespace game {

void GameSounds::Install() {
    if (!Feedback::cueListener) Feedback::cueListener = &GameSounds::OnCue;
    engine::UISystem::anyClick = &GameSounds::OnClick;
}

GameSounds::Sound GameSounds::ForCue(Cue c) {
    namespace s = engine::sound;
    switch (c) {
        case Cue::Sale:
            return {s::kChimeHigh, 0.75f};  // the cash register
        case Cue::Purchase:
            return {s::kChimeLow, 0.65f};
        case Cue::Hire:
            return {s::kChimeLow, 0.5f};
        case Cue::DeliveryOnTheWay:
            return {};  // the truck's own engine is heard as it drives (MotorSound)
        case Cue::DeliveryArrived:
            return {s::kHorn, 0.45f};
        case Cue::LevelUp:
            return {s::kBell, 0.6f};
        case Cue::Refused:
            return {s::kDoor, 0.25f};  // a soft knock under the press's click
        case Cue::Hint:
            return {s::kBell, 0.3f};
    }
    return {};
}

void GameSounds::OnCue(Cue c) {
    const Sound s = ForCue(c);
    if (s.clip) Play(s.clip, s.volume);
}

void GameSounds::OnClick() {
    Play(engine::sound::kClick, kClickVolume);
}

void GameSounds::Play(const char* clip, float volume) {
    engine::AudioMixer::VoiceDesc d;
    d.clip = engine::AudioClips::Find(clip);
    if (!d.clip) return;
    d.volume = volume;
    d.bus = engine::AudioBus::Effects;
    engine::AudioMixer::Start(d);
}

void GameSounds::PlayAt(const char* clip, const glm::vec3& where, float volume) {
    engine::AudioSource::PlayClipAtPoint(clip, where, volume);
}

// ---- AmbiencePlayer ----

bool AmbiencePlayer::WantsDay(TimeStamp now) const {
    const int t = now.TimeInSeconds();
    return t >= dayFrom.TimeInSeconds() && t < nightFrom.TimeInSeconds();
}

void AmbiencePlayer::Update() {
    const bool wantsDay = WantsDay(WorldClock::CurrentTime());
    engine::AudioSource* want = wantsDay ? day : night;
    if (!want || want->isPlaying()) return;
    // A fade at the end of a change left it at 0: its own level again.
    want->volume = wantsDay ? dayVolume : nightVolume;
    want->FadeIn(fadeIn);
}

// ---- MotorSound ----

namespace {
constexpr float kJump = 60.0f;  // m/s: faster than any vehicle of the lot drives
}

void MotorSound::Start() {
    last_ = transform()->position();
}

void MotorSound::Update() {
    const float dt = engine::Time::deltaTime();
    if (dt <= 0.0f) return;  // paused: the sound stays as it is
    const glm::vec3 here = transform()->position();
    speed_ = glm::length(here - last_) / dt;
    last_ = here;
    if (speed_ > kJump) speed_ = 0.0f;  // put somewhere else (back at its start), not driven
    if (!source) return;
    if (speed_ > moving) {
        still_ = 0.0f;
        const float k = std::clamp(speed_ / topSpeed, 0.0f, 1.0f);
        source->pitch = idlePitch + (topPitch - idlePitch) * k;
        if (!source->isPlaying()) source->FadeIn(0.4f);
        return;
    }
    still_ += dt;
    if (still_ >= stopAfter && source->isPlaying() && source->fade() >= 1.0f) source->FadeOut(0.8f);
}

// ---- FollowPosition ----

void FollowPosition::LateUpdate() {
    if (target) transform()->SetPosition(target->position() + offset);
}

}  // namespace game
