#pragma once
// The ways the game runs: headless (no window, fixed 1/60 s frames), windowed (SDL2 + OpenGL at the
// display's rate), screenshot (offscreen frames, then a PNG) and the frame benchmark.
#include "app/options.h"

#include <string>
#include <vector>

namespace app {

// Registers the scenes, seeds the random draws, sets the data folder and plays the input script.
// Returns false with a message when something named on the command line is unusable.
bool PrepareGame(const Options& o, std::string& error);
// One game per data folder: takes the folder's lock for the life of the process. False with the
// message to print when another copy holds it (the run then stops with kExitFolderInUse). A folder
// where no lock file can be made (read-only) is used without one, said once on standard error.
bool TakeDataFolder(std::string& error);
// The name of the lock file in the data folder.
inline constexpr const char* kLockFile = "forecourt.lock";
// The scene a run starts in.
std::string StartSceneName(const Options& o);

// A frame drawn offscreen: RGBA, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    std::vector<unsigned char> worldOnly;  // the same frame without the UI, when asked for
    std::vector<unsigned char>
        uncached;  // the same frame with the UI painted without its cache, when asked for
    int uiCovered = 0, uiRepainted = 0;  // squares the UI covered and painted again in the last frame
    int objectsDrawn = 0;                // meshes in the 3D pass
    int uiItems = 0;                     // UI graphics painted
    int particlesDrawn = 0;              // particles in the world's batch
    int lightsUsed = 0;                  // point and spot lights that lit the frame
    // With --record-audio: the sound of the frames (also written to that file).
    size_t audioFrames = 0;
    float audioPeak = 0.0f, audioRms = 0.0f;
};
// Starts the scene, runs --frames frames (default 120) at 1/60 s, and draws the last one offscreen
// at --width x --height (default 1280 x 720); with --record-audio also writes the frames' sound.
// `drawnBefore` frames before the last are drawn too (the interface's cache then keeps what did not
// change), and the last is also drawn with the cache off into `uncached`. Call PrepareGame first.
bool RenderPicture(const Options& o, Picture& out, std::string& error, bool alsoWorldOnly = false,
                   int drawnBefore = 0);

int RunHeadless(const Options& o);
int RunWindowed(const Options& o);
int RunScreenshot(const Options& o);
int RunBench(const Options& o);

// Picks the run from the options (after --help and --version were dealt with).
int Run(const Options& o);

// What a windowed start without a display prints: the ways to run without one, with `program` as
// the user started it.
std::string NoDisplayHint(const std::string& program);

// True when a window can be shown: an X or Wayland display, or a video driver named explicitly.
bool HaveDisplay();

}  // namespace app
