#pragma once
// Behaviour attached to a game object. The scene calls the lifecycle in this order: Awake when the
// component is created on an active object (or when its object first becomes active), OnEnable /
// OnDisable when it becomes active-and-enabled or stops being so, Start once before its first
// Update, then Update / FixedUpdate / LateUpdate each frame while active and enabled, OnDestroy when
// it is destroyed, OnApplicationQuit when the game quits.
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

// Identifies a member function for cancelling a delayed call by method.
struct MethodKey {
    unsigned char bytes[2 * sizeof(void*)] = {};
    bool operator==(const MethodKey& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
    template <typename T>
    static MethodKey Of(void (T::*m)()) {
        static_assert(sizeof(m) <= sizeof(MethodKey::bytes));
        MethodKey k;
        std::memcpy(k.bytes, &m, sizeof(m));
        return k;
    }
};

// A small number for each component type, handed out on first use; GameObject::AddComponent stamps
// it on every component it makes, so a lookup by type compares numbers instead of casting.
namespace detail {
inline uint32_t NextComponentTypeId() {
    static uint32_t next = 0;
    return next++;
}
}  // namespace detail
template <typename T>
uint32_t ComponentTypeId() {
    static const uint32_t id = detail::NextComponentTypeId();
    return id;
}

class Component : public Object {
  public:
    ~Component() override;

    // This component as a T (its own type or one it derives from), or null. The first question of
    // each kind is answered by dynamic_cast and remembered for the type; the engine runs on one thread.
    // An interface that is not a component (a cross-cast) is still cast when the answer is yes.
    template <typename T>
    T* As() {
        if constexpr (std::is_same_v<T, Component>) {
            return this;
        } else if constexpr (!std::is_base_of_v<Component, T>) {
            return IsA<T>() ? dynamic_cast<T*>(this) : nullptr;
        } else {
            if (typeId_ == ComponentTypeId<T>()) return static_cast<T*>(this);
            if constexpr (std::is_final_v<T>) return nullptr;
            return IsA<T>() ? static_cast<T*>(this) : nullptr;
        }
    }
    template <typename T>
    const T* As() const {
        return const_cast<Component*>(this)->As<T>();
    }

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    Scene* scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Lifecycle (all optional).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    // Physics callbacks, sent to the components of both objects.
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*c*/) {}

    // Delayed calls on scaled game time. They stand still at time scale 0, run whether or not the
    // object is active, and die with the component.
    template <typename T>
    void Invoke(void (T::*method)(), float seconds) {
        T* self = static_cast<T*>(this);
        ScheduleCall(
            MethodKey::Of(method), [self, method] { (self->*method)(); }, seconds);
    }
    template <typename T>
    void CancelInvoke(void (T::*method)()) {
        const MethodKey k = MethodKey::Of(method);
        CancelCalls(&k);
    }
    void CancelInvoke() { CancelCalls(nullptr); }
    template <typename T>
    bool IsInvoking(void (T::*method)()) const {
        const MethodKey k = MethodKey::Of(method);
        return HasCall(&k);
    }
    bool IsInvoking() const { return HasCall(nullptr); }

    // Waiting routines. The routine runs at once up to its first wait. Routines stop when stopped and
    // when the object is deactivated or the component destroyed.
    RoutineHandle StartCoroutine(Routine r);
    void StopCoroutine(RoutineHandle h);
    void StopAllCoroutines();

    // Frame-loop bookkeeping (the scene's), and whether the type hears trigger overlaps (the physics
    // world tests a trigger only while one of the two sides can hear it).
    enum Callback : unsigned { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4, kTriggerEvents = 8 };

  protected:
    Component() = default;

  private:
    template <typename T>
    bool IsA() {
        if (typeId_ == ~0u) return dynamic_cast<T*>(this) != nullptr;  // not made by AddComponent
        static std::vector<uint8_t> known;  // by type id: 0 not asked yet, 1 a T, 2 not a T
        if (typeId_ >= known.size()) known.resize(typeId_ + 1, 0);
        uint8_t& k = known[typeId_];
        if (k == 0) k = dynamic_cast<T*>(this) ? 1 : 2;
        return k == 1;
    }

    void ScheduleCall(const MethodKey& key, std::function<void()> fn, float seconds);
    void CancelCalls(const MethodKey* key);
    bool HasCall(const MethodKey* key) const;

    // The flags the frame loop reads for every component come first, next to the object's start, so
    // the loop over a large scene touches one cache line per component where it can.
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable sent and OnDisable not yet
    bool destroyed_ = false;
    bool enabled_ = true;
    bool awoken_ = false;

  public:
    unsigned callbacks_ = 0;

  private:
    uint32_t typeId_ = ~0u;  // ComponentTypeId of the type it was made as
    // Where the component sits in the scene's update, fixed-update and late-update lists.
    uint32_t listSlot_[3] = {~0u, ~0u, ~0u};
    GameObject* gameObject_ = nullptr;
    friend class GameObject;
    friend class Scene;
};

}  // namespace engine
