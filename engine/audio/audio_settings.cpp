/*
 * Copies the volumes and the mute switch between the mixer and the stored settings, using a table
 * that pairs each bus with its key.
 */
#include "engine/audio/audio_settings.h"

#include "engine/audio/audio_mixer.h"
#include "engine/io/settings.h"

namespace engine {
namespace {

struct BusKey {
    AudioBus bus;
    const char* key;
};
// Load and Store both walk this table, so a bus without a row is neither restored nor kept.
constexpr BusKey kBusKeys[] = {{AudioBus::Effects, AudioSettings::kEffectsKey},
                               {AudioBus::Ambience, AudioSettings::kAmbienceKey},
                               {AudioBus::Music, AudioSettings::kMusicKey}};

}  // namespace

void AudioSettings::Load() {
    AudioMixer::SetMasterVolume(Settings::GetFloat(kMasterKey, 1.0f));
    for (const BusKey& b : kBusKeys) AudioMixer::SetVolume(b.bus, Settings::GetFloat(b.key, 1.0f));
    AudioMixer::SetMuted(Settings::GetInt(kMutedKey, 0) != 0);
}

// Values come back from the mixer already clamped to 0 … 1.
void AudioSettings::Store() {
    Settings::SetFloat(kMasterKey, AudioMixer::MasterVolume());
    for (const BusKey& b : kBusKeys) Settings::SetFloat(b.key, AudioMixer::Volume(b.bus));
    Settings::SetInt(kMutedKey, AudioMixer::Muted() ? 1 : 0);
}

}  // namespace engine
