#pragma once
// Point and spot lights as the renderer uses them. Standing things (cars, people, the showroom) are
// lit per vertex: they are small and flat-shaded, so that is enough. The flat ground is lit from a
// small map of the lamps' pools painted on the CPU when the lights change (lamps stand still, so
// that is rarely), read once per pixel: a pool falls smoothly across the ground's large faces
// without the cost of every lamp at every pixel, which software GL cannot afford.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class Light;
}

namespace app {

struct PointLight {
    glm::vec3 position{0.0f};
    float range = 10.0f;
    glm::vec3 color{1.0f};  // times the intensity
    glm::vec3 axis{0.0f, 0.0f, 1.0f};
    float cosOuter = -2.0f;  // the spot's half angle; -2 for a point light
    float cosInner = -2.0f;  // where the spot's soft edge ends
};

std::vector<PointLight> ToPointLights(const std::vector<const engine::Light*>& lights);

// How much of a light reaches a surface at `point` facing `normal` (times its colour). The shaders
// use the same sum.
float LightReach(const PointLight& l, const glm::vec3& point, const glm::vec3& normal);

struct PoolMap {
    glm::vec2 origin{0.0f};  // world x, z of the first texel's corner
    glm::vec2 size{1.0f};    // world metres the map covers on x and z
    int width = 0, height = 0;
    std::vector<float> rgb;  // width × height texels, rows along +z
    uint64_t key = 0;        // what it was painted from
};

// A key for the lights, to paint again only when they change.
uint64_t PoolKey(const std::vector<PointLight>& lights, float groundY);
// Paints the light that falls on the ground (at height `groundY`, facing up). False when no light
// reaches it; the map is then empty.
bool PaintPools(const std::vector<PointLight>& lights, float groundY, PoolMap& out);

}  // namespace app
