#include "app/renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace app {
using namespace app::gl;

namespace {

// Light and fog are worked out per vertex (the meshes are flat-shaded, so light is the same across
// a face); the fragment shader only looks up the shadow. Few varyings and little per-pixel work
// keep software GL fast: the ground alone covers most of the screen.
const char* kMainVS = R"(#version 330 core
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
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform int uFogOn;
uniform vec3 uCamPos;
uniform float uShadowScale;
out vec3 vLit;     // colour in the shade, fog included
out vec3 vSunlit;  // what the sun adds where it is not shadowed
out vec3 vLight;   // position in the shadow map
void main() {
    vec3 p = aPos;
    if (uDent.w > 0.0) p -= aNormal * uDent.w * max(0.0, 1.0 - distance(p, uDent.xyz) / 1.2);
    vec4 w = uModel * vec4(p, 1.0);
    vec3 n = normalize(mat3(uNormalMat) * aNormal);
    vec3 base = mix(aColor.rgb, aColor.rgb * uTint, aColor.a);
    float f = uFogOn == 1 ? clamp((distance(w.xyz, uCamPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) : 0.0;
    vLit = base * uAmbient * (0.8 + 0.2 * n.y) * (1.0 - f) + uFogColor * f;
    // Light wraps a little past the terminator: a low morning sun still lights the lot, faces turned
    // half away keep some shape, and noon is unchanged.
    vSunlit = base * uSunColor * clamp((dot(n, -uSunDir) + 0.35) / 1.35, 0.0, 1.0) * (1.0 - f);
    vec4 l = uLightViewProj * w;
    vLight = l.xyz / l.w * 0.5 + 0.5;
    vLight.xy *= uShadowScale;  // the box fills only the corner of the map it needs
    gl_Position = uViewProj * w;
}
)";

const char* kMainFS = R"(#version 330 core
in vec3 vLit;
in vec3 vSunlit;
in vec3 vLight;
uniform float uAlpha;
uniform sampler2DShadow uShadowMap;
uniform int uShadowOn;
uniform float uShadowScale;
uniform float uShadowBias;
out vec4 fragColor;
void main() {
    float lit = 1.0;
    // One filtered compare: the sampler blends four depth tests. Outside the map: sunlit.
    if (uShadowOn == 1 && all(lessThan(abs(vLight.xy - 0.5 * uShadowScale), vec2(0.5 * uShadowScale))) &&
        vLight.z < 1.0)
        lit = texture(uShadowMap, vec3(vLight.xy, vLight.z - uShadowBias));
    vec3 c = vLit + vSunlit * lit;
    // Strong sun plus ambient would wash the lot out at noon: bright colours are eased, not clipped.
    c = min(c, vec3(1.0)) + max(c - 1.0, vec3(0.0)) * 0.3;
    fragColor = vec4(c, uAlpha);
}
)";

const char* kShadowVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kShadowFS = R"(#version 330 core
void main() {}
)";

// A full-screen triangle; the sky colour follows the height of the view ray. The ray is found per
// vertex and interpolated, so each pixel costs a normalise and a mix.
const char* kSkyVS = R"(#version 330 core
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

const char* kSkyFS = R"(#version 330 core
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

GLuint Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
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

GLuint Link(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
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

bool IsFlat(const std::string& kind) {
    return kind == "Ground" || kind == "Plane" || kind == "Road" || kind == "TileOutline" || kind == "Ring" ||
           kind == "BayLines";
}

float WalkSpeedOf(engine::GameObject* go) {
    const engine::Animator* a = go->GetComponentInParent<engine::Animator>();
    if (!a) a = go->GetComponentInChildren<engine::Animator>();
    if (!a || !a->isActiveAndEnabled()) return 0.0f;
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
            break;
    }
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p.pivot);
    m = glm::rotate(m, a, glm::vec3(1, 0, 0));
    return glm::translate(m, -p.pivot);
}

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

}  // namespace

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
            if (d.color == glm::vec4(1.0f) && (r->mesh == "Car" || r->mesh == "Person"))
                d.color = glm::vec4(DefaultPaint(r->mesh, r->variant), 1.0f);
            d.walkSpeed = r->mesh == "Person" ? WalkSpeedOf(go) : 0.0f;
            d.phase = static_cast<float>(go->GetInstanceID() % 97) * 0.37f;
            d.castShadows = r->castShadows && !IsFlat(r->mesh);
            out.push_back(d);
        }
    }
    return out;
}

