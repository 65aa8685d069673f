#pragma once
// The engine's mixer: every sound that plays is a voice here. It is plain code with no device and no
// thread: the engine's frame steps it by the real seconds that passed (SceneManager::Frame), which
// moves every voice on (a clip ends, a fade runs) the same way with or without a sound card. When
// someone listens (the app's audio device, a WAV recording) the mixer also writes the mixed samples,
// 44100 stereo frames a second, into a capture buffer that listener takes each frame.
//
// Volumes: every voice belongs to a bus (effects, ambience, music); what is heard is
// voice volume × bus volume × master volume, and nothing while muted. Volume changes glide over one
// block (a few milliseconds), so a slider or the mute key never clicks.
#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip;
class AudioSource;

enum class AudioBus : uint8_t { Effects, Ambience, Music };
inline constexpr int kAudioBusCount = 3;
const char* AudioBusName(AudioBus b);

class AudioMixer {
  public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;  // interleaved left, right
    static constexpr int kBlock = 512;   // frames mixed at a time; fades and glides step per block

    // Volumes, 0 … 1 (clamped). Settings and the pause menu's sliders write them; the app stores
    // them (audio_settings.h).
    static void SetMasterVolume(float v);
    static float MasterVolume();
    static void SetVolume(AudioBus bus, float v);
    static float Volume(AudioBus bus);
    static void SetMuted(bool muted);
    static bool Muted();
    // Goes up by one at every change of a volume or of the mute switch.
    static uint64_t settingsVersion();

    // Moves every voice on by `seconds` of real time (whole sample frames; the rest is carried to
    // the next call) and, while capturing, mixes those frames into the capture buffer.
    static void Step(double seconds);
    // Mixes `frames` frames into `out` (kChannels floats a frame, overwritten), moving every voice
    // on; `out` null moves them on without mixing. Step calls this; tests and benchmarks may too.
    static void Mix(float* out, int frames);

    // Capture: on, the frames Step makes are kept until taken. Off drops what was not taken.
    static void SetCapture(bool on);
    static bool capturing();
    // Appends the captured frames to `out` (interleaved) and forgets them; returns the frames taken.
    static size_t TakeCaptured(std::vector<float>& out);

    // Stops every voice (a scene load does this too).
    static void StopAll();
    static int voiceCount();
    // Sample frames mixed or stepped since the program started.
    static uint64_t framesElapsed();

    // Where the listener stands when no AudioListener is active: set by the engine from the main
    // camera each mix. Exposed for tests.
    struct Ear {
        bool present = false;
        glm::vec3 position{0.0f};
        glm::vec3 right{1.0f, 0.0f, 0.0f};
    };
    static Ear CurrentEar();
    // Gain and pan of a sound at `source` for an ear (no bus or master volume): 1 within
    // `minDistance`, falling off with distance to 0 at `maxDistance`; pan -1 left … 1 right.
    static float DistanceGain(float distance, float minDistance, float maxDistance);
    static glm::vec2 SpatialGains(const Ear& ear, const glm::vec3& source, float minDistance,
                                  float maxDistance);

    // A voice: what AudioSource asks the mixer to play.
    struct VoiceDesc {
        std::shared_ptr<const AudioClip> clip;
        AudioSource* source = nullptr;  // follows its volume, pitch, bus and place; null: fixed below
        bool oneShot = false;           // with a source: plays once on top, not following its loop
        bool loop = false;
        float volume = 1.0f;  // times the source's volume when there is a source
        AudioBus bus = AudioBus::Effects;
        bool spatial = false;
        glm::vec3 position{0.0f};
        float minDistance = 8.0f, maxDistance = 80.0f;
        float fade = 1.0f;  // starting fade multiplier
    };
    using VoiceId = uint64_t;  // never 0
    static VoiceId Start(const VoiceDesc& d);
    static void Stop(VoiceId id);
    static bool IsPlaying(VoiceId id);
    static double PlaybackSeconds(VoiceId id);  // 0 when not playing
    // Moves the voice's fade multiplier to `target` over `seconds`, then stops it when `stopAtEnd`.
    // `seconds` of 0 or less sets it at once (and stops at once when asked to).
    static void FadeTo(VoiceId id, float target, float seconds, bool stopAtEnd);
    static float FadeOf(VoiceId id);  // 0 when not playing
    // Stops every voice of a source (it is going away or switched off).
    static void StopSource(const AudioSource* source);
};

}  // namespace engine
