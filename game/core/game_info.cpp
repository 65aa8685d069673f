/*
 * Defines the version text out of line, so changing it leaves the header's includers untouched.
 */
#include "game/core/game_info.h"
namespace game {
const char* GameVersion() {
    return "0.1";
}
}  // namespace game
