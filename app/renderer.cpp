#include "app/renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/render.h"
#include "engine/render/sky.h"
#include "game/ui/mesh_kinds.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace app {
using namespace app::gl;

namespace {

// Light is worked out per vertex (the meshes are flat-shaded, so light is the same across a face):
// the ambient light, the sun, the nearest point and spot lights and the fog; the fragment shader
// only looks up the shadow. Little per-pixel work keeps software GL fast: the ground alone covers
// most of the screen (its meshes are grids, so fog per vertex holds across it). With POOLS defined
// (the flat ground, on a frame with lamps on) the lamps' light is read per pixel from the pool map
// (light_pools.h), since their pools are smaller than the ground's cells.
const char* kMainVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uDent;
uniform vec3 uTint;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform float uShadowScale;
uniform vec3 uFogColor;
// The fog of a distance d, for every mode in one sum without branches:
// max(clamp(x d + y, 0, 1), 1 - 2^-(z d + w d²)); a mode's unused part (and all, without fog) is
// set to give 0.
uniform vec4 uFogK;
out vec3 vLit;     // colour in the shade
out vec3 vSunlit;  // what the sun adds where it is not shadowed
out vec3 vLight;   // position in the shadow map
#ifdef POOLS
uniform vec4 uPoolRect;  // the map's corner (x, z) and 1 / its size
out vec2 vPoolUV;
out vec3 vBase;  // the colour the pools light, with the fog's share taken off
#else
uniform int uLightCount;
uniform vec4 uLightPos[16];    // xyz, range
uniform vec4 uLightColor[16];  // colour times intensity; w: cosine of the spot's half angle, -2 a point
uniform vec4 uLightAxis[16];   // the spot's axis; w: cosine where its edge softening ends
#endif
float FogOf(float d) {
    return max(clamp(uFogK.x * d + uFogK.y, 0.0, 1.0), 1.0 - exp2(-(uFogK.z + uFogK.w * d) * d));
}
void main() {
    vec3 p = aPos;
    if (uDent.w > 0.0) p -= aNormal * uDent.w * max(0.0, 1.0 - distance(p, uDent.xyz) / 1.2);
    vec4 w = uModel * vec4(p, 1.0);
    vec3 n = normalize(mat3(uNormalMat) * aNormal);
    vec3 base = mix(aColor.rgb, aColor.rgb * uTint, aColor.a);
    vLit = base * uAmbient * (0.8 + 0.2 * n.y);
    // Light wraps a little past the terminator: a low morning sun still lights the lot, faces turned
    // half away keep some shape, and noon is unchanged.
    vSunlit = base * uSunColor * clamp((dot(n, -uSunDir) + 0.35) / 1.35, 0.0, 1.0);
#ifndef POOLS
    for (int i = 0; i < uLightCount; ++i) {
        vec3 L = uLightPos[i].xyz - w.xyz;
        float r2 = uLightPos[i].w * uLightPos[i].w;
        float d2 = dot(L, L);
        if (d2 >= r2) continue;
        float d = sqrt(d2);
        L /= max(d, 1e-4);
        // Bright near the lamp, fading smoothly to nothing at its range.
        float q = d2 / r2;
        float fall = (1.0 - q) * (1.0 - q) / (1.0 + 6.0 * q);
        float facing = clamp((dot(n, L) + 0.15) / 1.15, 0.0, 1.0);
        float cone = uLightColor[i].w < -1.5 ? 1.0 : smoothstep(uLightColor[i].w, uLightAxis[i].w, dot(-L, uLightAxis[i].xyz));
        vLit += base * uLightColor[i].rgb * (fall * facing * cone);
    }
#endif
    float f = FogOf(distance(w.xyz, uCamPos));
    vLit = mix(vLit, uFogColor, f);
    vSunlit *= 1.0 - f;
#ifdef POOLS
    vPoolUV = (w.xz - uPoolRect.xy) * uPoolRect.zw;
    vBase = base * (1.0 - f);
#endif
    vec4 l = uLightViewProj * w;
    vLight = l.xyz / l.w * 0.5 + 0.5;
    vLight.xy *= uShadowScale;  // the box fills only the corner of the map it needs
    gl_Position = uViewProj * w;
}
)";

const char* kMainFS = R"(
in vec3 vLit;
in vec3 vSunlit;
in vec3 vLight;
uniform float uAlpha;
uniform sampler2DShadow uShadowMap;
uniform int uShadowOn;
uniform float uShadowScale;
uniform float uShadowBias;
#ifdef POOLS
in vec2 vPoolUV;
in vec3 vBase;
uniform sampler2D uPools;
#endif
out vec4 fragColor;
void main() {
    float lit = 1.0;
#ifndef SUNLIT
    // One filtered compare: the sampler blends four depth tests. Outside the map: sunlit. (SUNLIT:
    // ground no shadow can reach.)
    if (uShadowOn == 1 && all(lessThan(abs(vLight.xy - 0.5 * uShadowScale), vec2(0.5 * uShadowScale))) &&
        vLight.z < 1.0)
        lit = texture(uShadowMap, vec3(vLight.xy, vLight.z - uShadowBias));
#endif
    vec3 c = vLit + vSunlit * lit;
#ifdef POOLS
    c += vBase * (texture(uPools, vPoolUV).rgb * 2.0);  // the map keeps half the light (see UpdatePools)
#endif
    // Strong sun plus ambient would wash the lot out at noon: bright colours are eased, not clipped.
    c = min(c, vec3(1.0)) + max(c - 1.0, vec3(0.0)) * 0.3;
    fragColor = vec4(c, uAlpha);
}
)";

const char* kShadowVS = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kShadowFS = R"(
void main() {}
)";

// A full-screen triangle; the sky colour follows the height of the view ray. The ray is found per
// vertex and interpolated, so each pixel costs a normalise and a mix.
const char* kSkyVS = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFS = R"(
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    float y = normalize(vDir).y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, sqrt(y)) : mix(uHorizon, uGround, min(-y * 4.0, 1.0));
    fragColor = vec4(c, 1.0);
}
)";

// The blended sky box: the view ray picks a face of each set of six and a point on it; the two
// sets are mixed by the blend value as given. Near the horizon the fog colour shows through.
const char* kSkyBoxFS = R"(
in vec3 vDir;
uniform sampler2DArray uFaces;  // layers 0-5 the first set, 6-11 the second, in the order of the faces
uniform float uBlend;
uniform vec3 uFogColor;
uniform float uHorizonFog;
out vec4 fragColor;
const vec3 kNormal[6] = vec3[6](vec3(0, 0, 1), vec3(0, 0, -1), vec3(-1, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, -1, 0));
const vec3 kRight[6] = vec3[6](vec3(1, 0, 0), vec3(-1, 0, 0), vec3(0, 0, 1), vec3(0, 0, -1), vec3(1, 0, 0), vec3(1, 0, 0));
const vec3 kUp[6] = vec3[6](vec3(0, 1, 0), vec3(0, 1, 0), vec3(0, 1, 0), vec3(0, 1, 0), vec3(0, 0, -1), vec3(0, 0, 1));
void main() {
    vec3 d = normalize(vDir);
    vec3 a = abs(d);
    int face = a.x >= a.y && a.x >= a.z ? (d.x > 0.0 ? 3 : 2) : (a.y >= a.z ? (d.y > 0.0 ? 4 : 5) : (d.z > 0.0 ? 0 : 1));
    vec3 q = d / dot(d, kNormal[face]);
    vec2 uv = vec2(dot(q, kRight[face]) + 1.0, 1.0 - dot(q, kUp[face])) * 0.5;
    vec3 c = mix(texture(uFaces, vec3(uv, float(face))).rgb, texture(uFaces, vec3(uv, float(face + 6))).rgb, uBlend);
    c = mix(c, uFogColor, uHorizonFog * exp(-abs(d.y) * 10.0));
    fragColor = vec4(c, 1.0);
}
)";

