#pragma once
// The sounds the engine makes by code, by name. Short, soft and pleasant: nothing harsh or loud.
// A component names one in AudioSource::clip (or PlayOneShot); the clip is made the first time it
// is asked for (AudioClips::Find). Nothing is loaded from files or downloaded.
//
//   name            what it is                                   length   loops
//   Click           a light tap for buttons and controls          0.05 s
//   ChimeHigh       a bright two-note cash-register chime         1.6 s
//   ChimeLow        a lower, warmer two-note chime                1.8 s
//   Bell            a shop door's ding-dong                        2.0 s
//   Motor           a big diesel idling (pitch it up to rev)      2 s      yes
//   Horn            two friendly honks                             0.8 s
//   Door            a car door shutting: thump and latch          0.45 s
//   Water           spray, splash and a brush's swish             4 s      yes
//   Tools           ratchets, a clink, an air wrench              5 s      yes
//   DayAmbience     birds and distant traffic                      10 s     yes
//   NightAmbience   crickets                                       8 s      yes
//   Rain            steady rain                                    4 s      yes
//   MascotHello     a cartoon "hel-lo!"                            0.75 s
//   MascotGiggle    four quick giggles                             0.7 s
//   MascotYawn      a long sleepy yawn                             1.4 s
//   FairOrgan       a little fairground waltz                      8 s      yes
#include <vector>

namespace engine {

struct AudioClip;

namespace sound {
inline constexpr const char* kClick = "Click";
inline constexpr const char* kChimeHigh = "ChimeHigh";
inline constexpr const char* kChimeLow = "ChimeLow";
inline constexpr const char* kBell = "Bell";
inline constexpr const char* kMotor = "Motor";
inline constexpr const char* kHorn = "Horn";
inline constexpr const char* kDoor = "Door";
inline constexpr const char* kWater = "Water";
inline constexpr const char* kTools = "Tools";
inline constexpr const char* kDayAmbience = "DayAmbience";
inline constexpr const char* kNightAmbience = "NightAmbience";
inline constexpr const char* kRain = "Rain";
inline constexpr const char* kMascotHello = "MascotHello";
inline constexpr const char* kMascotGiggle = "MascotGiggle";
inline constexpr const char* kMascotYawn = "MascotYawn";
inline constexpr const char* kFairOrgan = "FairOrgan";
}  // namespace sound

struct SoundRecipe {
    const char* name;
    AudioClip (*make)();
    bool loops;  // made to loop without a seam
};

// Every sound of the bank, in the table's order.
const std::vector<SoundRecipe>& SoundBank();

}  // namespace engine
