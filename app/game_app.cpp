#include "app/game_app.h"

#include "app/audio_output.h"
#include "app/bench_look.h"
#include "app/frontend.h"
#include "app/game_data.h"
#include "app/headless_days.h"
#include "app/mesh_gallery.h"
#include "app/output_check.h"
#include "app/save_audit.h"
#include "app/shortcuts.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_settings.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/printable.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/io/settings.h"
#include "engine/io/storage.h"
#include "engine/kits/game_speed.h"
#include "engine/kits/strategy_camera.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/scenes/scenes.h"
#include "game/scenes/town_data.h"

#include <SDL.h>
#include <fmt/format.h>
#ifdef __EMSCRIPTEN__
#include "app/browser.h"

#include <emscripten.h>
#endif
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace app {
namespace {

constexpr float kFixedStep = 1.0f / 60.0f;
// (The browser's canvas is sized by the page: it keeps no window size.)
[[maybe_unused]] constexpr const char* kWidthKey = "WindowWidth";
[[maybe_unused]] constexpr const char* kHeightKey = "WindowHeight";
[[maybe_unused]] constexpr const char* kFullScreenKey = "FullScreen";
constexpr const char* kInterfaceKey = "InterfaceScale";
constexpr const char* kLogFile = "forecourt.log";

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

bool StartScene(const Options& o) {
    const std::string name = StartSceneName(o);
    if (!engine::SceneManager::LoadSceneNow(name)) {
        std::fprintf(stderr, "forecourt: the scene \"%s\" could not be started\n", name.c_str());
        return false;
    }
    return true;
}

void Fail(const std::string& msg) {
    std::fprintf(stderr, "forecourt: %s\n", msg.c_str());
}

engine::Key KeyFromSdl(SDL_Keycode k) {
    using engine::Key;
    switch (k) {
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_w:
            return Key::W;
        case SDLK_a:
            return Key::A;
        case SDLK_s:
            return Key::S;
        case SDLK_d:
            return Key::D;
        case SDLK_q:
            return Key::Q;
        case SDLK_e:
            return Key::E;
        case SDLK_r:
            return Key::R;
        case SDLK_f:
            return Key::F;
        case SDLK_p:
            return Key::P;
        case SDLK_m:
            return Key::M;
        case SDLK_F1:
            return Key::F1;
        case SDLK_F2:
            return Key::F2;
        case SDLK_F11:
            return Key::F11;
        case SDLK_EQUALS:
        case SDLK_PLUS:
        case SDLK_KP_PLUS:
            return Key::Equals;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return Key::Minus;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        default:
            return Key::None;
    }
}

int MouseButtonFromSdl(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// SDL window + GL context, made for play, for offscreen pictures or for the benchmark.
struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool sdlUp = false;

    bool Open(const char* title, int w, int h, Uint32 flags, std::string& error) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("SDL could not start its video: ") + SDL_GetError();
            return false;
        }
        sdlUp = true;
#ifdef FORECOURT_GLES
        // WebGL 2, which is OpenGL ES 3.0.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_OPENGL | flags);
        if (!window) {
            error = std::string("the window could not be opened: ") + SDL_GetError();
            Close();
            return false;
        }
        context = SDL_GL_CreateContext(window);
        if (!context) {
#ifdef FORECOURT_GLES
            error = std::string("no WebGL 2 context: ") + SDL_GetError();
#else
            error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
#endif
            Close();
            return false;
        }
        SDL_GL_MakeCurrent(window, context);
        return true;
    }
    void Close() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (sdlUp) SDL_Quit();
        context = nullptr;
        window = nullptr;
        sdlUp = false;
    }
    ~GlWindow() {
        Close();
    }
};

// An offscreen context: SDL's offscreen driver first (no X server needed), else a hidden window
// on whatever display there is (Xvfb).
bool OpenOffscreen(GlWindow& w, int width, int height, std::string& error) {
#ifdef __EMSCRIPTEN__
    // The page's canvas (the frames go to a framebuffer of their own all the same).
    return w.Open("Forecourt", width, height, 0, error);
#else
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    std::string first;
    if (!forced || !*forced) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (w.Open("Forecourt", width, height, SDL_WINDOW_HIDDEN, first)) return true;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    }
    if (!forced && !HaveDisplay()) {
        error = first + " (and there is no display for a hidden window)";
        return false;
    }
    std::string second;
    if (w.Open("Forecourt", width, height, SDL_WINDOW_HIDDEN, second)) return true;
    error = first.empty() ? second : first + "; " + second;
    return false;
