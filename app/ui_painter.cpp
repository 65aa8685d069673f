/*
 * Turns a list of UI draw items into ImGui draw commands. PaintUI walks the items in order, works
 * out each one's colour, scale, box and clip, and hands it to the image or the text painter. Text
 * goes through LayoutText, which splits it into measured lines, and UiFonts supplies a face for
 * each pixel size. The faces are registered by Load, which needs a live ImGui context and has to
 * run before the font atlas is built. Below PaintUI the boxes are in ImGui's top-left coordinates.
 */
#include "app/ui_painter.h"

#include "app/glyphs.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace app {
namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

ImU32 ToU32(glm::vec4 c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                                 std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}

struct Box {
    ImVec2 mn, mx;
};

// Flips y as well as converting: a rect with y 10 and height 20 on a screen 100 tall becomes 70 to
// 90 from the top.
Box ToImGui(const engine::Rect& r, float screenH) {
    return {{r.x, screenH - (r.y + r.height)}, {r.x + r.width, screenH - r.y}};
}

// A graphic with no rect transform or no canvas is painted at scale 1.
float ScaleOf(const engine::Graphic* g) {
    const engine::RectTransform* rt = g->rectTransform();
    const engine::Canvas* c = rt ? rt->canvas() : nullptr;
    return c ? c->scaleFactor() : 1.0f;
}

// Corners of tall cards built as buttons would otherwise round into pills: no corner is rounder
// than a window card's.
constexpr float kMaxCornerRadius = 22.0f;

// The box comes by value because a partly filled image shrinks it. Radial fills and rounded bars
// finish inside the Filled branch; other fills go on to the ordinary drawing below with the
// smaller box.
void PaintImage(ImDrawList* dl, const engine::Image& img, Box b, glm::vec4 col, float scale, ImFont* font) {
    const float rounding = std::clamp(img.cornerRadius, 0.0f, kMaxCornerRadius) * scale;
    if (img.type == engine::Image::Type::Filled) {
        const float f = std::clamp(img.fillAmount, 0.0f, 1.0f);
        // An empty fill draws nothing at all, not even the faint full ring.
        if (f <= 0.0f) return;
        if (img.fillMethod == engine::Image::FillMethod::Radial360) {
            const ImVec2 c{(b.mn.x + b.mx.x) * 0.5f, (b.mn.y + b.mx.y) * 0.5f};
            const float r = std::min(b.mx.x - b.mn.x, b.mx.y - b.mn.y) * 0.5f;
            // Minus a quarter turn points straight up. With y growing downwards, increasing angles
            // run clockwise on screen.
            constexpr float kTop = -1.5707963f;
            // Segments follow the amount filled: a quarter gets 12, and a sliver of 0.05, which
            // would get 2, is raised to 3.
            const int seg = std::max(3, static_cast<int>(48 * f));
            if (GlyphFor(img.sprite) == GlyphKind::Ring) {
                // A ring that closes clockwise from the top (the talk timer), over a faint full ring.
                const float thick = std::max(2.0f, r * 0.22f);
                // A stroke is centred on its radius, so half the thickness is taken off to keep
                // the outer edge at r. For r = 20 the thickness is 4.4 and the radius 17.8.
                dl->AddCircle(c, r - thick * 0.5f, ToU32({col.r, col.g, col.b, col.a * 0.25f}), 48, thick);
                dl->PathArcTo(c, r - thick * 0.5f, kTop, kTop + 6.2831853f * f, seg);
                dl->PathStroke(ToU32(col), 0, thick);
            } else if (f >= 0.999f) {
                dl->AddCircleFilled(c, r, ToU32(col), 48);
            } else {
                // Clockwise from the top, as a dial fills.
                dl->PathLineTo(c);
                dl->PathArcTo(c, r, kTop, kTop + 6.2831853f * f, seg);
                // The centre has to be the first point of the path, because the convex fill fans
                // its triangles out from there.
                dl->PathFillConvex(ToU32(col));
            }
            return;
        }
        Box part = b;
        // At 0.25 a bar from x 0 to 200 keeps 0 to 50. Whatever is not Horizontal is treated as
        // vertical.
        if (img.fillMethod == engine::Image::FillMethod::Horizontal)
            part.mx.x = b.mn.x + (b.mx.x - b.mn.x) * f;
        else
            part.mn.y = b.mx.y - (b.mx.y - b.mn.y) * f;  // fills from the bottom up
        if (part.mx.x - part.mn.x < 0.5f || part.mn.y > part.mx.y - 0.5f) return;
        if (img.sprite.empty() && rounding > 0.0f) {
            // A rounded bar is cut from the whole bar, so a small amount shows the bar's own
            // rounded end rather than a sliver rounded on its own.
            const float r = std::min(rounding, std::min(b.mx.x - b.mn.x, b.mx.y - b.mn.y) * 0.5f);
            // The clip is intersected with the current one, so a bar inside a mask stays inside
            // it.
            dl->PushClipRect(part.mn, part.mx, true);
            dl->AddRectFilled(b.mn, b.mx, ToU32(col), r);
            dl->PopClipRect();
            return;
        }
        // Square bars and sprites carry on with the shortened box as if it were the whole image.
        b = part;
    }
    if (b.mx.x - b.mn.x < 0.5f || b.mx.y - b.mn.y < 0.5f) return;
    if (img.sprite.empty()) {
        // The radius stops at half the shorter side: 22 on a box 30 tall becomes 15.
        const float r = std::min(rounding, std::min(b.mx.x - b.mn.x, b.mx.y - b.mn.y) * 0.5f);
        // Cards get a soft shadow so they read as lifted off the lot.
        if (r >= 6.0f && (b.mx.x - b.mn.x) > 160.0f && (b.mx.y - b.mn.y) > 100.0f && col.a > 0.85f) {
            // At scale 2 the shadow falls 6 pixels down and 1.8 to the right; below scale 1 it
            // stays at 3 and 0.9. It is painted first so that the card covers all but its edge,
            // and nearly opaque cards alone get one, since it would show through others.
            const float o = 3.0f * std::max(1.0f, scale);
            dl->AddRectFilled({b.mn.x + o * 0.3f, b.mn.y + o}, {b.mx.x + o * 0.3f, b.mx.y + o},
                              ToU32({0, 0, 0, 0.16f * col.a}), r);
        }
        dl->AddRectFilled(b.mn, b.mx, ToU32(col), r);
        return;
    }
    DrawGlyph(dl, img.sprite, b.mn, b.mx, col, font);
}

