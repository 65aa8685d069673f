/*
 * Holds an object's components and finds them by type on the object itself, down its children or
 * up its parents. AddComponent works out from the type which callbacks it overrides, stamps that
 * and the type id on the new instance, and only then lets Attach register and activate it. The
 * lookups go through Component::As, which relies on that id, and skip components marked destroyed.
 */
#pragma once
// A named, tagged object of the scene with a transform and components. The scene owns it.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;

class GameObject : public Object {
  public:
    GameObject(Scene* scene, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // 0..31, used as a physics and ray-cast filter bit

    Scene* scene() const { return scene_; }
    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    // Active flag with hierarchy semantics: the object is active in the hierarchy when it and every
    // parent are active.
    bool activeSelf() const { return activeSelf_; }
    // Walks the parents on every call, as nothing is cached; the cost grows with the depth of the
    // object.
    bool activeInHierarchy() const;
    void SetActive(bool on);
    bool CompareTag(const std::string& t) const { return tag == t; }

    // The object keeps ownership of the returned pointer. On an active object the component is
    // activated before this returns, so values its Awake needs must come through the constructor
    // arguments.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        unsigned cb = 0;
        // An inherited member function keeps the class that declares it in its pointer type, so
        // &T::Update has the Component type unless T or a class between them declares its own. A
        // type with its own Update and LateUpdate gets 1 | 4 = 5.
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) cb |= Component::kUpdate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            cb |= Component::kFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
            cb |= Component::kLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider*)> ||
                      !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider*)>)
            cb |= Component::kTriggerEvents;
        // Both stamps come before Attach, which reads the trigger bit for triggerListeners_ and
        // may run callbacks that look this component up.
        raw->callbacks_ = cb;
        raw->typeId_ = ComponentTypeId<T>();
        Attach(std::move(c));
        return raw;
    }

    // The first match in components_ order, or null. T may also be a base class or an interface.
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* p = c->template As<T>()) return p;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* p = c->template As<T>()) out.push_back(p);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) {
        // The recursion repeats this test, so an inactive child ends the search of its whole
        // branch.
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* p = GetComponent<T>()) return p;
        for (Transform* ch : transform_.children())
            if (auto* p = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // Starts at this object and goes up, whether or not the objects on the way are active.
    template <typename T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (auto* p = t->gameObject()->GetComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool destroyed() const { return destroyed_; }
    // Components here whose type hears trigger overlaps (enabled or not), for the physics world.
    int triggerListeners() const { return triggerListeners_; }

  private:
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* p : GetComponents<T>()) out.push_back(p);
        for (Transform* ch : transform_.children())
            ch->gameObject()->CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);
    void HierarchyActiveChanged(bool wasActive);
    void ApplyActive(bool nowActive);

    Scene* scene_;
    Transform transform_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    int triggerListeners_ = 0;
    // Declared after transform_ and so destroyed before it: the transform still exists while
    // component destructors run.
    std::vector<std::unique_ptr<Component>> components_;
    friend class Scene;
    friend class Transform;
    friend class Component;
};

}  // namespace engine