#endif
}

// Finger ids from SDL are 64-bit; the engine numbers touches with small ints.
class FingerMap {
  public:
    int IdFor(SDL_FingerID f) {
        auto it = ids_.find(f);
        if (it != ids_.end()) return it->second;
        int id = 0;
        while (std::any_of(ids_.begin(), ids_.end(), [&](auto& p) { return p.second == id; })) ++id;
        ids_[f] = id;
        return id;
    }
    void Release(SDL_FingerID f) { ids_.erase(f); }

  private:
    std::unordered_map<SDL_FingerID, int> ids_;
};

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void PrintRecording(const std::string& path, const AudioRecording& r) {
    std::printf("audio: %s (%.2f s, peak %.3f, rms %.4f)\n", path.c_str(),
                static_cast<double>(r.wav().frames()) / engine::AudioMixer::kSampleRate,
                static_cast<double>(r.wav().Peak()), static_cast<double>(r.wav().Rms()));
}

// Keeps a window inside the usable area of the display it stands on, its frame included: a size
// kept from another display, or a window moved onto a smaller one, is shrunk to fit and centred
// there. Nothing for a full-screen window. (The browser's canvas is sized by its page.)
#ifndef __EMSCRIPTEN__
void KeepOnDisplay(SDL_Window* window) {
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) return;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);  // 0 where the system cannot say
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowPosition(window, &x, &y);
    const WindowSize fit = FitWindow(w, h, usable.w - left - right, usable.h - top - bottom);
    const bool outside = x - left < usable.x || y - top < usable.y || x + w + right > usable.x + usable.w ||
                         y + h + bottom > usable.y + usable.h;
    if (!fit.shrunk && !outside) return;
    SDL_SetWindowSize(window, fit.width, fit.height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}
#endif

void SetScreen(int w, int h) {
    engine::Screen::width = std::max(1, w);
    engine::Screen::height = std::max(1, h);
}

// While frames are drawn (a window, offscreen pictures, the frame benchmark) the game builds what
// only shows; headless runs never set it.
struct Drawing {
    bool before = engine::Screen::drawn;
    Drawing() { engine::Screen::drawn = true; }
    ~Drawing() { engine::Screen::drawn = before; }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
};

}  // namespace

bool HaveDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

std::string StartSceneName(const Options& o) {
    if (!o.scene.empty()) return o.scene;
    return game::FirstSceneName();
}

bool PrepareGame(const Options& o, std::string& error) {
    const auto gameData = FindGameData(o.gameData, ThisProgramsPlaces(), error);
    if (!gameData) return false;
    game::SetDataFolder(*gameData);
    if (!o.dataDir.empty()) engine::Storage::SetDataDir(o.dataDir);
    // The game's log beside its saves: what it notes for its developers goes there, not to the
    // console. A folder that cannot hold it only loses the file; the game plays on.
    engine::Log::OpenFile(engine::Storage::PathOf(kLogFile));
    engine::Settings::Reload();
    engine::Settings::Load();  // now, so that a settings file it cannot read is reported first
    engine::AudioSettings::Load();
    if (o.seed) engine::Random::Seed(*o.seed);
    game::RegisterGameScenes();
    RegisterMeshGallery();
    if (!engine::SceneManager::IsRegistered(StartSceneName(o))) {
        error = "there is no scene named \"" + StartSceneName(o) + "\"";
        return false;
    }
    if (o.days) {
        error = "--days is not supported yet: the headless day loop is not built (use --frames N)";
        return false;
    }
    if (!o.inputFile.empty()) {
        std::string text, why;
        if (!ReadScriptFile(o.inputFile, text, error)) return false;
        engine::InputScript script;
        if (!engine::InputScript::Parse(text, script, why)) {
            error = "--input " + engine::Printable(o.inputFile, 200) + ", " + why;
            return false;
        }
        engine::InputScript::Start(std::move(script));
    }
    if (engine::Settings::HasKey(kInterfaceKey))
        engine::Canvas::interfaceScale =
            std::clamp(engine::Settings::GetFloat(kInterfaceKey, 1.0f), 0.5f, 2.0f);
    return true;
}