void PaintText(ImDrawList* dl, const engine::Text& t, Box b, glm::vec4 col, float scale, const UiFonts& fonts,
               bool caret, double time) {
    // An empty field that has the focus must still get as far as drawing its caret.
    if (t.text.empty() && !caret) return;
    const float px = std::max(4.0f, t.fontSize * scale);
    ImFont* font = fonts.Pick(px, t.bold);
    const float w = b.mx.x - b.mn.x;
    // The width is kept at 1 or more because 0 tells LayoutText not to wrap, which would let text
    // in a collapsed box run free.
    const auto lines = LayoutText(font, px, t.text, t.wrap ? std::max(1.0f, w) : 0.0f);
    const float lineH = px * 1.12f;
    // No lines count as one, so the caret of an empty field is placed where its first line would
    // be.
    const float totalH = lineH * static_cast<float>(std::max<size_t>(1, lines.size()));
    const int a = static_cast<int>(t.alignment);
    // Relies on the enum running row by row, three to a row: 5 gives column 2 and row 1, right and
    // middle.
    const int col3 = a % 3, row3 = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float y = b.mn.y;
    if (row3 == 1) y = (b.mn.y + b.mx.y - totalH) * 0.5f;
    if (row3 == 2) y = b.mx.y - totalH;
    const ImU32 c = ToU32(col);
    float caretX = b.mn.x, caretY = y;
    for (const TextLine& l : lines) {
        float x = b.mn.x;
        if (col3 == 1) x = (b.mn.x + b.mx.x - l.width) * 0.5f;
        if (col3 == 2) x = b.mx.x - l.width;
        dl->AddText(font, px, {std::round(x), std::round(y + (lineH - px) * 0.5f)}, c, l.begin, l.end);
        // Overwritten by each line, so the caret ends up after the last one.
        caretX = x + l.width;
        caretY = y;
        y += lineH;
    }
    if (lines.empty()) {
        caretX = col3 == 1 ? (b.mn.x + b.mx.x) * 0.5f : (col3 == 2 ? b.mx.x : b.mn.x);
    }
    // Shown for the first 0.6 of every second.
    if (caret && std::fmod(time, 1.0) < 0.6)
        dl->AddRectFilled({caretX + 1.0f, caretY + lineH * 0.1f},
                          {caretX + 1.0f + std::max(1.5f, px * 0.07f), caretY + lineH * 0.9f}, c);
}

