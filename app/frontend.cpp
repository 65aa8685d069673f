/*
 * Draws the active scene, its interface and the debug overlay into whatever framebuffer the caller
 * has bound, and turns offscreen frames into PNG files. Frontend::Init loads the GL entry points,
 * then starts ImGui and the renderer, and sets ready_ last; the other public calls that need them
 * do nothing until then. DrawFrame paints the world first, then collects the interface and overlay
 * as one ImGui frame and lets the UI cache draw it on top. For pictures, an OffscreenTarget is
 * bound before DrawFrame, and its ReadPixels result fits WritePng. All of the drawing needs a
 * current GL context.
 */
#include "app/frontend.h"

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/io/storage.h"
#include "engine/ui/ui.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8
#include <stb_image_write.h>

#include <cstdio>

namespace app {
using namespace app::gl;

// ---- OffscreenTarget ----

bool OffscreenTarget::Create(int width, int height, std::string& error) {
    // Frees an earlier set of buffers, so Create can be called again with another size.
    Destroy();
    w_ = width;
    h_ = height;
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer could not be made";
        // Deleting a framebuffer that is bound puts the binding back to 0, so the failure path
        // needs no unbind of its own.
        Destroy();
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void OffscreenTarget::Destroy() {
    // The destructor comes here too, perhaps before the entry points were loaded, when there is
    // nothing to call and nothing to free. The names are zeroed below, so a second call is
    // harmless.
    if (!gl::Loaded()) return;
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
}

void OffscreenTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

// Leaves this framebuffer bound for the caller.
std::vector<unsigned char> OffscreenTarget::ReadPixels() const {
    std::vector<unsigned char> px(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL's first row is the bottom one.
    const size_t row = static_cast<size_t>(w_) * 4;
    std::vector<unsigned char> flipped(px.size());
    // Row y is copied to row h_ - 1 - y: at a height of 720, row 0 lands in row 719.
    for (int y = 0; y < h_; ++y)
        std::copy_n(px.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * row), row,
                    flipped.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(h_ - 1 - y) * row));
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;  // a screenshot is opaque
    return flipped;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
              std::string& error) {
    // The encoder trusts width and height and would read past the end of a shorter buffer.
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "picture size does not match its pixels";
        return false;
    }
    // Encoded in memory, then written whole: a failed write says why and leaves no half a file.
    std::string png;
    // A C callback cannot capture, so the string travels through the context pointer.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        error = "could not encode the picture for " + path;
        return false;
    }
    return engine::Storage::WriteFileAtomic(path, png, &error);
}

// ---- Frontend ----

bool Frontend::Init(SDL_Window* window, SDL_GLContext context, std::string& error) {
    const char* missing = nullptr;
    // Must come before the first GL call, the glGetString below included.
    if (!gl::Load(&missing)) {
        error = std::string("OpenGL entry point missing: ") + (missing ? missing : "?");
        return false;
    }
    if (const GLubyte* r = glGetString(GL_RENDERER)) glRendererName_ = reinterpret_cast<const char*>(r);
    window_ = window;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the overlay keeps no layout file in the working folder
    ImGui::StyleColorsDark();
    std::string fontNote;
    // Missing fonts are reported but do not stop the start.
    if (!fonts_.Load(fontNote)) std::fprintf(stderr, "forecourt: %s\n", fontNote.c_str());
#ifdef FORECOURT_GLES
    const char* imguiGlsl = "#version 300 es";
#else
    const char* imguiGlsl = "#version 330 core";
#endif
    if (!ImGui_ImplSDL2_InitForOpenGL(window, context) || !ImGui_ImplOpenGL3_Init(imguiGlsl)) {
        error = "Dear ImGui could not start on this OpenGL context";
        ImGui::DestroyContext();
        return false;
    }
    if (!renderer_.Init(error)) {
        // ready_ is still false, so Shutdown would skip its work; this branch takes down the
        // backends and the context itself.
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return false;
    }
    // DrawFrame divides by this size for its cursor, so it must not be empty. 240 frames are four
    // seconds at 60 per second.
    frameTimes_.assign(240, 0.0f);
    ready_ = true;
    return true;
}

void Frontend::Shutdown() {
    // Makes the destructor's call harmless after an explicit one, and after an Init that failed.
    if (!ready_) return;
    uiCache_.Shutdown();
    renderer_.Shutdown();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    ready_ = false;
}

bool Frontend::ProcessEvent(const SDL_Event& e) {
    if (!ready_) return false;
    // ImGui sees every event even while the overlay is hidden, but it can claim one only while the
    // overlay shows.
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (!overlayVisible) return false;
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void Frontend::DrawFrame(int width, int height) {
    if (!ready_) return;
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    renderer_.DrawWorld(scene, width, height);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Set after the backends' NewFrame, because SDL's fills in the window's size, and an offscreen
    // picture may differ from it. With a scale of 1, one ImGui unit is one pixel.
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    ImGui::NewFrame();
    lastUiItems = 0;
    if (engine::UISystem* ui = paintUi ? engine::UISystem::Of(scene) : nullptr) {
        const auto items = ui->DrawList();
        lastUiItems = static_cast<int>(items.size());
        // The background list lies behind all ImGui windows, so the overlay covers the game's
        // interface.
        PaintUI(ImGui::GetBackgroundDrawList(), items, static_cast<float>(height), fonts_,
                static_cast<double>(SDL_GetTicks()) / 1000.0);
    }
    // The caller sets lastFrameMs after drawing, so this is the time of the previous frame. The
    // cursor wraps from 239 to 0, and DrawOverlay relies on it having moved on already.
    frameTimes_[frameCursor_] = lastFrameMs;
    frameCursor_ = (frameCursor_ + 1) % frameTimes_.size();
    if (overlayVisible) DrawOverlay();
    ImGui::Render();
    glViewport(0, 0, width, height);
    uiCache_.Draw(ImGui::GetDrawData(), width, height);
}

}  // namespace app
