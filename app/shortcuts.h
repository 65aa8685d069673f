#pragma once
// The desktop keys every screen shares, mapped onto the game's own controls:
//   Escape  closes the window drawn on top (presses its "Close" control); with no window open it
//           opens the pause menu (the bottom bar's "Tab Menu"). A window whose own component already
//           answered Escape this frame is left alone, so one press closes one window.
//   Space   presses the HUD's "Pause" control, unless someone is typing in a field.
//   M       mutes or unmutes all sound (kept in the stored settings), unless someone is typing.
// While a car is driven on the test track neither pauses nor closes what stands behind the drive:
// Space is the car's handbrake, and Escape presses the drive's "Exit" when it is shown.
// The app puts one on every scene it runs (windowed, screenshots with input scripts, headless).
#include "engine/core/component.h"

#include <vector>

namespace engine {
class Scene;
class GameObject;
class Button;
}  // namespace engine

namespace app {

class KeyboardShortcuts : public engine::Component {
  public:
    void LateUpdate() override;

    // Adds the component to the scene unless it has one.
    static void EnsureOn(engine::Scene* scene);

    // The close controls of the open windows, topmost first (open to tests).
    static std::vector<engine::Button*> OpenWindowCloseControls(engine::Scene& scene);

  private:
    std::vector<const engine::Button*> lastOpen_;
};

// The keys a driver holds, as the test track reads them: arrows or W A S D, Space the handbrake.
void MapDrivingKeys();

// One frame of the active scene with the shared keys in place. `audioSeconds`: the real seconds
// that passed, when the game's seconds were sped up (negative: the same as `realSeconds`).
void RunFrame(float realSeconds, float audioSeconds = -1.0f);

}  // namespace app
