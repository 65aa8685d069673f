#include "app/audio_output.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/io/storage.h"

#include <algorithm>

namespace app {
namespace {

using engine::AudioMixer;

constexpr double kCushion = 0.06;     // seconds of sound kept queued ahead of the device
constexpr double kTooLittle = 0.015;  // below this (after a hitch) the cushion is laid again
constexpr double kTooMuch = 0.25;     // above this the device fell behind: sound is dropped

size_t FrameBytes() {
    return sizeof(float) * AudioMixer::kChannels;
}

}  // namespace

bool AudioOutput::Open() {
    if (device_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Print("No audio device ({}): the game runs silently", SDL_GetError());
        return false;
    }
    subsystemUp_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the game's thread
    // No changes allowed: SDL converts our format to the device's itself.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        engine::Log::Print("No audio device ({}): the game runs silently", SDL_GetError());
        Close();
        return false;
    }
    // Every sound made now, so no frame waits for one later.
    engine::AudioClips::Preload();
    AudioMixer::SetCapture(true);
    buffer_.assign(static_cast<size_t>(kCushion * AudioMixer::kSampleRate) * AudioMixer::kChannels, 0.0f);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::Close() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        AudioMixer::SetCapture(false);
    }
    if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
}

double AudioOutput::QueuedSeconds() const {
    if (!device_) return 0.0;
    return static_cast<double>(SDL_GetQueuedAudioSize(device_)) / static_cast<double>(FrameBytes()) /
           AudioMixer::kSampleRate;
}

void AudioOutput::Pump() {
    if (!device_) return;
    buffer_.clear();
    AudioMixer::TakeCaptured(buffer_);
    const double queued = QueuedSeconds();
    if (queued < kTooLittle) {
        // The device ran dry (a long frame): lay a short cushion of silence before the new sound.
        std::vector<float> gap(
            static_cast<size_t>(kCushion * AudioMixer::kSampleRate) * AudioMixer::kChannels, 0.0f);
        SDL_QueueAudio(device_, gap.data(), static_cast<Uint32>(gap.size() * sizeof(float)));
    } else if (queued > kTooMuch) {
        return;  // the device is behind the game's clock: this frame's sound is dropped
    }
    if (!buffer_.empty())
        SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

void AudioRecording::Begin() {
    AudioMixer::SetCapture(true);
}

void AudioRecording::Pump() {
    buffer_.clear();
    const size_t frames = AudioMixer::TakeCaptured(buffer_);
    wav_.Append(buffer_.data(), frames);
}

bool AudioRecording::Write(const std::string& path, std::string& error) {
    Pump();
    AudioMixer::SetCapture(false);
    if (!engine::Storage::WriteFileAtomic(path, wav_.Encode(), &error)) {
        error = "could not write the sound to " + path + (error.empty() ? "" : ": " + error);
        return false;
    }
    return true;
}

}  // namespace app
