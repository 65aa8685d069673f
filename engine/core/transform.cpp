/*
 * Keeps a tree of poses: a transform stores position, rotation and scale relative to its parent,
 * and world values are derived on request. World setters convert to local values and go through
 * the local setters, which mark the subtree stale with MarkDirty. The next localToWorldMatrix call
 * rebuilds the cached matrix, parents first, while rotation and lossyScale bypass that cache and
 * walk up the parents. SetParent also reports the move to the scene and the owner.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

glm::quat EulerToQuat(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Reads the angles off the matrix of y * x * z, where row 1, column 2 holds -sin(x). The x angle
// comes back in [0, 90] or [270, 360), so a rotation may return other angles than EulerToQuat was
// given.
glm::vec3 QuatToEuler(const glm::quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int row, int col) { return m[col][row]; };
    // Rounding can push the sine slightly past 1, for which asin would return NaN.
    const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {  // looking straight up or down: fold the roll into the heading
        // Heading and roll turn about the same line here, so only their combination survives: (90,
        // 50, 20) comes back as (90, 30, 0).
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0.0f;
    }
    glm::vec3 e = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        e[i] = std::fmod(e[i], 360.0f);
        if (e[i] < 0.0f) e[i] += 360.0f;
        // Noise of -0.0001 has just become 359.9999 above; it should read as 0.
        if (e[i] >= 359.9995f) e[i] = 0.0f;
    }
    return e;
}

void Transform::MarkDirty() {
    // Counted before the early return, so ChangedSince also notices a second change made while the
    // matrix is still stale.
    changed_ = ++epoch_;
    if (dirty_) return;  // children of a dirty transform are dirty already
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPos_ = p;
    // Clearing the flag gets MarkDirty past its early return, so the children are visited even if
    // this transform was already stale.
    dirty_ = false;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    localRot_ = glm::normalize(q);
    dirty_ = false;
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    dirty_ = false;
    MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const {
    return QuatToEuler(localRot_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) {
    SetLocalRotation(EulerToQuat(d));
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPos_) * glm::mat4_cast(localRot_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        // The recursive call refreshes stale parents first. A fresh child therefore has fresh
        // parents, which is what lets MarkDirty stop at a dirty transform.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

glm::vec3 Transform::position() const {
    return glm::vec3(localToWorldMatrix()[3]);
}
glm::quat Transform::rotation() const {
    glm::quat q = localRot_;
    // Built from the local rotations because the upper part of the world matrix has scale mixed
    // in.
    for (Transform* p = parent_; p; p = p->parent_) q = p->localRot_ * q;
    return q;
}
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}
void Transform::SetPosition(const glm::vec3& p) {
    // Only the parent's matrix matters: a transform's own rotation and scale do not move its
    // origin.
    SetLocalPosition(parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p);
}
void Transform::SetRotation(const glm::quat& q) {
    // Solves parent rotation * local = q for local.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}
glm::vec3 Transform::eulerAngles() const {
    return QuatToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& d) {
    SetRotation(EulerToQuat(d));
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    SetLocalRotation(localRot_ * EulerToQuat(eulerDegrees));
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Turns the offset from the point: 90 degrees about +y around the origin takes (1, 0, 0) to
    // (0, 0, -1). The axis must not be zero, since it is normalised.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 upv = worldUp;
    if (std::abs(glm::dot(dir, glm::normalize(upv))) > 0.9999f) upv = glm::vec3(0, 0, 1);
    // quatLookAtLH looks along +z, which is this engine's forward.
    SetRotation(glm::quatLookAtLH(dir, upv));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

void Transform::Detach() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

bool Transform::IsChildOf(const Transform* t) const {
    // The walk starts at this transform, so it counts as its own child; SetParent relies on that
    // to refuse itself as parent.
    for (const Transform* p = this; p; p = p->parent_)
        if (p == t) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // World values and the active state depend on the parents, so they are read before Detach cuts
    // the link.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();
    const bool wasActive = owner_ ? owner_->activeInHierarchy() : true;
    if (owner_) owner_->scene()->NotifyHierarchyChanged(owner_);  // still under the old parent
    Detach();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (owner_) owner_->scene()->NotifyHierarchyChanged(owner_);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Divides out the new parent's scale: world scale 2 under a parent of 4 becomes local 0.5.
        // An axis with parent scale 0 keeps the world value instead of dividing by zero.
        SetLocalScale(glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                ps.z != 0 ? ws.z / ps.z : ws.z));
    } else {
        // The local values stay, but they now mean another world pose, so the cached matrices
        // below here must go stale.
        dirty_ = false;
        MarkDirty();
    }
    if (owner_) owner_->HierarchyActiveChanged(wasActive);
}

int Transform::GetSiblingIndex() const {
    // A root also returns 0, the same as a first child.
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.push_back(this);
    if (owner_) owner_->scene()->NotifyHierarchyChanged(owner_);
}

void Transform::SetAsFirstSibling() {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.insert(s.begin(), this);
    if (owner_) owner_->scene()->NotifyHierarchyChanged(owner_);
}

Transform* Transform::Find(const char* childName) const {
    for (Transform* c : children_)
        if (c->owner_ && std::strcmp(c->owner_->name.c_str(), childName) == 0) return c;
    return nullptr;
}

}  // namespace engine
