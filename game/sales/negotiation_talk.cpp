#include "game/sales/negotiation_talk.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/io/settings.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/core/feedback.h"
#include "game/core/festival_manager.h"
#include "game/core/play_state.h"
#include "game/core/player_manager.h"
#include "game/core/saturating.h"
#include "game/core/save_request.h"
#include "game/core/ui_manager.h"
#include "game/customers/character_emotion.h"
#include "game/customers/npc_manager.h"
#include "game/customers/npc_wander.h"
#include "game/sales/negotiation.h"
#include "game/sales/reports_manager.h"
#include "game/staff/employee_manager.h"
#include "game/ui/format.h"
#include "game/ui/world_anchor.h"
#include "game/vehicles/vehicle_leave_lot.h"
#include "game/vehicles/vehicle_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

void NPCnegotiation::Awake() {
    if (!myWanderScript) myWanderScript = gameObject()->GetComponent<NPCWander>();
    if (!myEmoScript) myEmoScript = gameObject()->GetComponent<CharacterEmotion>();
}

void NPCnegotiation::Start() {
    if (engine::GameObject* m = scene()->FindWithTag("Manager")) {
        empMan = m->GetComponent<EmployeeManager>();
        festMan = m->GetComponent<FestivalManager>();
        custNegotScript = m->GetComponent<CustomerNegotiation>();
    }
    if (!festMan) festMan = FestivalManager::mThisManager;
    if (!custNegotScript) custNegotScript = CustomerNegotiation::cusNegotScript;
    if (salesMakerImage) ringObject_.Reset(salesMakerImage->gameObject());
    if (festMan) {
        if (!tutorialObj) tutorialObj = festMan->tutObjCongrats;
        if (!nBtn) nBtn = festMan->DoNegotBtn;
    }
    ShowRing(false);
}

void NPCnegotiation::OnDestroy() {
    // A customer taken away in the middle of a talk (the day's end) lets its salesperson go home
    // instead of leaving it standing in a talk that never ends.
    if (talkingToSales) {
        talkingToSales = false;
        SendSalespersonHome();
    }
    if (engine::GameObject* ring = ringObject_.Get()) scene()->Destroy(ring);
}

void NPCnegotiation::ShowRing(bool on) {
    if (engine::GameObject* ring = ringObject_.Get()) ring->SetActive(on);
    if (salesMakerImage && ringObject_) salesMakerImage->fillAmount = currentSalesTime;
}

void NPCnegotiation::CheckForNegotiation(int employee, NPCWander* wand) {
    if (customerWon || talkingToSales) {
        // This customer has bought already, or is talking to someone: the newcomer goes home.
        if (wand && wand != wandP.Get()) wand->SendSalesNPCBack();
        return;
    }
    wandP.Reset(wand);
    talkJob_ = wand ? wand->salesJob() : 0;
    employeeP = employee;
    currentSalesTime = 0.0f;
    talkingToSales = true;
    if (talkBubble) talkBubble->SetActive(true);
    ShowRing(true);
}

void NPCnegotiation::Update() {
    if (!talkingToSales) return;
    NPCWander* me = myWanderScript;
    if (!me || me->leftDealership || me->gone()) {
        // The customer left during the talk (the day ended): no sale.
        talkingToSales = false;
        ShowRing(false);
        if (talkBubble) talkBubble->SetActive(false);
        SendSalespersonHome();
        return;
    }
    currentSalesTime += engine::Time::deltaTime() * salesTimeSpeed;
    if (salesMakerImage) salesMakerImage->fillAmount = std::min(currentSalesTime, 1.0f);
    if (currentSalesTime >= 1.0f) DecideOutcome();
}

void NPCnegotiation::LateUpdate() {
    // The ring stays over the customer's head wherever the camera looks.
    engine::GameObject* ring = ringObject_.Get();
    if (!ring || !ring->activeSelf() || !salesMakerImage) return;
    auto* rect = ring->GetComponent<engine::RectTransform>();
    const bool shown = ui::PlaceOverWorldPoint(rect, transform()->position() + glm::vec3(0.0f, 2.9f, 0.0f));
    salesMakerImage->SetEnabled(shown);
}

void NPCnegotiation::SendSalespersonHome() {
    // Free since the talk started: one already sent to the next customer carries on.
    if (NPCWander* s = wandP.Get()) s->TalkEnded(talkJob_);
}

