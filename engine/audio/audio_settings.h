#pragma once
// The sound settings a player chooses, kept in the stored settings (engine/io/settings.h) so they
// are the same at the next start: master, effects, ambience and music volume (0 … 1) and the mute
// switch. The app loads them before the first frame and stores them when they change; the game's
// settings screen only sets the mixer (AudioMixer::SetVolume, SetMasterVolume, SetMuted).
namespace engine {

struct AudioSettings {
    static constexpr const char* kMasterKey = "VolumeMaster";
    static constexpr const char* kEffectsKey = "VolumeEffects";
    static constexpr const char* kAmbienceKey = "VolumeAmbience";
    static constexpr const char* kMusicKey = "VolumeMusic";
    static constexpr const char* kMutedKey = "Muted";

    // Sets the mixer from the stored settings; a key that is missing or not a number leaves full
    // volume (and not muted).
    static void Load();
    // Puts the mixer's volumes and mute switch into the stored settings (Settings::Save writes
    // the file).
    static void Store();
};

}  // namespace engine
