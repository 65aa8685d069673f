/*
 * Keeps a Bullet world in step with the scene's colliders and bodies, and answers ray and overlap
 * queries from it. Enabling a component just registers it; its Bullet shape or object is made at
 * the next sync. A solid collider becomes a child of the compound shape of the nearest body above
 * it, while triggers and colliders without a body get a static object of their own. FixedStep
 * syncs transforms into Bullet, steps it, writes the moved bodies back and then sends contact and
 * trigger messages. Dirty flags and the transform epoch put off the costly work until a step or
 * query needs it, so code that changes owners or shapes must set them.
 */
#include "engine/physics/physics.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace engine {
namespace {

// User index of a Bullet object tells what its user pointer is.
constexpr int kColliderTag = 1;    // a standalone collider: user pointer is the Collider
constexpr int kBodyTag = 2;        // a rigid body: user pointer is the Rigidbody, children carry Colliders
constexpr int kTriggerGroup = 64;  // broadphase group of triggers; their mask is 0 so they form no pairs
constexpr float kLongestRay = 1.0e5f;  // "infinite" rays stop here; Bullet loses precision past it

btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// Bullet takes w last and glm takes it first, so both quaternion conversions reorder the parts.
btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// The limit is inclusive, so an eps of 0 asks for exact equality, which the gravity checks use. A
// NaN is near nothing and therefore counts as a change.
bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-5f) {
    return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps;
}
// q and -q are the same rotation, hence the absolute value. The dot is the cosine of half the
// angle between them, so the default eps lets about 0.16 degrees pass as equal.
bool Near(const glm::quat& a, const glm::quat& b, float eps = 1e-6f) {
    return std::abs(glm::dot(a, b)) >= 1.0f - eps;
}

// Gives the same key whichever way round the pair comes: IDs 7 and 3 are swapped to 3 and 7, and
// the smaller goes into the upper 32 bits. Keys stay distinct as long as the IDs fit in 32 bits.
uint64_t PairKey(const Collider* a, const Collider* b) {
    uint64_t x = a->GetInstanceID(), y = b->GetInstanceID();
    if (x > y) std::swap(x, y);
    return (x << 32) ^ y;
}

// The collider behind a Bullet object (and, for a body, the child shape index).
Collider* ColliderOf(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kColliderTag) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() == kBodyTag) {
        auto* cs = static_cast<const btCompoundShape*>(o->getCollisionShape());
        // A negative index names no child. With a single child there is no doubt which one is
        // meant; with several the result stays null, and callers must expect that.
        if (childIndex < 0 && cs->getNumChildShapes() == 1) childIndex = 0;
        if (childIndex >= 0 && childIndex < cs->getNumChildShapes())
            return static_cast<Collider*>(cs->getChildShape(childIndex)->getUserPointer());
    }
    return nullptr;
}

// Reads p as the collider's ShapeParams wrote it: half extents for a box, the radius in x for a
// sphere, and radius, half cylinder length and axis number for a capsule. The caller owns the new
// shape. Tiny or zero sizes are raised to 0.001 so that no shape is empty.
btCollisionShape* MakeShape(Collider::Kind kind, const glm::vec3& p) {
    switch (kind) {
        case Collider::Kind::Box: {
            // Half extents of 1, 1 and 0.02 lead to a margin of 0.01; with 1 on all sides it is
            // the full 0.04.
            auto* s = new btBoxShape(ToBt(glm::max(p, glm::vec3(1e-3f))));
            // A thin margin keeps the corners sharp; the box's extents include it.
            s->setMargin(std::min(0.04f, 0.5f * std::min({p.x, p.y, p.z, 0.08f})));
            return s;
        }
        case Collider::Kind::Sphere:
            return new btSphereShape(std::max(p.x, 1e-3f));
        case Collider::Kind::Capsule: {
            // Bullet wants the whole distance between the centres of the two end caps, so the half
            // length is doubled.
            const float r = std::max(p.x, 1e-3f), half = std::max(p.y, 0.0f) * 2.0f;
            const int dir = static_cast<int>(p.z);
            if (dir == 0) return new btCapsuleShapeX(r, half);
            if (dir == 2) return new btCapsuleShapeZ(r, half);
            return new btCapsuleShape(r, half);
        }
    }
    return nullptr;
}

// Keeps solid colliders on ignored layer pairs apart.
struct LayerFilter : btOverlapFilterCallback {
    const uint32_t* matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both sides must accept each other. A trigger's mask of 0 fails here, which is why
        // triggers need their own overlap test in UpdateTriggers.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto layerOf = [](btBroadphaseProxy* p) -> int {
            auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
            auto* comp = static_cast<Component*>(o->getUserPointer());
            return comp ? comp->gameObject()->layer : 0;
        };
        const int a = layerOf(p0), b = layerOf(p1);
        // A layer outside 0 to 31 has no row or bit in the table, so nothing is ignored for it and
        // the shift below stays in range.
        if (a < 0 || a > 31 || b < 0 || b > 31) return true;
        return (matrix[a] & (1u << b)) == 0;
    }
};

}  // namespace

// The members stand in order of dependence. They are destroyed in reverse, so the world goes
// before the solver, broadphase, dispatcher and configuration it points to.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;
    // Held weakly, because either collider may be destroyed between the step that found the
    // overlap and the one that ends it.
    struct TriggerPair {
        Weak<Collider> a, b;
    };
    std::unordered_map<uint64_t, TriggerPair> triggerPairs;  // overlapping now
    std::unordered_set<uint64_t> touching;                   // solid pairs in contact now
};

// ---------------------------------------------------------------- colliders

Collider::~Collider() {
    if (world_) world_->RemoveCollider(this, true);
}

