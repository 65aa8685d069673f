#pragma once
// Draws the 3D world of a scene with OpenGL 3.3 core: every active object with an enabled mesh
// renderer, lit by the scene's sun and ambient light, with fog, a sky gradient from the sky
// material's colour and shadows from the sun.
#include "app/gl.h"
#include "app/meshes.h"

#include <glm/glm.hpp>

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Scene;
class Camera;
class MeshRenderer;
}  // namespace engine

namespace app {

struct DrawItem {
    const engine::MeshRenderer* renderer;
    glm::mat4 model;
    glm::vec4 color;  // the material colour, or the default paint when the material is left white
    float walkSpeed;  // the animation controller's "Speed", 0 when none
    float phase;      // per-object offset of the walk cycle
    bool castShadows;
};

// What the renderer would draw for a scene: active objects, enabled renderers. Open to tests.
std::vector<DrawItem> CollectDrawItems(engine::Scene& scene);

// The screen rows (NDC y, yLow..yHigh) that a flat ground quad (one unit square on x-z, placed by
// `model`) covers from the left edge to the right under `viewProj`; false when it covers no whole
// row or reaches past the near or far plane. The sky is not drawn over those rows.
bool GroundRows(const glm::mat4& viewProj, const glm::mat4& model, float& yLow, float& yHigh);

class Renderer {
  public:
    bool Init(std::string& error);
    void Shutdown();
    ~Renderer() { Shutdown(); }

    // Draws into the bound framebuffer, `width` x `height` pixels.
    void DrawWorld(engine::Scene* scene, int width, int height);

    bool shadows = true;
    int shadowSize = 1024;
    struct Stats {
        int objects = 0;
        int drawCalls = 0;
    } stats;

  private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        std::vector<MeshPart> parts;
        glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    };
    const GpuMesh& MeshFor(const std::string& kind, int variant);
    void DrawItems(const std::vector<DrawItem>& items, bool shadowPass, GLint uModel, GLint uNormal);
    void DrawSky(const engine::Camera& cam, const glm::vec3& skyColor, const glm::vec3& horizon);
    bool EnsureShadowMap();

    bool ready_ = false;
    std::unordered_map<std::string, GpuMesh> meshes_;
    GLuint program_ = 0, shadowProgram_ = 0, skyProgram_ = 0, emptyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowTexSize_ = 0;
    struct {
        GLint model, normal, viewProj, lightViewProj, tint, alpha, sunDir, sunColor, ambient, fogColor, fog,
            fogOn, camPos, shadowMap, shadowOn, dent, shadowScale, shadowBias;
    } u_{};
    struct {
        GLint model, lightViewProj;
    } su_{};
    struct {
        GLint invViewProj, top, horizon, ground;
    } sky_{};
    double time_ = 0.0;
};

}  // namespace app
