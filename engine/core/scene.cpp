/*
 * Runs the frame callbacks of components and manages how objects come and go. A component enters
 * the call lists through Register, is switched on by ActivateComponent, gets its Start in Tick and
 * is then called by RunList. Destroying has two halves: last callbacks and flags first, then
 * FlushDestroys frees the memory as the final step of Tick, so the raw pointers in the lists do
 * not dangle mid-frame. Delayed calls sit in a heap and routines in a vector; cancelling or
 * stopping one just flags it, and a later pass removes it.
 */
#include "engine/core/scene.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

#include <algorithm>

namespace engine {
namespace {
// The standard heap functions keep the largest element in front, so "later" has to compare as
// smaller. With equal due times, seq 5 runs before seq 7, which keeps calls in the order they were
// scheduled.
bool CallLater(const auto& a, const auto& b) {  // heap order: earliest (due, seq) on top
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    // From here on Destroy and NotifyHierarchyChanged return at once, so the callbacks below
    // cannot queue work on a scene that is going away.
    tearingDown_ = true;
    for (auto& go : objects_)
        for (auto& c : go->components_)
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
    // A second pass, so each OnDestroy runs after the OnDisable calls of the whole scene.
    // Components that never had Awake get no OnDestroy.
    for (auto& go : objects_)
        for (auto& c : go->components_)
            if (c->awoken_ && !c->destroyed_) {
                c->destroyed_ = true;
                c->OnDestroy();
            }
    // Coroutine frames are not freed by the vector and need an explicit destroy. That happens
    // while the objects still exist, as locals in a frame may refer to them.
    for (auto& r : routines_)
        if (r.h) r.h.destroy();
    routines_.clear();
    calls_.clear();
    // Children are freed with the list; detach first so no transform points at a freed parent.
    for (auto& go : objects_) go->transform_.children_.clear();
    objects_.clear();
    systems_.clear();
}

GameObject* Scene::CreateGameObject(const std::string& name, Transform* parent) {
    // The list holds owning pointers, so a GameObject* stays valid when the vector grows.
    // Appending keeps the creation order that the Find methods rely on.
    objects_.push_back(std::make_unique<GameObject>(this, name));
    GameObject* go = objects_.back().get();
    if (parent) go->transform_.SetParent(parent, false);
    return go;
}

void Scene::Register(Component* c) {
    // The order must match kUpdateList, kFixedList, kLateList, as k indexes both this array and
    // lists_.
    const unsigned bits[3] = {Component::kUpdate, Component::kFixedUpdate, Component::kLateUpdate};
    for (int k = 0; k < 3; ++k) {
        if (!(c->callbacks_ & bits[k])) continue;
        CallList& list = lists_[k];
        c->listSlot_[k] = static_cast<uint32_t>(list.members.size());
        list.members.push_back(c);
        // Null until RefreshRuns finds the component running. Both arrays grow together, so one
        // slot number serves both.
        list.calls.push_back(nullptr);
    }
}

// Call this after each change to enabledCalled_, started_ or destroyed_; the frame loop looks at
// the calls array alone and not at those flags. A destroyed component also gives up its slot, and
// since the slot then reads ~0u, a second call cannot count it as dead twice.
void Scene::RefreshRuns(Component* c) {
    const bool runs = c->enabledCalled_ && c->started_ && !c->destroyed_;
    for (int k = 0; k < 3; ++k) {
        const uint32_t slot = c->listSlot_[k];
        if (slot == ~0u) continue;
        CallList& list = lists_[k];
        list.calls[slot] = runs ? c : nullptr;
        if (c->destroyed_) {
            list.members[slot] = nullptr;
            c->listSlot_[k] = ~0u;
            ++list.dead;
        }
    }
}

// Packs the live entries forward without changing their order and tells each moved component its
// new slot: [A, null, B] becomes [A, B], and B's slot goes from 2 to 1. It must not run inside
// RunList, whose index would then point at other entries.
void Scene::CloseUp(int k) {
    CallList& list = lists_[k];
    size_t out = 0;
    for (size_t i = 0; i < list.members.size(); ++i) {
        Component* c = list.members[i];
        if (!c) continue;
        if (out != i) {
            list.members[out] = c;
            list.calls[out] = list.calls[i];
            c->listSlot_[k] = static_cast<uint32_t>(out);
        }
        ++out;
    }
    list.members.resize(out);
    list.calls.resize(out);
    list.dead = 0;
}

template <typename Call>
void Scene::RunList(CallList& list, Call&& call) {
    // Indexed afresh each time: a callback may add components, which may move the array. Those
    // added during the loop have not started and wait for the next frame.
    const size_t n = list.calls.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = list.calls[i]) call(c);
}

// Brings a component to the enabled state, with Awake once in its life and OnEnable at each
// switch-on. Flags are set before the callbacks, so a nested call does not repeat them. A
// component enabled for the first time stays out of the call lists until Tick has started it.
void Scene::ActivateComponent(Component* c) {
    if (c->destroyed_) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (!c->gameObject_->activeInHierarchy()) return;  // Awake may hide its own object
    }
    if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        RefreshRuns(c);
        // Switching off and on again before the start pass queues it twice; the pass skips the
        // second entry because started_ is set by then.
        if (!c->started_) pendingStart_.push_back(c);
        c->OnEnable();
    }
}

