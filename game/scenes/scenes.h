#pragma once
namespace game {
// Registers the builders of the game's scenes ("Start", "Menu", "Town") with the engine's scene
// manager. Safe to call more than once.
void RegisterGameScenes();
// The scene a normal start opens.
const char* FirstSceneName();
}  // namespace game
