/*
 * Runs the hand game in which the player bargains for a bonus on a sold car. PrepareDeal copies
 * the offer from a customer's talk, a popup presents it, and SetNewNegotiation starts the round.
 * Update then steps the percentage from the arm's speed until the hands touch and EndNegotiation
 * settles the price and pays the difference. The end window leads on to the experience pages, and
 * CloseFinalWindow brings the lot back. Flags for paid, awarded and closed keep those steps from
 * running twice in a round, whichever way the player leaves.
 */
#include "game/sales/negotiation.h"
#include "game/customers/lot_characters.h"

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/kits/panel_motion.h"
#include "engine/kits/touch_drag.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/feedback.h"
#include "game/core/festival_manager.h"
#include "game/core/play_state.h"
#include "game/core/player_experience.h"
#include "game/core/player_manager.h"
#include "game/core/save_request.h"
#include "game/customers/day_night_cycle.h"
#include "game/customers/npc_manager.h"
#include "game/customers/npc_wander.h"
#include "game/customers/sales_floor.h"
#include "game/sales/negotiation_talk.h"
#include "game/ui/format.h"
#include "game/ui/ui_builder.h"
#include "game/vehicles/vehicle_leave_lot.h"
#include "game/vehicles/vehicle_statistics.h"

#include <cmath>

