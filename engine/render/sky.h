#pragma once
// The sky box: six square faces around the world, painted by code. The sky material
// (RenderSettings::skybox) picks how the sky is drawn by its shader:
//   "Skybox" or "Skybox/Procedural"  a gradient from the material's colour (no faces needed)
//   "Skybox/Blended"                 two sets of six faces, blended by the float "_Blend":
//                                    0 shows the first set ("_FrontTex" …), 1 the second
//                                    ("_FrontTex2" …); the value is used as given, not clamped
// A missing face is drawn black. Faces: Front looks along +z, Back −z, Left −x, Right +x, Up +y,
// Down −y; FaceDirection says which way each pixel of a face looks.
//
//   const engine::SkyFaces noon = engine::PaintSky(engine::SkyLook::Midday());
//   const engine::SkyFaces dusk = engine::PaintSky(engine::SkyLook::Evening());
//   engine::RenderSettings::skybox = engine::BlendedSky(noon, dusk, 0.0f);
//   ... each frame of the change:  engine::RenderSettings::skybox.SetFloat(engine::sky::kBlend, t);
#include "engine/render/render.h"
#include "engine/render/texture.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>

namespace engine {

namespace sky {
inline constexpr const char* kProceduralShader = "Skybox/Procedural";
inline constexpr const char* kBlendedShader = "Skybox/Blended";
inline constexpr const char* kBlend = "_Blend";
inline constexpr const char* kFaceSlots[6] = {"_FrontTex", "_BackTex", "_LeftTex",
                                              "_RightTex", "_UpTex",   "_DownTex"};
inline constexpr const char* kSecondFaceSlots[6] = {"_FrontTex2", "_BackTex2", "_LeftTex2",
                                                    "_RightTex2", "_UpTex2",   "_DownTex2"};
enum Face { Front, Back, Left, Right, Up, Down };
}  // namespace sky

// The way a pixel of a face looks, for u, v from 0 to 1 across the face (v = 0 the top row).
glm::vec3 FaceDirection(int face, float u, float v);

// What a painted sky looks like.
struct SkyLook {
    glm::vec3 zenith{0.25f, 0.5f, 0.9f};
    glm::vec3 horizon{0.7f, 0.82f, 0.95f};
    glm::vec3 ground{0.42f, 0.58f, 0.36f};        // below the horizon: the far fields
    glm::vec3 sunDirection{-0.4f, 0.8f, -0.35f};  // towards the sun (or the moon)
    glm::vec3 sunColor{1.0f, 0.95f, 0.85f};
    float sunSize = 2.5f;   // degrees across the disc
    float sunGlow = 0.35f;  // how much the sky around it brightens
    float clouds = 0.3f;    // 0 … 1: soft clouds painted high in the sky
    glm::vec3 cloudColor{1.0f, 1.0f, 1.0f};
    float stars = 0.0f;  // 0 … 1: faint stars in the upper sky
    uint64_t seed = 1;

    static SkyLook Morning();
    static SkyLook Midday();
    static SkyLook Evening();
    static SkyLook Night();
};

struct SkyFaces {
    std::array<std::shared_ptr<const Texture>, 6> faces;  // in the order of sky::Face
};

// Paints the six faces, `size` pixels square.
SkyFaces PaintSky(const SkyLook& look, int size = 128);
// Six opaque black faces (the start of a first blend).
SkyFaces BlackSky(int size = 128);
// Puts the faces in the first slots, or with `second` in the second ones.
void SetSkyFaces(Material& m, const SkyFaces& faces, bool second);
// A blended sky material from `from` to `to` at `blend`.
Material BlendedSky(const SkyFaces& from, const SkyFaces& to, float blend);

}  // namespace engine