Rigidbody* Collider::attachedRigidbody() const {
    // A trigger never joins a body, so body_ is null for it and the walk up the parents finds the
    // body it rides on. The walk starts at the collider's own object and takes the first enabled
    // body.
    if (body_) return body_;
    for (Transform* t = gameObject()->transform(); t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (auto* rb = c->As<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

glm::vec3 Collider::boundsCenter() const {
    const btCollisionObject* o = object_ ? object_ : (body_ ? body_->bulletBody() : nullptr);
    // Before the first sync there is no shape to measure, so the centre comes straight from the
    // transform.
    if (!o || !shape_) return transform()->TransformPoint(center);
    btVector3 mn, mx;
    if (object_) {
        o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
    } else {
        // A collider on a body has no Bullet object of its own; its world pose is the body's pose
        // times the pose stored relative to the body.
        btTransform local(ToBt(bodyLocalRot_), ToBt(bodyLocalPos_));
        shape_->getAabb(o->getWorldTransform() * local, mn, mx);
    }
    return ToGlm((mn + mx) * 0.5f);
}

glm::vec3 Collider::boundsExtents() const {
    const btCollisionObject* o = object_ ? object_ : (body_ ? body_->bulletBody() : nullptr);
    // Zero extents mean that no shape has been built yet. Otherwise the bounds are those of the
    // last sync, not of a transform moved since.
    if (!o || !shape_) return glm::vec3(0.0f);
    btVector3 mn, mx;
    btTransform t = object_ ? o->getWorldTransform()
                            : o->getWorldTransform() * btTransform(ToBt(bodyLocalRot_), ToBt(bodyLocalPos_));
    shape_->getAabb(t, mn, mx);
    return ToGlm((mx - mn) * 0.5f);
}

void Collider::OnEnable() {
    PhysicsWorld::Of(scene())->AddCollider(this);
}
void Collider::OnDisable() {
    // The recorded overlaps are kept here, so the next UpdateTriggers finds them ended and sends
    // the exit messages. The destructor passes true and drops them instead.
    if (world_) world_->RemoveCollider(this, false);
}

// A mirrored object has a negative scale, so the sign is removed: size (2, 1, 4) at scale (1, -2,
// 1) gives half extents (1, 1, 2).
glm::vec3 BoxCollider::ShapeParams(const glm::vec3& scale) const {
    return glm::abs(size * scale) * 0.5f;
}

// A sphere cannot be stretched, so the largest scale counts: radius 0.5 at scale (1, 3, 2) becomes
// 1.5.
glm::vec3 SphereCollider::ShapeParams(const glm::vec3& scale) const {
    const glm::vec3 s = glm::abs(scale);
    return {radius * std::max({s.x, s.y, s.z}), 0.0f, 0.0f};
}

// The height includes the round ends. Height 2 and radius 0.5 at scale 1 leave a half cylinder of
// 0.5, and a height below twice the radius leaves 0, which is a sphere. The axis number travels
// along as a float for MakeShape and RayVsCollider.
glm::vec3 CapsuleCollider::ShapeParams(const glm::vec3& scale) const {
    const glm::vec3 s = glm::abs(scale);
    const int d = std::clamp(direction, 0, 2);
    const float axis = s[d];
    const float across = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
    const float r = radius * across;
    const float halfCylinder = std::max(0.0f, height * axis * 0.5f - r);
    return {r, halfCylinder, static_cast<float>(d)};
}

// ---------------------------------------------------------------- bodies

Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(this, true);
}

// Until the Bullet body exists, and again after it is removed, the answer comes from the stored
// value.
glm::vec3 Rigidbody::velocity() const {
    return rb_ ? ToGlm(rb_->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    pendingVelocity_ = v;
    // Without a Bullet body the velocity has to wait; SyncBody hands it over when it makes the
    // body.
    hasPendingVelocity_ = !rb_;
    if (rb_) {
        rb_->setLinearVelocity(ToBt(v));
        // Bullet does not move a sleeping body, so a new velocity has to wake it as well.
        rb_->activate(true);
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    return rb_ ? ToGlm(rb_->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    // Unlike the linear velocity, nothing is stored for later: before the Bullet body is built
    // this call has no effect.
    if (!rb_) return;
    rb_->setAngularVelocity(ToBt(w));
    rb_->activate(true);
}

void Rigidbody::AddForce(const glm::vec3& f) {
    // A force given right after enabling would find no Bullet body, so the body is built here
    // first.
    if (world_) world_->EnsureBuilt(this);
    if (!rb_ || isKinematic) return;
    rb_->applyCentralForce(ToBt(f));
    rb_->activate(true);
}

// Takes all motion from the body, including a velocity still waiting for it to be built and forces
// gathered for the next step. The activation state is left as it is.
void Rigidbody::Sleep() {
    pendingVelocity_ = glm::vec3(0.0f);
    hasPendingVelocity_ = false;
    if (!rb_) return;
    rb_->setLinearVelocity(btVector3(0, 0, 0));
    rb_->setAngularVelocity(btVector3(0, 0, 0));
    rb_->clearForces();
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Of(scene())->AddBody(this);
}
void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(this, false);
}

// ---------------------------------------------------------------- world

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    // Bullet would refresh the bounds of every object each step. Colliders without a body are
    // refreshed here when they move (SyncCollider) and marked as resting, so a step only looks at
    // bodies that move.
    impl_->world.setForceUpdateAllAabbs(false);
    // The filter reads the table in place, so IgnoreLayerCollision has nothing to copy over
    // afterwards.
    impl_->filter.matrix = ignoreMatrix_;
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.setGravity(ToBt(gravity));
    appliedGravity_ = gravity;
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally left already; free whatever Bullet still holds for the ones that did not.
    for (Collider* c : std::vector<Collider*>(colliders_)) RemoveCollider(c, true);
    // Both loops run over copies, because each removal takes an entry out of the list itself.
    for (Rigidbody* rb : std::vector<Rigidbody*>(bodies_)) RemoveBody(rb, true);
}

btDiscreteDynamicsWorld* PhysicsWorld::bulletWorld() {
    return &impl_->world;
}

// Adds the system to the scene on first use. Null comes back only for a null scene.
PhysicsWorld* PhysicsWorld::Of(Scene* scene) {
    if (!scene) return nullptr;
    if (auto* w = scene->GetSystem<PhysicsWorld>()) return w;
    return scene->AddSystem<PhysicsWorld>();
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    // Both halves of the table are kept equal, because LayerFilter looks a pair up in one order
    // only. For layers 3 and 5 that means bit 5 of row 3 and bit 3 of row 5.
    if (ignore) {
        ignoreMatrix_[a] |= 1u << b;
        ignoreMatrix_[b] |= 1u << a;
    } else {
        ignoreMatrix_[a] &= ~(1u << b);
        ignoreMatrix_[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (ignoreMatrix_[a] >> b) & 1u;
}

void PhysicsWorld::OnHierarchyChanged(GameObject* /*go*/) {
    hearingDirty_ = true;  // a listener came or went, or a collider may belong to another body
}

// Takes the collider into the list without touching Bullet. The dirty flag makes the next sync
// choose its owner, when bodies enabled in the same frame are known too. index_ must always match
// the place in colliders_, since RemoveCollider relies on it.
void PhysicsWorld::AddCollider(Collider* c) {
    if (c->world_ == this) return;
    hearingDirty_ = true;
    c->world_ = this;
    c->index_ = colliders_.size();
    colliders_.push_back(c);
    attachmentsDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider* c, bool destroyed) {
    if (c->world_ != this) return;
    hearingDirty_ = true;
    // Read before the detach, which clears body_.
    Rigidbody* owner = c->body_;
    // Takes the standalone object out of the world and deletes it, so nothing there points to the
    // shape when it is freed below.
    DetachFromOwner(c);
    if (owner) RebuildCompound(owner);  // the compound must not keep the shape freed below
    delete c->shape_;
    c->shape_ = nullptr;
    c->shapeParams_ = glm::vec3(-1.0f);
    // Swap-remove from the list.
    const size_t i = c->index_;
    colliders_[i] = colliders_.back();
    // The last entry now sits in the gap and must learn its new place, or its own removal would
    // take out the wrong collider.
    colliders_[i]->index_ = i;
    colliders_.pop_back();
    c->world_ = nullptr;
    if (destroyed) {
        // Nobody may hear about this collider again: forget its overlaps and contacts now.
        for (auto it = impl_->triggerPairs.begin(); it != impl_->triggerPairs.end();)
            it = (it->second.a.Get() == c || it->second.b.Get() == c) ? impl_->triggerPairs.erase(it) : ++it;
    }
}

// Colliders already in the world may belong to this body now, so all owners are looked up again at
// the next sync.
void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (rb->world_ == this) return;
    hearingDirty_ = true;
    rb->world_ = this;
    rb->index_ = bodies_.size();
    bodies_.push_back(rb);
    rb->compoundDirty_ = true;
    attachmentsDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb, bool /*destroyed*/) {
    if (rb->world_ != this) return;
    hearingDirty_ = true;
    // Its colliders stand on their own (or join a body further up) from now on.
    for (Collider* c : std::vector<Collider*>(rb->colliders_)) DetachFromOwner(c);
    // The body has to leave the world before it is deleted. Its motion state was made together
    // with it in SyncBody and is freed here too.
    if (rb->rb_) {
        // Kept so that velocity() can still answer with the last value.
        rb->pendingVelocity_ = ToGlm(rb->rb_->getLinearVelocity());
        impl_->world.removeRigidBody(rb->rb_);
        delete rb->rb_->getMotionState();
        delete rb->rb_;
        rb->rb_ = nullptr;
    }
    // Freed after the body that used it. A compound does not own its children; those shapes belong
    // to the colliders and live on.
    if (rb->compound_) {
        delete rb->compound_;
        rb->compound_ = nullptr;
    }
    const size_t i = rb->index_;
    bodies_[i] = bodies_.back();
    bodies_[i]->index_ = i;
    bodies_.pop_back();
    rb->world_ = nullptr;
    rb->appliedMass_ = -1.0f;
    attachmentsDirty_ = true;
}

void PhysicsWorld::DetachFromOwner(Collider* c) {
    // Makes the next SyncCollider do its full work, even if the transform has not changed.
    c->synced_ = false;
    if (c->object_) {
        impl_->world.removeCollisionObject(c->object_);
        delete c->object_;
        c->object_ = nullptr;
    }
    // The body's compound still holds the shape after this. Marking it dirty leaves the rebuild to
    // SyncBody, so that several detached colliders cost one rebuild.
    if (Rigidbody* rb = c->body_) {
        auto& v = rb->colliders_;
        v.erase(std::remove(v.begin(), v.end(), c), v.end());
        rb->compoundDirty_ = true;
        c->body_ = nullptr;
    }
}

void PhysicsWorld::AttachToOwner(Collider* c) {
    // Solid colliders join the nearest enabled body above them; triggers always stand alone and
    // follow their transform (which a body moves when they sit under it).
    Rigidbody* owner = nullptr;
    // The walk starts at the collider's own object and ends at the first body registered in this
    // world, so a nearer body wins over one further up.
    if (!c->isTrigger)
        for (Transform* t = c->transform(); t && !owner; t = t->parent())
            for (auto& comp : t->gameObject()->components())
                if (auto* rb = comp->As<Rigidbody>(); rb && rb->world_ == this) {
                    owner = rb;
                    break;
                }
    const bool standalone = owner == nullptr;
    // Nothing to do when the owner and the trigger setting are unchanged. A standalone collider
    // must also have its Bullet object already; a new one falls through and is marked for a full
    // sync.
    if (owner == c->body_ && standalone == (c->object_ != nullptr) && c->shapeTrigger_ == c->isTrigger)
        return;
    DetachFromOwner(c);  // also marks Bullet's copy as out of date
    c->shapeTrigger_ = c->isTrigger;
    if (owner) {
        c->body_ = owner;
        owner->colliders_.push_back(c);
        owner->compoundDirty_ = true;
    }
    // Standalone objects are made by SyncCollider, when the shape is known.
}

// Asks again for the owner of each collider. Those that keep theirs return early from
// AttachToOwner and need no rebuild.
void PhysicsWorld::RefreshAttachments() {
    attachmentsDirty_ = false;
    hearingDirty_ = true;
    for (Collider* c : colliders_) AttachToOwner(c);
}

namespace {
// The fields of the collider's own that its shape is built from.
glm::vec4 ShapeFields(const Collider* c, Collider::Kind kind) {
    // Scale and centre are left out: a change of scale shows in the transform's epoch, and
    // SyncCollider compares the centre itself.
    switch (kind) {
        case Collider::Kind::Box:
            return glm::vec4(static_cast<const BoxCollider*>(c)->size, 0.0f);
        case Collider::Kind::Sphere:
            return {static_cast<const SphereCollider*>(c)->radius, 0.0f, 0.0f, 0.0f};
        case Collider::Kind::Capsule: {
            auto* k = static_cast<const CapsuleCollider*>(c);
            return {k->radius, k->height, static_cast<float>(k->direction), 0.0f};
        }
    }
    return glm::vec4(0.0f);
}
}  // namespace

void PhysicsWorld::SyncCollider(Collider* c) {
    // Nothing to bring over when neither the transform (nor a parent, which a body is) nor the
    // collider's own settings changed since the last time: most colliders of a lot stand still.
    // With the same inputs the full sync would compute the same pose and shape and change nothing.
    if (c->synced_ && !c->gameObject()->transform()->ChangedSince(c->syncedAt_) &&
        c->isTrigger == c->shapeTrigger_ && c->center == c->syncedCenter_ &&
        ShapeFields(c, c->kind_) == c->syncedShape_)
        return;
    SyncColliderNow(c);
}

// Brings one collider's shape and pose over to Bullet. For a collider on a body it just records
// what changed and marks the compound dirty; for a standalone one it creates or updates the Bullet
// object at once.
void PhysicsWorld::SyncColliderNow(Collider* c) {
    Transform* t = c->transform();
    const glm::vec3 scale = t->lossyScale();
    const glm::vec3 params = c->ShapeParams(scale);
    if (c->isTrigger != c->shapeTrigger_) {
        attachmentsDirty_ = true;  // a solid collider turned trigger (or back) changes owner
        hearingDirty_ = true;
        AttachToOwner(c);
    }
    // Set after AttachToOwner, because a change of owner goes through DetachFromOwner, which
    // clears this flag again.
    c->synced_ = true;
    c->syncedAt_ = Transform::GlobalEpoch();
    c->syncedCenter_ = c->center;
    c->syncedShape_ = ShapeFields(c, c->kind_);
    if (c->body_) {
        // Part of a body's compound: note a change of shape or of pose relative to the body.
        Transform* bt = c->body_->transform();
        // The pose is taken relative to the body. With the body at (1, 0, 0) turned 90 degrees
        // about y, a collider centre at (1, 0, -1) has the offset (0, 0, -1) and the local
        // position (1, 0, 0). When body and collider move together the result stays the same.
        const glm::quat inv = glm::inverse(bt->rotation());
        const glm::vec3 lp = inv * (t->TransformPoint(c->center) - bt->position());
        const glm::quat lr = inv * t->rotation();
        // The tolerances absorb the rounding that comes with a moving body; without them its
        // compound would be rebuilt again and again.
        if (!c->shape_ || !Near(params, c->shapeParams_) || !Near(lp, c->bodyLocalPos_, 1e-4f) ||
            !Near(lr, c->bodyLocalRot_)) {
            c->bodyLocalPos_ = lp;
            c->bodyLocalRot_ = lr;
            // A pose change alone keeps the shape, as the pose is stored in the compound and not
            // in the shape.
            if (!c->shape_ || !Near(params, c->shapeParams_)) {
                delete c->shape_;
                c->shape_ = MakeShape(c->kind(), params);
                c->shape_->setUserPointer(c);
                c->shapeParams_ = params;
            }
            c->body_->compoundDirty_ = true;
        }
        return;
    }
    const bool newShape = !c->shape_ || !Near(params, c->shapeParams_);
    if (newShape) {
        btCollisionShape* s = MakeShape(c->kind(), params);
        s->setUserPointer(c);
        // The object gets the new shape before the old one is deleted, so it never points to freed
        // memory.
        if (c->object_) c->object_->setCollisionShape(s);
        delete c->shape_;
        c->shape_ = s;
        c->shapeParams_ = params;
    }
    const glm::vec3 pos = t->TransformPoint(c->center);
    const glm::quat rot = t->rotation();
    if (!c->object_) {
        auto* o = new btCollisionObject();
        o->setCollisionShape(c->shape_);
        o->setUserPointer(c);
        o->setUserIndex(kColliderTag);
        o->setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
        // At rest as far as Bullet knows: it never moves on its own, and it still meets bodies that
        // are awake. Its bounds are ours to keep.
        o->setActivationState(ISLAND_SLEEPING);
        // A trigger reports overlaps but pushes nothing, so contact response is turned off.
        if (c->isTrigger) {
            o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                 btCollisionObject::CF_STATIC_OBJECT);
            impl_->world.addCollisionObject(o, kTriggerGroup, 0);
        } else {
            // The mask leaves out other static objects: two standing colliders form no pair and
            // cost nothing in a step.
            o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
            impl_->world.addCollisionObject(o, btBroadphaseProxy::StaticFilter,
                                            btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        c->object_ = o;
        c->poseCenter_ = pos;
        c->poseRot_ = rot;
        return;
    }
    // Poses within the tolerance are left alone, which spares the broadphase an update.
    if (newShape || !Near(pos, c->poseCenter_) || !Near(rot, c->poseRot_)) {
        c->object_->setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
        c->poseCenter_ = pos;
        c->poseRot_ = rot;
        // Cached pairs hold collision data chosen for the old shape, so they are dropped and built
        // afresh.
        if (newShape)
            impl_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(
                c->object_->getBroadphaseHandle(), &impl_->dispatcher);
        // The world does not refresh the bounds of resting objects, so without this call the
        // broadphase would go on finding the collider at its old place.
        impl_->world.updateSingleAabb(c->object_);
    }
}

// Builds a fresh compound from the synced colliders and swaps it in. The old one is deleted last,
// because the body refers to it until setCollisionShape.
void PhysicsWorld::RebuildCompound(Rigidbody* rb) {
    rb->compoundDirty_ = false;
    // With more than 4 children the compound gets a bounds tree, so a test need not visit each
    // child.
    auto* compound = new btCompoundShape(/*enableDynamicAabbTree=*/rb->colliders_.size() > 4);
    for (Collider* c : rb->colliders_) {
        // A collider that has not been synced yet has no shape. Its first sync marks the compound
        // dirty again and it joins then.
        if (!c->shape_) continue;
        compound->addChildShape(btTransform(ToBt(c->bodyLocalRot_), ToBt(c->bodyLocalPos_)), c->shape_);
    }
    bool empty = compound->getNumChildShapes() == 0;
    // Shared by all bodies without colliders and therefore never deleted. It has no user pointer,
    // which is how SyncBody and the ray and overlap tests tell it from a collider's shape.
    static btSphereShape placeholder(0.05f);  // a body with no collider still needs a shape
    if (empty) compound->addChildShape(btTransform::getIdentity(), &placeholder);
    btCompoundShape* old = rb->compound_;
    rb->compound_ = compound;
    if (rb->rb_) {
        // Taking the body out and adding it again drops the pairs cached for the old compound and
        // gives it new bounds.
        impl_->world.removeRigidBody(rb->rb_);
        rb->rb_->setCollisionShape(compound);
        // The placeholder must not push anything, so a body without colliders has contact response
        // off until it gets one.
        int flags = rb->rb_->getCollisionFlags();
        flags = empty ? (flags | btCollisionObject::CF_NO_CONTACT_RESPONSE)
                      : (flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
        rb->rb_->setCollisionFlags(flags);
        rb->appliedMass_ = -1.0f;  // inertia follows the shape
        impl_->world.addRigidBody(rb->rb_);
    }
    delete old;
}

// Brings the Rigidbody's settings into Bullet when one of them differs from what was last applied.
// Setting appliedMass_ to -1 is how other methods force a full pass.
void PhysicsWorld::ApplyBodySettings(Rigidbody* rb) {
    btRigidBody* b = rb->rb_;
    const bool gravityChanged = !Near(appliedGravity_, gravity, 0.0f);
    if (rb->appliedKinematic_ == rb->isKinematic && rb->appliedMass_ == rb->mass &&
        rb->appliedGravity_ == rb->useGravity && rb->appliedFreeze_ == rb->freezeRotation &&
        rb->appliedDrag_ == rb->drag && rb->appliedAngularDrag_ == rb->angularDrag && !gravityChanged)
        return;
    // addRigidBody picks the collision group from whether the body is static, kinematic or
    // dynamic, so the body leaves the world before the change and is added again after it.
    impl_->world.removeRigidBody(b);
    if (rb->isKinematic) {
        b->setMassProps(0.0f, btVector3(0, 0, 0));
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet passes over sleeping bodies when it picks up kinematic motion, so a kinematic
        // body is kept awake.
        b->setActivationState(DISABLE_DEACTIVATION);
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // To Bullet a mass of 0 means immovable, so a dynamic body gets at least 0.001.
        const float m = std::max(rb->mass, 1e-3f);
        btVector3 inertia(0, 0, 0);
        rb->compound_->calculateLocalInertia(m, inertia);
        b->setMassProps(m, inertia);  // also clears the static flag
        b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // setActivationState does not leave DISABLE_DEACTIVATION, so the state is forced.
        // Otherwise a body that was kinematic once could never sleep.
        if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
    }
    // A factor of 0 stops torques and contacts from turning the body; the spin it already has is
    // cleared separately.
    b->setAngularFactor(rb->freezeRotation ? 0.0f : 1.0f);
    if (rb->freezeRotation) b->setAngularVelocity(btVector3(0, 0, 0));
    b->setDamping(std::clamp(rb->drag, 0.0f, 1.0f), std::clamp(rb->angularDrag, 0.0f, 1.0f));
    b->updateInertiaTensor();
    impl_->world.addRigidBody(b);
    // The body may have been asleep under its old settings. Without waking it, gravity switched on
    // would not pull it until something touched it.
    if (!rb->isKinematic) b->activate(true);
    // addRigidBody hands every body the world's gravity; bodies without gravity keep none.
    if (rb->useGravity) {
        b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(ToBt(gravity));
    } else {
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0, 0, 0));
    }
    rb->appliedKinematic_ = rb->isKinematic;
    // The mass is stored as set, not as raised to the minimum, so that the comparison at the top
    // matches next time.
    rb->appliedMass_ = rb->mass;
    rb->appliedGravity_ = rb->useGravity;
    rb->appliedFreeze_ = rb->freezeRotation;
    rb->appliedDrag_ = rb->drag;
    rb->appliedAngularDrag_ = rb->angularDrag;
}

// Makes the Bullet body if there is none, and otherwise carries a transform moved by code over to
// it. force also applies changed settings; query syncs leave it off and bring over just compounds
// and poses.
void PhysicsWorld::SyncBody(Rigidbody* rb, bool force) {
    if (rb->compoundDirty_ || !rb->compound_) RebuildCompound(rb);
    Transform* t = rb->transform();
    const glm::vec3 pos = t->position();
    const glm::quat rot = t->rotation();
    if (!rb->rb_) {
        auto* ms = new btDefaultMotionState(btTransform(ToBt(rot), ToBt(pos)));
        // Starts with mass 0. The -1 below makes ApplyBodySettings set the real mass and inertia
        // straight away.
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, ms, rb->compound_);
        auto* b = new btRigidBody(info);
        b->setUserPointer(rb);
        b->setUserIndex(kBodyTag);
        rb->rb_ = b;
        rb->appliedMass_ = -1.0f;
        // RebuildCompound could not turn contact response off, since the body did not exist then;
        // the missing user pointer marks the placeholder.
        if (rb->compound_->getNumChildShapes() == 1 && !rb->compound_->getChildShape(0)->getUserPointer())
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        impl_->world.addRigidBody(b);
        rb->lastPos_ = pos;
        rb->lastRot_ = rot;
        ApplyBodySettings(rb);
        // Comes after the settings, when the body is already dynamic with its proper mass. A
        // kinematic body drops the waiting velocity.
        if (rb->hasPendingVelocity_ && !rb->isKinematic) b->setLinearVelocity(ToBt(rb->pendingVelocity_));
        rb->hasPendingVelocity_ = false;
        return;
    }
    if (force) ApplyBodySettings(rb);
    // The last pose is also written by WriteBackBodies, so motion that came from the simulation is
    // not mistaken for a move by code.
    if (!Near(pos, rb->lastPos_) || !Near(rot, rb->lastRot_)) {
        // Moved by code: kinematic bodies sweep there (pushing what is in the way), dynamic ones jump.
        const btTransform tr(ToBt(rot), ToBt(pos));
        if (rb->isKinematic) {
            // At the step Bullet reads the kinematic pose from the motion state and works out the
            // speed from its distance to the interpolation pose. That one is therefore left at the
            // old place.
            rb->rb_->getMotionState()->setWorldTransform(tr);
        } else {
            rb->rb_->setWorldTransform(tr);
            // A jump also moves the interpolation pose, so the distance covered does not count as
            // motion.
            rb->rb_->setInterpolationWorldTransform(tr);
            rb->rb_->getMotionState()->setWorldTransform(tr);
            rb->rb_->activate(true);
        }
        // Sets the pose for kinematic bodies too, so that queries before the next step find them
        // at the new place.
        rb->rb_->setWorldTransform(tr);
        impl_->world.updateSingleAabb(rb->rb_);
        rb->lastPos_ = pos;
        rb->lastRot_ = rot;
    }
}

// Gets a single body ready ahead of the next step. The order matters: owners first, then the
// shapes of its colliders, then the compound and body made from them.
void PhysicsWorld::EnsureBuilt(Rigidbody* rb) {
    if (rb->world_ != this) return;
    if (attachmentsDirty_) RefreshAttachments();
    for (Collider* c : rb->colliders_) SyncCollider(c);
    SyncBody(rb, true);
}

// Brings the whole scene over. Colliders go before bodies, since a changed shape or local pose
// marks the compound that SyncBody then rebuilds. The stamps at the end tell EnsureQueriesCurrent
// that nothing is left to do.
void PhysicsWorld::SyncTransforms() {
    if (attachmentsDirty_) RefreshAttachments();
    for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(colliders_[i]);
    for (Rigidbody* rb : bodies_) SyncBody(rb, false);
    syncedEpoch_ = Transform::GlobalEpoch();
    syncedFrame_ = Time::frameCount();
}

void PhysicsWorld::EnsureQueriesCurrent() {
    // Queries see the world as it is now: anything moved by code since the last sync (or, once a
    // frame, any changed collider size) is brought over first.
    if (attachmentsDirty_ || syncedEpoch_ != Transform::GlobalEpoch() || syncedFrame_ != Time::frameCount())
        SyncTransforms();
}

void PhysicsWorld::WriteBackBodies() {
    for (Rigidbody* rb : bodies_) {
        btRigidBody* b = rb->rb_;
        // Kinematic bodies follow their transform, not the other way round, and a sleeping body
        // has not moved.
        if (!b || rb->isKinematic || !b->isActive()) continue;
        const btTransform& tr = b->getWorldTransform();
        Transform* t = rb->transform();
        t->SetPositionAndRotation(ToGlm(tr.getOrigin()), ToGlm(tr.getRotation()));
        // Read back from the transform instead of Bullet, because the conversion through a parent
        // may round. Otherwise the next sync could see a move that nobody made.
        rb->lastPos_ = t->position();
        rb->lastRot_ = t->rotation();
    }
}

bool PhysicsWorld::PassesFilter(const Collider* c, uint32_t mask, bool hitTriggers) const {
    // Null is turned away here, so the overlap test may pass on whatever it finds, including the
    // placeholder of an empty body.
    if (!c || c->world_ != this) return false;
    if (c->isTrigger && !hitTriggers) return false;
    return (mask & LayerBit(c->gameObject()->layer)) != 0;
}

// ---------------------------------------------------------------- queries

namespace {

// Exact ray tests against our three shapes, in the shape's own frame (o origin, d unit direction).
// A ray that starts inside a shape does not hit it. Each gives the entry distance and the outward
// normal there.
bool RayBox(const glm::vec3& o, const glm::vec3& d, const glm::vec3& h, float& t, glm::vec3& n) {
    // Cuts the ray with the pair of planes of each axis and keeps the latest entry and the
    // earliest exit. With half extents of 1, a ray from (-3, 0, 0) along +x enters at 2 and leaves
    // at 4.
    float tn = -INFINITY, tf = INFINITY;
    int axis = -1;
    for (int a = 0; a < 3; ++a) {
        // Parallel to this pair of planes the ray never crosses them: it misses if it starts
        // outside them, and otherwise the axis sets no limit.
        if (std::abs(d[a]) < 1e-12f) {
            if (o[a] < -h[a] || o[a] > h[a]) return false;
            continue;
        }
        float t1 = (-h[a] - o[a]) / d[a], t2 = (h[a] - o[a]) / d[a];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tn) {
            tn = t1;
            axis = a;
        }
        tf = std::min(tf, t2);
        // The ray has left one pair of planes before it enters another, so it passes the box by.
        if (tn > tf) return false;
    }
    // An entry at or before 0 means a start inside or on the box, or a box that lies behind.
    if (axis < 0 || tn <= 0.0f) return false;
    t = tn;
    n = glm::vec3(0.0f);
    // The face is the one entered last, and its normal points against the ray.
    n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    return true;
}

bool RaySphere(const glm::vec3& o, const glm::vec3& d, float r, float& t, glm::vec3& n) {
    // With a unit direction the hit solves t*t + 2bt + c = 0. From (-3, 0, 0) along +x with radius
    // 1, b is -3, c is 8 and disc is 1, so t is 2.
    const float b = glm::dot(o, d), c = glm::dot(o, o) - r * r;
    if (c <= 0.0f) return false;  // starts inside
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    // From outside both roots have the same sign, so a negative one means the sphere lies behind.
    if (t < 0.0f) return false;
    n = (o + d * t) / r;
    return true;
}

// Tests the straight side as an endless cylinder cut to its length, then the two end spheres, and
// keeps the nearest hit. With halfCyl 0 the end spheres fall together and the shape is a sphere.
bool RayCapsule(const glm::vec3& o, const glm::vec3& d, int axis, float r, float halfCyl, float& t,
                glm::vec3& n) {
    glm::vec3 tip(0.0f);
    tip[axis] = halfCyl;
    {                       // starts inside?
        glm::vec3 q(0.0f);  // nearest point of the capsule's axis
        q[axis] = std::clamp(o[axis], -halfCyl, halfCyl);
        if (glm::dot(o - q, o - q) <= r * r) return false;
    }
    bool found = false;
    glm::vec3 op = o, dp = d;
    // Without the axis part the side becomes a circle in a plane. The shortened direction is no
    // longer unit length, so the quadratic keeps its factor a, and tc is still a distance along
    // the full ray.
    op[axis] = 0.0f;
    dp[axis] = 0.0f;
    const float a = glm::dot(dp, dp);
    // A ray along the axis cannot meet the side; it can still hit an end.
    if (a > 1e-12f) {
        const float b = glm::dot(op, dp), c = glm::dot(op, op) - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0.0f) {
            const float tc = (-b - std::sqrt(disc)) / a;
            const float along = o[axis] + d[axis] * tc;
            // A hit beyond the straight part lies on the endless cylinder but not on the capsule,
            // so it is left to the end spheres.
            if (tc >= 0.0f && along >= -halfCyl && along <= halfCyl) {
                t = tc;
                n = (op + dp * tc) / r;
                found = true;
            }
        }
    }
    for (float side : {-1.0f, 1.0f}) {
        float ts;
        glm::vec3 ns;
        // Takes just the outer half of an end sphere, as the inner half lies within the capsule.
        // With axis y, radius 0.5 and halfCyl 1, a ray from (-3, 1.3, 0) along +x misses the side
        // and meets the top sphere at 2.6 with a normal y of 0.6.
        if (RaySphere(o - tip * side, d, r, ts, ns) && ns[axis] * side >= 0.0f && (!found || ts < t)) {
            t = ts;
            n = ns;
            found = true;
        }
    }
    return found;
}

// Walks Bullet's broadphase along the ray and tests each candidate collider exactly.
struct ExactRay : btBroadphaseRayCallback {
    std::function<bool(const Collider*)> pass;
    std::function<void(Collider*, float, const glm::vec3&)> onHit;  // distance along the clipped ray
    std::function<bool(Collider*, const btTransform&, float&, glm::vec3&)> test;
    // Called for objects whose bounds the ray may cross, in no order of distance. The children of
    // a body are tested one by one, so one body can report several colliders.
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kColliderTag) {
            auto* c = static_cast<Collider*>(o->getUserPointer());
            float t;
            glm::vec3 n;
            if (pass(c) && test(c, o->getWorldTransform(), t, n)) onHit(c, t, n);
        } else if (o->getUserIndex() == kBodyTag) {
            auto* cs = static_cast<const btCompoundShape*>(o->getCollisionShape());
            for (int i = 0; i < cs->getNumChildShapes(); ++i) {
                auto* c = static_cast<Collider*>(cs->getChildShape(i)->getUserPointer());
                float t;
                glm::vec3 n;
                // A null child is the placeholder of an empty body. The child's world pose is the
                // body's pose times its pose in the compound.
                if (c && pass(c) && test(c, o->getWorldTransform() * cs->getChildTransform(i), t, n))
                    onHit(c, t, n);
            }
        }
        return true;
    }
};

