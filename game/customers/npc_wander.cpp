/*
 * Runs customers and salespeople as one walker, steered by flags. Each frame Update measures speed
 * and distance to the current goal, then hands over to CustomerStep or SalesStep, which act on
 * arrival. Customers claim a car through its shared personAtCar flag, so each way of leaving has
 * to release that claim. Delayed calls handle giving up and waiting, and a change of plan cancels
 * them first. A salesperson is started by DoSalesWork, talks through the customer's SalesTalk, and
 * returns through SendSalesNPCBack.
 */
#include "game/customers/npc_wander.h"

#include "engine/audio/sound_bank.h"
#include "game/environment/game_sounds.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/nav/navigation.h"
#include "engine/render/render.h"
#include "game/core/festival_manager.h"
#include "game/core/play_state.h"
#include "game/customers/character_emotion.h"
#include "game/customers/npc_issue.h"
#include "game/customers/npc_manager.h"
#include "game/customers/person_info.h"
#include "game/customers/sales_floor.h"
#include "game/customers/sales_talk.h"
#include "game/vehicles/vehicle_statistics.h"

#include <glm/gtx/norm.hpp>

namespace game {

void NPCWander::Awake() {
    if (!agent) agent = gameObject()->GetComponent<engine::NavMeshAgent>();
    if (!charEmoScript) charEmoScript = gameObject()->GetComponent<CharacterEmotion>();
}

void NPCWander::Start() {
    started_ = true;
    mManager = FestivalManager::mThisManager;
    if (mManager) {
        currentRandomPlacesTransforms = &mManager->randomDestinations;
        randomPtsAroundLot = &mManager->destinations;
        if (mManager->leaveTransformDummy) exitPoint = mManager->leaveTransformDummy->transform();
    }
    randEvents = SalesFloor::current;
    if (randEvents && charEmoScript) randEvents->AddProfile(charEmoScript);
    npcManScript = NPCManager::npcMan;
    if (agent) agent->speed = engine::Random::Range(kMinWalkSpeed, kMaxWalkSpeed);
    mainCam = FestivalManager::mainCameraTransform;
    mSetPos = transform()->position();
    // A salesperson stops here, so it never joins the customer list, and where it stands now
    // becomes the place it returns to after each job.
    if (isSales) {
        entering = false;
        originalLocation = transform()->position();
        return;
    }
    entering = true;
    if (npcManScript) npcManScript->AddCustomer(gameObject());
    SetRandomPlace();
}

void NPCWander::OnDestroy() {
    if (NPCManager* m = NPCManager::npcMan) {
        m->RemoveCustomer(gameObject());
        if (isSales)
            for (size_t i = 0; i < m->curSalesNPCscript.size(); ++i)
                if (m->curSalesNPCscript[i] == this) {
                    // Both rosters are indexed by employee slot, so they are emptied together;
                    // clearing just one would leave the other pointing at a destroyed object.
                    m->curSalesNPCscript[i] = nullptr;
                    if (i < NPCManager::currentSalesNPC.size()) NPCManager::currentSalesNPC[i] = nullptr;
                }
    }
    // The cached sales floor is used only while it is still the current one, because it may have
    // been destroyed before this person.
    if (randEvents == SalesFloor::current && randEvents) randEvents->DropAssignmentFor(this);
}

void NPCWander::CancelTimedSteps() {
    StopAllCoroutines();
    CancelInvoke();
}

void NPCWander::GoTo(glm::vec3 p) {
    if (agent) {
        agent->SetStopped(false);
        if (agent->SetDestination(p)) {
            // The agent may settle on a point other than the one asked for, so arrival is measured
            // against its own destination. With no agent, or when it refuses the goal, the
            // requested point is kept.
            mSetPos = agent->destination();
            return;
        }
    }
    mSetPos = p;
}

void NPCWander::Update() {
    currentSpeed = agent ? glm::length(agent->velocity()) : 0.0f;
    if (avatar) avatar->SetFloat("Speed", currentSpeed);
    // This is the straight-line distance, not the length of the path left to walk.
    dist = glm::distance(transform()->position(), mSetPos);
    if (isSales)
        SalesStep();
    else
        CustomerStep();
    if (mainCam && canvasObject && canvasObject->activeSelf())
        canvasObject->transform()->LookAt(mainCam->position());
}

void NPCWander::CustomerStep() {
    if (gone_) return;
    if (entering) {
        if (dist > kEntranceDistance) return;
        if (charRenderer) charRenderer->material = mat;  // no longer see-through
        // The shop's bell as a customer steps onto the lot.
        GameSounds::PlayAt(engine::sound::kBell, transform()->position(), GameSounds::kArrivalVolume);
        if (TutorialRunning() && !NPCManager::didTutorialEnter) NPCManager::DoTutorialTalk();
        // The timer has to start before the search: finding a car cancels all timed steps, so in
        // the other order a customer with a car would still give up after 100 s.
        Invoke(&NPCWander::GiveUp, kGiveUpSeconds);
        CheckAvailableViewableCars();
        return;
    }
    // The car it was heading for went away (sold, moved): look again.
    if (!leftDealership && !isRandomWalking && !waitingAndLooking && !curVehStats) {
        CheckAvailableViewableCars();
        return;
    }
    // Both tests must pass: a customer 5 units from its goal but still moving at 2 units per
    // second has not arrived yet.
    if (dist > kArriveDistance || currentSpeed > kArriveSpeed) return;
    if (leftDealership)
        Vanish();  // reached the exit
    else if (isRandomWalking)
        CheckAvailableViewableCars();
    else if (!waitingAndLooking)
        StartLookingAtCar();
}

void NPCWander::SetRandomPlace() {
    isRandomWalking = true;
    GoTo(NPCManager::entryLocationStatic);
}

void NPCWander::SetWalkingPlace() {
    entering = false;
    isRandomWalking = true;
    if (!randomPtsAroundLot || randomPtsAroundLot->empty()) {
        GoTo(transform()->position());  // nowhere to roam: look again from here
        return;
    }
    // The last point of the list is never chosen; a list of one always gives its only point.
    randomWalkPlace = engine::Random::RangeInt(0, static_cast<int>(randomPtsAroundLot->size()) - 2);
    engine::Transform* t = (*randomPtsAroundLot)[static_cast<size_t>(randomWalkPlace)];
    GoTo(t ? t->position() : transform()->position());
}

// Looks for an unclaimed car of the wanted type, from either end of the list by a coin toss, so
// customers with the same wish don't all favour the same car. With five cars, the backward scan
// visits indices 4, 3, 2, 1, 0 and stops at the first match. Without an emotion script the wanted
// type is 0.
void NPCWander::CheckAvailableViewableCars() {
    entering = false;
    if (agent) agent->SetStopped(false);
    const int want = charEmoScript ? charEmoScript->vehType : 0;
    const bool forward = engine::Random::value() > 0.5f;
    int found = -1;
    if (mManager) {
        const auto& cars = mManager->vehStats;
        const int n = static_cast<int>(cars.size());
        for (int k = 0; k < n && found < 0; ++k) {
            const int i = forward ? k : n - 1 - k;
            const VehicleStatistics* v = cars[static_cast<size_t>(i)];
            if (v && !v->personAtCar && v->drivingVehicleType == want) found = i;
        }
    }
    if (found < 0) {
        SetWalkingPlace();
        return;
    }
    CancelTimedSteps();  // the give-up timer too
    isRandomWalking = false;
    VehicleStatistics* v = mManager->vehStats[static_cast<size_t>(found)];
    vehNumber = found;
    curVehStats.Reset(v);
    // Claimed before the walk begins, so no other customer's search picks this car in the
    // meantime.
    v->personAtCar = true;
    GoTo(v->destPlace ? v->destPlace->position() : v->transform()->position());
}

// Claims the first matching car from the front of the list without walking to it. When nothing
// matches, the customer simply stays without a car.
void NPCWander::SelectVehicle() {
    if (exclamation) exclamation->SetActive(false);
    // A customer standing at its claimed car keeps it.
    if (curVehStats) return;
    if (!mManager) return;
    const int want = charEmoScript ? charEmoScript->vehType : 0;
    const auto& cars = mManager->vehStats;
    for (size_t i = 0; i < cars.size(); ++i) {
        VehicleStatistics* v = cars[i];
        if (v && !v->personAtCar && v->drivingVehicleType == want) {
            v->personAtCar = true;
            curVehStats.Reset(v);
            vehNumber = static_cast<int>(i);
            return;
        }
    }
}

void NPCWander::StartLookingAtCar() {
    if (VehicleStatistics* car = curVehStats.Get()) car->SetVehicleSelectable(false);
    // Set before anything else is tried, so CustomerStep doesn't begin the look again on the next
    // frame.
    waitingAndLooking = true;
    if (agent) agent->SetStopped(true);
    charSelectable = true;
    const int slot = npcManScript ? npcManScript->FirstIdleSalesperson() : -1;
    if (slot >= 0 && randEvents && randEvents->SendNPCservice(slot, this, false)) return;
    ShowHelpMarker(true);
    // During the tutorial no timer runs, so the customer stands there until somebody helps it.
    if (!TutorialRunning()) StartWaitAtCar();
}

void NPCWander::StartWaitAtCar() {
    Invoke(&NPCWander::WaitAtCarOver, kWaitAtCarSeconds);
}

void NPCWander::WaitAtCarOver() {
    // npcHelped is also true while the assignment window holds the customer, so neither a helped
    // nor a held customer is sent off here.
    if (leftDealership || npcHelped) return;
    ReleaseCar();
    charSelectable = false;
    SetLeave();
}

void NPCWander::GiveUp() {
    if (leftDealership) return;
    SetNPCFailed();
    SetLeave();
}

// Harmless to call twice, which the leaving paths do: after the first call the reference is empty,
// so a second one can't free a car that someone else has claimed since.
void NPCWander::ReleaseCar() {
    if (VehicleStatistics* car = curVehStats.Get()) {
        car->personAtCar = false;
        car->SetVehicleSelectable(true);
    }
    curVehStats.Reset();
    vehNumber = -1;
}

void NPCWander::ShowHelpMarker(bool on) {
    if (npcIssScript && npcIssScript->exclamationAlert) npcIssScript->exclamationAlert->SetActive(on);
}

void NPCWander::NPCHelped() {
    // counted_ is shared with CountDeparture, so a customer lands in one total only. Once served,
    // its later walk to the exit adds nothing to the sent-away count.
    if (!isSales && !counted_ && NPCManager::npcMan) ++NPCManager::npcMan->customersServed;
    counted_ = true;
    CancelTimedSteps();
    if (agent) agent->SetStopped(true);
    npcHelped = true;
    // With the hold ended here, a later ReleaseAssignment returns at once and can't undo the help.
    holding_ = false;
    ShowHelpMarker(false);
}

bool NPCWander::HoldForAssignment() {
    if (npcHelped || leftDealership || gone_) return false;
    CancelTimedSteps();  // the 10-second wait stops while the player chooses
    npcHelped = true;
    holding_ = true;
    return true;
}

void NPCWander::ReleaseAssignment() {
    if (!holding_) return;
    holding_ = false;
    npcHelped = false;
    if (!leftDealership && waitingAndLooking && !TutorialRunning()) StartWaitAtCar();
}

void NPCWander::CloseOwnWindows() {
    // Only the windows that show this customer; another window's flags are left alone.
    if (randEvents) randEvents->DropAssignmentFor(this);
    if (PersonInfo::mInst && PersonInfo::mInst->Showing(charEmoScript)) PersonInfo::mInst->Close();
}

void NPCWander::CountDeparture() {
    if (isSales || leftDealership || counted_) return;
    counted_ = true;
    if (NPCManager::npcMan) ++NPCManager::npcMan->customersSentAway;
}

void NPCWander::SetLeave() {
    // Must come before leftDealership is set, since CountDeparture ignores anyone already marked
    // as leaving.
    CountDeparture();
    entering = false;
    CancelTimedSteps();
    ReleaseCar();
    ShowHelpMarker(false);
    leftDealership = true;
    charSelectable = false;
    holding_ = false;
    if (randEvents) randEvents->DropAssignmentFor(this);
    // CustomerStep removes the customer on arrival. With no exit point the goal is its own
    // position, so it vanishes where it stands once it has slowed down.
    GoTo(exitPoint ? exitPoint->position() : transform()->position());
}

void NPCWander::SetToLeaveBecauseNoVehicles() {
    if (bubbleHappyObject) bubbleHappyObject->SetActive(false);
    if (noCars) noCars->SetActive(true);
    SetLeave();
}

void NPCWander::SetNPCFailed() {
    ReleaseCar();
    CloseOwnWindows();
    gameObject()->tag = "Untagged";
    if (npcIssScript) npcIssScript->gameObject()->tag = "Untagged";
}

// Ends the visit on the spot instead of walking to the exit. The departure is counted and the car
// freed before the object is destroyed.
void NPCWander::SetEndDay() {
    CountDeparture();
    entering = false;
    CancelTimedSteps();
    ReleaseCar();
    ShowHelpMarker(false);
    leftDealership = true;
    CloseOwnWindows();
    RemoveNPC();
}

void NPCWander::RemoveNPC() {
    if (npcManScript) npcManScript->RemoveCustomer(gameObject());
    Vanish();
}

void NPCWander::Vanish() {
    // Several paths can end here for the same person; the flag lets just the first one destroy the
    // object, and salespeople read it to notice that their customer is gone.
    if (gone_) return;
    gone_ = true;
    CancelTimedSteps();
    if (NPCManager* m = NPCManager::npcMan) m->RemoveCustomer(gameObject());
    gameObject()->SetActive(false);
    scene()->Destroy(gameObject());
}

// ---- salesperson ----

void NPCWander::SalesStep() {
    if (gone_) return;
    if (leavingLot_) {
        if (dist <= kArriveDistance && currentSpeed <= kArriveSpeed) Vanish();
        return;
    }
    if (inTalk) {
        // The customer went away in the middle of the talk: nothing left to talk about.
        const NPCWander* t = curNPCToHelp.Get();
        // A customer that is merely leaving doesn't break off the talk; only one that has vanished
        // does.
        if (!t || t->gone_) SendSalesNPCBack();
        return;
    }
    if (!doingSales) return;
    NPCWander* c = curNPCToHelp.Get();
    if (!c || c->leftDealership || c->gone_) {
        // The customer was sent away before we got there: turn back.
        doingSales = false;
        curNPCToHelp.Reset();
        curNPCnegoScript = nullptr;
        SendSalesNPCBack();
        return;
    }
    if (dist <= kSalesArriveDistance && currentSpeed <= kSalesArriveSpeed) {
        // Cleared before the talk starts, so this branch runs once per job and busy() no longer
        // holds the salesperson back, unless it is retiring.
        doingSales = false;
        StartSmallConversation();
    }
}

void NPCWander::DoSalesWork(glm::vec3 goToPos, NPCWander* wand, int number) {
    CancelTimedSteps();
    // The new number makes older talks stale: if job 3's talk ends after job 4 was given,
    // TalkEnded(3) finds 4 here and leaves the walk alone.
    ++salesJob_;
    inTalk = false;  // a talk it started goes on without it
    // A null customer is accepted; the next SalesStep then finds nobody to help and turns the
    // salesperson back.
    curNPCToHelp.Reset(wand);
    curNPCnegoScript = wand ? wand->gameObject()->GetComponent<SalesTalk>() : nullptr;
    curEmpNumber = number;
    doingSales = true;
    GoTo({goToPos.x, 0.0f, goToPos.z});
}

void NPCWander::StartSmallConversation() {
    NPCWander* c = curNPCToHelp.Get();
    if (!c || c->leftDealership || c->gone_) {
        SendSalesNPCBack();
        return;
    }
    if (!curNPCnegoScript) {
        engine::Log::Debug("No sales talk on this customer");
        SendSalesNPCBack();
        return;
    }
    // Set before the call, so that a talk which ends inside it can clear the flag without being
    // overwritten afterwards.
    inTalk = true;
    curNPCnegoScript->CheckForNegotiation(curEmpNumber, this);
}

void NPCWander::SendSalesNPCBack() {
    inTalk = false;
    // This is where a retirement put off by Retire is completed: the salesperson heads for the
    // exit instead of its home spot, and SalesStep removes it there.
    if (retiring) {
        leavingLot_ = true;
        if (!exitPoint) {
            Vanish();
            return;
        }
        GoTo(exitPoint->position());
    } else {
        GoTo({originalLocation.x, 0.0f, originalLocation.z});
    }
    HideBubble();
}

void NPCWander::TalkEnded(uint32_t job) {
    // On its way to a newer customer, or already talking to one: that job stands.
    if (job != salesJob_) return;
    SendSalesNPCBack();
}

void NPCWander::HideBubble() {
    if (bubbleObject) bubbleObject->SetActive(false);
    if (canvasObject) canvasObject->SetActive(false);
}

void NPCWander::Retire() {
    retiring = true;
    if (doingSales || inTalk) return;  // finishes the job under way first
    leavingLot_ = true;
    // Start is what looks up the exit, so a salesperson fired before it ran has no route and is
    // removed at once.
    if (!exitPoint || !started_) {
        Vanish();
        return;
    }
    GoTo(exitPoint->position());
}

}  // namespace game
