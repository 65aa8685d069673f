/*
 * Keeps a list of voices in one shared State and moves them on in blocks of up to 512 frames. Step
 * turns seconds into whole frames, Mix cuts them into blocks, and MixBlock sums the voices through
 * RenderVoice, removes the finished ones and limits the sum. The same path runs without an output
 * buffer, so playback positions and fades don't depend on anyone capturing. Ending a voice by id
 * or source marks it done, and lookups by id skip it until the next block erases it. Nothing here
 * locks, so calls must not overlap.
 */
#include "engine/audio/audio_mixer.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Voice {
    AudioMixer::VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    AudioSource* source = nullptr;
    bool oneShot = false;
    bool loop = false;
    float volume = 1.0f;
    AudioBus bus = AudioBus::Effects;
    bool spatial = false;
    glm::vec3 position{0.0f};
    float minDistance = 8.0f, maxDistance = 80.0f;
    double pos = 0.0;                                       // in clip samples
    float fade = 1.0f, fadeTarget = 1.0f, fadeRate = 0.0f;  // rate: fade units a second, >= 0
    bool stopAtFadeEnd = false;
    float gainL = -1.0f, gainR = -1.0f;  // the gains the last block ended on; < 0 before the first
    bool done = false;
};

struct State {
    float master = 1.0f;
    // Indexed by the AudioBus value. A new bus needs kAudioBusCount raised and another 1.0f here,
    // or its volume starts at zero.
    float bus[kAudioBusCount] = {1.0f, 1.0f, 1.0f};
    bool muted = false;
    uint64_t version = 0;
    std::vector<Voice> voices;
    AudioMixer::VoiceId lastId = 0;
    double carry = 0.0;  // frames owed to the next Step
    uint64_t elapsed = 0;
    bool capture = false;
    std::vector<float> captured;
    bool overflowLogged = false;
};

State& S() {
    static State s;
    return s;
}

// Frames kept for a listener that does not take them: beyond this nobody is listening.
constexpr size_t kCaptureLimit = static_cast<size_t>(AudioMixer::kSampleRate) * 30;

// The pointer holds only until the voice list changes: Start may move the voices and MixBlock
// erases some.
Voice* FindVoice(AudioMixer::VoiceId id) {
    if (id == 0) return nullptr;
    for (Voice& v : S().voices)
        if (v.id == id && !v.done) return &v;
    return nullptr;
}

float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// The live settings of a voice: from its source while it has one.
struct Live {
    float volume;
    float pitch;
    bool loop;
    AudioBus bus;
    bool spatial;
    glm::vec3 position;
    float minDistance, maxDistance;
};

// The source is read again for each block, so changes to its settings are heard while it plays,
// and they override what Start copied. The voice's own volume stays as a factor: 0.5 on a source
// at 0.8 gives 0.4.
Live LiveOf(const Voice& v) {
    Live l{v.volume, 1.0f, v.loop, v.bus, v.spatial, v.position, v.minDistance, v.maxDistance};
    if (const AudioSource* s = v.source) {
        l.volume = v.volume * Clamp01(s->volume);
        // Kept above 0, so the read position can only move forward; a pitch that is not finite
        // plays at normal speed.
        l.pitch = std::isfinite(s->pitch) ? std::clamp(s->pitch, 0.25f, 4.0f) : 1.0f;
        if (!v.oneShot) l.loop = s->loop;
        l.bus = s->bus;
        l.spatial = s->spatial;
        l.position = s->transform()->position();
        l.minDistance = s->minDistance;
        l.maxDistance = s->maxDistance;
    }
    return l;
}