// Particles: one triangle each (software GL pays for every triangle, so not two). A soft puff is a
// triangle round the circle it shows, facing the camera; a streak of rain a sliver along its motion,
// wide at the tail and coming to a point at the head. Each particle's record comes three times, once
// for each corner (the vertex number says which). Far sky objects are kept by depth clamping and
// drawn behind everything.
const char* kParticleVS = R"(
layout(location = 0) in vec4 iPosSize;  // world position, size across
layout(location = 1) in vec4 iColor;
layout(location = 2) in vec4 iStreak;   // the streak's length and way in the world; w: 1 a streak
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUV;
out vec4 vColor;
flat out float vStreak;
void main() {
    int k = gl_VertexID % 3;
    vec3 p = iPosSize.xyz;
    float hs = iPosSize.w * 0.5;
    vec3 w;
    if (iStreak.w > 0.5) {
        vec3 along = iStreak.xyz;
        vec3 side = cross(along, p - uCamPos);
        float sl = length(side);
        side = sl > 1e-6 ? side / sl : uCamRight;
        // Tail corners at -0.5 along, the head at +0.5.
        vec2 c = k == 0 ? vec2(-1.0, -1.0) : (k == 1 ? vec2(1.0, -1.0) : vec2(0.0, 1.0));
        w = p + along * (c.y * 0.5) + side * (c.x * hs);
        vUV = c;
    } else {
        // The triangle round the unit circle.
        vec2 c = k == 0 ? vec2(0.0, 2.0) : (k == 1 ? vec2(-1.7320508, -1.0) : vec2(1.7320508, -1.0));
        w = p + (uCamRight * c.x + uCamUp * c.y) * hs;
        vUV = c;
    }
    vColor = iColor;
    vStreak = iStreak.w;
    gl_Position = uViewProj * vec4(w, 1.0);
#ifdef GL_ES
    // Without depth clamping (WebGL) a corner past the far plane is put on it instead.
    gl_Position.z = min(gl_Position.z, gl_Position.w);
#endif
}
)";

const char* kParticleFS = R"(
in vec2 vUV;
in vec4 vColor;
flat in float vStreak;
out vec4 fragColor;
void main() {
    float a;
    if (vStreak > 0.5) {
        // Across the sliver: its half width here is (1 - v) / 2 of the tail's.
        float hw = max((1.0 - vUV.y) * 0.5, 1e-3);
        float x = vUV.x / hw;
        a = (1.0 - x * x) * min(1.0, (vUV.y + 1.0) * 2.0);
    } else {
        float r2 = dot(vUV, vUV);
        if (r2 >= 1.0) discard;
        a = (1.0 - r2) * (1.0 - r2);
    }
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

GLuint Compile(GLenum type, const char* src, const char* defines, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* parts[3] = {ShaderPreamble(), defines, src};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader did not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, std::string& error, const char* defines = "") {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader did not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

const engine::Animator* AnimatorOf(engine::GameObject* go) {
    const engine::Animator* a = go->GetComponentInParent<engine::Animator>();
    if (!a) a = go->GetComponentInChildren<engine::Animator>();
    return a && a->isActiveAndEnabled() ? a : nullptr;
}

float WalkSpeedOf(const engine::Animator* a) {
    if (!a) return 0.0f;
    return std::max(0.0f, a->GetFloat("Speed")) * std::max(0.0f, a->speed);
}

glm::mat4 SwingMatrix(const MeshPart& p, float speed, float phase) {
    if (p.swing == Swing::None || speed <= 0.01f) return glm::mat4(1.0f);
    const float amp = glm::radians(34.0f) * std::min(1.0f, speed / 1.5f);
    const float s = std::sin(phase);
    float a = 0.0f;
    switch (p.swing) {
        case Swing::LeftLeg:
            a = amp * s;
            break;
        case Swing::RightLeg:
            a = -amp * s;
            break;
        case Swing::LeftArm:
            a = -0.8f * amp * s;
            break;
        case Swing::RightArm:
            a = 0.8f * amp * s;
            break;
        case Swing::None:
        case Swing::Head:
            break;
    }
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p.pivot);
    m = glm::rotate(m, a, glm::vec3(1, 0, 0));
    return glm::translate(m, -p.pivot);
}

}  // namespace

glm::mat4 TargetMatrix(const MeshPart& p, const DrawItem& d) {
    const bool head = p.swing == Swing::Head && d.lookWeight > 0.0f;
    const bool arm = p.swing == Swing::RightArm && d.reachWeight > 0.0f;
    if (!head && !arm) return glm::mat4(1.0f);
    const glm::mat4 toLocal = glm::inverse(d.model);
    const glm::vec3 target = glm::vec3(toLocal * glm::vec4(head ? d.lookAt : d.reachFor, 1.0f));
    const glm::vec3 dir = target - p.pivot;
    if (glm::length(dir) < 1e-4f) return glm::mat4(1.0f);
    glm::quat turn;
    if (head) {
        // Within what a neck allows: 70 degrees to either side, 35 up or down.
        const float w = std::min(d.lookWeight, 1.0f);
        const float yaw = std::clamp(std::atan2(dir.x, dir.z), -1.22f, 1.22f) * w;
        const float pitch =
            std::clamp(std::atan2(dir.y, glm::length(glm::vec2(dir.x, dir.z))), -0.61f, 0.61f) * w;
        turn = glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(-pitch, glm::vec3(1, 0, 0));
    } else {
        // The arm, hanging straight down, swings round to point at the target.
        const glm::quat all = glm::rotation(glm::vec3(0, -1, 0), glm::normalize(dir));
        turn = glm::slerp(glm::quat(1, 0, 0, 0), all, std::min(d.reachWeight, 1.0f));
    }
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p.pivot) * glm::mat4_cast(turn);
    return glm::translate(m, -p.pivot);
}

namespace {

// The world-space box around a mesh's bounds placed by `model`.
void WorldBox(const glm::mat4& model, glm::vec3 mn, glm::vec3 mx, glm::vec3& outMin, glm::vec3& outMax) {
    outMin = glm::vec3(1e30f);
    outMax = glm::vec3(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
        const glm::vec3 w(model * glm::vec4(c, 1.0f));
        outMin = glm::min(outMin, w);
        outMax = glm::max(outMax, w);
    }
}

// The four numbers of the shaders' fog sum for the scene's fog mode.
glm::vec4 FogTerms() {
    using engine::FogMode;
    using engine::RenderSettings;
    const float log2e = 1.44269504f;
    const float density =
        std::isfinite(RenderSettings::fogDensity) ? std::max(0.0f, RenderSettings::fogDensity) : 0.0f;
    switch (RenderSettings::fogMode) {
        case FogMode::Linear: {
            const float start = RenderSettings::fogStartDistance;
            const float span = std::max(RenderSettings::fogEndDistance - start, 0.001f);
            return {1.0f / span, -start / span, 0.0f, 0.0f};
        }
        case FogMode::Exponential:
            return {0.0f, 0.0f, density * log2e, 0.0f};
        case FogMode::ExponentialSquared:
            return {0.0f, 0.0f, 0.0f, density * density * log2e};
    }
    return glm::vec4(0.0f);
}

}  // namespace

