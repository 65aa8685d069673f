/*
 * Paints a sky onto the six square faces of a cube and stores such faces in a material. PaintSky
 * turns each pixel into a direction, and SkyColor layers gradient, clouds, stars, glow and sun
 * disc for it in that order. Clouds and stars come from hashes of coordinates and the look's seed,
 * so the same look and size paint the same picture. BlendedSky puts two finished sets of faces
 * side by side in one material with a blend value.
 */
#include "engine/render/sky.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct FaceAxes {
    glm::vec3 normal, right, up;  // up: towards the top row
};
// The row number is the face index, so reordering rows changes the direction each face shows.
constexpr FaceAxes kAxes[6] = {
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},    // Front
    {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},  // Back
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   // Left
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   // Right
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},   // Up
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},   // Down
};

uint32_t Hash(int x, int y, uint64_t seed) {
    // Going through uint32_t wraps negative coordinates in a defined way before they are widened;
    // cloud coordinates do go negative.
    uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x9E3779B1ull ^
                 static_cast<uint64_t>(static_cast<uint32_t>(y)) * 0x85EBCA77ull ^ seed * 0xC2B2AE3Dull;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<uint32_t>(h);
}

float Value(int x, int y, uint64_t seed) {
    // The low 24 bits are divided by their own maximum, so both 0 and 1 can occur.
    return static_cast<float>(Hash(x, y, seed) & 0xFFFFFF) / 16777215.0f;
}

// Smooth value noise over the plane, a few octaves.
float Clouds(glm::vec2 p, uint64_t seed) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int o = 0; o < 5; ++o) {
        // Floor, unlike a plain cast, keeps t within the cell for negative coordinates: -0.3 falls
        // in cell -1 with t = 0.7.
        const glm::vec2 f = glm::floor(p);
        const glm::vec2 t = p - f;
        // This curve is flat at both ends of a cell, which hides the grid lines that straight
        // blending would show.
        const glm::vec2 s = t * t * (3.0f - 2.0f * t);
        const int x = static_cast<int>(f.x), y = static_cast<int>(f.y);
        const float a = Value(x, y, seed + o), b = Value(x + 1, y, seed + o), c = Value(x, y + 1, seed + o),
                    d = Value(x + 1, y + 1, seed + o);
        sum += amp * glm::mix(glm::mix(a, b, s.x), glm::mix(c, d, s.x), s.y);
        norm += amp;
        amp *= 0.5f;
        // The uneven scale and the offset keep the grids of successive octaves from lining up.
        p = p * 2.03f + glm::vec2(17.1f, 9.3f);
    }
    // The amplitudes add up to 0.96875, so dividing by their sum restores the full 0 to 1 range.
    return sum / norm;
}

glm::vec3 SkyColor(const SkyLook& k, const glm::vec3& d, int face, int px, int py) {
    const float y = d.y;
    // The power below 1 leaves the horizon colour quickly: at y = 0.1 the mix is already about
    // 0.35 zenith. Below the horizon the ground colour is complete at y = -0.125.
    glm::vec3 c = y >= 0.0f ? glm::mix(k.horizon, k.zenith, std::pow(y, 0.45f))
                            : glm::mix(k.horizon, k.ground, std::clamp(-y * 8.0f, 0.0f, 1.0f));
    // The direction may have any length except zero, which cannot be normalized.
    const glm::vec3 sun = glm::normalize(k.sunDirection);
    // Rounding can push the dot product just past 1, where acos gives NaN.
    const float angle = glm::degrees(std::acos(std::clamp(glm::dot(d, sun), -1.0f, 1.0f)));
    // Rises from 0 at y = -0.05 to 1 at y = 0.05, so a low sun is cut off softly.
    const float above = std::clamp((y + 0.05f) * 10.0f, 0.0f, 1.0f);  // no sun in the ground
    if (y > 0.0f && k.clouds > 0.0f) {
        // Clouds on a high flat layer, seen thinner towards the horizon.
        const glm::vec2 p = glm::vec2(d.x, d.z) / (y + 0.12f) * 1.6f;
        const float n = Clouds(p, k.seed);
        // More clouds means a lower threshold: 0.35 sets the edge at 0.65, and noise of 0.76 then
        // gives a cover of 0.5.
        const float edge = 1.0f - std::clamp(k.clouds, 0.0f, 1.0f);
        float cover = std::clamp((n - edge) / 0.22f, 0.0f, 1.0f);
        // Clouds fade out towards the horizon, from full at about y = 0.19 to none at y = 0.02.
        cover *= std::clamp((y - 0.02f) * 6.0f, 0.0f, 1.0f);
        // The side facing the sun is lit a little more.
        const glm::vec3 cloud = k.cloudColor * (0.9f + 0.15f * std::max(0.0f, glm::dot(d, sun)));
        c = glm::mix(c, cloud, cover * 0.85f);
    }
    if (k.stars > 0.0f && y > 0.08f) {
        // Stars belong to pixels, not directions, so another face size gives another pattern. The
        // step of 7919 exceeds the largest face, 2048, so no two faces share hash inputs.
        const uint32_t h = Hash(px + face * 7919, py, k.seed * 31 + 7);
        // With stars at 0.8, about 0.48% of the pixels pass.
        if (static_cast<float>(h & 0xFFFF) / 65535.0f < k.stars * 0.006f) {
            // Faint: a face's pixel is large on screen; crisp stars are particles of the night sky.
            const float b = 0.2f + 0.3f * static_cast<float>((h >> 16) & 0xFF) / 255.0f;
            c = glm::max(c, glm::vec3(b * 0.95f, b * 0.95f, b));
        }
    }
    // A wide halo and a tight one add up to 1 at the sun's centre; 14 degrees away about 0.23 is
    // left.
    const float glow = k.sunGlow * (0.6f * std::exp(-angle / 14.0f) + 0.4f * std::exp(-angle / 3.5f));
    c += k.sunColor * glow * above;
    const float r = k.sunSize * 0.5f;
    // The disc has a soft rim 0.7 degrees wide: with sunSize 3 it is full up to 1.5 degrees, half
    // at 1.85 and gone at 2.2.
    const float disc = std::clamp((r + 0.7f - angle) / 0.7f, 0.0f, 1.0f) * above;
    c = glm::mix(c, glm::min(k.sunColor * 1.15f, glm::vec3(1.0f)), disc);
    // The added glow can exceed 1, and PaintSky relies on this range when it converts to bytes.
    return glm::clamp(c, 0.0f, 1.0f);
}