namespace game {
namespace {
engine::StaticReset gReset([] { CustomerNegotiation::cusNegotScript = nullptr; });

void ShowAll(const std::vector<engine::GameObject*>& v, bool on) {
    for (engine::GameObject* go : v)
        if (go) go->SetActive(on);
}
void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
void SetLocalZ(engine::Transform* t, float z) {
    if (!t) return;
    glm::vec3 p = t->localPosition();
    p.z = z;
    t->SetLocalPosition(p);
}
}  // namespace

// ---- the customer's hand ----

void HandReachNegotiation::OnTriggerEnter(engine::Collider* other) {
    if (ended || !other || !customerNegotScript || !customerNegotScript->inNegotiation) return;
    // Only the dealer's hand ends the round; other colliders that enter are ignored. The ended
    // flag then stops further touches until the next round clears it.
    if (other->gameObject()->name != kDealerHandName) return;
    customerNegotScript->EndNegotiation();
    ended = true;
}

// ---- the scene ----

void CustomerNegotiation::CheckWiring() const {
    FC_ASSERT(handRScript && dragComponent && armTransform && armFollowTransform && playerHandTransform &&
                  customerHandTransform,
              "CustomerNegotiation's hands, arms and drag are wired");
    FC_ASSERT(dealer_Percentage && salePrice && carNameText && experienceText && positivenegative,
              "CustomerNegotiation's end window texts are wired");
    FC_ASSERT(EndWindowObject && slideMotionNego && negoFinishDropGroup && sunLight,
              "CustomerNegotiation's end window, its motion and backdrop, and the close-up light are wired");
    FC_ASSERT(playExpScript, "CustomerNegotiation.playExpScript is wired");
}

void CustomerNegotiation::Awake() {
    cusNegotScript = this;
    // The sales floor holds a pointer to the popup function, which is static and finds the current
    // instance through cusNegotScript.
    SalesFloor::openNegotPopup = &CustomerNegotiation::OpenNegotPopup;
}

void CustomerNegotiation::OnDestroy() {
    // Cleared only while it still points here, so destroying an old instance does not unregister a
    // newer one.
    if (cusNegotScript == this) cusNegotScript = nullptr;
}

void CustomerNegotiation::Start() {
    cusNegotScript = this;
    if (!npcMan) npcMan = NPCManager::npcMan;
    if (!festMan) festMan = FestivalManager::mThisManager;
    if (!playExpScript) playExpScript = gameObject()->GetComponent<PlayerExperience>();
    handRScript->customerNegotScript = this;
    dragComponent->SetEnabled(false);
    // The arm's home is wherever the scene put it, so it has to be read before a round moves the
    // arm. The other two hands go back to fixed positions.
    armHome = armTransform->localPosition();
}

bool CustomerNegotiation::PrepareDeal(NPCnegotiation& talk) {
    // Refused during a round and while the end window is up, because the name, price and customer
    // stored below still belong to that deal.
    if (inNegotiation || EndWindowObject->activeSelf()) return false;
    dealCarName = talk.soldCarName;
    dealAskingPrice = talk.soldFor;
    dealReady = true;
    talk.bonusOffered = true;
    curNPCToHelpAlert.Reset(talk.myWanderScript);
    return true;
}

// A type outside the list of figures shows none, and one outside the list of faces leaves the face
// images as they were.
void CustomerNegotiation::OpenNegotPopup(int npcType) {
    CustomerNegotiation* c = cusNegotScript;
    if (!c) return;
    if (c->popupTextNegotiation) c->popupTextNegotiation->text = kPopupText;
    Show(c->closeButton, false);
    Show(c->negotiationButton, true);
    Show(c->successOrNotWindow, true);
    for (engine::GameObject* fig : c->charSelection)
        if (fig && fig->activeSelf()) fig->SetActive(false);
    if (npcType >= 0 && static_cast<size_t>(npcType) < c->charSelection.size())
        Show(c->charSelection[static_cast<size_t>(npcType)], true);
    if (npcType >= 0 && static_cast<size_t>(npcType) < c->faces.size())
        for (engine::Image* img : c->faceImages)
            if (img) img->sprite = c->faces[static_cast<size_t>(npcType)];
}

void CustomerNegotiation::ClosePopup() {
    Show(successOrNotWindow, false);
    dealReady = false;  // the offer lapses with the popup
    // Forgets the customer too, so a later CloseFinalWindow does not send away someone whose offer
    // was declined.
    curNPCToHelpAlert.Reset();
}

void CustomerNegotiation::SetNewNegotiation() {
    if (!dealReady || inNegotiation) return;  // nothing to negotiate, or a round is under way
    // 1.
    DayNightCycle::timeGoing = false;
    playExpScript->UpdateXPInfo();
    // 2.
    Show(startProbabilityWindow, false);
    Show(successOrNotWindow, false);
    FestivalManager::windowOpen = true;
    // A fresh round: both hands home, a fresh offer, and a hand trigger that can end it again.
    armTransform->SetLocalPosition(armHome);
    armFollowTransform->SetLocalPosition(kFollowArmHome);
    playerHandTransform->SetLocalPosition(kDealerHandHome);
    handRScript->ended = false;
    dealer_percentage = 0.0f;
    finalPercentage = 0.0f;
    carEndSaleprice = 0;
    bonusCredited = 0;
    roundSeconds_ = 0.0f;
    stopCounter = 0.0f;
    playerStopped = false;
    velocity = 0.0f;
    // Read after the arm has gone home, so the jump back is not taken for speed in the round's
    // first frame.
    previous = armTransform ? armTransform->localPosition().z : 0.0f;
    curNegotType = 0;
    // These four belong to one round. If paid_ or experienceAwarded_ stayed set, the next deal
    // would give no bonus or no experience.
    experienceAwarded_ = false;
    awaitingExperience_ = false;
    sceneViewClosed_ = false;
    paid_ = false;
    Show(EndWindowObject, false);
    dealer_Percentage->text = FormatPercent(0.0);
    // 3.
    ShowAll(play_Objects, false);
    ShowAll(negotiation_Object, true);
    sunLight->SetEnabled(false);
    SetTargeting(true);
    dragComponent->SetEnabled(true);
    ShowAll(percentageObjects, true);
    ShowAll(faceObjects, true);
    ShowAll(talkObjects, false);
    // From here on Update runs the game and OnTriggerEnter may end it, so it is set after the
    // hands and counters are reset.
    inNegotiation = true;
    // 4.
    if (TutorialRunning() && tutSlideDeal) {
        tutSlideDeal->SetActive(true);
        // The prompt may be destroyed within the seven seconds; the weak handle then gives null
        // and the callback does nothing.
        engine::Weak<engine::GameObject> prompt(tutSlideDeal);
        scene()->Schedule(7.0f, [prompt] {
            if (engine::GameObject* p = prompt.Get()) p->SetActive(false);
        });
    }
}

// The arm's speed is read once a frame, over the frame's own time. The drag moves the arm once a
// frame, so a reading per physics step would see it standing still in every step after the first
// of a frame (at 30 frames a second, every other step) and count a chasing player as patient.
void CustomerNegotiation::MeasureArmSpeed(float dt) {
    const float z = armTransform->localPosition().z;
    // Moving from 0.50 to 0.53 in 0.02 seconds gives 1.5 units per second, and so does moving
    // back. A frame without time counts as standing still, which avoids a division by zero.
    velocity = dt > 0.0f ? std::fabs((z - previous) / dt) : 0.0f;
    previous = z;
}

void CustomerNegotiation::Update() {
    const float dt = engine::Time::deltaTime();
    // The fade and the tutorial step come before the inNegotiation check because both are needed
    // after the round has ended.
    if (fadingInDrop) {
        negoFinishDropGroup->alpha += kFadeRate * dt;
        if (negoFinishDropGroup->alpha >= 1.0f) {
            negoFinishDropGroup->alpha = 1.0f;
            fadingInDrop = false;
        }
    }
    if (awaitingExperience_ && playExpScript && !playExpScript->addingXp)
        CheckExperienceEarned(playExpScript->LeveledUp);
    TutorialEndStep();
    if (!inNegotiation) return;

    roundSeconds_ += dt;
    MeasureArmSpeed(dt);
    // Standing still, or moving again.
    if (velocity <= 0.0f) {
        stopCounter += dt;
        playerStopped = true;
    } else if (stopCounter > 0.0f) {
        playerStopped = false;
        stopCounter = 0.0f;
    }
    // The unrounded percentage is carried from frame to frame and only the label is rounded, so
    // small steps are not lost.
    dealer_percentage = rules.Step(dealer_percentage, playerStopped, velocity, roundSeconds_, dt);
    dealer_Percentage->text = FormatPercent(RoundHalfEven(dealer_percentage));

    // The customer's hand pulls back while it is chased and creeps forward while the player waits.
    if (armFollowTransform) {
        armPosLocal = armFollowTransform->localPosition();
        float z = armPosLocal.z;
        // Moving at 0.01 or faster pulls the hand back, and slower movement lets it creep forward
        // at once. Standing still does so only after kCreepAfter seconds. The lower limit below
        // stops the retreat.
        if (!playerStopped)
            z += dt * (velocity >= 0.01f ? -kPullBackRate : kCreepRate);
        else if (stopCounter >= kCreepAfter)
            z += dt * kCreepRate;
        z = std::max(z, kMinFollowZ);
        SetLocalZ(armFollowTransform, z);
    }
}

void CustomerNegotiation::SetTargeting(bool on) {
    // The figure's targeting writes its weights itself, each frame.
    if (customerAnimIKscript) customerAnimIKscript->ikActive = on;
}

// Settles the round: the price is fixed, the bonus booked and the end window opened on its first
// page. A second call does nothing, as inNegotiation is already false.
void CustomerNegotiation::EndNegotiation() {
    if (!inNegotiation) return;
    // 1. The offer stops at what the player sees.
    dealer_percentage = HandGameRules::Shown(dealer_percentage);
    finalPercentage = dealer_percentage;
    TutorialFlag::EnableButtons();
    playExpScript->UpdateXPInfo();
    // 2.
    curNegotType = 0;
    ShowEndPage(0);
    // 3.
    inNegotiation = false;
    dragComponent->SetEnabled(false);
    ShowAll(percentageObjects, false);
    ShowAll(faceObjects, false);
    // 4. and 5.
    carEndSaleprice = HandGameRules::FinalPrice(dealAskingPrice, finalPercentage);
    salePrice->text = kSalePriceText + FormatN0(carEndSaleprice);
    positivenegative->text = "(" + FormatPercent(dealer_percentage) + ")";
    positivenegative->color = finalPercentage > 0.0f ? ui::colour::kMoneyUp : ui::colour::kMoneyDown;
    carNameText->text = dealCarName;
    // 6. Only the bonus is paid here: the asking price was booked with the sale at the car.
    if (!paid_) {
        paid_ = true;
        // An asking price of 20000 and a final price of 21000 credit 1000; a final price of 19000
        // gives -1000, which takes money away. The subtraction is done in the wider type before it
        // is narrowed.
        bonusCredited = static_cast<int32_t>(static_cast<long long>(carEndSaleprice) - dealAskingPrice);
        PlayerManager::UpdateMoneyAmount(bonusCredited);
        SaveRequest::SaveDataToDisk();
    }
    // The offer is used up, so another round needs a new PrepareDeal.
    dealReady = false;
    // 7.
    Show(EndWindowObject, true);
    DayNightCycle::timeGoing = true;
    // Open() shows the card itself; showing it first would count it as open already, without a slide.
    slideMotionNego->Open();
    // Update raises this from zero to one; without the reset the backdrop would start at whatever
    // was left in it.
    negoFinishDropGroup->alpha = 0.0f;
    fadingInDrop = true;
}

void CustomerNegotiation::ShowEndPage(int page) {
    ShowAll(endNegotScreenObjs, false);
    // The pages are all hidden first, so a number outside the list leaves none showing.
    if (page >= 0 && static_cast<size_t>(page) < endNegotScreenObjs.size())
        Show(endNegotScreenObjs[static_cast<size_t>(page)], true);
}

// The first call moves from the price page to the experience page, the second closes everything,
// and further calls do nothing until a new round sets curNegotType to 0.
void CustomerNegotiation::ProgressEndNegotScreen() {
    if (curNegotType == 0) {
        curNegotType = 1;
        CheckExperience();
    } else if (curNegotType == 1) {
        curNegotType = 2;
        CloseFinalNegotiationWindow();
        // The closed panel held the window's close control: the lot comes back with it.
        CloseFinalWindow();
    }
}

void CustomerNegotiation::CheckExperience() {
    if (experienceAwarded_) return;
    experienceAwarded_ = true;
    // One point for each full 100 of the final price, the rest dropped: 21450 gives 214. A price
    // of zero or less gives none.
    const int points = carEndSaleprice > 0 ? carEndSaleprice / 100 : 0;
    experienceText->text = "+" + FormatN0(points) + " XP";
    // Must be read before the experience is added, as the unlock text is asked for with the level
    // before and the level after.
    const int before = playExpScript->curLevel;
    playExpScript->ChangeExperience(static_cast<float>(points));
    // No dead pause after Continue: the experience counts at once and its page shows now.
    playExpScript->FinishCount();
    if (playExpScript->LeveledUp) {
        Feedback::Play(Cue::LevelUp);
        const FestivalManager* fm = FestivalManager::mThisManager;
        const std::string unlocks = fm ? fm->UnlocksText(before, playExpScript->curLevel) : "";
        if (levelUpLine)
            levelUpLine->text = "You reached level " + FormatN0(playExpScript->curLevel) + ". " +
                                (unlocks.empty() ? "Keep selling: more unlocks with every level." : unlocks);
    }
    CheckExperienceEarned(playExpScript->LeveledUp);
}

void CustomerNegotiation::CheckExperienceEarned(bool LeveledUp) {
    awaitingExperience_ = false;
    // Page 1 tells of a new level, page 2 only of the experience gained.
    ShowEndPage(LeveledUp ? 1 : 2);
}

// Puts the close-up away: hands home, targeting off, light back on and the card sliding shut. It
// leaves the lot's own objects to CloseFinalWindow.
void CustomerNegotiation::CloseFinalNegotiationWindow() {
    armFollowTransform->SetLocalPosition(kFollowArmHome);
    playerHandTransform->SetLocalPosition(kDealerHandHome);
    armTransform->SetLocalPosition(armHome);
    SetTargeting(false);
    sunLight->SetEnabled(true);
    handRScript->ended = false;
    ShowAll(faceObjects, true);
    ShowAll(percentageObjects, false);
    slideMotionNego->Close();
    negoFinishDropGroup->alpha = 0.0f;
    fadingInDrop = false;
    sceneViewClosed_ = true;
}

void CustomerNegotiation::CloseFinalWindow() {
    if (inNegotiation) return;  // the game is still on: its end window is not up
    // 1.
    FestivalManager::windowOpen = false;
    Show(EndWindowObject, false);
    // Closing early still gives the experience and puts the close-up away.
    if (!experienceAwarded_ && paid_) CheckExperience();
    if (!sceneViewClosed_) CloseFinalNegotiationWindow();
    // 2. The customer of the deal leaves the lot; the field is cleared after use, and a car it
    // still claimed is free again (unless sold).
    if (NPCWander* w = curNPCToHelpAlert.Get(); w && !w->gone()) {
        // A car that is departing has been sold and stays claimed; only one still for sale is made
        // selectable again.
        if (VehicleStatistics* v = w->curVehStats.Get();
            v && !VehicleLeaveLot::IsDeparting(v->gameObject())) {
            v->personAtCar = false;
            v->SetVehicleSelectable(true);
        }
        // The customer's hold on the car is cleared before RemoveNPC, so the customer leaves
        // without a claim on it.
        w->curVehStats.Reset();
        w->vehNumber = -1;
        w->RemoveNPC();
    }
    curNPCToHelpAlert.Reset();
    // 3.
    if (TutorialRunning()) UpdateEndTutorialPart();
    // 4.
    ShowAll(negotiation_Object, false);
    ShowAll(chooseSalesScreens, true);
    ShowAll(play_Objects, true);
    ShowAll(talkObjects, true);
    // 5.
    if (FestivalManager* f = festMan ? festMan : FestivalManager::mThisManager) {
        f->CloseWindow();
        f->SetWindowOpenClose(false);
    }
    slideMotionNego->gameObject()->SetActive(false);
    FestivalManager::objectSelected = false;
    // Set again after the manager's window calls, so it ends as false whatever they left in it.
    FestivalManager::windowOpen = false;
    // 6. With the lot empty, the customers still on it are told there is nothing left to buy.
    FestivalManager* f = festMan ? festMan : FestivalManager::mThisManager;
    NPCManager* nm = npcMan ? npcMan : NPCManager::npcMan;
    if (f && f->vehOnLot.empty() && nm) {
        // A copy, so the loop stays valid if sending a customer away changes the manager's list.
        const std::vector<engine::GameObject*> customers = nm->curCustomers;
        for (engine::GameObject* go : customers) {
            NPCWander* w = go ? go->GetComponent<NPCWander>() : nullptr;
            // Skips sales staff, customers already gone or leaving, and those who were helped and
            // bought.
            if (w && !w->isSales && !w->leftDealership && !w->gone() && !w->npcHelpedAndSuccess)
                w->SetToLeaveBecauseNoVehicles();
        }
    }
}

// Shows the closing message for the current part and waits for a tap; part 1 swaps the first
// message for the second.
void CustomerNegotiation::UpdateEndTutorialPart() {
    if (tutEndPrt == 0) {
        Show(endTutorialObj, true);
        waitingForTap = true;
    } else if (tutEndPrt == 1) {
        Show(endTutorialObj, false);
        Show(endTutorial_Ad2, true);
        waitingForTap = true;
    }
}

void CustomerNegotiation::TutorialEndStep() {
    if (!TutorialRunning() || !waitingForTap) return;
    if (!engine::Input::GetMouseButtonDown(0)) return;
    waitingForTap = false;
    // The first tap goes from part 0 to 1 and brings up the second message; the next reaches 2 and
    // ends the tutorial.
    tutEndPrt += 1;
    if (tutEndPrt > 1) {
        TutorialFlag::EndTutorial();
        Show(endTutorial_Ad2, false);
    } else {
        UpdateEndTutorialPart();
    }
}

}  // namespace game