float LampDaylightScale(const glm::vec3& sunColor) {
    const float sun = glm::dot(glm::max(sunColor, glm::vec3(0.0f)), glm::vec3(0.3f, 0.59f, 0.11f));
    const float scale = std::clamp(1.0f - 0.8f * sun, 0.2f, 1.0f);
    return std::round(scale * 16.0f) / 16.0f;
}

bool OutsideView(const glm::mat4& viewProj, const glm::vec3& mn, const glm::vec3& mx) {
    // Each plane of the view is a sum of the clip coordinates (x + w >= 0 and so on), linear in the
    // point: the box is outside when all eight corners fail the same one.
    glm::vec4 clip[8];
    for (int i = 0; i < 8; ++i)
        clip[i] =
            viewProj * glm::vec4((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z, 1.0f);
    for (int axis = 0; axis < 3; ++axis)
        for (const float side : {-1.0f, 1.0f}) {
            bool allOut = true;
            for (const glm::vec4& c : clip)
                if (side * c[axis] <= c.w) {
                    allOut = false;
                    break;
                }
            if (allOut) return true;
        }
    return false;
}

void ShadowCover::Reset(const glm::mat4& lightView, glm::vec2 lo, glm::vec2 hi, int cells, float margin) {
    lightView_ = lightView;
    lo_ = lo;
    n_ = std::max(cells, 0);
    cell_ = glm::max(hi - lo, glm::vec2(1e-6f)) / static_cast<float>(std::max(n_, 1));
    margin_ = std::max(margin, 0.0f);
    cells_.assign(static_cast<size_t>(n_) * static_cast<size_t>(n_), 0);
}

bool ShadowCover::Range(glm::vec2 lmin, glm::vec2 lmax, int& x0, int& y0, int& x1, int& y1) const {
    if (n_ == 0 || !(lmin.x <= lmax.x && lmin.y <= lmax.y)) return false;
    const glm::vec2 a = glm::floor((lmin - lo_) / cell_), b = glm::floor((lmax - lo_) / cell_);
    const float top = static_cast<float>(n_ - 1);
    if (b.x < 0.0f || b.y < 0.0f || a.x > top || a.y > top) return false;
    x0 = static_cast<int>(std::max(a.x, 0.0f));
    y0 = static_cast<int>(std::max(a.y, 0.0f));
    x1 = static_cast<int>(std::min(b.x, top));
    y1 = static_cast<int>(std::min(b.y, top));
    return true;
}

void ShadowCover::AddCaster(glm::vec2 lmin, glm::vec2 lmax) {
    int x0, y0, x1, y1;
    if (!Range(lmin - margin_, lmax + margin_, x0, y0, x1, y1)) return;
    for (int y = y0; y <= y1; ++y)
        std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(y * n_ + x0), x1 - x0 + 1, uint8_t{1});
}

void ShadowCover::Outline(const glm::vec3& mn, const glm::vec3& mx, glm::vec2& lmin, glm::vec2& lmax) const {
    lmin = glm::vec2(1e30f);
    lmax = glm::vec2(-1e30f);
    for (int c = 0; c < 8; ++c) {
        const glm::vec3 w((c & 1) ? mx.x : mn.x, (c & 2) ? mx.y : mn.y, (c & 4) ? mx.z : mn.z);
        const glm::vec2 l(lightView_ * glm::vec4(w, 1.0f));
        lmin = glm::min(lmin, l);
        lmax = glm::max(lmax, l);
    }
}

bool ShadowCover::MayShade(const glm::vec3& worldMin, const glm::vec3& worldMax) const {
    glm::vec2 lmin, lmax;
    Outline(worldMin, worldMax, lmin, lmax);
    int x0, y0, x1, y1;
    if (!Range(lmin, lmax, x0, y0, x1, y1)) return false;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (cells_[static_cast<size_t>(y * n_ + x)]) return true;
    return false;
}

bool GroundRows(const glm::mat4& vp, const glm::mat4& model, float& yLow, float& yHigh) {
    static const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    glm::vec2 ndc[4];
    for (int i = 0; i < 4; ++i) {
        const glm::vec4 c = vp * model * glm::vec4(corners[i].x, 0.0f, corners[i].y, 1.0f);
        if (c.w <= 1e-4f || c.z < -c.w || c.z > c.w) return false;
        ndc[i] = glm::vec2(c) / c.w;
    }
    // Where the screen's left and right edges cross the (convex) quad; the rows inside both
    // crossings are covered all the way across.
    auto crossing = [&](float x, float& lo, float& hi) {
        lo = 1e30f;
        hi = -1e30f;
        for (int i = 0; i < 4; ++i) {
            const glm::vec2 a = ndc[i], b = ndc[(i + 1) % 4];
            if ((a.x - x) * (b.x - x) > 0.0f || a.x == b.x) continue;
            const float y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
        return lo <= hi;
    };
    float l0, l1, r0, r1;
    if (!crossing(-1.0f, l0, l1) || !crossing(1.0f, r0, r1)) return false;
    yLow = std::max(l0, r0);
    yHigh = std::min(l1, r1);
    return yLow < yHigh;
}

std::vector<DrawItem> CollectDrawItems(engine::Scene& scene) {
    std::vector<DrawItem> out;
    for (const auto& goPtr : scene.objects()) {
        engine::GameObject* go = goPtr.get();
        if (go->destroyed() || !go->activeInHierarchy()) continue;
        for (const auto& c : go->components()) {
            auto* r = dynamic_cast<const engine::MeshRenderer*>(c.get());
            if (!r || !r->enabled()) continue;
            DrawItem d;
            d.renderer = r;
            d.model = go->transform()->localToWorldMatrix();
            d.color = r->material.color;
            const MeshKind* kind = FindMeshKind(r->mesh);
            if (d.color == glm::vec4(1.0f) && kind && kind->painted)
                d.color = glm::vec4(DefaultPaint(r->mesh, r->variant), 1.0f);
            d.walkSpeed = 0.0f;
            if (kind && kind->walks)
                if (const engine::Animator* a = AnimatorOf(go)) {
                    d.walkSpeed = WalkSpeedOf(a);
                    d.lookAt = a->look.position;
                    d.lookWeight = a->look.weight;
                    d.reachFor = a->rightHand.position;
                    d.reachWeight = a->rightHand.weight;
                }
            d.phase = static_cast<float>(go->GetInstanceID() % 97) * 0.37f;
            d.flat = kind && kind->flat;
            d.castShadows = r->castShadows && !d.flat;
            out.push_back(d);
        }
    }
    return out;
}

bool Renderer::Init(std::string& error) {
    program_ = Link(kMainVS, kMainFS, error);
    if (!program_) return false;
    poolProgram_ = Link(kMainVS, kMainFS, error, "#define POOLS 1\n");
    if (!poolProgram_) return false;
    programSunlit_ = Link(kMainVS, kMainFS, error, "#define SUNLIT 1\n");
    if (!programSunlit_) return false;
    poolProgramSunlit_ = Link(kMainVS, kMainFS, error, "#define POOLS 1\n#define SUNLIT 1\n");
    if (!poolProgramSunlit_) return false;
    shadowProgram_ = Link(kShadowVS, kShadowFS, error);
    if (!shadowProgram_) return false;
    skyProgram_ = Link(kSkyVS, kSkyFS, error);
    if (!skyProgram_) return false;
    skyBoxProgram_ = Link(kSkyVS, kSkyBoxFS, error);
    if (!skyBoxProgram_) return false;
    particleProgram_ = Link(kParticleVS, kParticleFS, error);
    if (!particleProgram_) return false;
    auto mainUniforms = [](GLuint prog) {
        auto U = [&](const char* n) { return glGetUniformLocation(prog, n); };
        return MainUniforms{U("uModel"),      U("uNormalMat"),  U("uViewProj"), U("uLightViewProj"),
                            U("uTint"),       U("uAlpha"),      U("uSunDir"),   U("uSunColor"),
                            U("uAmbient"),    U("uFogColor"),   U("uFogK"),     U("uCamPos"),
                            U("uShadowMap"),  U("uShadowOn"),   U("uDent"),     U("uShadowScale"),
                            U("uShadowBias"), U("uLightCount"), U("uLightPos"), U("uLightColor"),
                            U("uLightAxis"),  U("uPoolRect"),   U("uPools")};
    };
    u_ = mainUniforms(program_);
    poolU_ = mainUniforms(poolProgram_);
    sunlitU_ = mainUniforms(programSunlit_);
    poolSunlitU_ = mainUniforms(poolProgramSunlit_);
    su_ = {glGetUniformLocation(shadowProgram_, "uModel"),
           glGetUniformLocation(shadowProgram_, "uLightViewProj")};
    sky_ = {glGetUniformLocation(skyProgram_, "uInvViewProj"), glGetUniformLocation(skyProgram_, "uTop"),
            glGetUniformLocation(skyProgram_, "uHorizon"), glGetUniformLocation(skyProgram_, "uGround")};
    skyBox_ = {glGetUniformLocation(skyBoxProgram_, "uInvViewProj"),
               glGetUniformLocation(skyBoxProgram_, "uFaces"), glGetUniformLocation(skyBoxProgram_, "uBlend"),
               glGetUniformLocation(skyBoxProgram_, "uFogColor"),
               glGetUniformLocation(skyBoxProgram_, "uHorizonFog")};
    pu_ = {glGetUniformLocation(particleProgram_, "uViewProj"),
           glGetUniformLocation(particleProgram_, "uCamPos"),
           glGetUniformLocation(particleProgram_, "uCamRight"),
           glGetUniformLocation(particleProgram_, "uCamUp")};
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<void*>(static_cast<uintptr_t>(a * sizeof(glm::vec4))));
    }
    glBindVertexArray(0);
    ready_ = true;
    return true;
}

