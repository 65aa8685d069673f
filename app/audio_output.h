#pragma once
// Where the engine's mix goes: SDL's audio device for play, or a WAV file for --record-audio.
//
// The mixer (engine/audio) is stepped by the engine's frame on the game's thread; the device is fed
// from that same thread by queueing what each frame mixed (SDL_QueueAudio), so there is no audio
// thread of ours, no lock, and nothing the game waits on. A queue of a few frames' sound smooths
// over uneven frames. The browser build can feed its audio the same way without threads.
#include <SDL.h>

#include "engine/audio/wav.h"

#include <string>
#include <vector>

namespace app {

class AudioOutput {
  public:
    // Opens the default audio device and starts capturing the mix. Without one (no sound card, a
    // server, SDL_AUDIODRIVER naming a driver that cannot start) says so once in the log and
    // returns false: the game then runs silently.
    bool Open();
    void Close();
    ~AudioOutput() { Close(); }
    bool open() const { return device_ != 0; }
    // Queues what the mixer made since the last call. Call once a frame, after the frame ran.
    void Pump();
    // What the queue holds now, in seconds (the overlay shows it).
    double QueuedSeconds() const;

  private:
    SDL_AudioDeviceID device_ = 0;
    bool subsystemUp_ = false;
    std::vector<float> buffer_;
};

// Keeps the mix of a run's frames (offline, no device) and writes it as a WAV file.
class AudioRecording {
  public:
    void Begin();
    // Takes what the mixer made since the last call.
    void Pump();
    bool Write(const std::string& path, std::string& error);
    const engine::WavRecorder& wav() const { return wav_; }

  private:
    engine::WavRecorder wav_{44100, 2};
    std::vector<float> buffer_;
};

}  // namespace app
