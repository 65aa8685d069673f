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
out vec4 fragColor;
void main() {
    float lit = 1.0;
    // One filtered compare: the sampler blends four depth tests. Outside the map: sunlit.
    if (uShadowOn == 1 && all(lessThan(abs(vLight.xy - 0.5), vec2(0.5))) && vLight.z < 1.0)
        lit = texture(uShadowMap, vec3(vLight.xy, vLight.z - 0.0015));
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

}  // namespace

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
    u_ = {U("uModel"),  U("uNormalMat"), U("uViewProj"), U("uLightViewProj"), U("uTint"), U("uAlpha"),
          U("uSunDir"), U("uSunColor"),  U("uAmbient"),  U("uFogColor"),      U("uFog"),  U("uFogOn"),
          U("uCamPos"), U("uShadowMap"), U("uShadowOn"), U("uDent")};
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
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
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
        const MeshPart whole{m.parts.front().firstIndex,
                             m.parts.back().firstIndex + m.parts.back().indexCount - m.parts.front().firstIndex,
                             Swing::None, glm::vec3(0.0f)};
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
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ready_ || !scene) return;
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;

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
    const glm::vec3 camPos = cam->transform()->position(), camFwd = cam->transform()->forward();

    // The shadow box covers the ground around the point the camera looks at.
    glm::mat4 lightVP(1.0f);
    if (useShadows) {
        glm::vec3 focus = camPos + camFwd * 40.0f;
        if (camFwd.y < -0.05f) focus = camPos + camFwd * (-camPos.y / camFwd.y);
        const float reach = std::clamp(glm::distance(camPos, focus) * 0.9f + 15.0f, 20.0f,
                                       std::max(20.0f, engine::QualitySettings::shadowDistance));
        const float texel = 2.0f * reach / static_cast<float>(shadowSize);
        focus = glm::floor(focus / texel) * texel;  // steady shadows while panning
        const glm::vec3 up = std::abs(sunDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::mat4 lv = glm::lookAtLH(focus - sunDir * 200.0f, focus, up);
        const glm::mat4 lp = glm::orthoLH_NO(-reach, reach, -reach, reach, 1.0f, 400.0f);
        lightVP = lp * lv;

        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowSize, shadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(shadowProgram_);
        glUniformMatrix4fv(su_.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightVP));
        DrawItems(items, true, su_.model, -1);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Back to the target the caller bound.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);

    const glm::vec3 fogColor = engine::RenderSettings::fogColor;
    const glm::vec3 horizon =
        engine::RenderSettings::fog ? glm::mix(sky, fogColor, 0.7f) : glm::mix(sky, glm::vec3(1.0f), 0.35f);
    glUseProgram(program_);
    const glm::mat4 vp = proj * view;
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
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, useShadows ? shadowTex_ : 0);
    glUniform1i(u_.shadowMap, 0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    // Opaque first, then see-through things far to near.
    std::vector<DrawItem> opaque, clear;
    for (auto& d : items) (d.color.a < 0.999f ? clear : opaque).push_back(d);
    DrawItems(opaque, false, u_.model, u_.normal);
    // The sky goes behind everything: drawn after the opaque world, only where nothing is.
    DrawSky(*cam, sky * 0.85f, horizon);
    glUseProgram(program_);
    if (!clear.empty()) {
        std::sort(clear.begin(), clear.end(), [&](const DrawItem& a, const DrawItem& b) {
            return glm::distance(glm::vec3(a.model[3]), camPos) >
                   glm::distance(glm::vec3(b.model[3]), camPos);
        });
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