void Scene::DeactivateComponent(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        RefreshRuns(c);
        c->OnDisable();
    }
    // Disabling just the component leaves its routines running; they stop when the object itself
    // is inactive. Delayed calls are not cancelled in either case.
    if (!c->gameObject_->activeInHierarchy()) StopRoutines(c);
}

void Scene::Destroy(GameObject* go, float delay) {
    if (!go || go->destroyed_ || tearingDown_) return;
    if (delay > 0.0f) {
        // The object may be gone before the delay is over, so the call holds a weak reference and
        // does nothing if that has become empty.
        Weak<GameObject> ref(go);
        Schedule(delay, [this, ref] {
            if (auto* g = ref.Get()) Destroy(g);
        });
        return;
    }
    if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), go) == pendingDestroy_.end())
        pendingDestroy_.push_back(go);
}

// Callbacks run at once, but the component's memory stays until FlushDestroys. The first
// RefreshRuns stops its frame callbacks, the second, with destroyed_ set, gives up its list slots.
void Scene::Destroy(Component* c) {
    if (!c || c->destroyed_ || tearingDown_) return;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        RefreshRuns(c);
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    RefreshRuns(c);
    if ((c->callbacks_ & Component::kTriggerEvents) && c->gameObject_) --c->gameObject_->triggerListeners_;
    CancelCalls(c, nullptr);
    StopRoutines(c);
    listsDirty_ = true;
    if (c->gameObject_) {
        // An object losing several components is listed several times; the clean-up then finds
        // nothing left to erase on the repeat visits.
        lostComponent_.push_back(c->gameObject_);
        NotifyHierarchyChanged(c->gameObject_);
    }
    // The memory goes at the end of the frame, after the lists dropped it.
}

void Scene::DestroyNow(GameObject* go) {
    if (go->destroyed_) return;
    // Children go before their parent. The loop walks a copy because callbacks may change the real
    // child list.
    for (Transform* ch : std::vector<Transform*>(go->transform_.children())) DestroyNow(ch->gameObject());
    // The components are all disabled before the first OnDestroy, so no OnDestroy here meets a
    // sibling that still counts as enabled.
    for (auto& c : go->components_) {
        if (c->destroyed_) continue;
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            RefreshRuns(c.get());
            c->OnDisable();
        }
    }
    for (auto& c : go->components_) {
        if (c->destroyed_) continue;
        if (c->awoken_) c->OnDestroy();
        c->destroyed_ = true;
        RefreshRuns(c.get());
        CancelCalls(c.get(), nullptr);
        StopRoutines(c.get());
    }
    go->destroyed_ = true;
    destroyedObjects_.push_back(go);
    for (auto& s : systems_) s->OnObjectDestroyed(go);
    listsDirty_ = true;
}

