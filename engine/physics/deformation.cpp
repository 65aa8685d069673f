/*
 * Pushes the points of a mesh inward around a hit and keeps an untouched copy, so the damage can
 * be measured and undone. A contact comes in through OnCollisionEnter, which drops slow ones and
 * hands the rest to Dent. Dent moves the points in the object's own coordinates and passes the
 * deepest dent on to the MeshRenderer. Capture must come before the first change, so Start, Dent
 * and Repair all call it and later calls return at once.
 */
#include "engine/physics/deformation.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"

#include <algorithm>

namespace engine {

// The points are taken when the object first runs (its box has its size by then), or at the first
// dent or repair if that comes sooner.
void MeshDeformer::Awake() {}
void MeshDeformer::Start() {
    Capture();
}

void MeshDeformer::Capture() {
    if (captured_) return;
    captured_ = true;
    if (vertices.empty()) {
        glm::vec3 size(1.0f), mid(0.0f);
        if (auto* box = gameObject()->GetComponent<BoxCollider>()) {
            size = box->size;
            mid = box->center;
        }
        // A 6x6 grid of points on each face of the box.
        constexpr int kSteps = 5;
        // Makes 3 axes x 2 sides x 36 points = 216; points on shared edges and corners appear once
        // per face.
        for (int axis = 0; axis < 3; ++axis)
            for (int sign = -1; sign <= 1; sign += 2)
                for (int i = 0; i <= kSteps; ++i)
                    for (int j = 0; j <= kSteps; ++j) {
                        glm::vec3 p(0.0f);
                        p[axis] = 0.5f * static_cast<float>(sign);
                        p[(axis + 1) % 3] = static_cast<float>(i) / kSteps - 0.5f;
                        p[(axis + 2) % 3] = static_cast<float>(j) / kSteps - 0.5f;
                        vertices.push_back(mid + p * size);
                    }
    }
    original_ = vertices;
}

float MeshDeformer::MaxDisplacement() const {
    float m = 0.0f;
    for (size_t i = 0; i < vertices.size() && i < original_.size(); ++i)
        m = std::max(m, glm::length(vertices[i] - original_[i]));
    return m;
}

void MeshDeformer::Repair() {
    Capture();
    vertices = original_;
    if (auto* r = gameObject()->GetComponent<MeshRenderer>()) {
        r->dentDepth = 0.0f;
        r->dentPoint = glm::vec3(0.0f);
    }
}

void MeshDeformer::Dent(const glm::vec3& worldPoint, const glm::vec3& worldPush, float impactSpeed) {
    Capture();
    if (original_.size() != vertices.size()) original_ = vertices;  // the game replaced the vertex list
    // With the default settings 10 m/s gives 0.2, and from 20 m/s on the cap of 0.4 holds.
    const float depth = std::min(maxDentDepth, depthPerSpeed * impactSpeed);
    if (!(depth > 0.0f)) return;
    Transform* t = transform();
    const glm::vec3 local = t->InverseTransformPoint(worldPoint);
    const float pushLen = glm::length(worldPush);
    if (!(pushLen > 0.0f)) return;
    // Push direction and radius in the object's own coordinates (undoing its scale).
    const glm::vec3 scale = glm::max(glm::abs(t->lossyScale()), glm::vec3(1e-6f));
    // Dividing by the scale changes the length, so the direction is made unit length again below.
    glm::vec3 dir = (glm::inverse(t->rotation()) * (worldPush / pushLen)) / scale;
    const float dl = glm::length(dir);
    if (dl > 0.0f) dir /= dl;
    const float meanScale = (scale.x + scale.y + scale.z) / 3.0f;
    const float radius = dentRadius / meanScale;
    const float localDepth = depth / meanScale;
    for (glm::vec3& v : vertices) {
        const float d = glm::length(v - local);
        if (d >= radius) continue;
        // The push fades with the square: at half the radius fall is 0.5, so a point moves a
        // quarter of the depth.
        const float fall = 1.0f - d / radius;
        v += dir * localDepth * fall * fall;
    }
    // On equal depth, such as two capped hits, the newer point wins.
    if (auto* r = gameObject()->GetComponent<MeshRenderer>(); r && depth >= r->dentDepth) {
        r->dentPoint = local;
        r->dentDepth = depth;
    }
}

void MeshDeformer::OnCollisionEnter(const Collision& c) {
    if (!doDamage) return;
    const float speed = glm::length(c.relativeVelocity);
    if (speed < minDamageSpeed) return;
    // The normal points from the other collider towards this one, so it serves as the push
    // direction.
    Dent(c.point, c.normal, speed);
    if (didDamage) return;
    didDamage = true;
    if (onDamage) onDamage(speed);
}

}  // namespace engine
