#include "app/browser.h"

#ifdef __EMSCRIPTEN__
#include "engine/audio/audio_settings.h"
#include "engine/core/platform.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/io/settings.h"
#include "engine/io/storage.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/autoplay/finger.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace app::browser {
namespace {

constexpr const char* kLotScene = "Town";

bool gReady = false;
bool gKeyboardShown = false;
engine::Key gHeldKey = engine::Key::None;  // a key the page's typing field pressed, let go next frame
std::function<void()> gAudioStart;
uint64_t gPersistedChanges = 0;

// The last frames' times, for the page's figures (forecourt_frame_times).
std::vector<float> gFrameMs, gWorkMs;
size_t gCursor = 0;
constexpr size_t kKept = 600;

}  // namespace

void CanvasSize(int& width, int& height) {
    double w = 0.0, h = 0.0;
    if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1.0 ||
        h < 1.0) {
        w = 1280.0;
        h = 720.0;
    }
    width = static_cast<int>(std::lround(w));
    height = static_cast<int>(std::lround(h));
}

void DetectDevice() {
    const int coarse = EM_ASM_INT({
        // (No arrow functions here: the C++ formatter would split their "=>".)
        function m(q) {
            return window.matchMedia && window.matchMedia(q).matches;
        }
        return m('(pointer: coarse)') && !m('(pointer: fine)') ? 1 : 0;
    });
    const int touch = EM_ASM_INT({ return (navigator.maxTouchPoints || 0) > 0 ? 1 : 0; });
    engine::Platform::desktop = coarse == 0;
    engine::Platform::touchScreen = touch != 0 && coarse != 0;
}

void Persist() {
    gPersistedChanges = engine::Storage::Changes();
    EM_ASM({
        if (Module.forecourtPersist) Module.forecourtPersist();
    });
}

void AfterFrame(const std::string& sceneName, double frameMs, double workMs) {
    if (!gReady && sceneName == kLotScene) {
        gReady = true;
        std::printf("forecourt: ready\n");
        std::fflush(stdout);
    }
    if (engine::Storage::Changes() != gPersistedChanges) Persist();
    if (gHeldKey != engine::Key::None) {
        engine::Input::SetKey(gHeldKey, false);
        gHeldKey = engine::Key::None;
    }
    // A touch screen has no keys: while a text field of the game has the focus, the page puts its
    // own typing field in focus, which brings up the phone's keyboard, and hands on what is typed.
    const engine::UISystem* ui = engine::UISystem::Of(engine::SceneManager::ActiveScene());
    const bool typing = engine::Platform::touchScreen && ui && ui->focused();
    if (typing != gKeyboardShown) {
        gKeyboardShown = typing;
        EM_ASM(
            {
                if (Module.forecourtKeyboard) Module.forecourtKeyboard($0 != 0);
            },
            typing ? 1 : 0);
    }
    if (gFrameMs.size() < kKept) {
        gFrameMs.push_back(static_cast<float>(frameMs));
        gWorkMs.push_back(static_cast<float>(workMs));
    } else {
        gFrameMs[gCursor] = static_cast<float>(frameMs);
        gWorkMs[gCursor] = static_cast<float>(workMs);
        gCursor = (gCursor + 1) % kKept;
    }
}

void SetAudioStart(std::function<void()> start) {
    gAudioStart = std::move(start);
}

void ShowFailure(const std::string& message) {
    EM_ASM(
        {
            if (Module.forecourtFail) Module.forecourtFail(UTF8ToString($0));
        },
        message.c_str());
}

}  // namespace app::browser

// Called by the page.
extern "C" {

// The page was hidden (another tab, the phone locked, the tab closing): what the settings hold now
// is written and the folder copied to the page's storage, as the page may not come back.
EMSCRIPTEN_KEEPALIVE void forecourt_page_hidden() {
    engine::AudioSettings::Store();
    engine::Settings::Save();
    app::browser::Persist();
}

// The player's first touch, click or key, while the page handles it.
EMSCRIPTEN_KEEPALIVE void forecourt_start_audio() {
    if (app::browser::gAudioStart) app::browser::gAudioStart();
}

// What the page's typing field was given: text, or a key ("Backspace", "Enter") pressed for a frame.
EMSCRIPTEN_KEEPALIVE void forecourt_type(const char* text) {
    if (text && *text) engine::Input::AddText(text);
}

EMSCRIPTEN_KEEPALIVE void forecourt_key(const char* name) {
    const std::string k = name ? name : "";
    const engine::Key key = k == "Backspace" ? engine::Key::Backspace
                            : k == "Enter"   ? engine::Key::Return
                                             : engine::Key::None;
    if (key == engine::Key::None) return;
    engine::Input::SetKey(key, true);
    app::browser::gHeldKey = key;
}

// For the page's test: where an object of the lot's interface is, by its path of names
// ("HUD/Tab Build"), as "shown x y width height text" (shown 1 or 0; CSS pixels from the page's top
// left; the text it shows or holds, if it is a text or a text field), or "missing".
EMSCRIPTEN_KEEPALIVE const char* forecourt_probe(const char* path) {
    static std::string out;
    game::autoplay::Finger finger([] {});
    engine::GameObject* go = path ? finger.Find(path) : nullptr;
    auto* rect = go ? go->GetComponent<engine::RectTransform>() : nullptr;
    if (!go || !rect) {
        out = "missing";
        return out.c_str();
    }
    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const double sx = cssW > 0.0 ? cssW / engine::Screen::width : 1.0;
    const double sy = cssH > 0.0 ? cssH / engine::Screen::height : 1.0;
    const engine::Rect r = rect->ScreenRect();
    const auto* text = go->GetComponent<engine::Text>();
    const auto* field = go->GetComponent<engine::InputField>();
    out = fmt::format("{} {:.1f} {:.1f} {:.1f} {:.1f} {}", finger.Shown(path) ? 1 : 0, r.x * sx,
                      (engine::Screen::height - r.y - r.height) * sy, r.width * sx, r.height * sy,
                      field  ? field->text()
                      : text ? text->text
                             : std::string());
    return out.c_str();
}

// The mean and the 99th percentile of the last frames (up to 600): the time between frames, and
// the game's own work in a frame (its step and its drawing calls), as "frames mean p99 workMean".
EMSCRIPTEN_KEEPALIVE const char* forecourt_frame_times() {
    static std::string out;
    using app::browser::gFrameMs;
    using app::browser::gWorkMs;
    if (gFrameMs.empty()) return "0 0 0 0";
    std::vector<float> sorted = gFrameMs;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0.0, work = 0.0;
    for (size_t i = 0; i < gFrameMs.size(); ++i) {
        sum += gFrameMs[i];
        work += gWorkMs[i];
    }
    const size_t n = gFrameMs.size();
    const size_t p99 = std::min(n - 1, static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n))) - 1);
    out = fmt::format("{} {:.2f} {:.2f} {:.2f}", n, sum / static_cast<double>(n), sorted[p99],
                      work / static_cast<double>(n));
    return out.c_str();
}

}  // extern "C"

#endif