void Scene::FlushDestroys() {
    if (pendingDestroy_.empty() && !listsDirty_) return;
    // Destroying may queue more (OnDestroy of a component destroying another object).
    while (!pendingDestroy_.empty()) {
        // Swapping leaves the queue empty for requests made by the callbacks, which the outer loop
        // picks up next. An object already destroyed along with its parent is still allocated
        // here, and DestroyNow returns on its flag.
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        for (GameObject* go : batch) DestroyNow(go);
    }
    // The lists are closed up only once a quarter of them is dead, so a frame that destroys one
    // thing does not walk every entry.
    for (int k = 0; k < 3; ++k)
        if (lists_[k].dead > 16 && lists_[k].dead * 4 > lists_[k].members.size()) CloseUp(k);
    // These pointers must be dropped before the components are freed below. For the lists above,
    // 20 dead of 100 is left alone (80 is not over 100), while 26 dead is closed up (104 is).
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [](Component* c) { return c->destroyed_; }),
                        pendingStart_.end());
    listsDirty_ = false;
    // Components destroyed on objects that stay go first (an object destroyed too takes them along).
    for (GameObject* go : lostComponent_) {
        if (go->destroyed_) continue;
        auto& comps = go->components_;
        comps.erase(std::remove_if(comps.begin(), comps.end(),
                                   [](const std::unique_ptr<Component>& c) { return c->destroyed_; }),
                    comps.end());
    }
    lostComponent_.clear();
    if (destroyedObjects_.empty()) return;
    // Unlink destroyed objects from surviving parents, then free them.
    for (GameObject* go : destroyedObjects_) {
        Transform& t = go->transform_;
        // A parent destroyed in the same flush needs no unlinking, as its own child list is
        // cleared here too. Nothing has been freed yet, so reading the parent's flag is valid.
        if (t.parent_ && !t.parent_->gameObject()->destroyed_) t.Detach();
        t.parent_ = nullptr;
        t.children_.clear();
    }
    destroyedObjects_.clear();
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<GameObject>& g) { return g->destroyed_; }),
                   objects_.end());
}

void Scene::RegisterTemplate(const std::string& name, TemplateBuilder builder) {
    // Registering a name again replaces the earlier builder.
    templates_[name] = std::move(builder);
}

GameObject* Scene::Instantiate(const std::string& templateName) {
    auto it = templates_.find(templateName);
    if (it == templates_.end()) {
        Log::Print("No template named \"{}\"", templateName);
        return nullptr;
    }
    return it->second(*this);
}

GameObject* Scene::Instantiate(const std::string& templateName, const glm::vec3& pos, const glm::quat& rot,
                               Transform* parent) {
    GameObject* go = Instantiate(templateName);
    if (!go) return nullptr;
    // Parenting comes first, so the position and rotation are set on an object already in its
    // place in the tree.
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetPositionAndRotation(pos, rot);
    return go;
}

// Scans in creation order, so the oldest match wins. An object that is merely queued by Destroy is
// still found until the flush at the end of the frame.
GameObject* Scene::FindWithTag(const std::string& tag) const {
    for (auto& go : objects_)
        if (!go->destroyed_ && go->tag == tag && go->activeInHierarchy()) return go.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (!go->destroyed_ && go->tag == tag && go->activeInHierarchy()) out.push_back(go.get());
    return out;
}

GameObject* Scene::Find(const std::string& name) const {
    for (auto& go : objects_)
        if (!go->destroyed_ && go->name == name && go->activeInHierarchy()) return go.get();
    return nullptr;
}

GameObject* Scene::FindAny(const std::string& name) const {
    for (auto& go : objects_)
        if (!go->destroyed_ && go->name == name) return go.get();
    return nullptr;
}

// ---- delayed calls ----

