/*
 * Resets the shared render settings and chooses the point and spot lights for a frame. The
 * selection keeps nothing between calls, and the pointers it returns are borrowed from the scene.
 */
#include "engine/render/render.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

namespace engine {

// These values repeat the initializers in render.h, so change both together.
void RenderSettings::Reset() {
    fog = false;
    fogMode = FogMode::Linear;
    fogColor = {0.75f, 0.8f, 0.85f};
    fogDensity = 0.002f;
    fogStartDistance = 80.0f;
    fogEndDistance = 400.0f;
    ambientLight = {0.56f, 0.58f, 0.62f};
    ambientIntensity = 1.0f;
    skybox = Material{"Sky", "Skybox", {0.55f, 0.75f, 0.95f, 1.0f}};
    sun = nullptr;
}

std::vector<const Light*> LightsForFrame(Scene& scene, const Camera& camera, int budget) {
    std::vector<const Light*> out;
    if (budget <= 0) return out;
    const glm::mat4 vp = camera.ProjectionMatrix() * camera.ViewMatrix();
    // The view's six planes (each row combination of the matrix), for a sphere test.
    const glm::mat4 m = glm::transpose(vp);
    // With inward-facing planes, a point inside the view gives no negative value.
    glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    // Unit normals turn plane values into world distances, comparable with a light's range.
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
    const glm::vec3 eye = camera.transform()->position();
    struct Lit {
        const Light* light;
        float distance;
    };
    std::vector<Lit> found;
    for (const Light* l : scene.FindObjectsOfType<Light>()) {
        if (l->type == Light::Type::Directional || !l->isActiveAndEnabled()) continue;
        if (!(l->range > 0.0f) || !(l->intensity > 0.0f) || !std::isfinite(l->range)) continue;
        const glm::vec3 at = l->transform()->position();
        bool inView = true;
        // With range 10, a light 12 outside a plane is dropped and one 8 outside stays.
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), at) + p.w < -l->range) inView = false;
        if (!inView) continue;
        // Lights rank by the edge of their reach: one 50 away with range 30 scores 20, and a
        // camera within range scores 0.
        found.push_back({l, std::max(0.0f, glm::distance(at, eye) - l->range)});
    }
    // A stable sort keeps tied lights, such as several at 0, in the order they were found.
    std::stable_sort(found.begin(), found.end(),
                     [](const Lit& a, const Lit& b) { return a.distance < b.distance; });
    for (size_t i = 0; i < found.size() && static_cast<int>(i) < budget; ++i) out.push_back(found[i].light);
    return out;
}

static StaticReset gRenderReset([] { RenderSettings::Reset(); });

}  // namespace engine
