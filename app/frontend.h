#pragma once
// Everything that draws a frame once a GL context exists: the 3D world, the game's UI tree through
// ImGui draw lists, and the debug overlay (F1). Also the offscreen target used for screenshots and
// the frame benchmark.
#include "app/renderer.h"
#include "app/ui_cache.h"
#include "app/ui_painter.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace app {

// A colour + depth framebuffer of a fixed size.
class OffscreenTarget {
  public:
    bool Create(int width, int height, std::string& error);
    void Destroy();
    ~OffscreenTarget() { Destroy(); }
    void Bind() const;
    // The pixels top row first, RGBA.
    std::vector<unsigned char> ReadPixels() const;
    int width() const { return w_; }
    int height() const { return h_; }

  private:
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int w_ = 0, h_ = 0;
};

// Writes RGBA pixels (top row first) as a PNG.
bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
              std::string& error);

class Frontend {
  public:
    // Loads GL entry points, sets up ImGui for the window and the renderer.
    bool Init(SDL_Window* window, SDL_GLContext context, std::string& error);
    void Shutdown();
    ~Frontend() { Shutdown(); }

    // Hands an SDL event to ImGui; true when ImGui's overlay wants it instead of the game.
    bool ProcessEvent(const SDL_Event& e);

    // Draws the active scene and its UI into the bound framebuffer, `width` x `height` pixels.
    void DrawFrame(int width, int height);

    bool overlayVisible = false;
    bool paintUi = true;  // off: the 3D world alone (tests compare the two)
    // Measured by the caller, shown by the overlay.
    float lastFrameMs = 0.0f, lastSimMs = 0.0f;
    int lastUiItems = 0;  // UI graphics in the last frame's draw list
    Renderer& renderer() { return renderer_; }
    UiCache& uiCache() { return uiCache_; }
    const std::string& glRenderer() const { return glRendererName_; }

  private:
    void DrawOverlay();

    bool ready_ = false;
    SDL_Window* window_ = nullptr;
    Renderer renderer_;
    UiCache uiCache_;
    UiFonts fonts_;
    std::string glRendererName_;
    std::vector<float> frameTimes_;
    size_t frameCursor_ = 0;
    std::string inspectorFilter_;
    char filterBuf_[64] = {};
};

}  // namespace app
