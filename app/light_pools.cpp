/*
 * Turns the scene's lights into plain records, measures how strongly a record lights a given
 * point, and adds those strengths up into a colour map of the flat ground. ToPointLights makes the
 * list that PoolKey and PaintPools both take. PaintPools calls LightReach for the texels near each
 * light and stores PoolKey's hash of its input in the map, so hashing the current lights and
 * height again and comparing tells whether the map is out of date. The functions keep no state
 * between calls.
 */
#include "app/light_pools.h"

#include "engine/core/transform.h"
#include "engine/render/render.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace app {

std::vector<PointLight> ToPointLights(const std::vector<const engine::Light*>& lights) {
    std::vector<PointLight> out;
    for (const engine::Light* l : lights) {
        PointLight p;
        p.position = l->transform()->position();
        p.range = l->range;
        p.color = l->color * std::max(0.0f, l->intensity);
        p.axis = glm::normalize(l->transform()->forward());
        if (l->type == engine::Light::Type::Spot) {
            // An angle of 60 gives a half of 30, so cosOuter is cos 30 = 0.866 and cosInner is cos
            // 24 = 0.914. The clamp keeps cosOuter above zero, well clear of the -2 that marks a
            // point light.
            const float half = std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f;
            p.cosOuter = std::cos(glm::radians(half));
            p.cosInner = std::cos(glm::radians(half * 0.8f));
        }
        out.push_back(p);
    }
    return out;
}

float LightReach(const PointLight& l, const glm::vec3& point, const glm::vec3& normal) {
    glm::vec3 L = l.position - point;
    const float r2 = l.range * l.range, d2 = glm::dot(L, L);
    // The negated test also returns no light for a NaN distance or a zero range, so r2 is above
    // zero in the division below.
    if (!(d2 < r2)) return 0.0f;
    const float d = std::sqrt(d2);
    L /= std::max(d, 1e-4f);
    // Bright near the lamp, fading smoothly to nothing at its range.
    const float q = d2 / r2;
    // At half the range q is 0.25, which gives 0.5625 / 2.5 = 0.225.
    const float fall = (1.0f - q) * (1.0f - q) / (1.0f + 6.0f * q);
    // Light wraps a little past the edge: a surface edge-on to the lamp still gets 0.15 / 1.15 =
    // 0.13.
    const float facing = std::clamp((glm::dot(normal, L) + 0.15f) / 1.15f, 0.0f, 1.0f);
    float cone = 1.0f;
    if (l.cosOuter > -1.5f) {
        const float c = glm::dot(-L, l.axis);
        const float t = std::clamp((c - l.cosOuter) / std::max(l.cosInner - l.cosOuter, 1e-4f), 0.0f, 1.0f);
        cone = t * t * (3.0f - 2.0f * t);
    }
    return fall * facing * cone;
}

uint64_t PoolKey(const std::vector<PointLight>& lights, float groundY) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(&groundY, sizeof groundY);
    // This hashes raw bytes, so PointLight must stay free of padding, and the same lights in
    // another order give another key.
    for (const PointLight& l : lights) mix(&l, sizeof l);
    return h;
}

bool PaintPools(const std::vector<PointLight>& lights, float groundY, PoolMap& out) {
    out = PoolMap{};
    // The ground each light reaches: a square around its foot.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const PointLight& l : lights) {
        const float h = std::abs(l.position.y - groundY);
        // A light at height 3 with range 5 lights a circle of radius 4; one that falls short of
        // the ground is skipped, here and in the second pass alike.
        if (!(l.range > h)) continue;
        const float r = std::sqrt(l.range * l.range - h * h);
        lo = glm::min(lo, glm::vec2(l.position.x, l.position.z) - r);
        hi = glm::max(hi, glm::vec2(l.position.x, l.position.z) + r);
    }
    // If no light passed, lo and hi are still inside out, and the map stays empty with a zero key.
    if (!(lo.x < hi.x) || !(lo.y < hi.y)) return false;
    // Texels of a quarter metre or more, at most 512 across.
    const glm::vec2 span = hi - lo;
    const float texel = std::max(0.25f, std::max(span.x, span.y) / 512.0f);
    // The two extra texels, with the origin moved back by one, leave an unlit border round the
    // pools: a 40 m span takes 160 + 2 texels.
    out.width = std::clamp(static_cast<int>(std::ceil(span.x / texel)) + 2, 2, 514);
    out.height = std::clamp(static_cast<int>(std::ceil(span.y / texel)) + 2, 2, 514);
    out.origin = lo - texel;
    out.size = glm::vec2(static_cast<float>(out.width), static_cast<float>(out.height)) * texel;
    out.rgb.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3, 0.0f);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    for (const PointLight& l : lights) {
        const float h = std::abs(l.position.y - groundY);
        if (!(l.range > h)) continue;
        const float r = std::sqrt(l.range * l.range - h * h);
        // Only the texels within the light's reach.
        const int x0 = std::max(0, static_cast<int>((l.position.x - r - out.origin.x) / texel));
        const int x1 =
            std::min(out.width - 1, static_cast<int>((l.position.x + r - out.origin.x) / texel) + 1);
        const int z0 = std::max(0, static_cast<int>((l.position.z - r - out.origin.y) / texel));
        const int z1 =
            std::min(out.height - 1, static_cast<int>((l.position.z + r - out.origin.y) / texel) + 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                // Texel centres, as the sampler reads them.
                const glm::vec3 p(out.origin.x + (static_cast<float>(x) + 0.5f) * texel, groundY,
                                  out.origin.y + (static_cast<float>(z) + 0.5f) * texel);
                const float k = LightReach(l, p, up);
                if (k <= 0.0f) continue;
                float* t = &out.rgb[(static_cast<size_t>(z) * static_cast<size_t>(out.width) +
                                     static_cast<size_t>(x)) *
                                    3];
                t[0] += l.color.r * k;
                t[1] += l.color.g * k;
                t[2] += l.color.b * k;
            }
    }
    out.key = PoolKey(lights, groundY);
    return true;
}

}  // namespace app