// A slider the player cannot drag is a gauge: its fill shows the value and a knob would only suggest
// it can be moved (and sits alone at the left end when the value is 0).
bool IsGaugeKnob(const engine::Image& img) {
    // Looks one level up only: the slider must sit on the knob's direct parent.
    const engine::Transform* parent = img.gameObject()->transform()->parent();
    const auto* slider = parent ? parent->gameObject()->GetComponent<engine::Slider>() : nullptr;
    return slider && !slider->interactable && slider->handleRect &&
           slider->handleRect->gameObject() == img.gameObject();
}

}  // namespace

// False means the fallback is in use, not that painting is impossible: every slot is filled either
// way.
bool UiFonts::Load(std::string& error) {
    ImGuiIO& io = ImGui::GetIO();
    const std::string reg = std::string(kFontDir) + "DejaVuSans.ttf",
                      bold = std::string(kFontDir) + "DejaVuSans-Bold.ttf";
    // Latin, Latin-1 and the few signs the game writes (dashes, quotes, bullets, arrows, stars, ticks).
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2030, 0x203A, 0x20AC, 0x20AC, 0x2190,
                                     0x2193, 0x2212, 0x2212, 0x2605, 0x2606, 0x2713, 0x2717, 0};
    // With an error code, a failed lookup counts as a missing file instead of throwing.
    std::error_code ec;
    const bool have = std::filesystem::exists(reg, ec) && std::filesystem::exists(bold, ec);
    if (!have) {
        error = "DejaVu fonts not found in " + std::string(kFontDir) +
                " (install fonts-dejavu-core); using ImGui's own font";
        ImFont* f = io.Fonts->AddFontDefault();
        for (int i = 0; i < kSizes; ++i) regular_[i] = bold_[i] = f;
        debug = f;
        return false;
    }
    ImFontConfig cfg;
    cfg.OversampleH = 2;
    cfg.OversampleV = 1;
    cfg.PixelSnapH = false;
    // ImGui copies the config but keeps the pointer to the ranges until the atlas is built, which
    // is why the table is static.
    debug = io.Fonts->AddFontFromFileTTF(reg.c_str(), 15.0f, &cfg, ranges);
    for (int i = 0; i < kSizes; ++i) {
        // The 16 and 26 pixel faces are oversampled twice across; 40 and 60 are not, which saves
        // atlas space.
        cfg.OversampleH = sizes_[i] < 30.0f ? 2 : 1;
        regular_[i] = io.Fonts->AddFontFromFileTTF(reg.c_str(), sizes_[i], &cfg, ranges);
        bold_[i] = io.Fonts->AddFontFromFileTTF(bold.c_str(), sizes_[i], &cfg, ranges);
    }
    io.FontDefault = debug;
    return true;
}

// Relies on sizes_ ascending and takes the first face of at least 92% of the request, so slight
// enlarging is accepted: 17 pixels uses the 16 face, 18 goes up to 26. Beyond the largest, the 60
// face is stretched. An unfilled slot gives ImGui's current font.
ImFont* UiFonts::Pick(float px, bool bold) const {
    ImFont* const* set = bold ? bold_ : regular_;
    for (int i = 0; i < kSizes; ++i)
        if (sizes_[i] >= px * 0.92f) return set[i] ? set[i] : ImGui::GetFont();
    return set[kSizes - 1] ? set[kSizes - 1] : ImGui::GetFont();
}

