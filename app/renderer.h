#pragma once
// Draws the 3D world of a scene with OpenGL 3.3 core: every active object with an enabled mesh
// renderer, lit by the scene's sun, ambient light and nearest point and spot lights, with fog,
// shadows from the sun, the sky (a gradient from the sky material's colour, or its blended six-face
// box) and every particle emitter's particles in one batch.
#include "app/gl.h"
#include "app/light_pools.h"
#include "app/meshes.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Scene;
class Camera;
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

namespace app {

struct DrawItem {
    const engine::MeshRenderer* renderer;
    glm::mat4 model;
    glm::vec4 color;  // the material colour, or the default paint when the material is left white
    float walkSpeed;  // the animation controller's "Speed", 0 when none
    float phase;      // per-object offset of the walk cycle
    bool flat;        // lies on the ground (its mesh kind says so): drawn after what stands on it
    bool castShadows;
    // A person's targets from its animator, in world space: where it looks and where its right hand
    // reaches, each with its weight (0 none; 1 or more all the way).
    glm::vec3 lookAt{0.0f};
    float lookWeight = 0.0f;
    glm::vec3 reachFor{0.0f};
    float reachWeight = 0.0f;
};

// The turn of a person's part for its targets (identity for a part with none): the head towards
// `lookAt`, the right arm towards `reachFor`, about the part's pivot, in the mesh's own space.
glm::mat4 TargetMatrix(const MeshPart& part, const DrawItem& d);

// What the renderer would draw for a scene: active objects, enabled renderers. Open to tests.
std::vector<DrawItem> CollectDrawItems(engine::Scene& scene);

// The screen rows (NDC y, yLow..yHigh) that a flat ground quad (one unit square on x-z, placed by
// `model`) covers from the left edge to the right under `viewProj`; false when it covers no whole
// row or reaches past the near or far plane. The sky is not drawn over those rows.
bool GroundRows(const glm::mat4& viewProj, const glm::mat4& model, float& yLow, float& yHigh);

// True when the world box mn..mx lies wholly outside the view of `viewProj` (beyond one of its six
// planes): the main pass skips it. A box the view only grazes, or one round the camera, is kept.
bool OutsideView(const glm::mat4& viewProj, const glm::vec3& mn, const glm::vec3& mx);

// How much of their light the lamps give under a sun of that colour (times its intensity): all of
// it at night, about a fifth (three sixteenths) at noon, in sixteenths between.
float LampDaylightScale(const glm::vec3& sunColor);

// Where the sun's shadow can fall: cells over the shadow map's box as the sun sees it, each set
// where some caster's outline covers it (a margin wider, for the map's filter). A receiver whose
// outline meets no set cell is sunlit throughout, so it is drawn without reading the map: most of
// the ground, whose shadow test is the dearest per-pixel work there is. Open to tests.
class ShadowCover {
  public:
    // An empty cover of `cells` x `cells` over the light-view box lo..hi (x, y).
    void Reset(const glm::mat4& lightView, glm::vec2 lo, glm::vec2 hi, int cells, float margin);
    // A caster's outline in the light's view (its box's corners seen from the sun).
    void AddCaster(glm::vec2 lmin, glm::vec2 lmax);
    // A world box's outline in the light's view.
    void Outline(const glm::vec3& worldMin, const glm::vec3& worldMax, glm::vec2& lmin,
                 glm::vec2& lmax) const;
    // Whether any shadow can fall on the world box.
    bool MayShade(const glm::vec3& worldMin, const glm::vec3& worldMax) const;
    bool empty() const { return n_ == 0; }