void Renderer::Shutdown() {
    if (!ready_) return;
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes_.clear();
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (skyArray_) glDeleteTextures(1, &skyArray_);
    if (poolTex_) glDeleteTextures(1, &poolTex_);
    poolTex_ = 0;
    poolKey_ = 0;
    poolValid_ = false;
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &particleVbo_);
    for (GLuint p : {program_, poolProgram_, programSunlit_, poolProgramSunlit_, shadowProgram_, skyProgram_,
                     skyBoxProgram_, particleProgram_})
        glDeleteProgram(p);
    shadowFbo_ = shadowTex_ = skyArray_ = 0;
    skyArraySize_ = 0;
    std::fill(std::begin(skyKey_), std::end(skyKey_), 0);
    ready_ = false;
}

const Renderer::GpuMesh& Renderer::MeshFor(const std::string& kind, int variant) {
    const std::string key = kind + '#' + std::to_string(variant);
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;
    const MeshData data = BuildMesh(kind, variant);
    GpuMesh g;
    g.parts = data.parts;
    g.boundsMin = data.boundsMin;
    g.boundsMax = data.boundsMax;
    const MeshKind* mk = FindMeshKind(kind);
    const glm::vec3 extent = data.boundsMax - data.boundsMin;
    if (((mk && mk->flat) || std::max(extent.x, extent.z) > 16.0f) && !data.parts.empty()) {
        // Runs of triangles, in the mesh's own order, each within one square of a grid over the
        // mesh (the ground's grids are laid in rows, so a run is a short strip): most of the ground
        // clear of cars then skips the shadow test, and neighbouring runs with the same answer
        // still go in one call. A large caster (the trees and fences of the lot in one mesh) casts
        // from its runs' bounds, not from one box over the whole lot.
        constexpr uint32_t kMaxIndices = 3 * 256;
        constexpr float kSquares = 64.0f;
        const glm::vec2 lo(data.boundsMin.x, data.boundsMin.z);
        const glm::vec2 span = glm::max(glm::vec2(data.boundsMax.x, data.boundsMax.z) - lo, glm::vec2(1e-6f));
        auto square = [&](uint32_t k) {
            const glm::vec3 c =
                (data.vertices[data.indices[k]].position + data.vertices[data.indices[k + 1]].position +
                 data.vertices[data.indices[k + 2]].position) /
                3.0f;
            const glm::vec2 q =
                glm::clamp(glm::floor((glm::vec2(c.x, c.z) - lo) / span * kSquares), 0.0f, kSquares - 1.0f);
            return static_cast<int>(q.y * kSquares + q.x);
        };
        const uint32_t first = data.parts.front().firstIndex,
                       end = data.parts.back().firstIndex + data.parts.back().indexCount;
        int current = -1;
        for (uint32_t k = first; k + 2 < end; k += 3) {
            const int sq = square(k);
            if (g.chunks.empty() || sq != current || g.chunks.back().indexCount >= kMaxIndices)
                g.chunks.push_back({k, 0, glm::vec3(1e30f), glm::vec3(-1e30f)});
            current = sq;
            GpuMesh::Chunk& c = g.chunks.back();
            c.indexCount += 3;
            for (uint32_t v = k; v < k + 3; ++v) {
                c.min = glm::min(c.min, data.vertices[data.indices[v]].position);
                c.max = glm::max(c.max, data.vertices[data.indices[v]].position);
            }
        }
    }
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    return meshes_.emplace(key, std::move(g)).first->second;
}

bool Renderer::EnsureShadowMap() {
    if (shadowTex_ && shadowTexSize_ == shadowSize) return true;
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // 16 bits are plenty over the tight depth range of the fitted box, and half the memory to
    // write and to sample on software GL.
    // (ES takes a 16-bit depth texture only as unsigned shorts.)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    shadowTexSize_ = shadowSize;
    if (!ok) {
        glDeleteFramebuffers(1, &shadowFbo_);
        glDeleteTextures(1, &shadowTex_);
        shadowFbo_ = shadowTex_ = 0;
        shadows = false;
    }
    return ok;
}

void Renderer::DrawItems(const std::vector<DrawItem>& items, bool shadowPass, const MainUniforms* mu,
                         GLint uModel, GLint uNormal) {
    for (const DrawItem& d : items) {
        if (shadowPass && !d.castShadows) continue;
        const GpuMesh& m = MeshFor(d.renderer->mesh, d.renderer->variant);
        glBindVertexArray(m.vao);
        if (!shadowPass) SetItemUniforms(*mu, d, glm::mat4(0.0f));
        const float phase = static_cast<float>(time_) * 2.0f * 3.14159265f * 1.6f + d.phase;
        // Draw calls are what software GL pays for most: a mesh whose parts all stand still (a
        // person not walking, anything without limbs) goes in one call.
        const bool posed = d.lookWeight > 0.0f || d.reachWeight > 0.0f;
        const bool still = (d.walkSpeed <= 0.01f && !posed) || m.parts.size() == 1;
        const MeshPart whole{
            m.parts.front().firstIndex,
            m.parts.back().firstIndex + m.parts.back().indexCount - m.parts.front().firstIndex, Swing::None,
            glm::vec3(0.0f)};
        const MeshPart* begin = still ? &whole : m.parts.data();
        const MeshPart* end = still ? &whole + 1 : m.parts.data() + m.parts.size();
        for (const MeshPart* it = begin; it != end; ++it) {
            const MeshPart& p = *it;
            if (p.indexCount == 0) continue;
            const glm::mat4 model = d.model * TargetMatrix(p, d) * SwingMatrix(p, d.walkSpeed, phase);
            glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(model));
            if (uNormal >= 0) {
                const glm::mat4 nm = glm::transpose(glm::inverse(model));
                glUniformMatrix4fv(uNormal, 1, GL_FALSE, glm::value_ptr(nm));
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(p.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(p.firstIndex) * sizeof(uint32_t)));
            ++stats.drawCalls;
        }
    }
}