int RunHeadless(const Options& o) {
    if (o.width) SetScreen(*o.width, *o.height);
    const uint64_t soundSettings = engine::AudioMixer::settingsVersion();
    AudioRecording recording;
    if (!o.recordAudio.empty()) recording.Begin();
    if (!StartScene(o)) return 1;
    const int64_t frames = o.frames.value_or(600);
    SaveWatch watch;
    const auto t0 = Clock::now();
    for (int64_t i = 0; i < frames; ++i) {
        RunFrame(kFixedStep);
        watch.Check();
        if (!o.recordAudio.empty()) recording.Pump();
    }
    const double ms = MsSince(t0);
    const std::string scene = engine::SceneManager::ActiveSceneName();
    const size_t objects =
        engine::SceneManager::ActiveScene() ? engine::SceneManager::ActiveScene()->objects().size() : 0;
    engine::SceneManager::Shutdown(true);
    if (engine::AudioMixer::settingsVersion() != soundSettings) engine::AudioSettings::Store();
    engine::Settings::Save();
    std::printf(
        "headless: %lld frames of scene \"%s\" in %.1f ms (%.3f ms per frame), %zu objects, seed %llu\n",
        static_cast<long long>(frames), scene.c_str(), ms, frames ? ms / static_cast<double>(frames) : 0.0,
        objects, static_cast<unsigned long long>(engine::Random::CurrentSeed()));
    watch.Check();  // the quit's save
    const bool saved = SaysSaves(false);
    if (!o.recordAudio.empty()) {
        std::string error;
        if (!recording.Write(o.recordAudio, error)) {
            Fail(error);
            return 1;
        }
        PrintRecording(o.recordAudio, recording);
    }
    return saved ? 0 : kExitSavesFailed;
}

// The size the offscreen frames are drawn at: the one asked for, or smaller when GL or the memory
// cannot hold it (said on standard error). Call with a GL context current.
PictureSize DrawingSize(const PictureSize& asked) {
    GLint texture = 0, renderbuffer = 0, viewport[2] = {0, 0};
    gl::glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    gl::glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    gl::glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    int side = 0;
    for (GLint v : {texture, renderbuffer, viewport[0], viewport[1]})
        if (v > 0) side = side ? std::min(side, static_cast<int>(v)) : static_cast<int>(v);
    PictureSize fit = FitPicture(asked.width, asked.height, side, 0);
    if (fit.note.empty()) fit.note = asked.note;
    if (!fit.note.empty()) Fail(fit.note);
    return fit;
}

