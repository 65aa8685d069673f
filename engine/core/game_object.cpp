/*
 * Turns changes of the active flag and newly added components into activation calls on the scene.
 * SetActive compares the hierarchy state before and after the flag changes, and ApplyActive walks
 * down the subtree only when the two differ. Attach links a component to its object and registers
 * it before activating it.
 */
#include "engine/core/game_object.h"

#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    // Under an inactive parent this and the later answer are both false, so no component is told.
    const bool was = activeInHierarchy();
    activeSelf_ = on;
    scene_->NotifyHierarchyChanged(this);
    HierarchyActiveChanged(was);
}

void GameObject::HierarchyActiveChanged(bool wasActive) {
    const bool now = activeInHierarchy();
    if (now != wasActive) ApplyActive(now);
}

// Parents hear first; children that are inactive themselves do not change.
void GameObject::ApplyActive(bool nowActive) {
    if (destroyed_) return;
    // An index survives a callback that adds a component; an iterator would not if the vector
    // grew.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (nowActive)
            scene_->ActivateComponent(c);
        else
            scene_->DeactivateComponent(c);
    }
    // Copy: a callback may re-parent a child.
    const std::vector<Transform*> kids = transform_.children();
    for (Transform* ch : kids) {
        GameObject* g = ch->gameObject();
        // Asked afresh for each child, since an earlier callback may have changed the state.
        if (g->activeSelf_ && g->activeInHierarchy() == nowActive) g->ApplyActive(nowActive);
    }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    if (raw->callbacks_ & Component::kTriggerEvents) ++triggerListeners_;
    components_.push_back(std::move(c));
    scene_->Register(raw);
    scene_->NotifyHierarchyChanged(this);
    if (activeInHierarchy()) scene_->ActivateComponent(raw);
}

}  // namespace engine