void Renderer::SetItemUniforms(const MainUniforms& mu, const DrawItem& d, const glm::mat4& model) {
    glUniform3fv(mu.tint, 1, glm::value_ptr(glm::vec3(d.color)));
    glUniform1f(mu.alpha, std::clamp(d.color.a, 0.0f, 1.0f));
    const glm::vec4 dent(d.renderer->dentPoint, d.renderer->dentDepth);
    glUniform4fv(mu.dent, 1, glm::value_ptr(dent));
    if (model[3][3] == 0.0f) return;  // set per part by the caller
    glUniformMatrix4fv(mu.model, 1, GL_FALSE, glm::value_ptr(model));
    const glm::mat4 nm = glm::transpose(glm::inverse(model));
    glUniformMatrix4fv(mu.normal, 1, GL_FALSE, glm::value_ptr(nm));
}

void Renderer::DrawFlat(const std::vector<DrawItem>& items, GLuint shaded, const MainUniforms& su,
                        GLuint plain, const MainUniforms& pu) {
    GLuint current = shaded;
    glUseProgram(current);
    for (const DrawItem& d : items) {
        const GpuMesh& m = MeshFor(d.renderer->mesh, d.renderer->variant);
        if (m.chunks.empty() || cover_.empty()) {
            if (current != shaded) glUseProgram(current = shaded);
            DrawItems({d}, false, &su, su.model, su.normal);
            continue;
        }
        glBindVertexArray(m.vao);
        bool set[2] = {false, false};
        // Runs of pieces with the same answer go in one call, in the mesh's own order (a marking
        // after the ground it lies on). A short sunlit run between shaded ones keeps the test: a
        // draw call of its own would cost more than the test saves.
        constexpr uint32_t kShortRun = 3 * 96;
        answer_.resize(m.chunks.size());
        for (size_t k = 0; k < m.chunks.size(); ++k) {
            glm::vec3 mn, mx;
            WorldBox(d.model, m.chunks[k].min, m.chunks[k].max, mn, mx);
            answer_[k] = cover_.MayShade(mn, mx);
        }
        for (size_t k = 0; k < m.chunks.size();) {
            size_t e = k + 1;
            while (e < m.chunks.size() && answer_[e] == answer_[k]) ++e;
            const uint32_t indices =
                m.chunks[e - 1].firstIndex + m.chunks[e - 1].indexCount - m.chunks[k].firstIndex;
            if (!answer_[k] && indices < kShortRun && k > 0 && e < m.chunks.size())
                std::fill(answer_.begin() + static_cast<std::ptrdiff_t>(k),
                          answer_.begin() + static_cast<std::ptrdiff_t>(e), uint8_t{1});
            k = e;
        }
        size_t i = 0;
        while (i < m.chunks.size()) {
            const bool s = answer_[i];
            size_t j = i + 1;
            while (j < m.chunks.size() && answer_[j] == answer_[i]) ++j;
            stats.groundChunks += static_cast<int>(j - i);
            if (!s) stats.unshadedChunks += static_cast<int>(j - i);
            const GLuint want = s ? shaded : plain;
            if (current != want) glUseProgram(current = want);
            if (!set[s]) {
                SetItemUniforms(s ? su : pu, d, d.model);
                set[s] = true;
            }
            const uint32_t first = m.chunks[i].firstIndex;
            const uint32_t count = m.chunks[j - 1].firstIndex + m.chunks[j - 1].indexCount - first;
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
            ++stats.drawCalls;
            i = j;
        }
    }
}

struct Renderer::SkyState {
    glm::mat4 invViewProj;
    bool blended;  // the six-face box (its faces bound), else the gradient
    glm::vec3 top, horizon;
    float blend;
    glm::vec3 fogColor;
    float horizonFog;
};

bool Renderer::BindSkyFaces() {
    const engine::Material& m = engine::RenderSettings::skybox;
    std::shared_ptr<const engine::Texture> faces[12];
    uint64_t key[12];
    int size = 0;
    for (int i = 0; i < 12; ++i) {
        faces[i] = m.GetTexture(i < 6 ? engine::sky::kFaceSlots[i] : engine::sky::kSecondFaceSlots[i - 6]);
        const engine::Texture* t = faces[i].get();
        const bool usable =
            t && t->width > 0 && t->height > 0 &&
            t->rgba.size() >= static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4;
        if (!usable) faces[i] = nullptr;
        key[i] = faces[i] ? (faces[i]->id ? faces[i]->id : reinterpret_cast<uintptr_t>(faces[i].get())) : 0;
        if (faces[i]) size = std::max({size, faces[i]->width, faces[i]->height});
    }
    if (size == 0) size = 1;  // no faces at all: a black sky
    size = std::min(size, 1024);
    if (skyArray_ && size == skyArraySize_ && std::equal(key, key + 12, skyKey_)) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D_ARRAY, skyArray_);
        glActiveTexture(GL_TEXTURE0);
        return true;
    }
    // A changed face: upload the twelve again (faces change at a transition's start, not per frame).
    if (!skyArray_ || size != skyArraySize_) {
        if (skyArray_) glDeleteTextures(1, &skyArray_);
        glGenTextures(1, &skyArray_);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D_ARRAY, skyArray_);
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, size, size, 12, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        skyArraySize_ = size;
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, skyArray_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> layer(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int i = 0; i < 12; ++i) {
        const engine::Texture* t = faces[i].get();
        if (!t) {
            std::fill(layer.begin(), layer.end(), 0);
            for (size_t k = 3; k < layer.size(); k += 4) layer[k] = 255;
        } else if (t->width == size && t->height == size) {
            std::copy(t->rgba.begin(), t->rgba.begin() + static_cast<std::ptrdiff_t>(layer.size()),
                      layer.begin());
        } else {
            // Faces of another size are stretched to the array's (nearest pixel).
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const size_t from =
                        (static_cast<size_t>(y * t->height / size) * static_cast<size_t>(t->width) +
                         static_cast<size_t>(x * t->width / size)) *
                        4;
                    std::copy(
                        t->rgba.begin() + static_cast<std::ptrdiff_t>(from),
                        t->rgba.begin() + static_cast<std::ptrdiff_t>(from + 4),
                        layer.begin() + static_cast<std::ptrdiff_t>((static_cast<size_t>(y) * size + x) * 4));
                }
        }
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, i, size, size, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        layer.data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glActiveTexture(GL_TEXTURE0);
    std::copy(key, key + 12, skyKey_);
    return true;
}