// Renders (or with `out` null only moves on) `n` frames of one voice, gliding its gains from the
// last block's to this block's.
void RenderVoice(Voice& v, float* out, int n, const AudioMixer::Ear& ear) {
    State& st = S();
    const Live l = LiveOf(v);
    // The fade moves on over the block.
    if (v.fade != v.fadeTarget) {
        const float step = v.fadeRate * static_cast<float>(n) / AudioMixer::kSampleRate;
        // min and max land on the target exactly, which the equality test at the end needs in
        // order to stop the voice. With a rate of 1, a full block moves the fade by 512 / 44100,
        // about 0.0116.
        v.fade = v.fade < v.fadeTarget ? std::min(v.fadeTarget, v.fade + step)
                                       : std::max(v.fadeTarget, v.fade - step);
    }
    float g = l.volume * v.fade * st.bus[static_cast<int>(l.bus)] * st.master * (st.muted ? 0.0f : 1.0f);
    glm::vec2 lr(g);
    if (l.spatial) lr *= AudioMixer::SpatialGains(ear, l.position, l.minDistance, l.maxDistance);
    // A voice's first block starts at its own gains instead of gliding up from zero, so the attack
    // of the sound is kept.
    const float startL = v.gainL < 0.0f ? lr.x : v.gainL, startR = v.gainR < 0.0f ? lr.y : v.gainR;
    v.gainL = lr.x;
    v.gainR = lr.y;

    const std::vector<float>& data = v.clip->samples;
    const double len = static_cast<double>(data.size());
    if (len <= 0.0) {
        v.done = true;
        return;
    }
    const double pitch = l.pitch;
    // Both ends of the glide must be zero: a voice that was just muted still needs this block to
    // glide out.
    const bool silent = startL == 0.0f && startR == 0.0f && lr.x == 0.0f && lr.y == 0.0f;
    // Frame i of the block reads the clip at base + pitch * (i - i0), the same sum whether the
    // samples are mixed or only passed over, so a clip ends on the same frame either way.
    double base = v.pos;
    if (!out || silent) {
        if (!l.loop) {
            if (base + pitch * (n - 1) >= len)
                v.done = true;
            else
                v.pos = base + pitch * n;
        } else {
            v.pos = std::fmod(base + pitch * n, len);
        }
    } else {
        const float invN = 1.0f / static_cast<float>(n);
        int i0 = 0;
        int i = 0;
        for (; i < n; ++i) {
            double p = base + pitch * (i - i0);
            if (p >= len) {
                if (!l.loop) {
                    v.done = true;
                    break;
                }
                // Wraps by restarting the sum from this frame. With 1000 samples, position 900 and
                // pitch 1, frame 100 gives p = 1000, so base becomes 0 and i0 becomes 100. A
                // 512-frame block then ends at 412, just as fmod(1412, 1000) does above.
                base = std::fmod(p, len);
                i0 = i;
                p = base;
            }
            const size_t k = static_cast<size_t>(p);
            const float fr = static_cast<float>(p - static_cast<double>(k));
            const float s0 = data[k];
            // The last sample blends towards the first when looping, so the seam is interpolated
            // like any other pair, and towards silence otherwise.
            const float s1 = k + 1 < data.size() ? data[k + 1] : (l.loop ? data[0] : 0.0f);
            const float smp = s0 + (s1 - s0) * fr;
            // Reaches 1 on the last frame, so the block ends on the gains the next one starts
            // from.
            const float t = static_cast<float>(i + 1) * invN;
            out[2 * i] += smp * (startL + (lr.x - startL) * t);
            out[2 * i + 1] += smp * (startR + (lr.y - startR) * t);
        }
        if (!v.done) v.pos = base + pitch * (n - i0);
    }
    // Tested after rendering, so the block that glides down to the target is still heard.
    if (v.stopAtFadeEnd && v.fade == v.fadeTarget) v.done = true;
}

// A gentle limiter: below the knee the mix passes unchanged; above it peaks are rounded off
// instead of clipped hard.
float SoftLimit(float x) {
    constexpr float knee = 0.8f;
    const float a = std::abs(x);
    if (a <= knee) return x;
    // tanh has slope 1 at 0, so the curve leaves the knee without a kink, then levels off at 1. An
    // input of 1.0 gives 0.8 + 0.2 * tanh(1), about 0.952.
    const float y = knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
    return x < 0.0f ? -y : y;
}

