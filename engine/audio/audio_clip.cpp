/*
 * Keeps one process-wide map from sound name to a recipe, a finished clip or both, filled from the
 * sound bank on first access. Find turns a recipe into a shared clip on the first request and
 * hands out that same clip afterwards. A clip whose entry is replaced lives on for whoever still
 * holds it. Nothing here locks, so calls must not overlap.
 */
#include "engine/audio/audio_clip.h"

#include "engine/audio/sound_bank.h"

#include <algorithm>
#include <map>

namespace engine {
namespace {

struct Entry {
    AudioClips::Maker make;
    AudioClip (*bank)() = nullptr;  // the sound bank's recipe this entry came from
    std::shared_ptr<const AudioClip> clip;
};

std::map<std::string, Entry>& Registry() {
    static std::map<std::string, Entry> r = [] {
        std::map<std::string, Entry> m;
        for (const SoundRecipe& s : SoundBank()) m[s.name] = Entry{s.make, s.make, nullptr};
        return m;
    }();
    return r;
}

}  // namespace

void AudioClips::Register(const std::string& name, Maker make) {
    Registry()[name] = Entry{std::move(make), nullptr, nullptr};
}

void AudioClips::Add(AudioClip clip) {
    const std::string name = clip.name;
    Registry()[name] = Entry{nullptr, nullptr, std::make_shared<const AudioClip>(std::move(clip))};
}

std::shared_ptr<const AudioClip> AudioClips::Find(const std::string& name) {
    auto& r = Registry();
    auto it = r.find(name);
    if (it == r.end()) return nullptr;
    // An entry from Add has a clip and no maker, so it skips this.
    if (!it->second.clip && it->second.make) {
        AudioClip c = it->second.make();
        // The registered name wins over whatever name the maker set.
        c.name = name;
        it->second.clip = std::make_shared<const AudioClip>(std::move(c));
    }
    return it->second.clip;
}

bool AudioClips::Has(const std::string& name) {
    return Registry().count(name) != 0;
}

void AudioClips::Preload() {
    // Find fills entries in place and inserts none.
    for (auto& [name, e] : Registry()) Find(name);
}

std::vector<std::string> AudioClips::Names() {
    std::vector<std::string> out;
    for (auto& [name, e] : Registry()) out.push_back(name);
    return out;
}

void AudioClips::ResetToBank() {
    auto& r = Registry();
    // Clips the bank made stay made: they are the same every time.
    std::map<std::string, Entry> fresh;
    for (const SoundRecipe& s : SoundBank()) {
        auto it = r.find(s.name);
        // Register and Add leave bank null, so a bank name they replaced doesn't match here and is
        // made afresh.
        const bool fromBank = it != r.end() && it->second.bank == s.make;
        fresh[s.name] = Entry{s.make, s.make, fromBank ? it->second.clip : nullptr};
    }
    r = std::move(fresh);
}

}  // namespace engine
