#pragma once
// Sounds by name. A clip is mono floating-point samples (-1 … 1) at the mixer's rate. Clips are
// made by code: the sound bank (sound_bank.h) registers its recipes here, and a clip is made the
// first time someone asks for it, so a run that never plays a sound never pays for making one.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // mono
    double length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

class AudioClips {
  public:
    using Maker = std::function<AudioClip()>;
    // A recipe made on first use; registering a name again replaces the clip (voices already
    // playing the old one finish it).
    static void Register(const std::string& name, Maker make);
    // A ready clip (tests, a clip made elsewhere).
    static void Add(AudioClip clip);
    // The clip, made now if need be; null for a name nobody registered.
    static std::shared_ptr<const AudioClip> Find(const std::string& name);
    static bool Has(const std::string& name);
    // Makes every registered clip now (the app, before sound starts, so no frame waits for one).
    static void Preload();
    static std::vector<std::string> Names();
    // Forgets clips registered by Add and Register and puts back the sound bank (tests).
    static void ResetToBank();
};

}  // namespace engine
