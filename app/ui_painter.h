#pragma once
// Paints the engine's UI tree with an ImGui draw list: exactly what UISystem::DrawList() gives, in
// its order — panels (rounded when asked), filled images, pictures, texts with colour, size,
// alignment and wrapping, the tints of pressed and disabled controls, group opacity and masks.
#include "engine/ui/ui.h"

#include <imgui.h>

#include <string>
#include <vector>

namespace app {

class UiFonts {
  public:
    // Adds DejaVu Sans (regular and bold) at a few sizes to ImGui's atlas, and a small face for the
    // debug overlay. Falls back to ImGui's own font (and says so) when the files are missing.
    bool Load(std::string& error);
    // The baked face closest to a pixel size.
    ImFont* Pick(float pixels, bool bold) const;
    ImFont* debug = nullptr;

  private:
    static constexpr int kSizes = 4;
    float sizes_[kSizes] = {16.0f, 26.0f, 40.0f, 60.0f};
    ImFont* regular_[kSizes] = {};
    ImFont* bold_[kSizes] = {};
};

// Splits text into lines that fit `wrapWidth` pixels (0: only at line breaks). The lines point into
// `text`. Open to tests.
struct TextLine {
    const char* begin;
    const char* end;
    float width;
};
std::vector<TextLine> LayoutText(ImFont* font, float size, const std::string& text, float wrapWidth);

// Paints the list on `dl` for a screen `screenHeight` pixels tall (UI rects have a bottom-left
// origin; ImGui's is top-left). `timeSeconds` blinks the text caret.
void PaintUI(ImDrawList* dl, const std::vector<engine::UIDrawItem>& items, float screenHeight,
             const UiFonts& fonts, double timeSeconds);

}  // namespace app