void Scene::ScheduleCall(Component* owner, const MethodKey& key, std::function<void()> fn, float seconds) {
    calls_.push_back(
        DelayedCall{Time::time() + std::max(0.0f, seconds), callSeq_++, owner, key, std::move(fn)});
    std::push_heap(calls_.begin(), calls_.end(), [](auto& a, auto& b) { return CallLater(a, b); });
}

void Scene::Schedule(float seconds, std::function<void()> fn) {
    ScheduleCall(nullptr, MethodKey{}, std::move(fn), seconds);
}

// A null key matches all calls of the owner. Entries are flagged and not erased, since erasing
// from the middle would break the heap order; RunDueCalls drops them when they come due.
void Scene::CancelCalls(Component* owner, const MethodKey* key) {
    for (auto& c : calls_)
        if (c.owner == owner && (!key || c.key == *key)) c.cancelled = true;
}

bool Scene::HasCall(const Component* owner, const MethodKey* key) const {
    for (auto& c : calls_)
        if (!c.cancelled && c.owner == owner && (!key || c.key == *key)) return true;
    return false;
}

size_t Scene::pendingCallCount() const {
    return static_cast<size_t>(
        std::count_if(calls_.begin(), calls_.end(), [](auto& c) { return !c.cancelled; }));
}

void Scene::RunDueCalls() {
    const uint64_t limit = callSeq_;  // calls scheduled while running wait for the next frame
    const double now = Time::time();
    auto later = [](auto& a, auto& b) { return CallLater(a, b); };
    // Older calls due now sort ahead of new ones with the same due time, because their seq is
    // lower. Meeting a seq at or past the limit therefore means the older due calls are done.
    while (!calls_.empty() && calls_.front().due <= now && calls_.front().seq < limit) {
        std::pop_heap(calls_.begin(), calls_.end(), later);
        // Moved out before it runs, as fn may schedule another call and so move the array.
        DelayedCall call = std::move(calls_.back());
        calls_.pop_back();
        if (!call.cancelled) call.fn();
    }
}

// ---- routines ----

RoutineHandle Scene::StartRoutine(Component* owner, Routine r) {
    if (!r.valid() || owner->destroyed_ || !owner->gameObject_->activeInHierarchy()) {
        // An inactive object cannot start routines.
        return {};
    }
    // Ids start at 1, which leaves 0 free to mean that no routine is running.
    const uint64_t id = ++routineSeq_;
    routines_.push_back(RunningRoutine{id, owner, r.Release()});
    // Runs at once up to its first wait.
    const size_t index = routines_.size() - 1;
    Resume(routines_[index]);
    return RoutineHandle{id};
}

bool Scene::Resume(RunningRoutine& rr) {
    // Id and handle are copied because rr may dangle once the routine has started another one and
    // the vector has grown.
    const uint64_t id = rr.id;
    Routine::Handle h = rr.h;
    h.promise().state.wait = RoutineState::Wait::None;
    // This stamp makes RunRoutines skip the routine for the rest of the frame, so one started in
    // Update does not take its second step in the same frame.
    h.promise().state.frame = Time::frameCount();
    // Resumes nest when a routine starts another, so the outer id is put back afterwards.
    const uint64_t outer = runningRoutine_;
    runningRoutine_ = id;
    h.resume();
    runningRoutine_ = outer;
    // The vector may have grown while the routine ran; find our entry again.
    for (auto& r : routines_)
        if (r.id == id) {
            if (h.done()) r.stopped = true;
            return !r.stopped;
        }
    return false;
}

void Scene::StopRoutine(Component* owner, RoutineHandle h) {
    for (auto& r : routines_)
        if (r.id == h.id && r.owner == owner) r.stopped = true;
}

void Scene::StopRoutines(Component* owner) {
    for (auto& r : routines_)
        if (r.owner == owner) r.stopped = true;
}

