#pragma once
// The scene owns its game objects and runs the frame:
//   1. time: deltaTime = real seconds (capped) x timeScale
//   2. fixed steps of 0.02 s game time: FixedUpdate, then each system's FixedStep (physics, triggers)
//   3. Start of components active for the first time
//   4. systems' PreUpdate (UI pointer events), then Update of every active, enabled component in
//      creation order
//   5. due delayed calls, then due routines
//   6. systems' FrameStep (navigation crowd)
//   7. LateUpdate, systems' LateStep, deferred destroys
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

#include <glm/glm.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Scene;

// A piece of the engine that lives with a scene and takes part in its frame (physics, navigation,
// UI events). Systems run in the order they were added.
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    virtual void FixedStep(float /*dt*/) {}
    virtual void PreUpdate() {}
    virtual void FrameStep(float /*dt*/) {}
    virtual void LateStep() {}
    // Told before a game object is freed, so nothing keeps a dangling pointer to it.
    virtual void OnObjectDestroyed(GameObject* /*go*/) {}
    // Told when an object is switched on or off, gains or loses a component, or is about to move and
    // has moved to another parent or place among its siblings (so a system that keeps a picture of a
    // part of the tree knows when to look again).
    virtual void OnHierarchyChanged(GameObject* /*go*/) {}
};

using TemplateBuilder = std::function<GameObject*(Scene&)>;

class Scene {
  public:
    explicit Scene(std::string name = "Scene");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
    // Destroyed at the end of the frame (children too); with a delay, that many game seconds later.
    void Destroy(GameObject* go, float delay = 0.0f);
    void Destroy(Component* c);

    // Templates: builder functions registered by the scene builder.
    void RegisterTemplate(const std::string& name, TemplateBuilder builder);
    bool HasTemplate(const std::string& name) const { return templates_.count(name) != 0; }
    // The builder registered under a name (empty when none), so a later builder can extend it.
    TemplateBuilder GetTemplate(const std::string& name) const {
        auto it = templates_.find(name);
        return it == templates_.end() ? TemplateBuilder() : it->second;
    }
    GameObject* Instantiate(const std::string& templateName);
    GameObject* Instantiate(const std::string& templateName, const glm::vec3& pos, const glm::quat& rot,
                            Transform* parent = nullptr);

    // Lookups over active objects, in creation order (the *Any* forms include inactive ones).
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    GameObject* Find(const std::string& name) const;
    GameObject* FindAny(const std::string& name) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& go : objects_)
            if (!go->destroyed_ && (includeInactive || go->activeInHierarchy()))
                if (auto* c = go->GetComponent<T>()) return c;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& go : objects_)
            if (!go->destroyed_ && (includeInactive || go->activeInHierarchy()))
                for (auto* c : go->GetComponents<T>()) out.push_back(c);
        return out;
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Systems.
    template <typename T, typename... Args>
    T* AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = s.get();
        systemIndex_[std::type_index(typeid(T))] = raw;
        systems_.push_back(std::move(s));
        return raw;
    }
    template <typename T>
    T* GetSystem() const {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // One frame of the loop.
    void Tick(float realSeconds);
    // Every component hears OnApplicationQuit.
    void ApplicationQuit();

    // Scene-level delayed work (not owned by a component).
    void Schedule(float seconds, std::function<void()> fn);

    // Passes OnHierarchyChanged on to the systems (called by objects and transforms).
    void NotifyHierarchyChanged(GameObject* go) {
        if (tearingDown_) return;
        for (auto& s : systems_) s->OnHierarchyChanged(go);
    }

    // Counters for tests and the inspector.
    size_t pendingCallCount() const;
    size_t routineCount() const { return routines_.size(); }

  private:
    // The components one frame-loop callback goes to, in creation order. `calls` holds each one
    // while it runs (enabled, started, not destroyed) and null while it does not, kept up to date by
    // the scene: the loop reads one dense array and touches a component only to call it, as a bare
    // loop of virtual calls would. `members` holds them all; a destroyed one's entries are nulled and
    // the list closed up once enough of them gathered.
    struct CallList {
        std::vector<Component*> members;
        std::vector<Component*> calls;
        size_t dead = 0;
    };
    struct DelayedCall {
        double due;
        uint64_t seq;
        Component* owner;  // null for scene-level work
        MethodKey key;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct RunningRoutine {
        uint64_t id;
        Component* owner;
        Routine::Handle h;
        bool stopped = false;
    };

    void Register(Component* c);
    void Unregister(Component* c);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void RunDueCalls();
    void RunRoutines();
    bool Resume(RunningRoutine& r);
    void FlushDestroys();
    void DestroyNow(GameObject* go);
    // Brings the component's entries in the call lists up to date with its state.
    void RefreshRuns(Component* c);
    void CloseUp(int k);
    template <typename Call>
    void RunList(CallList& list, Call&& call);

    // Called by Component.
    void ScheduleCall(Component* owner, const MethodKey& key, std::function<void()> fn, float seconds);
    void CancelCalls(Component* owner, const MethodKey* key);
    bool HasCall(const Component* owner, const MethodKey* key) const;
    RoutineHandle StartRoutine(Component* owner, Routine r);
    void StopRoutine(Component* owner, RoutineHandle h);
    void StopRoutines(Component* owner);

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    enum { kUpdateList, kFixedList, kLateList };
    CallList lists_[3];
    std::vector<Component*> pendingStart_;
    bool listsDirty_ = false;
    std::vector<DelayedCall> calls_;  // a min-heap on (due, seq)
    uint64_t callSeq_ = 0;
    std::vector<RunningRoutine> routines_;
    uint64_t routineSeq_ = 0;
    uint64_t runningRoutine_ = 0;  // id of the routine being resumed, 0 when none
    std::vector<GameObject*> pendingDestroy_;
    // What the end-of-frame clean-up must visit: objects destroyed, and the surviving objects that
    // lost a component, so it never walks the whole scene.
    std::vector<GameObject*> destroyedObjects_;
    std::vector<GameObject*> lostComponent_;
    std::map<std::string, TemplateBuilder> templates_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    std::unordered_map<std::type_index, SceneSystem*> systemIndex_;
    bool tearingDown_ = false;

    friend class GameObject;
    friend class Component;
};

}  // namespace engine