bool Renderer::Init(std::string& error) {
    program_ = Link(kMainVS, kMainFS, error);
    if (!program_) return false;
    shadowProgram_ = Link(kShadowVS, kShadowFS, error);
    if (!shadowProgram_) return false;
    skyProgram_ = Link(kSkyVS, kSkyFS, error);
    if (!skyProgram_) return false;
    auto U = [&](const char* n) { return glGetUniformLocation(program_, n); };
    u_ = {U("uModel"), U("uNormalMat"),   U("uViewProj"),  U("uLightViewProj"), U("uTint"),
          U("uAlpha"), U("uSunDir"),      U("uSunColor"),  U("uAmbient"),       U("uFogColor"),
          U("uFog"),   U("uFogOn"),       U("uCamPos"),    U("uShadowMap"),     U("uShadowOn"),
          U("uDent"),  U("uShadowScale"), U("uShadowBias")};
    su_ = {glGetUniformLocation(shadowProgram_, "uModel"),
           glGetUniformLocation(shadowProgram_, "uLightViewProj")};
    sky_ = {glGetUniformLocation(skyProgram_, "uInvViewProj"), glGetUniformLocation(skyProgram_, "uTop"),
            glGetUniformLocation(skyProgram_, "uHorizon"), glGetUniformLocation(skyProgram_, "uGround")};
    glGenVertexArrays(1, &emptyVao_);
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
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteProgram(program_);
    glDeleteProgram(shadowProgram_);
    glDeleteProgram(skyProgram_);
    shadowFbo_ = shadowTex_ = 0;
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
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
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

void Renderer::DrawItems(const std::vector<DrawItem>& items, bool shadowPass, GLint uModel, GLint uNormal) {
    for (const DrawItem& d : items) {
        if (shadowPass && !d.castShadows) continue;
        const GpuMesh& m = MeshFor(d.renderer->mesh, d.renderer->variant);
        glBindVertexArray(m.vao);
        if (!shadowPass) {
            glUniform3fv(u_.tint, 1, glm::value_ptr(glm::vec3(d.color)));
            glUniform1f(u_.alpha, std::clamp(d.color.a, 0.0f, 1.0f));
            const glm::vec4 dent(d.renderer->dentPoint, d.renderer->dentDepth);
            glUniform4fv(u_.dent, 1, glm::value_ptr(dent));
        }
        const float phase = static_cast<float>(time_) * 2.0f * 3.14159265f * 1.6f + d.phase;
        // Draw calls are what software GL pays for most: a mesh whose parts all stand still (a
        // person not walking, anything without limbs) goes in one call.
        const bool still = d.walkSpeed <= 0.01f || m.parts.size() == 1;
        const MeshPart whole{
            m.parts.front().firstIndex,
            m.parts.back().firstIndex + m.parts.back().indexCount - m.parts.front().firstIndex, Swing::None,
            glm::vec3(0.0f)};
        const MeshPart* begin = still ? &whole : m.parts.data();
        const MeshPart* end = still ? &whole + 1 : m.parts.data() + m.parts.size();
        for (const MeshPart* it = begin; it != end; ++it) {
            const MeshPart& p = *it;
            if (p.indexCount == 0) continue;
            const glm::mat4 model = d.model * SwingMatrix(p, d.walkSpeed, phase);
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

void Renderer::DrawSky(const engine::Camera& cam, const glm::vec3& top, const glm::vec3& horizon) {
    glUseProgram(skyProgram_);
    const glm::mat4 inv = glm::inverse(cam.ProjectionMatrix() * cam.ViewMatrix());
    glUniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(sky_.top, 1, glm::value_ptr(top));
    glUniform3fv(sky_.horizon, 1, glm::value_ptr(horizon));
    // Below the horizon, past the edge of the lot: far fields fading into the haze.
    const glm::vec3 ground = glm::mix(glm::vec3(0.46f, 0.68f, 0.38f), horizon, 0.3f);
    glUniform3fv(sky_.ground, 1, glm::value_ptr(ground));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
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
    stats.objects = static_cast<int>(items.size());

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
        DrawItems(casters, true, su_.model, -1);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Back to the target the caller bound.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);

    const glm::vec3 fogColor = engine::RenderSettings::fogColor;
    const glm::vec3 horizon =
        engine::RenderSettings::fog ? glm::mix(sky, fogColor, 0.7f) : glm::mix(sky, glm::vec3(1.0f), 0.35f);
    glUseProgram(program_);
    glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
    glUniformMatrix4fv(u_.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightVP));
    glUniform3fv(u_.sunDir, 1, glm::value_ptr(sunDir));
    glUniform3fv(u_.sunColor, 1, glm::value_ptr(sunColor));
    const glm::vec3 ambient = engine::RenderSettings::ambientLight * engine::RenderSettings::ambientIntensity;
    glUniform3fv(u_.ambient, 1, glm::value_ptr(ambient));
    glUniform3fv(u_.fogColor, 1, glm::value_ptr(fogColor));
    glUniform2f(u_.fog, engine::RenderSettings::fogStartDistance, engine::RenderSettings::fogEndDistance);
    glUniform1i(u_.fogOn, engine::RenderSettings::fog ? 1 : 0);
    glUniform3fv(u_.camPos, 1, glm::value_ptr(camPos));
    glUniform1i(u_.shadowOn, useShadows ? 1 : 0);
    glUniform1f(u_.shadowScale, shadowScale);
    glUniform1f(u_.shadowBias, shadowBias);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, useShadows ? shadowTex_ : 0);
    glUniform1i(u_.shadowMap, 0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    // Opaque things near to far, so hidden pixels fail the depth test before they are shaded; the
    // flat ground and its markings last, in the scene's order (a marking drawn after the ground it
    // lies on), as they are behind everything standing on them. Then see-through things far to near.
    std::vector<DrawItem> opaque, clear;
    for (auto& d : items) (d.color.a < 0.999f ? clear : opaque).push_back(d);
    auto distance = [&](const DrawItem& d) { return glm::distance(glm::vec3(d.model[3]), camPos); };
    std::stable_sort(opaque.begin(), opaque.end(), [&](const DrawItem& a, const DrawItem& b) {
        const bool fa = IsFlat(a.renderer->mesh), fb = IsFlat(b.renderer->mesh);
        if (fa != fb) return fb;
        return !fa && distance(a) < distance(b);
    });
    DrawItems(opaque, false, u_.model, u_.normal);

    // The sky goes behind everything: drawn after the opaque world, only where nothing is, and
    // not over the rows the ground fills from edge to edge.
    float yLow = 1.0f, yHigh = -1.0f;
    for (const DrawItem& d : opaque) {
        float a, b;
        if (d.renderer->mesh == "Ground" && GroundRows(vp, d.model, a, b) && b - a > yHigh - yLow) {
            yLow = a;
            yHigh = b;
        }
    }
    if (yLow < yHigh) {
        // Two rows of margin at each edge of the covered band for the rasteriser's rounding.
        const int rowLow =
            std::clamp(static_cast<int>(std::ceil((yLow + 1.0f) * 0.5f * height)) + 2, 0, height);
        const int rowHigh =
            std::clamp(static_cast<int>(std::floor((yHigh + 1.0f) * 0.5f * height)) - 2, rowLow, height);
        glEnable(GL_SCISSOR_TEST);
        if (rowLow > 0) {
            glScissor(0, 0, width, rowLow);
            DrawSky(*cam, sky * 0.85f, horizon);
        }
        if (rowHigh < height) {
            glScissor(0, rowHigh, width, height - rowHigh);
            DrawSky(*cam, sky * 0.85f, horizon);
        }
        glDisable(GL_SCISSOR_TEST);
    } else {
        DrawSky(*cam, sky * 0.85f, horizon);
    }
    glUseProgram(program_);
    if (!clear.empty()) {
        std::sort(clear.begin(), clear.end(),
                  [&](const DrawItem& a, const DrawItem& b) { return distance(a) > distance(b); });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawItems(clear, false, u_.model, u_.normal);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace app
