/*
 * Forwards a component's delayed calls and routines to the scene reached through its game object,
 * passing the component itself as their owner. That path needs gameObject_, which stays null until
 * GameObject::Attach sets it, so a component's constructor cannot use these calls.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_->transform();
}
Scene* Component::scene() const {
    return gameObject_->scene();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    // Stored before the scene is told, so isActiveAndEnabled already gives the new answer during
    // that call.
    enabled_ = on;
    // Without an object, or on an inactive one, only the flag changes.
    if (!gameObject_ || destroyed_ || !gameObject_->activeInHierarchy()) return;
    if (on)
        scene()->ActivateComponent(this);
    else
        scene()->DeactivateComponent(this);
}

void Component::ScheduleCall(const MethodKey& key, std::function<void()> fn, float seconds) {
    scene()->ScheduleCall(this, key, std::move(fn), seconds);
}
void Component::CancelCalls(const MethodKey* key) {
    scene()->CancelCalls(this, key);
}
bool Component::HasCall(const MethodKey* key) const {
    return scene()->HasCall(this, key);
}

RoutineHandle Component::StartCoroutine(Routine r) {
    return scene()->StartRoutine(this, std::move(r));
}
void Component::StopCoroutine(RoutineHandle h) {
    scene()->StopRoutine(this, h);
}
void Component::StopAllCoroutines() {
    scene()->StopRoutines(this);
}

}  // namespace engine
