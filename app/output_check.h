#pragma once
// Checks made before a run starts, so that a long run never ends in a file it cannot write or a
// picture the machine cannot hold.
#include <cstdint>
#include <string>

namespace app {

// Whether `path` can be written by the run that `option` (--screenshot, --report, --plot) asks for:
// its folder exists and takes a new file, and the path is not a folder itself. False with a one-line
// reason naming the option and the path.
bool CheckOutputFile(const std::string& option, const std::string& path, std::string& error);

// Reads an input script file whole; false with a one-line reason (a folder, not a plain file, too
// large, unreadable).
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

// The size a picture (or the frame benchmark) is drawn at: `width` x `height` made smaller, keeping
// its shape, when a side is past what GL draws (`glMaxSide`, 0 when not known yet) or its buffers
// would take more than half of the memory free (`freeBytes`, 0 when not known). `note` says what was
// capped and why, and is empty when nothing was.
struct PictureSize {
    int width = 0, height = 0;
    std::string note;
};
PictureSize FitPicture(int width, int height, int glMaxSide, uint64_t freeBytes);
// Bytes of memory free for the program now (MemAvailable), 0 when not known.
uint64_t FreeMemoryBytes();

// A window of `width` x `height` fitted into a display's usable `displayWidth` x `displayHeight`:
// each side at most the display's (nothing changes when the display's size is unknown, 0).
struct WindowSize {
    int width = 0, height = 0;
    bool shrunk = false;
};
WindowSize FitWindow(int width, int height, int displayWidth, int displayHeight);

}  // namespace app