bool RenderPicture(const Options& o, Picture& out, std::string& error, bool alsoWorldOnly, int drawnBefore) {
    const PictureSize asked =
        FitPicture(o.width.value_or(1280), o.height.value_or(720), 0, FreeMemoryBytes());
    GlWindow win;
    if (!OpenOffscreen(win, asked.width, asked.height, error)) {
        error = "cannot draw offscreen: " + error;
        return false;
    }
    Frontend fe;
    if (!fe.Init(win.window, win.context, error)) return false;
    const PictureSize size = DrawingSize(asked);
    const int w = size.width, h = size.height;
    OffscreenTarget target;
    if (!target.Create(w, h, error)) return false;
    SetScreen(w, h);
    const Drawing drawing;
    AudioRecording recording;
    const bool record = !o.recordAudio.empty();
    if (record) recording.Begin();
    if (!StartScene(o)) {
        engine::AudioMixer::SetCapture(false);
        error = "the scene \"" + StartSceneName(o) + "\" could not be started";
        return false;
    }
    const int64_t frames = std::max<int64_t>(1, o.frames.value_or(120));
    for (int64_t i = 0; i < frames; ++i) {
        KeepBenchLook(o.look);
        RunFrame(kFixedStep);
        if (record) recording.Pump();
        if (i + 1 < frames && frames - 1 - i <= drawnBefore) {
            target.Bind();
            fe.DrawFrame(w, h);
        }
    }
    KeepBenchLook(o.look);
    if (record) {
        if (!recording.Write(o.recordAudio, error)) return false;
        out.audioFrames = recording.wav().frames();
        out.audioPeak = recording.wav().Peak();
        out.audioRms = recording.wav().Rms();
    }
    target.Bind();
    fe.DrawFrame(w, h);
    out.width = w;
    out.height = h;
    out.rgba = target.ReadPixels();
    out.objectsDrawn = fe.renderer().stats.objects;
    out.particlesDrawn = fe.renderer().stats.particles;
    out.lightsUsed = fe.renderer().stats.lights;
    out.uiItems = fe.lastUiItems;
    out.uiCovered = fe.uiCache().stats.covered;
    out.uiRepainted = fe.uiCache().stats.repainted;
    if (drawnBefore > 0) {
        fe.uiCache().enabled = false;
        target.Bind();
        fe.DrawFrame(w, h);
        out.uncached = target.ReadPixels();
        fe.uiCache().enabled = true;
    }
    if (alsoWorldOnly) {
        fe.paintUi = false;
        target.Bind();
        fe.DrawFrame(w, h);
        out.worldOnly = target.ReadPixels();
    }
    engine::SceneManager::Shutdown(true);
    return true;
}

int RunScreenshot(const Options& o) {
    Picture pic;
    std::string error;
    if (!RenderPicture(o, pic, error) || !WritePng(o.screenshot, pic.width, pic.height, pic.rgba, error)) {
        Fail(error);
        return 1;
    }
    std::printf("screenshot: %s (%dx%d) after %lld frames\n", o.screenshot.c_str(), pic.width, pic.height,
                static_cast<long long>(std::max<int64_t>(1, o.frames.value_or(120))));
    if (!o.recordAudio.empty())
        std::printf("audio: %s (%.2f s, peak %.3f, rms %.4f)\n", o.recordAudio.c_str(),
                    static_cast<double>(pic.audioFrames) / engine::AudioMixer::kSampleRate,
                    static_cast<double>(pic.audioPeak), static_cast<double>(pic.audioRms));
    return 0;
}

constexpr int kDrawnWarmFrames = 30;