std::shared_ptr<Texture> NewFace(int size) {
    auto t = std::make_shared<Texture>();
    t->width = t->height = size;
    t->id = Texture::NewId();
    t->rgba.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    return t;
}

}  // namespace

glm::vec3 FaceDirection(int face, float u, float v) {
    const FaceAxes& a = kAxes[std::clamp(face, 0, 5)];
    // v runs downwards, so v = 0 is the top row; u = v = 0.5 gives the face's normal. An index
    // outside 0 to 5 uses the nearest face.
    return glm::normalize(a.normal + (2.0f * u - 1.0f) * a.right + (1.0f - 2.0f * v) * a.up);
}

SkyLook SkyLook::Morning() {
    SkyLook k;
    k.zenith = {0.34f, 0.53f, 0.84f};
    k.horizon = {0.96f, 0.8f, 0.64f};
    k.ground = {0.4f, 0.52f, 0.34f};
    k.sunDirection = {0.8f, 0.2f, 0.35f};
    k.sunColor = {1.0f, 0.82f, 0.58f};
    k.sunSize = 3.0f;
    k.sunGlow = 0.5f;
    k.clouds = 0.35f;
    k.cloudColor = {1.0f, 0.92f, 0.86f};
    k.seed = 11;
    return k;
}

SkyLook SkyLook::Midday() {
    SkyLook k;
    // Everything except the seed keeps SkyLook's defaults, so changing those changes this look
    // too.
    k.seed = 12;
    return k;
}

SkyLook SkyLook::Evening() {
    SkyLook k;
    k.zenith = {0.2f, 0.24f, 0.5f};
    k.horizon = {1.0f, 0.56f, 0.32f};
    k.ground = {0.3f, 0.32f, 0.25f};
    k.sunDirection = {-0.85f, 0.1f, -0.3f};
    k.sunColor = {1.0f, 0.55f, 0.25f};
    k.sunSize = 3.5f;
    k.sunGlow = 0.8f;
    k.clouds = 0.35f;
    k.cloudColor = {1.0f, 0.7f, 0.56f};
    k.seed = 13;
    return k;
}

SkyLook SkyLook::Night() {
    SkyLook k;
    k.zenith = {0.015f, 0.025f, 0.07f};
    k.horizon = {0.05f, 0.07f, 0.14f};
    k.ground = {0.03f, 0.05f, 0.04f};
    k.sunDirection = {0.3f, 0.6f, -0.5f};  // the moon
    k.sunColor = {0.82f, 0.86f, 0.95f};
    k.sunSize = 2.0f;
    k.sunGlow = 0.08f;
    k.clouds = 0.15f;
    k.cloudColor = {0.12f, 0.14f, 0.2f};
    k.stars = 0.8f;
    k.seed = 14;
    return k;
}

SkyFaces PaintSky(const SkyLook& look, int size) {
    size = std::clamp(size, 4, 2048);
    SkyFaces out;
    for (int f = 0; f < 6; ++f) {
        auto t = NewFace(size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // The half pixel samples centres: at size 4, the first column has u = 0.125.
                const glm::vec3 d =
                    FaceDirection(f, (static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                                  (static_cast<float>(y) + 0.5f) / static_cast<float>(size));
                const glm::vec3 c = SkyColor(look, d, f, x, y);
                const size_t i =
                    (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
                for (int k = 0; k < 3; ++k)
                    t->rgba[i + static_cast<size_t>(k)] = static_cast<uint8_t>(std::lround(c[k] * 255.0f));
                t->rgba[i + 3] = 255;
            }
        out.faces[static_cast<size_t>(f)] = std::move(t);
    }
    return out;
}

SkyFaces BlackSky(int size) {
    SkyFaces out;
    const std::shared_ptr<const Texture> black = Texture::Solid(size, size, {0, 0, 0, 1});
    // All six faces share one texture, since they are identical.
    out.faces.fill(black);
    return out;
}

// Only the chosen set of slots is written; the other set stays as it was.
void SetSkyFaces(Material& m, const SkyFaces& faces, bool second) {
    for (int f = 0; f < 6; ++f)
        m.SetTexture(second ? sky::kSecondFaceSlots[f] : sky::kFaceSlots[f],
                     faces.faces[static_cast<size_t>(f)]);
}

Material BlendedSky(const SkyFaces& from, const SkyFaces& to, float blend) {
    Material m{"Sky", sky::kBlendedShader, glm::vec4(1.0f)};
    // The material shares the face textures by pointer, so no pixels are copied. The blend value
    // is stored as given, without clamping.
    SetSkyFaces(m, from, false);
    SetSkyFaces(m, to, true);
    m.SetFloat(sky::kBlend, blend);
    return m;
}

}  // namespace engine
