#pragma once
// `forecourt --headless --test-drive TYPE:MODEL [--seed S] [--data-dir DIR]`: the test track's
// sequence for one vehicle, driven by the built-in test driver through the game's own track, menus
// and controls, with the final rating's three lines and its stars on standard output:
//
//   0-60: 5.63 seconds
//   Brake Distance: 14 feet
//   Score: 5
//   Stars: 0 of 5
//
// Without --data-dir it plays a new game in a folder of its own that it removes afterwards, so a
// player's saved game is never touched. Exit status 0, or 2 (one line on standard error) for a type
// or model the track has no car for.
#include "app/options.h"

namespace app {

int RunHeadlessTestDrive(const Options& o);

}  // namespace app
