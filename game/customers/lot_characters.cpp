#include "game/customers/lot_characters.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/nav/navigation.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace game {

void Stride::Measure(engine::NavMeshAgent* agent, engine::Animator* avatar, const engine::Transform* self,
                     glm::vec3 goal, float& currentSpeed, float& dist) {
    currentSpeed = agent ? glm::length(agent->velocity()) : 0.0f;
    if (avatar) avatar->SetFloat("Speed", currentSpeed);
    dist = glm::distance(self->position(), goal);
}

// ---- the guide ----

void TreePoints::Awake() {
    rng = engine::Random::Stream("TreePoints:" + gameObject()->name);
}

void TreePoints::Start() {
    StartWalkaround();
}

void TreePoints::StartWalkaround() {
    if (ptsAroundLot.empty()) {  // no tour to walk
        doingWalkaround = false;
        phase_ = Phase::NotStarted;
        return;
    }
    doingWalkaround = true;
    phase_ = Phase::Walking;
    if (agent) agent->SetStopped(false);
    GoToPoint(0);
}

void TreePoints::GoToPoint(int index) {
    currentWaypointIndex = index;
    setPos = ptsAroundLot[static_cast<size_t>(index)];
    if (agent) agent->SetDestination(setPos);
}

void TreePoints::OnEnable() {
    // Shown again: the walk goes on towards the point it was heading for (its agent was taken off the
    // mesh while it was hidden, and a pause or rest that ended meanwhile has already moved it on).
    if (phase_ == Phase::Walking && agent) {
        agent->SetStopped(false);
        agent->SetDestination(setPos);
    }
}

void TreePoints::OnDisable() {
    // The bubble stands on the screen's canvas, not on the guide: it goes with the guide.
    ShowBubble(false);
}

void TreePoints::Update() {
    if (!doingWalkaround) return;
    Stride::Measure(agent, avatar, transform(), setPos, currentSpeed, dist);
    if (bubbleTalkObject && bubbleTalkObject->activeSelf() && bubbleTalkTransform) {
        const engine::Transform* cam = mainCam;
        if (!cam)
            if (engine::Camera* c = engine::Camera::main()) cam = c->transform();
        if (cam) bubbleTalkTransform->LookAt(cam->position());
    }
    // Standing at the point, every frame tests true: only a walk arrives.
    if (phase_ == Phase::Walking && Stride::Arrived(currentSpeed, dist)) Arrive();
}

void TreePoints::Arrive() {
    const int count = static_cast<int>(ptsAroundLot.size());
    if (currentWaypointIndex >= count - 1) {
        if (agent) agent->SetStopped(true);
        doingWalkaround = false;
        phase_ = Phase::Resting;
        if (avatar) avatar->SetFloat("Speed", 0.0f);  // stands still through the rest
        Invoke(&TreePoints::EndRest, static_cast<float>(rng.RangeInt(kMinRestSeconds, kMaxRestSeconds)));
        return;
    }
    if (rng.value() > 0.5f) {
        if (agent) agent->SetStopped(true);
        phase_ = Phase::Talking;
        if (!stringsToSay.empty()) {
            // Any line but the last (with one line, that one).
            const int i = rng.RangeInt(0, static_cast<int>(stringsToSay.size()) - 2);
            lastLine_ = stringsToSay[static_cast<size_t>(i)];
            if (talkTxt) talkTxt->text = lastLine_;
            ++linesSaid_;
            if (gameObject()->activeInHierarchy()) ShowBubble(true);
        }
        Invoke(&TreePoints::EndTalk, kTalkSeconds);
        return;
    }
    GoToPoint(currentWaypointIndex + 1);
}

void TreePoints::EndTalk() {
    ShowBubble(false);
    if (agent) agent->SetStopped(false);
    phase_ = Phase::Walking;
    GoToPoint(currentWaypointIndex + 1);
}

void TreePoints::EndRest() {
    StartWalkaround();
}

void TreePoints::ShowBubble(bool show) {
    if (bubbleTalkObject && bubbleTalkObject->activeSelf() != show) bubbleTalkObject->SetActive(show);
}

// ---- the mascot ----

void MottekWander::Awake() {
    rng = engine::Random::Stream("MottekWander:" + gameObject()->name);
}

void MottekWander::Start() {
    RandomWalk();
}

void MottekWander::RandomWalk() {
    if (randomPtsAroundLot.empty()) {  // nowhere to roam
        isRandomWalking = false;
        return;
    }
    if (agent) agent->SetStopped(false);
    isRandomWalking = true;
    randomWalkPlace = rng.RangeInt(0, static_cast<int>(randomPtsAroundLot.size()) - 1);
    mSetPos = randomPtsAroundLot[static_cast<size_t>(randomWalkPlace)];
    if (agent) agent->SetDestination(mSetPos);
}

void MottekWander::OnEnable() {
    if (isRandomWalking && agent) agent->SetDestination(mSetPos);
}

void MottekWander::Update() {
    Stride::Measure(agent, avatar, transform(), mSetPos, currentSpeed, dist);
    if (isRandomWalking && Stride::Arrived(currentSpeed, dist)) {
        ++pointsReached_;
        RandomWalk();
    }
}

// ---- the mascot's sounds ----

void MottSounds::Awake() {
    rng = engine::Random::Stream("MottSounds:" + gameObject()->name);
}

void MottSounds::Start() {
    if (playSounds) Invoke(&MottSounds::PlaySound, kFirstDelay);
}

void MottSounds::PlaySound() {
    if (!playSounds || clips.empty()) return;  // nothing to play: no more calls
    const int delay = rng.RangeInt(kMinDelay, kMaxDelay);
    // Any clip but the last (with one clip, that one).
    const int i = rng.RangeInt(0, static_cast<int>(clips.size()) - 2);
    // A hidden mascot says nothing, but keeps its rhythm for when it is back.
    if (audSrc && audSrc->isActiveAndEnabled()) {
        audSrc->PlayOneShot(clips[static_cast<size_t>(i)]);
        ++played_;
    }
    Invoke(&MottSounds::PlaySound, static_cast<float>(delay));
}

// ---- the light and the targeting ----

void LeadLight::Update() {
    if (following && lookAtObject) transform()->LookAt(lookAtObject->position());
}

void IKControl::LateUpdate() {
    engine::Animator* a = animator;
    if (!a) return;
    using Goal = engine::Animator::Goal;
    const bool hand = ikActive && rightHandObj;
    const bool look = ikActive && lookObj;
    a->SetIKPositionWeight(Goal::RightHand, hand ? kHandPositionWeight : 0.0f);
    a->SetIKRotationWeight(Goal::RightHand, hand ? kHandRotationWeight : 0.0f);
    if (hand) a->SetIKPosition(Goal::RightHand, rightHandObj->position());
    a->SetLookAtWeight(look ? kLookWeight : 0.0f);
    if (look) a->SetLookAtPosition(lookObj->position());
}

}  // namespace game
