#pragma once
// The browser build's side of the platform: the page around the canvas, the device, the saves kept
// in the page's storage (IndexedDB, through emscripten's IDBFS mounted at the data folder) and the
// console lines the page and its test read. Only the emscripten build compiles it.
#ifdef __EMSCRIPTEN__
#include <functional>
#include <string>

namespace app::browser {

// The canvas's size on the page in CSS pixels (the drawable is this times the device pixel ratio).
void CanvasSize(int& width, int& height);
// A phone or tablet (a coarse pointer and no fine one) is not a desktop; a touch screen shows the
// on-screen driving controls.
void DetectDevice();
// After each drawn frame: says "forecourt: ready" on the console once the first frame of the lot is
// drawn, and copies the data folder to the page's storage when a file in it changed.
void AfterFrame(const std::string& sceneName, double frameMs, double workMs);
// Copies the data folder to the page's storage now (one copy at a time; a change during a copy is
// copied after it).
void Persist();
// What opens the sound: the page calls it inside the player's first touch, click or key, the one
// moment a browser lets sound start. Empty: nothing to open.
void SetAudioStart(std::function<void()> start);
// Shows a plain message on the page in place of the game.
void ShowFailure(const std::string& message);

}  // namespace app::browser

#endif
