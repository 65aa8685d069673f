/*
 * Draws a frame of ImGui output through an off-screen texture, so that only the squares of the
 * screen whose content changed are painted again. Each frame the triangles are hashed into a grid
 * of squares, and the grid is compared with the one from the last cached frame. The squares that
 * differ are gathered into a few bands, which the ImGui backend repaints into the texture. Every
 * covered square is then copied from the texture over the framebuffer that was bound on entry. The
 * stored grid describes the texture only while valid_ is set, so whatever replaces the texture
 * must clear it.
 */
#include "app/ui_cache.h"

#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace app {
using namespace app::gl;

namespace {

// Folds a value into a running hash. The result depends on the order of the calls, so the same
// triangles painted in another order give another fingerprint.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

// Takes the raw bits of the floats, so any change of position, texture coordinate or colour
// counts, however small.
uint64_t HashVertex(uint64_t h, const ImDrawVert& v) {
    uint32_t w[5];
    std::memcpy(w, &v.pos, 8);
    std::memcpy(w + 2, &v.uv, 8);
    w[4] = v.col;
    h = Mix(h, (static_cast<uint64_t>(w[0]) << 32) | w[1]);
    h = Mix(h, (static_cast<uint64_t>(w[2]) << 32) | w[3]);
    return Mix(h, w[4]);
}

// The covered squares are copied from the texture pixel for pixel: premultiplied colour over the
// world, as painting the layers straight onto it would have given.
const char* kCompositeVS = R"(
layout(location = 0) in vec2 aPos;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); }
)";

// The fragment's window position is the texel index, so the texture must have the viewport's size
// and the viewport must start at 0,0. Both count rows from the bottom, so nothing is flipped.
const char* kCompositeFS = R"(
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texelFetch(uTex, ivec2(gl_FragCoord.xy), 0); }
)";

// Returns 0 on failure, with the shader object already deleted; otherwise the caller owns the
// shader. The preamble goes in as the first source string, ahead of the body.
GLuint CompileShader(GLenum type, const char* body) {
    const GLuint s = glCreateShader(type);
    const char* parts[2] = {ShaderPreamble(), body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Gives each square a hash of the triangles whose clipped bounding box reaches it, in paint order.
// Zero means that nothing reaches the square. A bounding box can mark squares the triangle itself
// misses; that costs some extra painting but never loses a pixel.
void UiTiles::Build(const ImDrawData& dd, int width, int height) {
    // Rounded up, so a partly filled last column or row still gets a square. If kTile were 64, a
    // width of 100 would give (100 + 63) / 64 = 2 columns.
    cols = std::max(1, (width + kTile - 1) / kTile);
    rows = std::max(1, (height + kTile - 1) / kTile);
    hash.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
    const ImVec2 off = dd.DisplayPos;
    for (int l = 0; l < dd.CmdListsCount; ++l) {
        const ImDrawList& list = *dd.CmdLists[l];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // What the command draws with: its texture and clip.
            uint64_t seed =
                Mix(0x51ed270b27c2a9f1ull, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(cmd.TextureId)));
            float clip[4] = {cmd.ClipRect.x - off.x, cmd.ClipRect.y - off.y, cmd.ClipRect.z - off.x,
                             cmd.ClipRect.w - off.y};
            uint32_t cw[4];
            std::memcpy(cw, clip, sizeof cw);
            // The clip is hashed before it is cut to the screen, and it seeds every triangle of
            // the command, so a moved clip marks the squares even when the vertices stay put.
            seed = Mix(Mix(seed, (static_cast<uint64_t>(cw[0]) << 32) | cw[1]),
                       (static_cast<uint64_t>(cw[2]) << 32) | cw[3]);
            clip[0] = std::max(clip[0], 0.0f);
            clip[1] = std::max(clip[1], 0.0f);
            clip[2] = std::min(clip[2], static_cast<float>(width));
            clip[3] = std::min(clip[3], static_cast<float>(height));
            if (clip[2] <= clip[0] || clip[3] <= clip[1]) continue;
            for (unsigned int i = 0; i + 2 < cmd.ElemCount; i += 3) {
                uint64_t h = seed;
                float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
                for (unsigned int k = 0; k < 3; ++k) {
                    // Indices count from the command's own vertex offset, not from the start of
                    // the list's vertex buffer.
                    const ImDrawVert& v = list.VtxBuffer[static_cast<int>(
                        cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i + k)])];
                    h = HashVertex(h, v);
                    x0 = std::min(x0, v.pos.x - off.x);
                    y0 = std::min(y0, v.pos.y - off.y);
                    x1 = std::max(x1, v.pos.x - off.x);
                    y1 = std::max(y1, v.pos.y - off.y);
                }
                x0 = std::max(x0, clip[0]);
                y0 = std::max(y0, clip[1]);
                x1 = std::min(x1, clip[2]);
                y1 = std::min(y1, clip[3]);
                if (x1 < x0 || y1 < y0) continue;
                // Every square holding a pixel whose centre the triangle can cover.
                auto square = [](float v, int n) {
                    // Pixel p has its centre at p + 0.5, so floor(v - 0.5) is the last pixel whose
                    // centre is not past v. With squares of 64, an edge at 64.2 gives pixel 63 and
                    // square 0, while 64.5 gives pixel 64 and square 1. The clamp catches v = 0,
                    // which gives pixel -1.
                    return std::clamp(static_cast<int>(std::floor(std::floor(v - 0.5f) / kTile)), 0, n - 1);
                };
                const int tx0 = square(x0, cols), ty0 = square(y0, rows);
                const int tx1 = square(x1, cols), ty1 = square(y1, rows);
                for (int ty = ty0; ty <= ty1; ++ty)
                    for (int tx = tx0; tx <= tx1; ++tx) {
                        uint64_t& t = hash[static_cast<size_t>(ty * cols + tx)];
                        t = Mix(t, h);
                        // Zero is kept for empty squares, so a hash that happens to come out as
                        // zero is moved to 1.
                        if (t == 0) t = 1;
                    }
            }
        }
    }
}