// Gathers the colliders that touch self during a contactTest. self, pass and an empty found must
// be set before the call, and the same collector can then serve several tests in turn.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    std::function<bool(const Collider*)> pass;
    const btCollisionObject* self = nullptr;
    std::vector<Collider*> found;
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        if (o == self) return false;
        if (o->getUserIndex() == kColliderTag) return pass(static_cast<Collider*>(o->getUserPointer()));
        // A body may carry colliders that pass and others that do not, so it is let through here
        // and addSingleResult filters its children.
        return o->getUserIndex() == kBodyTag;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points that are close but still apart; a gap above 0.0001 is no
        // overlap.
        if (cp.getDistance() > 1e-4f) return 0;
        // Bullet may hand over the pair either way round, so the other side has to be looked up,
        // along with its index.
        const bool firstIsSelf = w0->getCollisionObject() == self;
        const btCollisionObjectWrapper* other = firstIsSelf ? w1 : w0;
        // For a compound this is normally the child's shape, which carries its collider; the child
        // index is the second way to find it.
        Collider* c = static_cast<Collider*>(other->getCollisionShape()->getUserPointer());
        if (!c) c = ColliderOf(other->getCollisionObject(), firstIsSelf ? index1 : index0);
        // One collider can yield several contact points but is listed once.
        if (pass(c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

}  // namespace

// Makes the direction unit length and gives the stretch from t0 to t1 along the ray that is worth
// testing. False means nothing can be hit: a zero, NaN or negative length, a direction or origin
// that is not finite, an empty world, or a ray that misses the bounds.
bool PhysicsWorld::ClipRay(const Ray& ray, float maxDistance, glm::vec3& dir, float& t0, float& t1) {
    const float len = std::min(std::isnan(maxDistance) ? 0.0f : maxDistance, kLongestRay);
    const float dl = glm::length(ray.direction);
    if (!(len > 0.0f) || !(dl > 0.0f) || !std::isfinite(dl) || !std::isfinite(glm::length(ray.origin)))
        return false;
    if (colliders_.empty() && bodies_.empty()) return false;
    // Must come before the bounds are read, or colliders moved by code could lie outside them.
    EnsureQueriesCurrent();
    dir = ray.direction / dl;
    // Bullet's ray tests lose precision on very long rays (an "unlimited" ray finds hits far past
    // anything there), so the ray is cut to the part that crosses the bounds of everything in the
    // world.
    btVector3 bmin, bmax;
    impl_->broadphase.getBroadphaseAabb(bmin, bmax);
    // One unit of room on each side keeps surfaces right at the edge. Bounds of -5 to 5 become -6
    // to 6, so a ray from x = -100 along +x is tested from 94 to 106.
    const glm::vec3 lo = ToGlm(bmin) - glm::vec3(1.0f), hi = ToGlm(bmax) + glm::vec3(1.0f);
    t0 = 0.0f;
    t1 = len;
    for (int a = 0; a < 3; ++a) {
        if (std::abs(dir[a]) < 1e-12f) {
            if (ray.origin[a] < lo[a] || ray.origin[a] > hi[a]) return false;
            continue;
        }
        float ta = (lo[a] - ray.origin[a]) / dir[a], tb = (hi[a] - ray.origin[a]) / dir[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return t1 > t0;
}

bool PhysicsWorld::RayVsCollider(const Collider* c, const glm::vec3& pos, const glm::quat& rot,
                                 const glm::vec3& o, const glm::vec3& d, float& t, glm::vec3& n) {
    // Moves the ray into the shape's frame. A rotation and a shift keep lengths, so t is also the
    // distance in the world; the scale is already contained in shapeParams_.
    const glm::quat inv = glm::inverse(rot);
    const glm::vec3 lo = inv * (o - pos), ld = inv * d;
    const glm::vec3& p = c->shapeParams_;
    bool hit = false;
    switch (c->kind()) {
        case Collider::Kind::Box:
            hit = RayBox(lo, ld, p, t, n);
            break;
        case Collider::Kind::Sphere:
            hit = RaySphere(lo, ld, p.x, t, n);
            break;
        case Collider::Kind::Capsule:
            hit = RayCapsule(lo, ld, static_cast<int>(p.z), p.x, p.y, t, n);
            break;
    }
    if (hit) n = rot * n;
    return hit;
}

template <typename OnHit>
void PhysicsWorld::CastExact(const glm::vec3& o, const glm::vec3& d, float t0, float t1, uint32_t layerMask,
                             bool hitTriggers, OnHit&& onHit) {
    // The shortened ray only picks the candidates. Distances are still measured from the true
    // origin o, so onHit gets values that need no correction by t0.
    const glm::vec3 from = o + d * t0, to = o + d * t1;
    ExactRay cb;
    for (int i = 0; i < 3; ++i) {
        // Bullet's broadphase reads these fields instead of working them out from the end points,
        // so they must be filled before rayTest. A zero part gets a very large inverse in place of
        // a division by zero.
        cb.m_rayDirectionInverse[i] = d[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / d[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
    }
    cb.m_lambda_max = t1 - t0;
    cb.pass = [this, layerMask, hitTriggers](const Collider* c) {
        return PassesFilter(c, layerMask, hitTriggers);
    };
    cb.test = [&](Collider* c, const btTransform& tr, float& t, glm::vec3& n) {
        // Tested from the ray's true origin: a ray that starts inside a collider never hits it.
        return RayVsCollider(c, ToGlm(tr.getOrigin()), ToGlm(tr.getRotation()), o, d, t, n) && t <= t1;
    };
    cb.onHit = [&](Collider* c, float t, const glm::vec3& n) { onHit(c, t, n); };
    impl_->broadphase.rayTest(ToBt(from), ToBt(to), cb);
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           bool hitTriggers) {
    hit = RaycastHit{};
    glm::vec3 dir;
    float t0 = 0.0f, t1 = 0.0f;
    if (!ClipRay(ray, maxDistance, dir, t0, t1)) return false;
    Collider* best = nullptr;
    float bestT = INFINITY;
    glm::vec3 bestN(0.0f);
    CastExact(ray.origin, dir, t0, t1, layerMask, hitTriggers, [&](Collider* c, float t, const glm::vec3& n) {
        // Hits arrive in no fixed order, so the nearest is picked out here; on equal distance the
        // first one stays.
        if (t < bestT) {
            bestT = t;
            best = c;
            bestN = n;
        }
    });
    if (!best) return false;
    hit.collider = best;
    hit.gameObject = best->gameObject();
    hit.transform = best->transform();
    hit.rigidbody = best->body_ ? best->body_ : best->attachedRigidbody();  // a trigger rides its body alone
    hit.distance = bestT;
    hit.point = ray.origin + dir * bestT;
    hit.normal = bestN;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                 bool hitTriggers) {
    std::vector<RaycastHit> out;
    glm::vec3 dir;
    float t0 = 0.0f, t1 = 0.0f;
    if (!ClipRay(ray, maxDistance, dir, t0, t1)) return out;
    // A collider is a single object or a single child, so it appears at most once, with the point
    // where the ray enters it.
    CastExact(ray.origin, dir, t0, t1, layerMask, hitTriggers, [&](Collider* c, float t, const glm::vec3& n) {
        RaycastHit r;
        r.collider = c;
        r.gameObject = c->gameObject();
        r.transform = c->transform();
        r.rigidbody = c->body_ ? c->body_ : c->attachedRigidbody();
        r.distance = t;
        r.point = ray.origin + dir * t;
        r.normal = n;
        out.push_back(r);
    });
    // The broadphase does not deliver hits by distance, so they are put in order, nearest first.
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(glm::vec3 centre, glm::vec3 halfExtents, glm::quat rotation,
                                                uint32_t layerMask, bool hitTriggers) {
    EnsureQueriesCurrent();
    // Negative half extents count as positive, and a flat box keeps a thickness of 0.0001 so that
    // it can still touch something.
    btBoxShape shape(ToBt(glm::max(glm::abs(halfExtents), glm::vec3(1e-4f))));
    shape.setMargin(0.0f);
    // The probe lives on the stack and is never added to the world; contactTest needs just its
    // shape and pose.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(ToBt(glm::normalize(rotation)), ToBt(centre)));
    OverlapCollector cb;
    cb.self = &probe;
    cb.pass = [this, layerMask, hitTriggers](const Collider* c) {
        return PassesFilter(c, layerMask, hitTriggers);
    };
    impl_->world.contactTest(&probe, cb);
    return cb.found;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(glm::vec3 centre, float radius, uint32_t layerMask,
                                                   bool hitTriggers) {
    EnsureQueriesCurrent();
    // A zero or negative radius becomes 0.0001, which makes the query a test of a point.
    btSphereShape shape(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    OverlapCollector cb;
    cb.self = &probe;
    cb.pass = [this, layerMask, hitTriggers](const Collider* c) {
        return PassesFilter(c, layerMask, hitTriggers);
    };
    impl_->world.contactTest(&probe, cb);
    return cb.found;
}

// ---------------------------------------------------------------- stepping and events

void PhysicsWorld::AddStepHook(StepHook* h) {
    // Adding the same hook twice has no effect, so it runs once per step. The list does not own
    // its hooks: they have to be removed before they are destroyed.
    if (std::find(hooks_.begin(), hooks_.end(), h) == hooks_.end()) hooks_.push_back(h);
}
void PhysicsWorld::RemoveStepHook(StepHook* h) {
    hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), h), hooks_.end());
}

namespace {

// Hands a physics message to every active, enabled component of the collider's object, and of its
// body's object when that is another one.
template <typename Fn>
void Deliver(Collider* self, Rigidbody* body, Fn&& fn) {
    GameObject* go = self->gameObject();
    GameObject* bodyGo = body ? body->gameObject() : nullptr;
    // The collider's own object comes first. When the body sits on the same object the second
    // place stays empty, so no component hears the message twice.
    GameObject* targets[2] = {go, bodyGo != go ? bodyGo : nullptr};
    for (GameObject* g : targets) {
        if (!g || !g->activeInHierarchy()) continue;
        // A handler may destroy or disable components, so the list holds weak handles and each is
        // checked again just before its call.
        std::vector<Weak<Component>> comps;
        for (Component* c : g->GetComponents<Component>()) comps.emplace_back(c);
        for (auto& w : comps)
            if (Component* c = w.Get(); c && c->isActiveAndEnabled()) fn(c);
    }
}

}  // namespace

void PhysicsWorld::UpdateContacts() {
    struct Event {
        Weak<Collider> a, b;
        glm::vec3 point, normalOnB;  // normal points from b towards a
    };
    // Events are gathered first and sent afterwards, since a handler may change the world while
    // Bullet's contact list is being walked.
    std::vector<Event> events;
    std::unordered_set<uint64_t> now;
    const int n = impl_->dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = impl_->dispatcher.getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            // Points up to 0.01 apart still count as contact, so a resting pair with a tiny gap is
            // not reported as new again and again.
            if (p.getDistance() > 0.01f) continue;
            Collider* a = ColliderOf(m->getBody0(), p.m_index0);
            Collider* b = ColliderOf(m->getBody1(), p.m_index1);
            if (!a || !b || a == b || a->isTrigger || b->isTrigger) continue;
            const uint64_t key = PairKey(a, b);
            // A pair often has several points; the first one within range stands for all of them.
            if (!now.insert(key).second) continue;
            if (!impl_->touching.count(key))
                events.push_back({a, b, ToGlm(p.getPositionWorldOnB()), ToGlm(p.m_normalWorldOnB)});
        }
    }
    // Replaces the set before the messages go out. A pair that has come apart is no longer in it,
    // so its next contact is reported again.
    impl_->touching.swap(now);
    // The solver has already changed the velocities, so those from before the step are used: a
    // body that hits a wall at 10 m/s reports 10 and not what is left after the impact. Colliders
    // without a body count as standing still.
    auto velocityOf = [](Collider* c) { return c->body_ ? c->body_->preStepVelocity_ : glm::vec3(0.0f); };
    for (auto& e : events) {
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        if (!a || !b || a->world_ != this || b->world_ != this) continue;
        const glm::vec3 va = velocityOf(a), vb = velocityOf(b);
        // Each side gets the other as its partner, its own velocity relative to that partner, and
        // a normal pointing towards itself. That is why the second message has both signs turned.
        Collision ca{b, b->gameObject(), b->body_, va - vb, e.point, e.normalOnB};
        Deliver(a, a->body_, [&](Component* c) { c->OnCollisionEnter(ca); });
        // The handlers on the first side may have destroyed or disabled either collider, so both
        // are looked up again.
        a = e.a.Get();
        b = e.b.Get();
        if (!a || !b || b->world_ != this) continue;
        Collision cb{a, a->gameObject(), a->body_, vb - va, e.point, -e.normalOnB};
        Deliver(b, b->body_, [&](Component* c) { c->OnCollisionEnter(cb); });
    }
}

bool PhysicsWorld::HearsTriggers(const Collider* c) const {
    if (c->gameObject()->triggerListeners() > 0) return true;
    // The messages go to the body's object too. Only an enabled body can carry the collider, and
    // every enabled body is in this world.
    if (bodies_.empty()) return false;
    const Rigidbody* body = c->body_ ? c->body_ : c->attachedRigidbody();
    return body && body->gameObject()->triggerListeners() > 0;
}

void PhysicsWorld::UpdateTriggers() {
    // A trigger is tested only when someone could hear about its overlaps: its own side, or a solid
    // collider's (an overlap of two triggers is found from the side that hears, as either finds it).
    if (hearingDirty_) {
        // The answer is kept between steps and worked out again after a change of listeners,
        // colliders, bodies or owners.
        hearingDirty_ = false;
        solidHears_ = false;
        for (const Collider* c : colliders_)
            if (!c->isTrigger && HearsTriggers(c)) {
                solidHears_ = true;
                break;
            }
    }
    const bool solidHears = solidHears_;
    // Who overlaps each trigger now.
    std::unordered_map<uint64_t, Impl::TriggerPair> now;
    OverlapCollector cb;
    cb.pass = [this](const Collider* c) { return PassesFilter(c, kAllLayers, true); };
    triggersTested_ = 0;
    for (Collider* t : colliders_) {
        // A trigger that has not been synced has no Bullet object to test with.
        if (!t->isTrigger || !t->object_) continue;
        if (!solidHears && !HearsTriggers(t)) continue;
        ++triggersTested_;
        cb.self = t->object_;
        cb.found.clear();
        // Triggers form no pairs in the broadphase, so each one that matters is tested directly.
        impl_->world.contactTest(t->object_, cb);
        for (Collider* o : cb.found) {
            if (o == t) continue;
            const uint64_t key = PairKey(t, o);
            // Two overlapping triggers can find each other, but the key is the same both ways, so
            // the pair is kept once.
            if (!now.count(key)) now.emplace(key, Impl::TriggerPair{t, o});
        }
    }
    struct Event {
        bool enter;
        Weak<Collider> a, b;
    };
    std::vector<Event> events;
    // Pairs found now but not last time are entries; pairs from last time that are gone now are
    // exits.
    for (auto& [key, pair] : now)
        if (!impl_->triggerPairs.count(key)) events.push_back({true, pair.a, pair.b});
    for (auto& [key, pair] : impl_->triggerPairs)
        if (!now.count(key)) events.push_back({false, pair.a, pair.b});
    // The new set is in place before any message goes out, so a collider destroyed by a handler is
    // dropped from the current overlaps.
    impl_->triggerPairs.swap(now);

    for (auto& e : events) {
        // Both sides are told. The handles are read again for each side, since the first side's
        // handlers may have destroyed one of the two.
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? e.a : e.b).Get();
            Collider* other = (side == 0 ? e.b : e.a).Get();
            // A destroyed partner is never handed out; an entry needs both sides switched on, an
            // exit reaches whichever side's object is still active (Deliver checks that).
            if (!self || !other) continue;
            if (e.enter && (self->world_ != this || other->world_ != this)) continue;
            Rigidbody* body = self->body_ ? self->body_ : self->attachedRigidbody();
            if (e.enter)
                Deliver(self, body, [&](Component* c) { c->OnTriggerEnter(other); });
            else
                Deliver(self, body, [&](Component* c) { c->OnTriggerExit(other); });
        }
    }
}

void PhysicsWorld::FixedStep(float dt) {
    // Written this way round so that a NaN is turned away along with zero and negative steps.
    if (!(dt > 0.0f)) return;
    if (!Near(appliedGravity_, gravity, 0.0f)) {
        impl_->world.setGravity(ToBt(gravity));
        for (Rigidbody* rb : bodies_)
            if (rb->rb_) rb->appliedMass_ = -1.0f;  // re-applies each body's own gravity
    }
    if (attachmentsDirty_) RefreshAttachments();
    for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(colliders_[i]);
    for (Rigidbody* rb : bodies_) SyncBody(rb, true);
    // Stored after the bodies are synced, because ApplyBodySettings compares against the old value
    // to notice the change.
    appliedGravity_ = gravity;
    for (Rigidbody* rb : bodies_) {
        if (!rb->rb_) continue;
        // UpdateContacts reports impact speeds from this value, so it has to be taken before the
        // solver runs.
        rb->preStepVelocity_ = ToGlm(rb->rb_->getLinearVelocity());
        if (rb->freezeRotation) rb->rb_->setAngularVelocity(btVector3(0, 0, 0));
    }
    // The epoch moves on when a transform changes, so comparing it after the hooks shows whether
    // they moved anything.
    const uint64_t synced = Transform::GlobalEpoch();
    // Runs over a copy, so a hook may add or remove hooks while it is called.
    for (StepHook* h : std::vector<StepHook*>(hooks_)) h->BeforeStep(dt);
    // With 0 substeps Bullet takes a single step of exactly dt and does no splitting of its own.
    impl_->world.stepSimulation(dt, 0, dt);
    for (StepHook* h : std::vector<StepHook*>(hooks_)) h->AfterStep(dt);
    // Has to be read before WriteBackBodies, which moves transforms itself.
    const bool onlyBodiesMove = Transform::GlobalEpoch() == synced;
    WriteBackBodies();
    const uint64_t written = Transform::GlobalEpoch();
    // An epoch that cannot match: a query made by a contact handler brings everything over first,
    // including triggers that ride on a body that has just moved.
    syncedEpoch_ = ~0ull;
    UpdateContacts();
    if (onlyBodiesMove && !attachmentsDirty_ && Transform::GlobalEpoch() == written) {
        // Since the sync above only the bodies moved. Solid colliders under them are part of their
        // compounds; triggers stand alone and may ride on one, so they follow now.
        for (Collider* c : colliders_)
            if (c->isTrigger) SyncCollider(c);
        syncedEpoch_ = Transform::GlobalEpoch();
        syncedFrame_ = Time::frameCount();
    } else {
        SyncTransforms();  // the step's hooks or a contact message moved or switched something
    }
    // Comes last, so that overlaps are tested at the poses the step ended with.
    UpdateTriggers();
}

void PhysicsWorld::OnObjectDestroyed(GameObject* go) {
    // Its components left the world in OnDisable; drop any overlap that still names them so no
    // later step hands out a pointer into the freed object.
    for (auto it = impl_->triggerPairs.begin(); it != impl_->triggerPairs.end();) {
        Collider* a = it->second.a.Get();
        Collider* b = it->second.b.Get();
        const bool gone = (a && a->gameObject() == go) || (b && b->gameObject() == go);
        it = gone ? impl_->triggerPairs.erase(it) : ++it;
    }
}

// ---------------------------------------------------------------- active-scene queries

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      bool hitTriggers) {
    // Cleared here as well, so that hit holds nothing old when there is no active scene.
    hit = RaycastHit{};
    Scene* s = SceneManager::ActiveScene();
    return s && PhysicsWorld::Of(s)->Raycast(ray, hit, maxDistance, layerMask, hitTriggers);
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, bool hitTriggers) {
    return Raycast(Ray{origin, direction}, hit, maxDistance, layerMask, hitTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                            bool hitTriggers) {
    Scene* s = SceneManager::ActiveScene();
    return s ? PhysicsWorld::Of(s)->RaycastAll(ray, maxDistance, layerMask, hitTriggers)
             : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::OverlapBox(glm::vec3 centre, glm::vec3 halfExtents, glm::quat rotation,
                                           uint32_t layerMask, bool hitTriggers) {
    Scene* s = SceneManager::ActiveScene();
    return s ? PhysicsWorld::Of(s)->OverlapBox(centre, halfExtents, rotation, layerMask, hitTriggers)
             : std::vector<Collider*>{};
}

}  // namespace engine
