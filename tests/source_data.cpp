// The test and benchmark programs that build the game's scenes read the data folder of the source
// tree (the game itself finds the installed one, or takes --game-data).
#include "game/scenes/town_data.h"

namespace {
const bool kSourceData = (game::SetDataFolder(FORECOURT_SOURCE_DIR "/data"), true);
}  // namespace