void Scene::RunRoutines() {
    const uint64_t frame = Time::frameCount();
    // Routines started during the loop are appended past n and have already run up to their first
    // wait.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RunningRoutine& r = routines_[i];
        if (r.stopped) continue;
        const RoutineState& st = r.h.promise().state;
        if (st.frame >= frame) continue;  // a routine never runs twice in one frame
        bool due = false;
        switch (st.wait) {
            case RoutineState::Wait::None:
            case RoutineState::Wait::NextFrame:
                due = true;
                break;
            case RoutineState::Wait::Seconds:
                due = Time::time() >= st.until;
                break;
            case RoutineState::Wait::RealSeconds:
                due = Time::unscaledTime() >= st.until;
                break;
            case RoutineState::Wait::Until:
                // A missing predicate counts as fulfilled.
                due = !st.predicate || st.predicate();
                break;
        }
        // Looked up again by index, since the predicate may have started a routine and moved the
        // array.
        if (due) Resume(routines_[i]);
    }
    // Free finished and stopped routines, except one that is running right now (a routine that
    // stopped itself is freed once it has suspended).
    auto end = std::remove_if(routines_.begin(), routines_.end(), [this](RunningRoutine& r) {
        if (!r.stopped || r.id == runningRoutine_) return false;
        r.h.destroy();
        return true;
    });
    routines_.erase(end, routines_.end());
}

// ---- the frame ----

void Scene::Tick(float realSeconds) {
    Time::BeginFrame(realSeconds);

    // 2. Fixed steps.
    const double target = Time::time_;
    int steps = 0;
    // Steps use up whole slices and leave the rest for later frames: with a step of 0.02 and 0.05
    // to cover, two steps run and 0.01 remains. The small tolerance keeps rounding from pushing a
    // step that is just due into the next frame.
    while (Time::fixedTime_ + Time::fixedDeltaTime <= target + 1e-7 && steps < 64) {
        Time::fixedTime_ += Time::fixedDeltaTime;
        Time::inFixed_ = true;
        // FixedUpdate code that reads the delta time gets the step length; the frame's own value
        // is put back after the loop.
        Time::deltaTime_ = Time::fixedDeltaTime;
        RunList(lists_[kFixedList], [](Component* c) { c->FixedUpdate(); });
        for (auto& s : systems_) s->FixedStep(Time::fixedDeltaTime);
        Time::inFixed_ = false;
        ++steps;
    }
    if (steps == 64) Time::fixedTime_ = target;  // far behind: drop the backlog
    Time::deltaTime_ = Time::frameDelta_;

    // 3. First-active starts (a Start may create components that start in this same pass).
    if (!pendingStart_.empty()) {
        // Indexed with a fresh size each round, because Start may append to this vector.
        for (size_t i = 0; i < pendingStart_.size(); ++i) {
            Component* c = pendingStart_[i];
            if (c->destroyed_ || c->started_) continue;
            if (!c->enabledCalled_) continue;  // disabled again before it started: OnEnable re-queues it
            // Set before Start and followed by RefreshRuns, so the component already receives
            // Update in this frame.
            c->started_ = true;
            RefreshRuns(c);
            c->Start();
        }
        pendingStart_.clear();
    }

    // 4. Pointer events, then Update.
    for (auto& s : systems_) s->PreUpdate();
    RunList(lists_[kUpdateList], [](Component* c) { c->Update(); });

    // 5. Delayed calls, then routines.
    RunDueCalls();
    if (!routines_.empty()) RunRoutines();

    // 6. Navigation and other per-frame systems.
    for (auto& s : systems_) s->FrameStep(Time::deltaTime_);

    // 7. LateUpdate and deferred destroys.
    RunList(lists_[kLateList], [](Component* c) { c->LateUpdate(); });
    for (auto& s : systems_) s->LateStep();
    FlushDestroys();
}

void Scene::ApplicationQuit() {
    // Indexed because a quit callback may still create objects or components. Inactive and
    // disabled components are called too.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* go = objects_[i].get();
        for (size_t j = 0; j < go->components_.size(); ++j)
            if (!go->components_[j]->destroyed_) go->components_[j]->OnApplicationQuit();
    }
}

}  // namespace engine
