#pragma once
// Sound on a game object. A source names a clip (see sound_bank.h for the sounds that exist) and
// plays it through the mixer on one of its buses; a spatial source is heard less the further it is
// from the listener and from the side it stands on. Playback runs on real time (not the game's time
// scale), so a paused game still hears its ambience; a source switched off or destroyed stops.
//
//   auto* a = go->AddComponent<engine::AudioSource>();
//   a->clip = engine::sound::kRain; a->loop = true; a->bus = engine::AudioBus::Ambience;
//   a->FadeIn(2.0f);                       // starts, rising to `volume` over 2 s
//   a->FadeOut(1.5f);                      // falls to nothing over 1.5 s, then stops
//   a->PlayOneShot(engine::sound::kDoor);  // a sound on top, at the source
#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"

#include <cstdint>
#include <string>

namespace engine {

class AudioSource : public Component {
  public:
    std::string clip;
    float volume = 1.0f;  // read while playing: lowering it is heard at once
    float pitch = 1.0f;   // playback speed (0.25 … 4)
    bool loop = false;
    bool playOnAwake = false;  // plays once the object's first frame starts (its fields are set by then)
    AudioBus bus = AudioBus::Effects;
    bool spatial = false;       // off: heard the same everywhere (interface sounds, ambience)
    float minDistance = 8.0f;   // full volume this close to the listener
    float maxDistance = 80.0f;  // silent this far

    ~AudioSource() override;

    // Plays the clip from its start (a source plays one clip at a time; Play again restarts it).
    // An unknown clip name is logged once and plays nothing.
    void Play();
    void Stop();
    // Plays `oneShotClip` on top of whatever the source plays, at the source, not looping.
    void PlayOneShot(const std::string& oneShotClip, float volumeScale = 1.0f);
    // Starts (when not playing) and rises from silence, or from where a fade left it, to `volume`
    // over `seconds`; 0 or less plays at full volume at once.
    void FadeIn(float seconds);
    // Falls to silence over `seconds`, then stops; 0 or less stops at once. Does nothing when not
    // playing.
    void FadeOut(float seconds);

    bool isPlaying() const;
    double time() const;  // seconds into the clip while playing
    float fade() const;   // the fade multiplier, 0 … 1, while playing

    // Plays and one-shots started so far, and the last one-shot's clip (tests look at these).
    uint64_t playCount() const { return playCount_; }
    const std::string& lastOneShot() const { return oneShot_; }

    // A sound at a place with no source (it plays to its end whatever happens to the scene's
    // objects). Spatial with the default distances.
    static void PlayClipAtPoint(const std::string& clipName, const glm::vec3& position, float volume = 1.0f,
                                AudioBus bus = AudioBus::Effects);

    void Start() override;
    void OnDisable() override;

  private:
    AudioMixer::VoiceId voice_ = 0;
    uint64_t playCount_ = 0;
    std::string oneShot_;
};

// Where sounds are heard from: put one on the camera (or on what the camera looks at, for a view
// from high up). Without one the main camera is the ear; without a camera spatial sounds are heard
// at full volume, centred.
class AudioListener : public Component {
  public:
    static AudioListener* current();
    void OnEnable() override;
    void OnDisable() override;
    ~AudioListener() override;
};

}  // namespace engine