void MixBlock(float* out, int n, const AudioMixer::Ear& ear) {
    State& st = S();
    if (out) std::fill(out, out + static_cast<size_t>(n) * AudioMixer::kChannels, 0.0f);
    // Index loop: nothing here adds voices, but keep it safe if that changes.
    for (size_t i = 0; i < st.voices.size(); ++i)
        if (!st.voices[i].done) RenderVoice(st.voices[i], out, n, ear);
    std::erase_if(st.voices, [](const Voice& v) { return v.done; });
    if (out)
        for (int i = 0; i < n * AudioMixer::kChannels; ++i) out[i] = SoftLimit(out[i]);
    st.elapsed += static_cast<uint64_t>(n);
}

static StaticReset gMixerReset([] { AudioMixer::StopAll(); });

}  // namespace

const char* AudioBusName(AudioBus b) {
    switch (b) {
        case AudioBus::Effects:
            return "Effects";
        case AudioBus::Ambience:
            return "Ambience";
        case AudioBus::Music:
            return "Music";
    }
    return "?";
}

void AudioMixer::SetMasterVolume(float v) {
    v = Clamp01(v);
    if (S().master != v) ++S().version;
    S().master = v;
}
float AudioMixer::MasterVolume() {
    return S().master;
}
void AudioMixer::SetVolume(AudioBus bus, float v) {
    v = Clamp01(v);
    float& b = S().bus[static_cast<int>(bus)];
    if (b != v) ++S().version;
    b = v;
}
float AudioMixer::Volume(AudioBus bus) {
    return S().bus[static_cast<int>(bus)];
}
void AudioMixer::SetMuted(bool muted) {
    if (S().muted != muted) ++S().version;
    S().muted = muted;
}
bool AudioMixer::Muted() {
    return S().muted;
}
uint64_t AudioMixer::settingsVersion() {
    return S().version;
}

// An AudioListener wins over the main camera. With neither, present stays false and SpatialGains
// gives full gain on both sides.
AudioMixer::Ear AudioMixer::CurrentEar() {
    Ear e;
    const Transform* t = nullptr;
    if (AudioListener* l = AudioListener::current())
        t = l->transform();
    else if (Camera* c = Camera::main())
        t = c->transform();
    if (t) {
        e.present = true;
        e.position = t->position();
        e.right = t->right();
    }
    return e;
}

float AudioMixer::DistanceGain(float d, float minDistance, float maxDistance) {
    if (!std::isfinite(d)) return 0.0f;
    const float lo = std::max(0.01f, std::isfinite(minDistance) ? minDistance : 0.01f);
    const float hi = std::isfinite(maxDistance) ? maxDistance : lo;
    if (d <= lo) return 1.0f;
    // With hi at or below lo, this return and the one above cover every distance, so the division
    // below never has a zero divisor.
    if (d >= hi) return 0.0f;
    // Inverse distance, as sound spreads, tapered so it reaches nothing at the far end.
    const float u = (d - lo) / (hi - lo);
    // For a range of 8 to 80, a distance of 44 gives u = 0.5 and 8 / 44 * 0.75, about 0.136.
    return (lo / d) * (1.0f - u * u);
}

glm::vec2 AudioMixer::SpatialGains(const Ear& ear, const glm::vec3& source, float minDistance,
                                   float maxDistance) {
    if (!ear.present) return glm::vec2(1.0f);
    const glm::vec3 d = source - ear.position;
    const float dist = glm::length(d);
    const float g = DistanceGain(dist, minDistance, maxDistance);
    float pan = 0.0f;
    // Too close to have a direction, a sound stays centred. Fully to the right, pan is 1 and the
    // gains are g / 2 left and g right.
    if (dist > 0.01f) pan = std::clamp(glm::dot(d / dist, glm::normalize(ear.right)), -1.0f, 1.0f);
    // The far ear hears at most half less: a side is clear without a sound vanishing from one ear.
    return {g * (1.0f - 0.5f * std::max(pan, 0.0f)), g * (1.0f - 0.5f * std::max(-pan, 0.0f))};
}

void AudioMixer::Mix(float* out, int frames) {
    const Ear ear = CurrentEar();
    for (int done = 0; done < frames;) {
        const int n = std::min(kBlock, frames - done);
        MixBlock(out ? out + static_cast<size_t>(done) * kChannels : nullptr, n, ear);
        done += n;
    }
}

