/*
 * Builds view and projection matrices and uses them to convert between pixels and world points.
 * Enabled cameras add themselves to one shared list, which main() searches. Nothing is cached:
 * each call reads the transform and Screen again, so a moved camera or resized window counts from
 * the next call on.
 */
#include "engine/render/camera.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {
std::vector<Camera*> gCameras;  // enabled cameras, in the order they were enabled
}

void Camera::OnEnable() {
    gCameras.push_back(this);
}
void Camera::OnDisable() {
    gCameras.erase(std::remove(gCameras.begin(), gCameras.end(), this), gCameras.end());
}

Camera* Camera::main() {
    Camera* any = nullptr;
    for (Camera* c : gCameras) {
        // The scene filter applies only while there is an active scene; without one, every enabled
        // camera competes.
        if (c->gameObject()->scene() != SceneManager::ActiveScene() && SceneManager::ActiveScene()) continue;
        if (c->gameObject()->tag == "MainCamera") return c;
        if (!any) any = c;
    }
    return any;
}

float Camera::aspect() const {
    return Screen::height > 0 ? static_cast<float>(Screen::width) / Screen::height : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform* t = transform();
    const glm::vec3 eye = t->position();
    return glm::lookAtLH(eye, eye + t->forward(), t->up());
}

glm::mat4 Camera::ProjectionMatrix() const {
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(EffectiveFieldOfView()), aspect(), nearClipPlane, farClipPlane);
}

float Camera::EffectiveFieldOfView() const {
    constexpr float kWide = 16.0f / 9.0f;
    const float a = aspect();
    // A zero width gives aspect 0, which must not reach the division below.
    if (!keepWidthOnNarrowScreens || a >= kWide || a <= 0.0f) return fieldOfView;
    // Half the view's width is tan(half angle) times the aspect, so a smaller aspect needs a
    // larger tangent. At 60 degrees on 4:3, 0.577 grows to 0.770, which is about 75 degrees.
    const float halfTan = std::tan(glm::radians(fieldOfView) * 0.5f) * kWide / a;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    return std::clamp(glm::degrees(2.0f * std::atan(halfTan)), fieldOfView,
                      std::max(fieldOfView, maxFieldOfView));
}

Ray Camera::ScreenPointToRay(glm::vec2 p) const {
    const float nx = Screen::width > 0 ? 2.0f * p.x / Screen::width - 1.0f : 0.0f;
    const float ny = Screen::height > 0 ? 2.0f * p.y / Screen::height - 1.0f : 0.0f;
    const glm::mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    // Unprojecting the pixel at both depth ends, -1 and 1, serves perspective and orthographic
    // views alike.
    glm::vec4 a = inv * glm::vec4(nx, ny, -1.0f, 1.0f);
    glm::vec4 b = inv * glm::vec4(nx, ny, 1.0f, 1.0f);
    a /= a.w;
    b /= b.w;
    Ray r;
    r.origin = glm::vec3(a);
    r.direction = glm::normalize(glm::vec3(b) - glm::vec3(a));
    return r;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& w) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(w, 1.0f);
    glm::vec4 clip = ProjectionMatrix() * view;
    // In perspective, a point level with the eye has w = 0, and dividing by it would give
    // infinities.
    if (std::abs(clip.w) < 1e-6f) clip.w = 1e-6f;
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f * Screen::width, (ndc.y + 1.0f) * 0.5f * Screen::height, view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& s) const {
    // The ray starts on the near plane; walk along it to the plane at view depth s.z.
    const Ray r = ScreenPointToRay({s.x, s.y});
    // Depth is measured along forward but the ray may slant, so the walk is longer by 1/cosine:
    // near plane 0.3, depth 10.3 and cosine 0.5 give 20 units.
    const float cosA = glm::dot(r.direction, transform()->forward());
    return r.origin + r.direction * ((s.z - nearClipPlane) / std::max(cosA, 1e-4f));
}

}  // namespace engine