void Renderer::DrawSky(const SkyState& k) {
    if (k.blended) {
        glUseProgram(skyBoxProgram_);
        glUniformMatrix4fv(skyBox_.invViewProj, 1, GL_FALSE, glm::value_ptr(k.invViewProj));
        glUniform1i(skyBox_.faces, 1);
        glUniform1f(skyBox_.blend, std::isfinite(k.blend) ? k.blend : 0.0f);
        glUniform3fv(skyBox_.fogColor, 1, glm::value_ptr(k.fogColor));
        glUniform1f(skyBox_.horizonFog, k.horizonFog);
    } else {
        glUseProgram(skyProgram_);
        glUniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, glm::value_ptr(k.invViewProj));
        glUniform3fv(sky_.top, 1, glm::value_ptr(k.top));
        glUniform3fv(sky_.horizon, 1, glm::value_ptr(k.horizon));
        // Below the horizon, past the edge of the lot: far fields fading into the haze.
        const glm::vec3 ground = glm::mix(glm::vec3(0.46f, 0.68f, 0.38f), k.horizon, 0.3f);
        glUniform3fv(sky_.ground, 1, glm::value_ptr(ground));
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

std::vector<ParticleInstance> CollectParticles(engine::Scene& scene, const glm::vec3& eye,
                                               const glm::vec3& light, size_t limit) {
    std::vector<ParticleInstance> out;
    std::vector<std::pair<float, const engine::ParticleSystem*>> emitters;
    for (const engine::ParticleSystem* p : scene.FindObjectsOfType<engine::ParticleSystem>())
        if (p->isActiveAndEnabled() && p->particleCount() > 0)
            emitters.emplace_back(glm::distance(p->transform()->position(), eye), p);
    // Far to near, so nearer see-through particles are laid over farther ones.
    std::stable_sort(emitters.begin(), emitters.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [dist, p] : emitters) {
        const bool streak = p->renderMode == engine::ParticleSystem::RenderMode::Streak;
        const glm::vec4 tint = p->lit ? glm::vec4(light, 1.0f) : glm::vec4(1.0f);
        for (const auto& part : p->particles()) {
            if (out.size() >= limit) return out;
            ParticleInstance in;
            const float size = p->SizeNow(part);
            in.posSize = glm::vec4(p->WorldPosition(part), size);
            in.color = glm::clamp(p->ColorNow(part) * tint, 0.0f, 1.0f);
            if (in.color.a <= 0.0f || size <= 0.0f) continue;
            const glm::vec3 along = streak ? p->WorldVelocity(part) * p->streakLength : glm::vec3(0.0f);
            in.streak = glm::vec4(along, streak && glm::dot(along, along) > 1e-8f ? 1.0f : 0.0f);
            out.push_back(in);
        }
    }
    return out;
}

void Renderer::DrawParticles(engine::Scene& scene, const engine::Camera& cam, const glm::vec3& light) {
    const glm::vec3 eye = cam.transform()->position();
    particleScratch_ = CollectParticles(scene, eye, light, kMaxParticles);
    stats.particles = static_cast<int>(particleScratch_.size());
    if (particleScratch_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const size_t n = particleScratch_.size();
    particleCorners_.resize(n * 3);
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < 3; ++k) particleCorners_[i * 3 + k] = particleScratch_[i];
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // A fresh store each frame, so the driver never waits for last frame's draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCorners_.size() * sizeof(ParticleInstance)),
                 particleCorners_.data(), GL_STREAM_DRAW);
    glUseProgram(particleProgram_);
    const glm::mat4 vp = cam.ProjectionMatrix() * cam.ViewMatrix();
    glUniformMatrix4fv(pu_.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
    glUniform3fv(pu_.camPos, 1, glm::value_ptr(eye));
    glUniform3fv(pu_.camRight, 1, glm::value_ptr(cam.transform()->right()));
    glUniform3fv(pu_.camUp, 1, glm::value_ptr(cam.transform()->up()));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // Sky objects sit beyond the far plane: clamped to it they are drawn behind everything.
    if (kDepthClamp) glEnable(GL_DEPTH_CLAMP);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(n * 3));
    ++stats.drawCalls;
    glDisable(GL_BLEND);
    if (kDepthClamp) glDisable(GL_DEPTH_CLAMP);
    glDepthMask(GL_TRUE);
}

struct Renderer::FrameLight {
    std::vector<PointLight> lights;
    glm::mat4 vp, lightVP;
    glm::vec3 sunDir, sunColor, ambient, fogColor, camPos;
    bool useShadows;
    float shadowScale, shadowBias;
};

void Renderer::SetFrameUniforms(GLuint program, const MainUniforms& mu, const FrameLight& f) {
    glUseProgram(program);
    glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, glm::value_ptr(f.vp));
    glUniformMatrix4fv(mu.lightViewProj, 1, GL_FALSE, glm::value_ptr(f.lightVP));
    glUniform3fv(mu.sunDir, 1, glm::value_ptr(f.sunDir));
    glUniform3fv(mu.sunColor, 1, glm::value_ptr(f.sunColor));
    glUniform3fv(mu.ambient, 1, glm::value_ptr(f.ambient));
    glUniform3fv(mu.fogColor, 1, glm::value_ptr(f.fogColor));
    glUniform4fv(mu.fog, 1, glm::value_ptr(engine::RenderSettings::fog ? FogTerms() : glm::vec4(0.0f)));
    glUniform3fv(mu.camPos, 1, glm::value_ptr(f.camPos));
    glUniform1i(mu.shadowOn, f.useShadows ? 1 : 0);
    glUniform1f(mu.shadowScale, f.shadowScale);
    glUniform1f(mu.shadowBias, f.shadowBias);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, f.useShadows ? shadowTex_ : 0);
    glUniform1i(mu.shadowMap, 0);
    if (mu.lightCount >= 0) {
        glm::vec4 pos[16], color[16], axis[16];
        const size_t n = std::min<size_t>(f.lights.size(), 16);
        for (size_t i = 0; i < n; ++i) {
            const PointLight& l = f.lights[i];
            pos[i] = glm::vec4(l.position, l.range);
            color[i] = glm::vec4(l.color, l.cosOuter);
            axis[i] = glm::vec4(l.axis, l.cosInner);
        }
        glUniform1i(mu.lightCount, static_cast<GLint>(n));
        if (n) {
            glUniform4fv(mu.lightPos, static_cast<GLsizei>(n), glm::value_ptr(pos[0]));
            glUniform4fv(mu.lightColor, static_cast<GLsizei>(n), glm::value_ptr(color[0]));
            glUniform4fv(mu.lightAxis, static_cast<GLsizei>(n), glm::value_ptr(axis[0]));
        }
    }
    if (mu.pools >= 0) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, poolTex_);
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(mu.pools, 2);
        const glm::vec4 rect(pool_.origin, 1.0f / pool_.size);
        glUniform4fv(mu.poolRect, 1, glm::value_ptr(rect));
    }
}

