#pragma once
// Opening and closing the windows of the business screens (reports, marketing, research, designer):
// a window covers the lot, so the coordinator's window-open flag follows it, and the bottom bar's
// highlight marks the open one.
namespace engine {
class GameObject;
}

namespace game {

// Shows the window and marks it open (menu: its bottom bar button, -1 for none).
void OpenBusinessWindow(engine::GameObject* window, int bottomMenuIndex);
// Hides the window and releases the lot and the bottom bar.
void CloseBusinessWindow(engine::GameObject* window);

}  // namespace game