void AudioMixer::Step(double seconds) {
    State& st = S();
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    // A long stall counts as one second at most. At 1/144 s a call owes 306.25 frames: 306 run and
    // 0.25 waits in carry.
    st.carry += std::min(seconds, 1.0) * kSampleRate;
    const int frames = static_cast<int>(st.carry);
    st.carry -= frames;
    if (frames <= 0) return;
    if (!st.capture) {
        Mix(nullptr, frames);
        return;
    }
    // When the buffer is full the new frames are lost and the older ones kept, but the voices
    // still move on. The message is printed once until the capture is taken or switched.
    if (st.captured.size() / kChannels + static_cast<size_t>(frames) > kCaptureLimit) {
        if (!st.overflowLogged) Log::Print("Audio: nobody takes the mixed sound; dropping it");
        st.overflowLogged = true;
        Mix(nullptr, frames);
        return;
    }
    const size_t at = st.captured.size();
    st.captured.resize(at + static_cast<size_t>(frames) * kChannels);
    Mix(st.captured.data() + at, frames);
}

void AudioMixer::SetCapture(bool on) {
    S().capture = on;
    if (!on) S().captured.clear();
    S().overflowLogged = false;
}
bool AudioMixer::capturing() {
    return S().capture;
}
size_t AudioMixer::TakeCaptured(std::vector<float>& out) {
    State& st = S();
    const size_t frames = st.captured.size() / kChannels;
    out.insert(out.end(), st.captured.begin(), st.captured.end());
    st.captured.clear();
    st.overflowLogged = false;
    return frames;
}

// Empties the list at once, unlike Stop. lastId is not reset, so an id someone still holds can't
// match a later voice.
void AudioMixer::StopAll() {
    S().voices.clear();
}
int AudioMixer::voiceCount() {
    return static_cast<int>(
        std::count_if(S().voices.begin(), S().voices.end(), [](const Voice& v) { return !v.done; }));
}
uint64_t AudioMixer::framesElapsed() {
    return S().elapsed;
}

AudioMixer::VoiceId AudioMixer::Start(const VoiceDesc& d) {
    if (!d.clip) return 0;
    Voice v;
    v.id = ++S().lastId;
    v.clip = d.clip;
    v.source = d.source;
    v.oneShot = d.oneShot;
    v.loop = d.loop;
    v.volume = Clamp01(d.volume);
    v.bus = d.bus;
    v.spatial = d.spatial;
    v.position = d.position;
    v.minDistance = d.minDistance;
    v.maxDistance = d.maxDistance;
    v.fade = v.fadeTarget = Clamp01(d.fade);
    S().voices.push_back(std::move(v));
    return S().lastId;
}

void AudioMixer::Stop(VoiceId id) {
    if (Voice* v = FindVoice(id)) v->done = true;
}

bool AudioMixer::IsPlaying(VoiceId id) {
    return FindVoice(id) != nullptr;
}

double AudioMixer::PlaybackSeconds(VoiceId id) {
    const Voice* v = FindVoice(id);
    return v ? v->pos / std::max(1, v->clip->sampleRate) : 0.0;
}

void AudioMixer::FadeTo(VoiceId id, float target, float seconds, bool stopAtEnd) {
    Voice* v = FindVoice(id);
    if (!v) return;
    target = Clamp01(target);
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        v->fade = v->fadeTarget = target;
        if (stopAtEnd) v->done = true;
        return;
    }
    v->fadeTarget = target;
    // Scaled to the distance left, so the fade takes the given time from wherever it stands: 0.5
    // to 0 in 2 seconds is 0.25 a second.
    v->fadeRate = std::abs(v->fade - target) / seconds;
    v->stopAtFadeEnd = stopAtEnd;
}

float AudioMixer::FadeOf(VoiceId id) {
    const Voice* v = FindVoice(id);
    return v ? v->fade : 0.0f;
}

void AudioMixer::StopSource(const AudioSource* source) {
    for (Voice& v : S().voices)
        if (v.source == source) {
            v.done = true;
            // The voice stays in the list until the next block, so the pointer is dropped now,
            // before the source can go away.
            v.source = nullptr;
        }
}

}  // namespace engine
