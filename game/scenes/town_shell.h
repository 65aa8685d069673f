#pragma once
// The lot scene's interface shell beyond its windows: the screen fade that opens the lot and the
// coin template shown over a sold car.
#include "engine/core/scene.h"

namespace game {

class UIManager;

// The fade canvas (above everything, never taking the pointer) and the coin template with its canvas.
void BuildShellOverlays(engine::Scene& s, UIManager* shell);

}  // namespace game