// Each pass takes one line from s, and nl marks the next line break or the end of the text. The
// string must outlive the result and stay unchanged.
std::vector<TextLine> LayoutText(ImFont* font, float size, const std::string& text, float wrapWidth) {
    std::vector<TextLine> out;
    if (!font || text.empty()) return out;
    const char* s = text.data();
    const char* end = s + text.size();
    const float scale = size / font->FontSize;
    while (s < end) {
        const char* nl = std::find(s, end, '\n');
        const char* lineEnd = nl;
        if (wrapWidth > 0.0f) {
            const char* wrap = font->CalcWordWrapPositionA(scale, s, nl, wrapWidth);
            // Words are never cut: one wider than the box runs over its edges on a line of its own.
            if (wrap < nl && wrap > s && wrap[-1] != ' ' && *wrap != ' ') {
                // The wrap fell inside a word: go back to that word's start, or, if it is the
                // first on the line, forward to its end.
                const char* back = wrap;
                while (back > s && back[-1] != ' ') --back;
                if (back > s) {
                    wrap = back;
                } else {
                    while (wrap < nl && *wrap != ' ') ++wrap;
                }
            }
            if (wrap == s && s < nl) {
                while (wrap < nl && *wrap != ' ') ++wrap;
                // Each pass must consume something or the loop would never end, so a lone space is
                // taken as a last resort.
                if (wrap == s) ++wrap;
            }
            lineEnd = std::min(wrap, nl);
        }
        // Trailing spaces and carriage returns are left out of the width, otherwise centred and
        // right-aligned lines would sit too far left.
        const char* trimmed = lineEnd;
        while (trimmed > s && (trimmed[-1] == ' ' || trimmed[-1] == '\r')) --trimmed;
        const float w = font->CalcTextSizeA(size, 1e9f, 0.0f, s, trimmed).x;
        out.push_back({s, trimmed, w});
        s = lineEnd;
        if (s < end && *s == '\n') {
            ++s;
            // A final line break opens an empty line, so "a\n" gives two lines and the caret moves
            // down.
            if (s == end) out.push_back({s, s, 0.0f});
        } else {
            while (s < nl && *s == ' ') ++s;  // spaces that caused the wrap
            // When only spaces stood between the wrap and a line break, the break is used up too,
            // so no blank line appears.
            if (s == nl && nl < end) ++s;
        }
    }
    return out;
}

void PaintUI(ImDrawList* dl, const std::vector<engine::UIDrawItem>& items, float screenH,
             const UiFonts& fonts, double time) {
    for (const engine::UIDrawItem& it : items) {
        const engine::Graphic* g = it.graphic;
        if (const auto* knob = dynamic_cast<const engine::Image*>(g); knob && IsGaugeKnob(*knob)) continue;
        glm::vec4 col = g->color * it.tint;
        if (it.disabled) {
            // Disabled looks disabled: the colour drained towards a mid grey, whatever it was.
            const float lum = 0.3f * col.r + 0.59f * col.g + 0.11f * col.b;
            // The grey runs from 0.45 for black to 0.8 for white, so disabled white ends at 0.85
            // and black at about 0.34.
            const glm::vec3 grey = glm::vec3(0.45f + 0.35f * lum);
            col = glm::vec4(glm::mix(glm::vec3(col), grey, 0.75f), col.a);
        }
        col.a *= it.alpha;
        // Less than one step of an 8-bit alpha. Leaving here, before the clip is pushed, keeps
        // pushes and pops paired.
        if (col.a <= 0.003f) continue;
        const float scale = ScaleOf(g) * it.scale;
        const Box b = ToImGui(it.rect, screenH);
        if (it.clipped) {
            const Box c = ToImGui(it.clip, screenH);
            dl->PushClipRect(c.mn, c.mx, true);
        }
        if (const auto* img = dynamic_cast<const engine::Image*>(g)) {
            // Glyphs get a bold face sized to half the box's shorter side.
            PaintImage(dl, *img, b, col, scale,
                       fonts.Pick(std::min(b.mx.x - b.mn.x, b.mx.y - b.mn.y) * 0.5f, true));
        } else if (const auto* txt = dynamic_cast<const engine::Text*>(g)) {
            // A focused input field shows a caret after its text.
            bool caret = false;
            // The field may be on the text's own object or its parent. Comparing textComponent
            // keeps the caret off other texts of the same field.
            engine::Transform* self = txt->gameObject()->transform();
            for (engine::Transform* t : {self, self->parent()})
                if (t)
                    if (auto* f = t->gameObject()->GetComponent<engine::InputField>())
                        caret = caret || (f->isFocused() && f->textComponent == txt);
            PaintText(dl, *txt, b, col, scale, fonts, caret, time);
        }
        if (it.clipped) dl->PopClipRect();
    }
}

}  // namespace app
