/*
 * Turns an AudioSource's settings and calls into mixer voices, looking the clip up by name and
 * passing the source along so the mixer can follow it. voice_ holds the id of the main sound;
 * one-shots and point sounds drop theirs, so Stop and the fades don't reach them. StopSource ends
 * the main sound and the one-shots when the source is disabled or destroyed. The listeners form a
 * list whose newest entry is the mixer's ear.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

#include <algorithm>
#include <set>
#include <vector>

namespace engine {
namespace {

std::shared_ptr<const AudioClip> ClipNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    auto c = AudioClips::Find(name);
    if (!c) {
        static std::set<std::string> told;
        // Each missing name is logged once, however often it is asked for.
        if (told.insert(name).second) Log::Print("Audio: there is no sound named \"{}\"", name);
    }
    return c;
}

std::vector<AudioListener*>& Listeners() {
    static std::vector<AudioListener*> l;
    return l;
}

}  // namespace

AudioSource::~AudioSource() {
    AudioMixer::StopSource(this);
}

void AudioSource::Start() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    AudioMixer::StopSource(this);
    voice_ = 0;
}

void AudioSource::Play() {
    // Counts the request even when the clip turns out to be missing.
    ++playCount_;
    AudioMixer::Stop(voice_);
    voice_ = 0;
    auto c = ClipNamed(clip);
    if (!c) return;
    AudioMixer::VoiceDesc d;
    d.clip = std::move(c);
    d.source = this;
    d.loop = loop;
    d.bus = bus;
    d.spatial = spatial;
    voice_ = AudioMixer::Start(d);
}

void AudioSource::Stop() {
    AudioMixer::Stop(voice_);
    voice_ = 0;
}

void AudioSource::PlayOneShot(const std::string& oneShotClip, float volumeScale) {
    ++playCount_;
    oneShot_ = oneShotClip;
    auto c = ClipNamed(oneShotClip);
    if (!c) return;
    AudioMixer::VoiceDesc d;
    d.clip = std::move(c);
    d.source = this;
    d.oneShot = true;
    d.volume = volumeScale;
    AudioMixer::Start(d);
}

void AudioSource::FadeIn(float seconds) {
    if (!isPlaying()) {
        Play();
        // Drops the new voice to silence before any block is mixed, so the fade below rises from
        // 0.
        AudioMixer::FadeTo(voice_, 0.0f, 0.0f, false);
    }
    AudioMixer::FadeTo(voice_, 1.0f, seconds, false);
}

void AudioSource::FadeOut(float seconds) {
    if (!isPlaying()) return;
    AudioMixer::FadeTo(voice_, 0.0f, seconds, true);
    // A fade of no length has already stopped the voice. Otherwise the id is kept, so FadeIn can
    // still catch it on the way down.
    if (!AudioMixer::IsPlaying(voice_)) voice_ = 0;
}

bool AudioSource::isPlaying() const {
    return AudioMixer::IsPlaying(voice_);
}

double AudioSource::time() const {
    return AudioMixer::PlaybackSeconds(voice_);
}

float AudioSource::fade() const {
    return AudioMixer::FadeOf(voice_);
}

void AudioSource::PlayClipAtPoint(const std::string& clipName, const glm::vec3& position, float volume,
                                  AudioBus bus) {
    auto c = ClipNamed(clipName);
    if (!c) return;
    AudioMixer::VoiceDesc d;
    d.clip = std::move(c);
    d.volume = volume;
    d.bus = bus;
    d.spatial = true;
    d.position = position;
    AudioMixer::Start(d);
}

AudioListener* AudioListener::current() {
    auto& l = Listeners();
    return l.empty() ? nullptr : l.back();
}

void AudioListener::OnEnable() {
    auto& l = Listeners();
    // Enabling again moves the listener to the end without listing it twice.
    std::erase(l, this);
    l.push_back(this);
}

void AudioListener::OnDisable() {
    std::erase(Listeners(), this);
}

AudioListener::~AudioListener() {
    std::erase(Listeners(), this);
}

}  // namespace engine
