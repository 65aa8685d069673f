/*
 * Hands out texture ids, fills a picture with one colour and reads single pixels back as
 * fractions.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

// Counting starts at 1, which leaves 0 for textures that never asked for an id; the atomic step
// keeps ids distinct across threads.
uint64_t Texture::NewId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, const glm::vec4& color) {
    auto t = std::make_shared<Texture>();
    t->width = std::max(1, width);
    t->height = std::max(1, height);
    t->id = NewId();
    uint8_t px[4];
    // Clamping comes first so the result fits a byte; 0.5 becomes 127.5 and is stored as 128.
    for (int k = 0; k < 4; ++k)
        px[k] = static_cast<uint8_t>(std::lround(std::clamp(color[k], 0.0f, 1.0f) * 255.0f));
    t->rgba.resize(static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4);
    for (size_t i = 0; i < t->rgba.size(); i += 4)
        std::copy(px, px + 4, t->rgba.begin() + static_cast<std::ptrdiff_t>(i));
    return t;
}

glm::vec4 Texture::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::vec4(0.0f);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return glm::vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
}

}  // namespace engine
