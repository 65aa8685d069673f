#pragma once
// The lot scene's interface shell beyond its windows: the screen fade that opens the lot and the
// coin template shown over a sold car.
#include "engine/core/scene.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class UIManager;

// The fade canvas (above everything, never taking the pointer) and the coin template with its canvas.
void BuildShellOverlays(engine::Scene& s, UIManager* shell);

// The answers to the player's actions: the toasts and the hint card at the top, and the amounts that
// rise where money moved (over the windows, so a purchase in one shows), rolling the HUD's `cash`.
// While `keepClear` shows (the card in the same corner that says saves fail), the toasts stand
// under it.
void BuildFeedbackOverlays(engine::Scene& s, engine::Text* cash, const engine::RectTransform* keepClear);

}  // namespace game