  private:
    bool Range(glm::vec2 lmin, glm::vec2 lmax, int& x0, int& y0, int& x1, int& y1) const;
    glm::mat4 lightView_{1.0f};
    glm::vec2 lo_{0.0f};
    glm::vec2 cell_{1.0f};
    float margin_ = 0.0f;
    int n_ = 0;
    std::vector<uint8_t> cells_;
};

// One particle as the renderer uploads it.
struct ParticleInstance {
    glm::vec4 posSize;  // world position, size across
    glm::vec4 color;    // with the scene's light when the emitter is lit
    glm::vec4 streak;   // a streak's length and way; w 1 for a streak, 0 for a soft puff
};
// The particles of every active, enabled emitter of the scene, the farthest emitters first, at
// most `limit`. `light` tints lit emitters. Open to tests.
std::vector<ParticleInstance> CollectParticles(engine::Scene& scene, const glm::vec3& eye,
                                               const glm::vec3& light, size_t limit);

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
        int objects = 0;  // drawn in the view (not those wholly outside it)
        int drawCalls = 0;
        int lights = 0;                            // point and spot lights used
        int particles = 0;                         // particles drawn
        int groundChunks = 0, unshadedChunks = 0;  // pieces of flat ground; those drawn without the map
    } stats;
    static constexpr size_t kMaxParticles = 60000;

  private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        std::vector<MeshPart> parts;
        glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
        // A flat mesh in runs of triangles (in their order) with each run's bounds, so that the
        // runs no shadow can reach skip the shadow test.
        struct Chunk {
            uint32_t firstIndex, indexCount;
            glm::vec3 min, max;
        };
        std::vector<Chunk> chunks;
    };
    struct MainUniforms {
        GLint model, normal, viewProj, lightViewProj, tint, alpha, sunDir, sunColor, ambient, fogColor, fog,
            camPos, shadowMap, shadowOn, dent, shadowScale, shadowBias, lightCount, lightPos, lightColor,
            lightAxis, poolRect, pools;
    };
    // The uniforms every world program shares in a frame.
    struct FrameLight;
    void SetFrameUniforms(GLuint program, const MainUniforms& mu, const FrameLight& f);
    // Paints and uploads the pool map when the lights changed; false when no light reaches the ground.
    bool UpdatePools(const std::vector<PointLight>& lights);
    struct SkyState;
    const GpuMesh& MeshFor(const std::string& kind, int variant);
    void DrawItems(const std::vector<DrawItem>& items, bool shadowPass, const MainUniforms* mu, GLint uModel,
                   GLint uNormal);
    // The flat ground: each piece with the shadow test where a shadow can fall, without elsewhere.
    void DrawFlat(const std::vector<DrawItem>& items, GLuint shaded, const MainUniforms& su, GLuint plain,
                  const MainUniforms& pu);
    void SetItemUniforms(const MainUniforms& mu, const DrawItem& d, const glm::mat4& model);
    void DrawSky(const SkyState& sky);
    void DrawParticles(engine::Scene& scene, const engine::Camera& cam, const glm::vec3& light);
    // The blended sky's twelve faces as one texture array; false when the material has none.
    bool BindSkyFaces();
    bool EnsureShadowMap();

    bool ready_ = false;
    std::unordered_map<std::string, GpuMesh> meshes_;
    // program_: everything by day (light and fog per vertex); poolProgram_: the flat ground with the
    // lamps' pools per pixel.
    // The *Sunlit_ programs are the same without the shadow test.
    GLuint programSunlit_ = 0, poolProgramSunlit_ = 0;
    MainUniforms sunlitU_{}, poolSunlitU_{};
    ShadowCover cover_;
    std::vector<uint8_t> answer_;  // per piece of a flat mesh: drawn with the shadow test
    GLuint program_ = 0, poolProgram_ = 0, shadowProgram_ = 0, skyProgram_ = 0, skyBoxProgram_ = 0,
           particleProgram_ = 0, emptyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowTexSize_ = 0;
    MainUniforms u_{}, poolU_{};
    GLuint poolTex_ = 0;
    uint64_t poolKey_ = 0;
    bool poolValid_ = false;
    PoolMap pool_;
    struct {
        GLint model, lightViewProj;
    } su_{};
    struct {
        GLint invViewProj, top, horizon, ground;
    } sky_{};
    struct {
        GLint invViewProj, faces, blend, fogColor, horizonFog;
    } skyBox_{};
    struct {
        GLint viewProj, camPos, camRight, camUp;
    } pu_{};
    GLuint skyArray_ = 0;
    int skyArraySize_ = 0;
    uint64_t skyKey_[12] = {};
    GLuint particleVao_ = 0, particleVbo_ = 0;
    std::vector<ParticleInstance> particleScratch_, particleCorners_;
    double time_ = 0.0;
};

}  // namespace app