int RunBench(const Options& o) {
    const PictureSize asked =
        FitPicture(o.width.value_or(1280), o.height.value_or(720), 0, FreeMemoryBytes());
    GlWindow win;
    std::string error;
    if (!OpenOffscreen(win, asked.width, asked.height, error)) {
        Fail("cannot draw offscreen: " + error);
        return 1;
    }
    Frontend fe;
    if (!fe.Init(win.window, win.context, error)) {
        Fail(error);
        return 1;
    }
    const PictureSize size = DrawingSize(asked);
    const int w = size.width, h = size.height;
    OffscreenTarget target;
    if (!target.Create(w, h, error)) {
        Fail(error);
        return 1;
    }
    SetScreen(w, h);
    const Drawing drawing;
    if (!StartScene(o)) return 1;
    // Let the lot fill up before measuring (--frames sets how long; a minute of game by default).
    const int64_t warm = o.frames.value_or(3600);
    for (int64_t i = 0; i < warm; ++i) RunFrame(kFixedStep);
    if (KeepBenchLook(o.look)) {
        for (int i = 0; i < 120; ++i) RunFrame(kFixedStep);  // the rain fills the air
    }
    // A few frames drawn before the measured ones: the shaders are compiled, the shadow map and the
    // interface's buffers made and the fonts uploaded at the first draws, not in the measured window.
    for (int i = 0; i < kDrawnWarmFrames; ++i) {
        RunFrame(kFixedStep);
        target.Bind();
        fe.DrawFrame(w, h);
        gl::glFinish();
    }
    const int64_t n = *o.benchFrames;
    const double cpu0 = CpuSeconds();
    std::vector<double> times;
    times.reserve(static_cast<size_t>(n));
    double simTotal = 0.0;
    int64_t uiCovered = 0, uiRepainted = 0;
    for (int64_t i = 0; i < n; ++i) {
        const auto t0 = Clock::now();
        RunFrame(kFixedStep);
        simTotal += MsSince(t0);
        target.Bind();
        fe.DrawFrame(w, h);
        gl::glFinish();
#ifdef FORECOURT_GLES
        // WebGL's finish does not wait for the drawing; reading a pixel back does.
        unsigned char pixel[4];
        gl::glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
#endif
        times.push_back(MsSince(t0));
        uiCovered += fe.uiCache().stats.covered;
        uiRepainted += fe.uiCache().stats.repainted;
    }
    const double cpuMs = (CpuSeconds() - cpu0) * 1000.0 / static_cast<double>(n);
    const int objects = fe.renderer().stats.objects, calls = fe.renderer().stats.drawCalls;
    const int particles = fe.renderer().stats.particles, lights = fe.renderer().stats.lights;
    const int chunks = fe.renderer().stats.groundChunks, sunlit = fe.renderer().stats.unshadedChunks;
    const std::string scene = engine::SceneManager::ActiveSceneName();
    engine::SceneManager::Shutdown(true);
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0.0;
    for (double t : times) sum += t;
    const double mean = sum / static_cast<double>(n);
    const size_t p99i =
        std::min(sorted.size() - 1, static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n))) - 1);
    std::printf("bench: %lld frames of scene \"%s\" at %dx%d on %s\n", static_cast<long long>(n),
                scene.c_str(), w, h, fe.glRenderer().c_str());
    std::printf("bench: frame mean %.2f ms (%.1f fps), 99th percentile %.2f ms, game update mean %.3f ms\n",
                mean, mean > 0 ? 1000.0 / mean : 0.0, sorted[p99i], simTotal / static_cast<double>(n));
    std::printf(
        "bench: %d objects drawn, %d draw calls per frame (after %lld warm-up frames, the last %d drawn)\n",
        objects, calls, static_cast<long long>(warm) + kDrawnWarmFrames, kDrawnWarmFrames);
    if (chunks)
        std::printf("bench: %d of %d pieces of flat ground drawn without the shadow test\n", sunlit, chunks);
    if (uiCovered)
        std::printf("bench: interface %.0f squares of %d px covered, %.0f painted again per frame\n",
                    static_cast<double>(uiCovered) / static_cast<double>(n), UiTiles::kTile,
                    static_cast<double>(uiRepainted) / static_cast<double>(n));
    // All threads' work (the game's and software GL's): steadier than the wall clock on a busy machine.
    std::printf("bench: processor time %.2f ms per frame\n", cpuMs);
    if (!o.look.empty())
        std::printf("bench: look \"%s\": %d particles, %d point and spot lights\n", o.look.c_str(), particles,
                    lights);
    return 0;
}

std::string NoDisplayHint(const std::string& program) {
    const std::string& p = program;
    return fmt::format(
        "forecourt: there is no display to open a window on.\n"
        "  Run it on a desktop, or without one:\n"
        "    {0} --headless --days 1 --autoplay   a day of business without a window\n"
        "    {0} --screenshot lot.png --frames 600   draw offscreen and save a picture\n"
        "    xvfb-run -s '-screen 0 1280x720x24' {0}   play inside a virtual X server\n"
        "  (xvfb-run comes with Debian's xvfb package: apt-get install xvfb)\n",
        p);
}

// One windowed game: the window, its frames and its end. The desktop loops over Frame until it says
// stop; the browser has no loop of ours and calls Frame from its own, once a display frame.
class WindowedGame {
  public:
    explicit WindowedGame(const Options& o) : o_(o) {}
    // Opens the window and starts the scene. False with the exit status when it cannot.
    bool Start(int& exitCode);
    // One frame: the events, the game, the picture. False once the game is to end.
    bool Frame();
    // Stores the window's settings and shuts the scene down (its saves flushed).
    int Finish();

  private:
    void Remember();
    void HandleEvent(const SDL_Event& e);
    // The window's pointer coordinates to drawable pixels (a high-density display has more pixels
    // than window units).
    glm::vec2 PointerPixels(int x, int y) const;

