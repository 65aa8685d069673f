#pragma once
// Opening and closing the windows of the business screens (reports, marketing, research, designer):
// a window covers the lot, so the coordinator's window-open flag follows it, and the bottom bar's
// highlight marks the open one.
#include "engine/core/component.h"

namespace engine {
class Button;
class GameObject;
class Scene;
}  // namespace engine

namespace game {

// Shows the window and marks it open (menu: its bottom bar button, -1 for none).
void OpenBusinessWindow(engine::GameObject* window, int bottomMenuIndex);
// Hides the window and releases the lot and the bottom bar.
void CloseBusinessWindow(engine::GameObject* window);

// On a window's root: Escape (desktop) presses the window's close control, so a window that may not
// close now (its control greyed) stays open.
class EscapeClosesWindow : public engine::Component {
  public:
    engine::Button* closeControl = nullptr;
    void Update() override;
};

// One window at a time: closes every open window of the scene (those with an EscapeClosesWindow)
// through its own close control, as a player would, so each puts the lot back as it does. A window
// whose control is greyed (a step that must finish first) stays. Returns how many were closed. The
// day end calls it before the day summary shows, so the summary never stands over another window.
int CloseOpenWindows(engine::Scene& scene);

}  // namespace game