void NPCnegotiation::DecideOutcome() {
    talkingToSales = false;
    ShowRing(false);
    curSales = wandP;
    // The tutorial's congratulation, the first time only.
    if (TutorialRunning() && !didTutorialCover) {
        if (nBtn) nBtn->interactable = true;
        if (tutorialObj) {
            // On the scene, not on this customer, who is gone before the 7 s are up.
            tutorialObj->SetActive(true);
            engine::Weak<engine::GameObject> cover(tutorialObj);
            scene()->Schedule(kTutorialCoverSeconds, [cover] {
                if (engine::GameObject* c = cover.Get()) c->SetActive(false);
            });
        }
        didTutorialCover = true;
    }
    SendSalespersonHome();

    NPCWander* me = myWanderScript;
    VehicleStatistics* car = me ? me->curVehStats.Get() : nullptr;
    const bool sold = car && SellCar(*car, me->vehNumber);
    if (me) {
        // The customer lets go of the car without making it free again: a sold car stays claimed.
        if (sold) {
            me->curVehStats.Reset();
            me->vehNumber = -1;
        }
        me->npcHelpedAndSuccess = sold;
    }
    if (talkBubble) talkBubble->SetActive(false);
    customerWon = sold;
    if (sold) {
        if (happyEmoji) happyEmoji->SetActive(true);
        if (!engine::Settings::GetInt(kHappyHintKey, 0)) {
            Feedback::ShowHint(kHappyHintKey, kHappyHintText);
            engine::Settings::SetInt(kHappyHintKey, 1);
        }
    } else {
        engine::Log::Print("The car of this talk is no longer on the lot: no sale");
        if (sadEmoji) sadEmoji->SetActive(true);
    }
    if (me) me->SetLeave();
    if (TutorialRunning() && nBtn) nBtn->interactable = true;
    // A sad customer goes after a moment; a happy one walks off under its marker (tapped, it stays
    // for the round).
    if (sold) {
        Invoke(&NPCnegotiation::OffTheLotsLists, kHappySeconds);
        Invoke(&NPCnegotiation::HappyWaitOver, kHappyLingerSeconds);
    } else {
        Invoke(&NPCnegotiation::AfterSale, kHappySeconds);
    }
}

bool NPCnegotiation::SellCar(VehicleStatistics& car, int registeredAs) {
    auto* leave = car.gameObject()->GetComponent<VehicleLeaveLot>();
    if (!leave) {
        engine::Log::Print("{} cannot leave the lot: no departure on it", car.gameObject()->name);
        return false;
    }
    // Off the lot first: from here on nobody else can claim it, and a second sale of it is refused.
    if (!leave->TakeOffLot(registeredAs)) return false;
    const LotVehicle& veh = car.veh ? *car.veh : car.listing;
    const int cost = car.price;
    const int soldForNow = car.salePrice;
    const int profit = AddSaturated(soldForNow, -static_cast<long long>(cost));
    soldCarName = veh.brand + " " + veh.model;
    soldFor = soldForNow;
    // Booked, credited and saved now: the lot saved here no longer holds the car.
    if (!ReportsManager::UpdateCarSold(veh, cost, soldForNow, profit, car)) {
        PlayerManager::UpdateMoneyAmount(soldForNow);
        SaveRequest::SaveDataToDisk();
    }
    // A coin rises where the car was sold, and the amount with it; a toast names the sale. The happy
    // marker shows for a moment before the car pulls away.
    const glm::vec3 coinAt = car.transform()->position() + glm::vec3(0.0f, kCoinHeight, 0.0f);
    PlayCoinSprite::ShowAt(coinAt);
    Feedback::MoneyAtWorld(coinAt);
    Feedback::Toast("Sold: " + soldCarName + " for " + FormatMoney(soldForNow), Cue::Sale);
    leave->DriveOff(kHappySeconds);
    return true;
}

void NPCnegotiation::OffTheLotsLists() {
    // As a customer who has gone: the lot counts it no more and draws the next one in; only its
    // figure and marker are still walking to the road.
    if (NPCManager* m = NPCManager::npcMan) m->RemoveCustomer(gameObject());
}

void NPCnegotiation::HappyWaitOver() {
    // The round was taken: the negotiation sends the customer off when it ends.
    if (bonusOffered) return;
    AfterSale();
}

void NPCnegotiation::OnDisable() {
    // Gone from the lot (the exit reached, the day over): its hint goes with it.
    if (happyEmoji && happyEmoji->activeSelf()) Feedback::ClearHint(kHappyHintKey);
}

void NPCnegotiation::AfterSale() {
    if (happyEmoji && happyEmoji->activeSelf()) Feedback::ClearHint(kHappyHintKey);
    if (happyEmoji) happyEmoji->SetActive(false);
    if (sadEmoji) sadEmoji->SetActive(false);
    // The customer's part is over: it leaves the lot's lists and goes.
    if (NPCWander* me = myWanderScript; me && !me->gone()) me->RemoveNPC();
}

void MarkerPulse::Awake() {
    baseScale = transform()->localScale();
}

void MarkerPulse::Update() {
    const double t = engine::Time::unscaledTime() * kPerSecond * 6.2831853;
    transform()->SetLocalScale(baseScale * (1.0f + kAmount * static_cast<float>(std::sin(t))));
}

bool NPCSetNegotiation::SendNegotStart() {
    CustomerNegotiation* cn = CustomerNegotiation::cusNegotScript;
    if (!cn || !talk || !talk->customerWon || talk->bonusOffered) return false;
    if (!cn->PrepareDeal(*talk)) return false;
    // Found: the marker and its hint have done their work.
    gameObject()->SetActive(false);
    Feedback::ClearHint(NPCnegotiation::kHappyHintKey);
    // The popup shows this customer's figure.
    if (myChar)
        myChar->ShowNegotiationBox();
    else
        CustomerNegotiation::OpenNegotPopup(0);
    return true;
}

}  // namespace game