    const Options& o_;
    GlWindow win_;
    Frontend fe_;
    AudioOutput audio_;               // closed before the window: declared after it
    std::optional<Drawing> drawing_;  // from the window's first frame to its end
    FingerMap fingers_;
    int w_ = 0, h_ = 0;
    float storedInterface_ = 1.0f;
    uint64_t soundSettings_ = 0;
    double soundChangedAt_ = -1.0;  // unscaled engine seconds of the last change; < 0: saved
    bool running_ = true;
    int64_t frame_ = 0;
    Clock::time_point last_;
};

bool WindowedGame::Start(int& exitCode) {
    exitCode = 1;
    int w = 0, h = 0;
    bool full = false;
    Uint32 flags = SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
    // The page decides the canvas's size; the drawable follows the device pixel ratio.
    browser::CanvasSize(w, h);
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#else
    if (!HaveDisplay()) {
        std::fputs(NoDisplayHint(o_.program).c_str(), stderr);
        exitCode = 2;
        return false;
    }
    w = o_.width.value_or(std::clamp(engine::Settings::GetInt(kWidthKey, 1280), 320, 16384));
    h = o_.height.value_or(std::clamp(engine::Settings::GetInt(kHeightKey, 720), 240, 16384));
    full = o_.fullscreen || engine::Settings::GetInt(kFullScreenKey, 0) != 0;
    // A size kept from a larger display, or asked for, never opens past this display's edges.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            const WindowSize fit = FitWindow(w, h, usable.w, usable.h);
            if (fit.shrunk && o_.width)
                Fail(fmt::format("a {}x{} window does not fit on this display; opening it at {}x{}", w, h,
                                 fit.width, fit.height));
            w = fit.width;
            h = fit.height;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (full) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif
    std::string error;
    if (!win_.Open("Forecourt", w, h, flags, error)) {
        Fail(error);
        return false;
    }
    SDL_GL_SetSwapInterval(1);  // the display's rate
#ifndef __EMSCRIPTEN__
    KeepOnDisplay(win_.window);  // its frame too, on the display it opened on
#endif
    if (!fe_.Init(win_.window, win_.context, error)) {
        Fail(error);
        return false;
    }
    SDL_GL_GetDrawableSize(win_.window, &w_, &h_);
    SetScreen(w_, h_);
    drawing_.emplace();
    engine::Screen::fullScreen = full;
#ifdef __EMSCRIPTEN__
    // A browser starts sound only once the player touched the page: the page opens it then.
    browser::DetectDevice();
    browser::SetAudioStart([this] {
        if (!audio_.open()) audio_.Open();
    });
#else
    audio_.Open();
    // A touch screen (not a touchpad) shows the test track's on-screen pedals and steering.
    for (int i = 0; i < SDL_GetNumTouchDevices(); ++i)
        if (SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)) == SDL_TOUCH_DEVICE_DIRECT)
            engine::Platform::touchScreen = true;
#endif
    if (!StartScene(o_)) return false;
    SDL_StartTextInput();
    soundSettings_ = engine::AudioMixer::settingsVersion();
    storedInterface_ = engine::Canvas::interfaceScale;
    last_ = Clock::now();
    exitCode = 0;
    return true;
}

void WindowedGame::Remember() {
#ifndef __EMSCRIPTEN__  // the page, not the player, sizes the browser's canvas
    if (!engine::Screen::fullScreen) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(win_.window, &ww, &wh);
        engine::Settings::SetInt(kWidthKey, ww);
        engine::Settings::SetInt(kHeightKey, wh);
    }
    engine::Settings::SetInt(kFullScreenKey, engine::Screen::fullScreen ? 1 : 0);
#endif
}

glm::vec2 WindowedGame::PointerPixels(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(win_.window, &ww, &wh);
    const float sx = ww > 0 ? static_cast<float>(engine::Screen::width) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(engine::Screen::height) / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx,
            static_cast<float>(engine::Screen::height) - static_cast<float>(y) * sy};
}

