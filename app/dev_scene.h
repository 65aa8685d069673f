#pragma once
// A development scene for the window and renderer (not the game): see dev_scene.cpp.
namespace app {
inline constexpr const char* kDevSceneName = "DevLot";
void RegisterDevScene();
}  // namespace app