// Covers exactly the wanted squares with rectangles that never overlap; x1 and y1 are exclusive.
// Draw relies on this when it blends them, since a square covered twice would be blended twice.
// The rows 110, 110, 111 give {0,0,2,2} and {0,2,3,3}. `want` must hold cols * rows entries.
std::vector<TileRect> TileRuns(int cols, int rows, const std::vector<uint8_t>& want) {
    std::vector<TileRect> out;
    std::vector<size_t> above;  // the rectangles that reach the row above
    for (int y = 0; y < rows; ++y) {
        std::vector<size_t> here;
        for (int x = 0; x < cols;) {
            if (!want[static_cast<size_t>(y * cols + x)]) {
                ++x;
                continue;
            }
            int e = x;
            while (e < cols && want[static_cast<size_t>(y * cols + e)]) ++e;
            // A run extends a rectangle from the row above only when both ends match; otherwise
            // the rectangle would take in unwanted squares or leave some out.
            const auto same = std::find_if(above.begin(), above.end(),
                                           [&](size_t r) { return out[r].x0 == x && out[r].x1 == e; });
            if (same != above.end()) {
                out[*same].y1 = y + 1;
                here.push_back(*same);
            } else {
                out.push_back({x, y, e, y + 1});
                here.push_back(out.size() - 1);
            }
            x = e;
        }
        // Rectangles that this row did not extend drop out here, so a gap of one row ends them.
        above = std::move(here);
    }
    return out;
}

// Trades exactness for fewer rectangles: the result covers every input square but may take in
// others. That suits repainting, where a whole band is cleared and painted afresh, but not the
// final blend.
std::vector<TileRect> RepaintBands(const std::vector<TileRect>& rects, int most) {
    std::vector<TileRect> out = rects;
    auto join = [](const TileRect& a, const TileRect& b) {
        return TileRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                        std::max(a.y1, b.y1)};
    };
    auto area = [](const TileRect& r) { return (r.x1 - r.x0) * (r.y1 - r.y0); };
    // Rectangles that touch or overlap become their joint box (one repaint instead of two), until
    // none do; then, while there are too many, the pair whose joint box adds the least area.
    most = std::max(most, 1);
    // The search starts again after each join, because the larger box may now touch a rectangle
    // that was already passed over.
    for (bool touching = true; touching;) {
        touching = false;
        for (size_t i = 0; i < out.size() && !touching; ++i)
            for (size_t j = i + 1; j < out.size() && !touching; ++j) {
                const TileRect &a = out[i], &b = out[j];
                // With exclusive ends, the equal case means a shared edge or corner, and that
                // counts as touching.
                if (a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1) {
                    out[i] = join(a, b);
                    out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
                    touching = true;
                }
            }
    }
    // `most` is at least 1, so there are two or more rectangles here and the starting pair 0 and 1
    // exists.
    while (static_cast<int>(out.size()) > most) {
        size_t bi = 0, bj = 1;
        int best = 1 << 30;
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = i + 1; j < out.size(); ++j) {
                // The squares the joint box adds beyond the two. {0,0,1,1} and {3,0,4,1} join to
                // an area of 4, so the extra is 4 - 1 - 1 = 2.
                const int extra = area(join(out[i], out[j])) - area(out[i]) - area(out[j]);
                if (extra < best) {
                    best = extra;
                    bi = i;
                    bj = j;
                }
            }
        out[bi] = join(out[bi], out[bj]);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(bj));
    }
    return out;
}