void WindowedGame::HandleEvent(const SDL_Event& e) {
    const bool imguiTakes = fe_.ProcessEvent(e);
    const float H = static_cast<float>(engine::Screen::height), W = static_cast<float>(engine::Screen::width);
#ifdef __EMSCRIPTEN__
    if (!audio_.open() &&
        (e.type == SDL_FINGERDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_KEYDOWN))
        audio_.Open();
#endif
    switch (e.type) {
        case SDL_QUIT:
            running_ = false;
            break;
        case SDL_WINDOWEVENT:
#if SDL_VERSION_ATLEAST(2, 0, 18) && !defined(__EMSCRIPTEN__)
            if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) KeepOnDisplay(win_.window);
#endif
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                SDL_GL_GetDrawableSize(win_.window, &w_, &h_);
                SetScreen(w_, h_);
                Remember();
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            if (down && !e.key.repeat && e.key.keysym.sym == SDLK_F1)
                fe_.overlayVisible = !fe_.overlayVisible;
            if (down && !e.key.repeat && e.key.keysym.sym == SDLK_F11)
                engine::Screen::fullScreen = !engine::Screen::fullScreen;
            if (imguiTakes) break;
            if (e.key.repeat && e.key.keysym.sym == SDLK_BACKSPACE && down) {
                // A held backspace keeps deleting: a fresh press each repeat.
                engine::Input::SetKey(engine::Key::Backspace, false);
            }
            engine::Input::SetKey(KeyFromSdl(e.key.keysym.sym), down);
            break;
        }
        case SDL_TEXTINPUT:
            if (!imguiTakes) engine::Input::AddText(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || imguiTakes) break;
            engine::Input::SetPointerPosition(PointerPixels(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || (imguiTakes && e.type == SDL_MOUSEBUTTONDOWN)) break;
            const int b = MouseButtonFromSdl(e.button.button);
            engine::Input::SetPointerPosition(PointerPixels(e.button.x, e.button.y));
            if (b >= 0) engine::Input::SetButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (!imguiTakes && e.wheel.which != SDL_TOUCH_MOUSEID) engine::Input::AddScroll(e.wheel.preciseY);
            break;
        case SDL_MULTIGESTURE:
            // A touchpad's pinch and twist. A touch screen's fingers arrive one by one below
            // and the camera reads its gestures from them, so its summary is not used twice.
            if (e.mgesture.numFingers >= 2 &&
                SDL_GetTouchDeviceType(e.mgesture.touchId) != SDL_TOUCH_DEVICE_DIRECT)
                engine::StrategyCamera::AddPadGesture(std::exp(e.mgesture.dDist * 4.0f),
                                                      -glm::degrees(e.mgesture.dTheta));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only a touch screen's fingers are touches at a place on the screen; a touchpad's
            // position is not, and it moves the mouse pointer already.
            if (SDL_GetTouchDeviceType(e.tfinger.touchId) != SDL_TOUCH_DEVICE_DIRECT) break;
            engine::Platform::touchScreen = true;
            const glm::vec2 p{e.tfinger.x * W, H - e.tfinger.y * H};
            const int id = fingers_.IdFor(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) engine::Input::TouchDown(id, p);
            if (e.type == SDL_FINGERMOTION) engine::Input::TouchMove(id, p);
            if (e.type == SDL_FINGERUP) {
                engine::Input::TouchUp(id, p);
                fingers_.Release(e.tfinger.fingerId);
            }
            // The primary finger also drives the pointer, so buttons answer to touch.
            if (id == 0) {
                engine::Input::SetPointerPosition(p);
                if (e.type != SDL_FINGERMOTION) engine::Input::SetButton(0, e.type == SDL_FINGERDOWN);
            }
            break;
        }
        default:
            break;
    }
}

