#pragma once
namespace game {
// The game's name and version as shown on the title screen and by --version.
inline constexpr const char* kGameName = "Forecourt";
const char* GameVersion();
}  // namespace game