// Makes the program and buffers once, and the texture again at each change of size. A failure is
// remembered, so later calls return false at once until Shutdown clears it. Making a texture
// leaves fbo_ bound, so the caller must bind its own target afterwards.
bool UiCache::Ensure(int width, int height) {
    if (failed_) return false;
    if (!program_) {
        const GLuint v = CompileShader(GL_VERTEX_SHADER, kCompositeVS);
        const GLuint f = CompileShader(GL_FRAGMENT_SHADER, kCompositeFS);
        if (v && f) {
            program_ = glCreateProgram();
            glAttachShader(program_, v);
            glAttachShader(program_, f);
            glLinkProgram(program_);
            GLint ok = 0;
            glGetProgramiv(program_, GL_LINK_STATUS, &ok);
            if (!ok) {
                glDeleteProgram(program_);
                program_ = 0;
            }
        }
        // The linked program no longer needs the shader objects; GL frees them once the program
        // lets go of them.
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        if (!program_) {
            failed_ = true;
            return false;
        }
        uTex_ = glGetUniformLocation(program_, "uTex");
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glBindVertexArray(0);
    }
    if (tex_ && w_ == width && h_ == height) return true;
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (tex_) glDeleteTextures(1, &tex_);
    glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &tex_);
        fbo_ = tex_ = 0;
        failed_ = true;
        return false;
    }
    w_ = width;
    h_ = height;
    // The new texture's content is undefined, so every covered square has to be painted before it
    // is shown.
    valid_ = false;
    return true;
}

