#pragma once
// Colliders, rigid bodies, ray casts, triggers and contacts on top of Bullet.
//
// Colliders follow their object's world transform (scale included) and filter by its layer (0..31).
// A collider belongs to the nearest Rigidbody on its object or a parent; without one it is a static
// collider that still follows its transform when moved by code. Trigger colliders never push
// anything; they report OnTriggerEnter/OnTriggerExit once per entry and exit to the components of
// both objects (and of the attached bodies' objects). Contacts report OnCollisionEnter once when two
// solid colliders start touching, with the velocity they met at.
//
// A trigger's overlaps are followed only while someone can hear them: a component overriding the
// trigger messages on either side's object (or its body's). A listener added while its object is
// already inside a trigger hears the entry at the next step.
//
// A collider that is disabled, or whose object is deactivated, while inside a trigger ends that
// overlap at the next physics step with OnTriggerExit to each side whose object is still active (a
// deactivated object's components hear nothing). A destroyed collider ends its overlaps silently:
// nobody is handed a pointer to a freed collider.
#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

class btCollisionShape;
class btCollisionObject;
class btRigidBody;
class btCompoundShape;
class btDiscreteDynamicsWorld;

namespace engine {

class Rigidbody;
class PhysicsWorld;

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t LayerBit(int layer) {
    return (layer >= 0 && layer < 32) ? (1u << layer) : 0u;
}

class Collider : public Component {
  public:
    ~Collider() override;

    bool isTrigger = false;
    glm::vec3 center{0.0f};  // in the object's own coordinates

    // The body this collider moves with (nearest active Rigidbody on this object or a parent).
    Rigidbody* attachedRigidbody() const;

    // World-space bounds of the collider as last synchronised (centre and half extents).
    glm::vec3 boundsCenter() const;
    glm::vec3 boundsExtents() const;

    void OnEnable() override;
    void OnDisable() override;

    // ---- internal, for the physics world ----
    enum class Kind { Box, Sphere, Capsule };
    virtual Kind kind() const = 0;
    // Shape dimensions in world units for a given lossy scale: box half extents, sphere radius in
    // x, capsule (radius, half height of the cylinder part, direction).
    virtual glm::vec3 ShapeParams(const glm::vec3& scale) const = 0;

  protected:
    explicit Collider(Kind kind) : kind_(kind) {}

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    btCollisionShape* shape_ = nullptr;    // owned by the world
    btCollisionObject* object_ = nullptr;  // standalone (static or trigger); owned by the world
    Rigidbody* body_ = nullptr;            // when the collider is part of a body's compound
    glm::vec3 shapeParams_{-1.0f};         // what shape_ was built for
    bool shapeTrigger_ = false;
    glm::vec3 poseCenter_{0.0f};  // world pose the standalone object was given
    glm::quat poseRot_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 bodyLocalPos_{0.0f};  // pose inside the body's compound
    glm::quat bodyLocalRot_{1.0f, 0.0f, 0.0f, 0.0f};
    // What Bullet's copy was last brought up to date from: the transform epoch then, the centre and
    // the shape's own fields it was read with (the kind, kept here, says how to read them without a
    // virtual call). A collider none of whose inputs changed since is skipped.
    const Kind kind_;
    bool synced_ = false;
    uint64_t syncedAt_ = 0;
    glm::vec3 syncedCenter_{0.0f};
    glm::vec4 syncedShape_{0.0f};
    size_t index_ = 0;  // slot in the world's collider list
};

class BoxCollider : public Collider {
  public:
    BoxCollider() : Collider(Kind::Box) {}
    glm::vec3 size{1.0f};
    Kind kind() const override { return Kind::Box; }
    glm::vec3 ShapeParams(const glm::vec3& scale) const override;
};

class SphereCollider : public Collider {
  public:
    SphereCollider() : Collider(Kind::Sphere) {}
    float radius = 0.5f;
    Kind kind() const override { return Kind::Sphere; }
    glm::vec3 ShapeParams(const glm::vec3& scale) const override;
};

class CapsuleCollider : public Collider {
  public:
    CapsuleCollider() : Collider(Kind::Capsule) {}
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // 0 x, 1 y, 2 z axis of the object
    Kind kind() const override { return Kind::Capsule; }
    glm::vec3 ShapeParams(const glm::vec3& scale) const override;
};

class Rigidbody : public Component {
  public:
    ~Rigidbody() override;

    bool isKinematic = false;  // moved by its transform, pushes dynamic bodies, is never pushed
    bool useGravity = true;
    float mass = 1.0f;
    bool freezeRotation = false;
    float drag = 0.0f;  // linear damping per second, 0..1
    float angularDrag = 0.05f;

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);
    // A force in newtons applied during the next physics step.
    void AddForce(const glm::vec3& force);
    // Cancels all motion at once (for resets).
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

    // The Bullet body (null until the world built it). For kits that drive Bullet directly.
    btRigidBody* bulletBody() const { return rb_; }

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    btRigidBody* rb_ = nullptr;            // owned by the world
    btCompoundShape* compound_ = nullptr;  // owned by the world
    std::vector<Collider*> colliders_;     // the solid colliders that make up the body
    bool compoundDirty_ = true;
    glm::vec3 lastPos_{0.0f};  // pose written to the transform after the last step
    glm::quat lastRot_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 preStepVelocity_{0.0f};
    glm::vec3 pendingVelocity_{0.0f};
    bool hasPendingVelocity_ = false;
    // Applied settings, to notice changes of the public fields.
    bool appliedKinematic_ = false, appliedGravity_ = true, appliedFreeze_ = false;
    float appliedMass_ = -1.0f, appliedDrag_ = -1.0f, appliedAngularDrag_ = -1.0f;
    size_t index_ = 0;
};

struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body, if any
    glm::vec3 relativeVelocity{0.0f};  // this side's velocity minus the other's, just before contact
    glm::vec3 point{0.0f};             // a contact point in world space
    glm::vec3 normal{0.0f};            // pointing from the other collider towards this one
};

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

class PhysicsWorld : public SceneSystem {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The scene's world, created on first use.
    static PhysicsWorld* Of(Scene* scene);

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    // Nearest hit along the ray within maxDistance (infinite when INFINITY) on the layers of the
    // mask. Triggers are hit only when asked.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY,
                 uint32_t layerMask = kAllLayers, bool hitTriggers = false);
    // Every hit, nearest first.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = INFINITY,
                                       uint32_t layerMask = kAllLayers, bool hitTriggers = false);
    // Colliders overlapping an oriented box.
    std::vector<Collider*> OverlapBox(glm::vec3 centre, glm::vec3 halfExtents,
                                      glm::quat rotation = glm::quat(1, 0, 0, 0),
                                      uint32_t layerMask = kAllLayers, bool hitTriggers = false);
    // Colliders overlapping a sphere.
    std::vector<Collider*> OverlapSphere(glm::vec3 centre, float radius, uint32_t layerMask = kAllLayers,
                                         bool hitTriggers = false);

    // Solid colliders on these two layers pass through each other (triggers still report).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // Brings Bullet's copy of every collider up to date with the transforms (done before each step
    // and, when something moved, before each query).
    void SyncTransforms();

    // SceneSystem.
    void FixedStep(float dt) override;
    void OnObjectDestroyed(GameObject* go) override;
    void OnHierarchyChanged(GameObject* go) override;

    // Counters for tests and the inspector.
    size_t colliderCount() const { return colliders_.size(); }
    size_t bodyCount() const { return bodies_.size(); }
    // Triggers whose overlaps the last step tested (the others had nobody to tell).
    size_t triggersTested() const { return triggersTested_; }

    // ---- internal, for components and kits ----
    struct Impl;
    btDiscreteDynamicsWorld* bulletWorld();
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c, bool destroyed);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb, bool destroyed);
    void EnsureBuilt(Rigidbody* rb);
    // Kits that add their own Bullet actions (the vehicle) hook in here.
    struct StepHook {
        virtual ~StepHook() = default;
        virtual void BeforeStep(float /*dt*/) {}
        virtual void AfterStep(float /*dt*/) {}
    };
    void AddStepHook(StepHook* h);
    void RemoveStepHook(StepHook* h);

  private:
    friend class Collider;
    friend class Rigidbody;
    void SyncCollider(Collider* c);
    void SyncColliderNow(Collider* c);
    void SyncBody(Rigidbody* rb, bool force);
    void RebuildCompound(Rigidbody* rb);
    void AttachToOwner(Collider* c);
    void DetachFromOwner(Collider* c);
    void RefreshAttachments();
    void ApplyBodySettings(Rigidbody* rb);
    void WriteBackBodies();
    void UpdateTriggers();
    void UpdateContacts();
    bool PassesFilter(const Collider* c, uint32_t mask, bool hitTriggers) const;
    bool HearsTriggers(const Collider* c) const;
    void EnsureQueriesCurrent();
    bool ClipRay(const Ray& ray, float maxDistance, glm::vec3& dir, float& t0, float& t1);
    template <typename OnHit>
    void CastExact(const glm::vec3& o, const glm::vec3& d, float t0, float t1, uint32_t layerMask,
                   bool hitTriggers, OnHit&& onHit);
    static bool RayVsCollider(const Collider* c, const glm::vec3& pos, const glm::quat& rot,
                              const glm::vec3& o, const glm::vec3& d, float& t, glm::vec3& n);

    std::unique_ptr<Impl> impl_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<StepHook*> hooks_;
    uint64_t syncedEpoch_ = ~0ull;
    uint64_t syncedFrame_ = ~0ull;
    bool attachmentsDirty_ = true;
    size_t triggersTested_ = 0;
    // Whether a solid collider's side hears trigger messages, worked out again only after a
    // component, collider, body or parent changed.
    bool solidHears_ = false;
    bool hearingDirty_ = true;
    uint32_t ignoreMatrix_[32] = {};
    glm::vec3 appliedGravity_{0.0f, 1e9f, 0.0f};
};

// Queries against the active scene's world.
struct Physics {
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY,
                        uint32_t layerMask = kAllLayers, bool hitTriggers = false);
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = INFINITY,
                        uint32_t layerMask = kAllLayers, bool hitTriggers = false);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = INFINITY,
                                              uint32_t layerMask = kAllLayers, bool hitTriggers = false);
    static std::vector<Collider*> OverlapBox(glm::vec3 centre, glm::vec3 halfExtents,
                                             glm::quat rotation = glm::quat(1, 0, 0, 0),
                                             uint32_t layerMask = kAllLayers, bool hitTriggers = false);
};

}  // namespace engine