bool Renderer::UpdatePools(const std::vector<PointLight>& lights) {
    const uint64_t key = PoolKey(lights, 0.0f);
    if (key == poolKey_) return poolValid_;
    poolKey_ = key;
    poolValid_ = PaintPools(lights, 0.0f, pool_);
    if (!poolValid_) return false;
    if (!poolTex_) {
        glGenTextures(1, &poolTex_);
        glBindTexture(GL_TEXTURE_2D, poolTex_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, poolTex_);
    // Eight bits a channel read fastest; half the light is kept, so up to twice a lamp's full light
    // (where pools overlap) fits, in steps too fine to see.
    std::vector<uint8_t> texels(static_cast<size_t>(pool_.width) * static_cast<size_t>(pool_.height) * 4,
                                255);
    for (size_t i = 0, j = 0; i < pool_.rgb.size(); i += 3, j += 4)
        for (size_t k = 0; k < 3; ++k)
            texels[j + k] =
                static_cast<uint8_t>(std::lround(std::clamp(pool_.rgb[i + k] * 0.5f, 0.0f, 1.0f) * 255.0f));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pool_.width, pool_.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void Renderer::DrawWorld(engine::Scene* scene, int width, int height) {
    stats = {};
    time_ = engine::Time::time();
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    const glm::vec3 sky = glm::vec3(engine::RenderSettings::skybox.color);
    glViewport(0, 0, width, height);
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    const engine::Camera* cam = ready_ && scene ? engine::Camera::main() : nullptr;
    if (!cam) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // Every pixel gets the world or the sky, so only depth needs clearing.
    glClear(GL_DEPTH_BUFFER_BIT);

    std::vector<DrawItem> items = CollectDrawItems(*scene);

    // Sun: the direction its light travels is the light's forward axis.
    glm::vec3 sunDir = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.35f));
    glm::vec3 sunColor(0.0f);
    bool sunShadows = false;
    if (const engine::Light* sun = engine::RenderSettings::sun; sun && sun->isActiveAndEnabled()) {
        sunDir = glm::normalize(sun->transform()->forward());
        sunColor = sun->color * sun->intensity;
        sunShadows = sun->shadows;
    } else if (!engine::RenderSettings::sun) {
        // No sun named by the scene: the first directional light, if any.
        for (const auto* l : scene->FindObjectsOfType<engine::Light>())
            if (l->type == engine::Light::Type::Directional && l->enabled()) {
                sunDir = glm::normalize(l->transform()->forward());
                sunColor = l->color * l->intensity;
                sunShadows = l->shadows;
                break;
            }
    }
    const bool useShadows = shadows && sunShadows && engine::QualitySettings::shadowDistance > 0.0f &&
                            glm::length(sunColor) > 0.01f && EnsureShadowMap();

    const glm::mat4 view = cam->ViewMatrix(), proj = cam->ProjectionMatrix();
    const glm::mat4 vp = proj * view;
    const glm::vec3 camPos = cam->transform()->position(), camFwd = cam->transform()->forward();

    glm::mat4 lightVP(1.0f);
    float shadowScale = 1.0f, shadowBias = 0.0015f;
    cover_.Reset(glm::mat4(1.0f), glm::vec2(0.0f), glm::vec2(1.0f), 0, 0.0f);
    if (useShadows) {
        // The most the shadows may cover: the ground around the point the camera looks at. Its
        // texel size is the coarsest the shadows get.
        glm::vec3 focus = camPos + camFwd * 40.0f;
        if (camFwd.y < -0.05f) focus = camPos + camFwd * (-camPos.y / camFwd.y);
        const float shadowDistance = std::max(20.0f, engine::QualitySettings::shadowDistance);
        const float reach = std::clamp(glm::distance(camPos, focus) * 0.9f + 15.0f, 20.0f, shadowDistance);
        float texel = 2.0f * reach / static_cast<float>(shadowSize);

        // The light looks along the sun from a fixed place, so the box moves over a steady grid
        // of texels while the camera pans and the shadows' edges do not crawl.
        const glm::vec3 up = std::abs(sunDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::mat4 lv = glm::lookAtLH(-sunDir, glm::vec3(0.0f), up);

        // World boxes of the casters, and the highest thing a shadow may fall on.
        struct Box {
            glm::vec3 min, max;
        };
        std::vector<Box> boxes(items.size());
        float top = 0.0f;
        for (size_t i = 0; i < items.size(); ++i) {
            const GpuMesh& m = MeshFor(items[i].renderer->mesh, items[i].renderer->variant);
            // Swinging limbs and dents stay within half a metre of the still mesh.
            WorldBox(items[i].model, m.boundsMin - 0.5f, m.boundsMax + 0.5f, boxes[i].min, boxes[i].max);
            top = std::max(top, boxes[i].max.y);
        }
        top = std::min(top, std::max(0.0f, camPos.y - 0.5f));

        // What the view can show of the ground and of everything up to the highest top: the
        // frustum's corner rays down to those heights, no further than the shadow distance.
        const glm::mat4 invVp = glm::inverse(vp);
        glm::vec2 lo(1e30f), hi(-1e30f);
        auto addPoint = [&](const glm::vec3& p) {
            const glm::vec2 l(lv * glm::vec4(p, 1.0f));
            lo = glm::min(lo, l);
            hi = glm::max(hi, l);
        };
        addPoint(camPos);
        for (int c = 0; c < 4; ++c) {
            const glm::vec2 ndc((c & 1) ? 1.0f : -1.0f, (c & 2) ? 1.0f : -1.0f);
            const glm::vec4 n = invVp * glm::vec4(ndc, -1.0f, 1.0f), f = invVp * glm::vec4(ndc, 1.0f, 1.0f);
            const glm::vec3 d = glm::normalize(glm::vec3(f) / f.w - glm::vec3(n) / n.w);
            for (const float h : {0.0f, top}) {
                float t = shadowDistance;
                if (d.y < -1e-4f && camPos.y > h) t = std::min(t, (h - camPos.y) / d.y);
                addPoint(camPos + d * t);
            }
        }
        // Never more than the ground around the focus.
        const glm::vec2 centre(lv * glm::vec4(focus, 1.0f));
        lo = glm::max(lo, centre - reach);
        hi = glm::min(hi, centre + reach);
        hi = glm::max(hi, lo + texel);

        // Whole texels, snapped to the grid; the map's corner that holds them is drawn and read.
        int size = static_cast<int>(std::ceil(std::max(hi.x - lo.x, hi.y - lo.y) / texel)) + 2;
        if (size > shadowSize) {
            size = shadowSize;
            texel = std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(shadowSize - 2);
        }
        size = std::max(size, 16);
        lo = glm::floor(lo / texel) * texel;
        const glm::vec2 boxHi = lo + static_cast<float>(size) * texel;

        // Casters whose shadow can reach the box; their depth range sets the near plane, what the
        // view can show sets the far one.
        std::vector<DrawItem> casters;
        float zNear = 1e30f, zFar = -1e30f;
        cover_.Reset(lv, lo, boxHi, 128, 2.0f * texel);
        for (size_t i = 0; i < items.size(); ++i) {
            glm::vec3 lmin(1e30f), lmax(-1e30f);
            for (int c = 0; c < 8; ++c) {
                const glm::vec3 w((c & 1) ? boxes[i].max.x : boxes[i].min.x,
                                  (c & 2) ? boxes[i].max.y : boxes[i].min.y,
                                  (c & 4) ? boxes[i].max.z : boxes[i].min.z);
                const glm::vec3 l(lv * glm::vec4(w, 1.0f));
                lmin = glm::min(lmin, l);
                lmax = glm::max(lmax, l);
            }
            const bool inBox = lmax.x >= lo.x && lmin.x <= boxHi.x && lmax.y >= lo.y && lmin.y <= boxHi.y;
            if (!inBox) continue;
            zFar = std::max(zFar, lmax.z);
            if (!items[i].castShadows) continue;
            zNear = std::min(zNear, lmin.z);
            casters.push_back(items[i]);
            // A caster that stands still keeps to its mesh's own bounds.
            const DrawItem& d = items[i];
            const GpuMesh& m = MeshFor(d.renderer->mesh, d.renderer->variant);
            if (!m.chunks.empty()) {
                for (const GpuMesh::Chunk& c : m.chunks) {
                    glm::vec3 mn, mx;
                    glm::vec2 a, b;
                    WorldBox(d.model, c.min, c.max, mn, mx);
                    cover_.Outline(mn, mx, a, b);
                    cover_.AddCaster(a, b);
                }
            } else if (d.walkSpeed > 0.01f || d.lookWeight > 0.0f || d.reachWeight > 0.0f ||
                       d.renderer->dentDepth > 0.0f) {
                cover_.AddCaster(glm::vec2(lmin), glm::vec2(lmax));
            } else {
                glm::vec3 mn, mx;
                glm::vec2 a, b;
                WorldBox(d.model, m.boundsMin, m.boundsMax, mn, mx);
                cover_.Outline(mn, mx, a, b);
                cover_.AddCaster(a, b);
            }
        }
        zNear = std::min(zNear, zFar) - 1.0f;
        zFar = std::max(zFar, zNear + 2.0f) + 1.0f;
        const glm::mat4 lp = glm::orthoLH_NO(lo.x, boxHi.x, lo.y, boxHi.y, zNear, zFar);
        lightVP = lp * lv;
        shadowScale = static_cast<float>(size) / static_cast<float>(shadowSize);
        // The same bias in metres as over the old 399 m deep box.
        shadowBias = 0.0015f * 399.0f / (zFar - zNear);

        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, size, size);
        // One texel more than the box is cleared: the filter at the box's edge reads it as lit.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, std::min(size + 1, shadowSize), std::min(size + 1, shadowSize));
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(shadowProgram_);
        glUniformMatrix4fv(su_.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightVP));
        DrawItems(casters, true, nullptr, su_.model, -1);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Back to the target the caller bound.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);

    const glm::vec3 fogColor = engine::RenderSettings::fogColor;
    const glm::vec3 horizon =
        engine::RenderSettings::fog ? glm::mix(sky, fogColor, 0.7f) : glm::mix(sky, glm::vec3(1.0f), 0.35f);
    const glm::vec3 ambient = engine::RenderSettings::ambientLight * engine::RenderSettings::ambientIntensity;

    // Street lamps and other point and spot lights: the nearest few.
    const int budget = std::clamp(engine::QualitySettings::pixelLightCount, 0, 16);
    FrameLight fl;
    fl.lights = ToPointLights(engine::LightsForFrame(*scene, *cam, budget));
    // Lamps left on in the morning sun hardly show: their light fades as the sun grows (in steps,
    // so the pools' map is painted again only now and then while the sun changes).
    const float daylight = LampDaylightScale(sunColor);
    for (PointLight& l : fl.lights) l.color *= daylight;
    stats.lights = static_cast<int>(fl.lights.size());
    fl.vp = vp;
    fl.lightVP = lightVP;
    fl.sunDir = sunDir;
    fl.sunColor = sunColor;
    fl.ambient = ambient;
    fl.fogColor = fogColor;
    fl.camPos = camPos;
    fl.useShadows = useShadows;
    fl.shadowScale = shadowScale;
    fl.shadowBias = shadowBias;
    const bool pools = !fl.lights.empty() && UpdatePools(fl.lights);
    // The flat ground: the lamps' pools per pixel when there are any.
    const GLuint flatProgram = pools ? poolProgram_ : program_;
    const MainUniforms& flatU = pools ? poolU_ : u_;
    const GLuint flatSunlit = pools ? poolProgramSunlit_ : programSunlit_;
    const MainUniforms& flatSunlitU = pools ? poolSunlitU_ : sunlitU_;
    if (flatProgram != program_) SetFrameUniforms(flatProgram, flatU, fl);
    SetFrameUniforms(flatSunlit, flatSunlitU, fl);
    SetFrameUniforms(program_, u_, fl);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    // Opaque things near to far, so hidden pixels fail the depth test before they are shaded; the
    // flat ground and its markings last, in the scene's order (a marking drawn after the ground it
    // lies on), as they are behind everything standing on them. Then see-through things far to near.
    // What lies wholly outside the view is not drawn (the shadows above still had it): most of the
    // scenery round the lot at the usual zoom. Swinging limbs, a reaching arm and dents stay within
    // a metre of the still mesh.
    std::vector<DrawItem> opaque, clear;
    for (auto& d : items) {
        const GpuMesh& m = MeshFor(d.renderer->mesh, d.renderer->variant);
        glm::vec3 lo, hi;
        WorldBox(d.model, m.boundsMin, m.boundsMax, lo, hi);
        if (OutsideView(vp, lo - 1.0f, hi + 1.0f)) continue;
        (d.color.a < 0.999f ? clear : opaque).push_back(d);
    }
    stats.objects = static_cast<int>(opaque.size() + clear.size());
    auto distance = [&](const DrawItem& d) { return glm::distance(glm::vec3(d.model[3]), camPos); };
    std::stable_sort(opaque.begin(), opaque.end(), [&](const DrawItem& a, const DrawItem& b) {
        const bool fa = a.flat, fb = b.flat;
        if (fa != fb) return fb;
        return !fa && distance(a) < distance(b);
    });
    const auto firstFlat =
        std::find_if(opaque.begin(), opaque.end(), [](const DrawItem& d) { return d.flat; });
    const std::vector<DrawItem> standing(opaque.begin(), firstFlat), flat(firstFlat, opaque.end());
    DrawItems(standing, false, &u_, u_.model, u_.normal);
    if (useShadows)
        DrawFlat(flat, flatProgram, flatU, flatSunlit, flatSunlitU);
    else
        DrawFlat(flat, flatSunlit, flatSunlitU, flatSunlit, flatSunlitU);

    // The sky goes behind everything: drawn after the opaque world, only where nothing is, and
    // not over the rows the ground fills from edge to edge.
    float yLow = 1.0f, yHigh = -1.0f;
    for (const DrawItem& d : opaque) {
        float a, b;
        if (d.renderer->mesh == game::mesh::kGround && GroundRows(vp, d.model, a, b) &&
            b - a > yHigh - yLow) {
            yLow = a;
            yHigh = b;
        }
    }
    SkyState skyState;
    skyState.invViewProj = glm::inverse(vp);
    skyState.blended = engine::RenderSettings::skybox.shader == engine::sky::kBlendedShader && BindSkyFaces();
    skyState.top = sky * 0.85f;
    skyState.horizon = horizon;
    skyState.blend = engine::RenderSettings::skybox.GetFloat(engine::sky::kBlend, 0.0f);
    skyState.fogColor = fogColor;
    skyState.horizonFog = engine::RenderSettings::fog ? 0.6f : 0.0f;
    if (yLow < yHigh) {
        // Two rows of margin at each edge of the covered band for the rasteriser's rounding.
        const int rowLow =
            std::clamp(static_cast<int>(std::ceil((yLow + 1.0f) * 0.5f * height)) + 2, 0, height);
        const int rowHigh =
            std::clamp(static_cast<int>(std::floor((yHigh + 1.0f) * 0.5f * height)) - 2, rowLow, height);
        glEnable(GL_SCISSOR_TEST);
        if (rowLow > 0) {
            glScissor(0, 0, width, rowLow);
            DrawSky(skyState);
        }
        if (rowHigh < height) {
            glScissor(0, rowHigh, width, height - rowHigh);
            DrawSky(skyState);
        }
        glDisable(GL_SCISSOR_TEST);
    } else {
        DrawSky(skyState);
    }
    glUseProgram(program_);
    if (!clear.empty()) {
        std::sort(clear.begin(), clear.end(),
                  [&](const DrawItem& a, const DrawItem& b) { return distance(a) > distance(b); });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawItems(clear, false, &u_, u_.model, u_.normal);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // Particles are lit by the ambient light and the sun (their faces turn to the camera, so half
    // of the sun is a fair share).
    DrawParticles(*scene, *cam, glm::min(ambient + sunColor * 0.5f, glm::vec3(1.0f)));
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace app