// Paints into the framebuffer bound on entry and leaves that one bound. The binding is read first
// because Ensure and the repaint both bind the cache's own. Null draw data only resets the stats.
void UiCache::Draw(ImDrawData* dd, int width, int height) {
    stats = {};
    if (!dd) return;
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    bool plain = !enabled || width <= 0 || height <= 0;
    for (int l = 0; l < dd->CmdListsCount && !plain; ++l)
        for (const ImDrawCmd& cmd : dd->CmdLists[l]->CmdBuffer) plain = plain || cmd.UserCallback != nullptr;
    if (plain || !Ensure(width, height)) {
        // Without the cache (a callback's drawing cannot be fingerprinted): every layer, as ImGui paints.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, width, height);
        ImGui_ImplOpenGL3_RenderDrawData(dd);
        // Makes the next cached frame repaint every covered square.
        valid_ = false;
        return;
    }
    now_.Build(*dd, width, height);
    const size_t n = now_.hash.size();
    std::vector<uint8_t> covered(n), stale(n);
    const bool same = valid_ && last_.cols == now_.cols && last_.rows == now_.rows;
    for (size_t i = 0; i < n; ++i) {
        covered[i] = now_.hash[i] != 0;
        // A square that empties is not cleared in the texture, merely no longer shown. When
        // something covers it again its hash differs from the stored zero, so it is cleared and
        // repainted before use.
        stale[i] = covered[i] && (!same || last_.hash[i] != now_.hash[i]);
        stats.covered += covered[i];
        stats.repainted += stale[i];
    }
    const std::vector<TileRect> shown = TileRuns(now_.cols, now_.rows, covered);
    // Each band costs a full pass of the backend over the draw data, hence the limit of 8.
    const std::vector<TileRect> bands = RepaintBands(TileRuns(now_.cols, now_.rows, stale), 8);

    auto pixels = [&](const TileRect& r, int& x, int& yTop, int& x1, int& yBottom) {
        x = r.x0 * UiTiles::kTile;
        yTop = r.y0 * UiTiles::kTile;
        x1 = std::min(r.x1 * UiTiles::kTile, width);
        yBottom = std::min(r.y1 * UiTiles::kTile, height);
    };
    if (!bands.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, width, height);
        // Each band cleared and painted again, clipped to the band; the rest of the texture is kept.
        std::vector<ImVec4> clips;
        // The commands' clips are narrowed in place for each band, so the originals are kept in
        // command order, both to start each band from and to put back at the end.
        for (int l = 0; l < dd->CmdListsCount; ++l)
            for (const ImDrawCmd& cmd : dd->CmdLists[l]->CmdBuffer) clips.push_back(cmd.ClipRect);
        for (const TileRect& b : bands) {
            int x0, y0, x1, y1;
            pixels(b, x0, y0, x1, y1);
            glEnable(GL_SCISSOR_TEST);
            // Squares count rows from the top and GL from the bottom, so the band's lower edge is
            // height - y1. The scissor limits the clear to the band.
            glScissor(x0, height - y1, x1 - x0, y1 - y0);
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
            size_t c = 0;
            const ImVec2 off = dd->DisplayPos;
            for (int l = 0; l < dd->CmdListsCount; ++l)
                for (ImDrawCmd& cmd : dd->CmdLists[l]->CmdBuffer) {
                    // The pixels ImGui's own scissor keeps for the clip (it truncates), cut to the
                    // band, as a clip it turns back into exactly those pixels.
                    const ImVec4& o = clips[c++];
                    const float H = static_cast<float>(height);
                    // Start and size are truncated separately, as the backend does. A clip from x
                    // 10.6 to 20.4 gives start 10 and width 9, so pixels 10 to 18. Rounding the
                    // two edges on their own would keep other pixels, and a repainted band would
                    // not match its surroundings.
                    const int sx = static_cast<int>(o.x - off.x), sw = static_cast<int>(o.z - o.x);
                    const int sb = static_cast<int>(H - (o.w - off.y)), sh = static_cast<int>(o.w - o.y);
                    const int cx0 = std::max(sx, x0), cx1 = std::min(sx + sw, x1);
                    const int cy0 = std::max(height - (sb + sh), y0), cy1 = std::min(height - sb, y1);
                    // A command with no pixel in the band gets a clip of no area and draws
                    // nothing.
                    cmd.ClipRect =
                        cx1 > cx0 && cy1 > cy0
                            ? ImVec4(off.x + static_cast<float>(cx0), off.y + static_cast<float>(cy0),
                                     off.x + static_cast<float>(cx1), off.y + static_cast<float>(cy1))
                            : ImVec4(0, 0, 0, 0);
                }
            ImGui_ImplOpenGL3_RenderDrawData(dd);
        }
        size_t c = 0;
        for (int l = 0; l < dd->CmdListsCount; ++l)
            for (ImDrawCmd& cmd : dd->CmdLists[l]->CmdBuffer) cmd.ClipRect = clips[c++];
    }
    // The grid just built now describes the texture. The old one's storage is used again by the
    // next Build.
    std::swap(last_, now_);
    valid_ = true;

    // Every covered square over the world.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    if (shown.empty()) return;
    quads_.clear();
    for (const TileRect& r : shown) {
        int x0, y0, x1, y1;
        pixels(r, x0, y0, x1, y1);
        // Pixels to clip space: in a width of 200, x = 50 gives 50 / 200 * 2 - 1 = -0.5. The y
        // formulas are turned over, so the top row lands at +1.
        const float l = static_cast<float>(x0) / static_cast<float>(width) * 2.0f - 1.0f;
        const float rr = static_cast<float>(x1) / static_cast<float>(width) * 2.0f - 1.0f;
        const float t = 1.0f - static_cast<float>(y0) / static_cast<float>(height) * 2.0f;
        const float b = 1.0f - static_cast<float>(y1) / static_cast<float>(height) * 2.0f;
        const float q[12] = {l, b, rr, b, rr, t, l, b, rr, t, l, t};
        quads_.insert(quads_.end(), q, q + 12);
    }
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glUniform1i(uTex_, 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads_.size() * sizeof(float)), quads_.data(),
                 GL_STREAM_DRAW);
    // These tests could drop parts of the quads. They are left off on return, as is blending, so a
    // caller that needs them must enable them again.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // The texture's colour is already multiplied by its alpha, so it is added unscaled.
    // Half-transparent white is stored as 0.5 with alpha 0.5; over a world value of 0.2 it gives
    // 0.5 + 0.2 * 0.5 = 0.6, as direct painting would.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads_.size() / 2));
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

// Needs the GL context that made the objects to be current. The handles are zeroed, so a second
// call deletes nothing, and a later Draw builds everything anew, even after an earlier failure.
void UiCache::Shutdown() {
    if (!gl::Loaded()) return;
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (tex_) glDeleteTextures(1, &tex_);
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    fbo_ = tex_ = program_ = vao_ = vbo_ = 0;
    w_ = h_ = 0;
    valid_ = false;
    failed_ = false;
}

}  // namespace app