bool WindowedGame::Frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    // The game's settings screen and F11 both flip Screen::fullScreen; the settings screen also
    // sets the interface size. Both are stored at once, so a crash later does not lose them.
    const bool isFull = (SDL_GetWindowFlags(win_.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (engine::Screen::fullScreen != isFull) {
        SDL_SetWindowFullscreen(win_.window, engine::Screen::fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        Remember();
        engine::Settings::Save();
    }
    if (engine::Canvas::interfaceScale != storedInterface_) {
        storedInterface_ = engine::Canvas::interfaceScale;
        engine::Settings::SetFloat(kInterfaceKey, storedInterface_);
        engine::Settings::Save();
    }
    // Volumes and the mute switch: stored at once, written a second after the last change
    // (a slider moves many times while dragged).
    if (engine::AudioMixer::settingsVersion() != soundSettings_) {
        soundSettings_ = engine::AudioMixer::settingsVersion();
        engine::AudioSettings::Store();
        soundChangedAt_ = engine::Time::unscaledTime();
    } else if (soundChangedAt_ >= 0.0 && engine::Time::unscaledTime() - soundChangedAt_ > 1.0) {
        soundChangedAt_ = -1.0;
        engine::Settings::Save();
    }

    const auto now = Clock::now();
    const float real = std::clamp(std::chrono::duration<float>(now - last_).count(), 0.0f, 0.25f);
    last_ = now;
    const auto t0 = Clock::now();
    RunFrame(engine::GameSpeed::Scale(real), real);
    audio_.Pump();
    fe_.lastSimMs = static_cast<float>(MsSince(t0));
    if (!engine::SceneManager::ActiveScene()) running_ = false;
    SDL_GL_GetDrawableSize(win_.window, &w_, &h_);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    fe_.DrawFrame(w_, h_);
    SDL_GL_SwapWindow(win_.window);
    fe_.lastFrameMs = real * 1000.0f;
    ++frame_;
#ifdef __EMSCRIPTEN__
    browser::AfterFrame(engine::SceneManager::ActiveSceneName(), real * 1000.0, MsSince(t0));
#endif
    if (o_.frames && frame_ >= *o_.frames) running_ = false;
    return running_;
}

int WindowedGame::Finish() {
    Remember();
    engine::Settings::SetFloat(kInterfaceKey, engine::Canvas::interfaceScale);
    engine::AudioSettings::Store();
    engine::SceneManager::Shutdown(true);
    engine::Settings::Save();  // a failure is logged by the settings themselves
    drawing_.reset();
#ifdef __EMSCRIPTEN__
    browser::SetAudioStart(nullptr);
    browser::Persist();
#endif
    return 0;
}

#ifdef __EMSCRIPTEN__

int RunWindowed(const Options& o) {
    // The browser owns the loop: the game lives on the heap and is stepped once a display frame;
    // returning from main keeps the page's runtime, and so the game, alive.
    static std::unique_ptr<Options> options;
    static std::unique_ptr<WindowedGame> game;
    options = std::make_unique<Options>(o);
    game = std::make_unique<WindowedGame>(*options);
    int exitCode = 0;
    if (!game->Start(exitCode)) {
        browser::ShowFailure("The game could not start. The browser's console says why.");
        return exitCode;
    }
    emscripten_set_main_loop_arg(
        [](void*) {
            if (game && !game->Frame()) {
                emscripten_cancel_main_loop();
                game->Finish();
                game.reset();
            }
        },
        nullptr, 0, false);
    return 0;
}

#else

int RunWindowed(const Options& o) {
    WindowedGame game(o);
    int exitCode = 0;
    if (!game.Start(exitCode)) return exitCode;
    while (game.Frame()) {
    }
    return game.Finish();
}

#endif

bool TakeDataFolder(std::string& error) {
    const auto lock = engine::Storage::LockDataDir(kLockFile);
    if (lock.inUse) {
        error = fmt::format(
            "the data folder {} is in use by another copy of the game{}; close that one or "
            "start this one with another --data-dir",
            engine::Printable(engine::Storage::DataDir(), 300),
            lock.otherPid > 0 ? fmt::format(" (process {})", lock.otherPid) : std::string());
        return false;
    }
    if (!lock.held) std::fprintf(stderr, "forecourt: %s; going on without the lock\n", lock.error.c_str());
    InstallSaveAudit();
    return true;
}

int Run(const Options& o) {
    std::string error;
    if (!PrepareGame(o, error) ||
        (!o.screenshot.empty() && !CheckOutputFile("--screenshot", o.screenshot, error))) {
        Fail(error);
        return kExitUsage;
    }
    if (!TakeDataFolder(error)) {
        Fail(error);
        return kExitFolderInUse;
    }
    if (o.headless) return RunHeadless(o);
    if (!o.screenshot.empty()) return RunScreenshot(o);
    if (o.benchFrames) return RunBench(o);
    return RunWindowed(o);
}

}  // namespace app
