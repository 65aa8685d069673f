#pragma once
// A picture made by code: RGBA, 8 bits a channel, top row first. Shared and never changed once
// made (make a new one instead), so the app can keep its copy on the GPU by the texture's id.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct Texture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint64_t id = 0;  // unique for the program's run; 0 only for a texture made by hand

    // A texture of the size filled with one colour (0 … 1 a channel), with a fresh id.
    static std::shared_ptr<Texture> Solid(int width, int height, const glm::vec4& color);
    // A fresh id for a texture filled in by hand.
    static uint64_t NewId();
    glm::vec4 Pixel(int x, int y) const;  // 0 … 1 a channel; (0, 0) is the top left
};

}  // namespace engine
