/*
 * Shows short banner messages and matches waiting customers with salespeople. SendSalesToNPC
 * stores the customer in charEmo and curNPCwander and opens the window, and SendNPCservice then
 * dispatches a salesperson, whether picked in the window or automatically. The window, those two
 * references and FestivalManager::windowOpen form one shared state, so the paths that close the
 * window clear them together. What differs between those paths is whether the customer gets its
 * assignment released.
 */
#include "game/sales/random_events.h"

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/customers/character_emotion.h"
#include "game/customers/npc_manager.h"
#include "game/customers/npc_wander.h"
#include "game/staff/employee_manager.h"
#include "game/ui/format.h"

#include <algorithm>

namespace game {
namespace {
engine::StaticReset gReset([] { RandomEvents::randScript = nullptr; });
}

// The lists randomEventTitles and faces are not checked here because the code that reads them
// copes with empty ones.
void RandomEvents::CheckWiring() const {
    FC_ASSERT(alertObj && alertText, "RandomEvents.alertObj and alertText are wired");
    FC_ASSERT(employeeSalesWindow, "RandomEvents.employeeSalesWindow is wired");
    FC_ASSERT(desireText && personalityText && wealthText && cashText,
              "RandomEvents.desireText, personalityText, wealthText and cashText are wired");
    FC_ASSERT(happiness && annoyance && carNeed, "RandomEvents.happiness, annoyance and carNeed are wired");
    FC_ASSERT(headImg, "RandomEvents.headImg is wired");
    // RefreshSalesButtons walks both lists with one index, so a shorter second list would be read
    // past its end.
    FC_ASSERT(employeeSalesButtons.size() == employeeSalesBtnItem.size() &&
                  std::none_of(employeeSalesButtons.begin(), employeeSalesButtons.end(),
                               [](auto* b) { return !b; }) &&
                  std::none_of(employeeSalesBtnItem.begin(), employeeSalesBtnItem.end(),
                               [](auto* b) { return !b; }),
              "RandomEvents.employeeSalesButtons and employeeSalesBtnItem are wired, one each, none missing");
    FC_ASSERT(empScript, "RandomEvents.empScript is wired");
    FC_ASSERT(npcMan, "RandomEvents.npcMan is wired");
}

void RandomEvents::Awake() {
    randScript = this;
    current = this;
}

// While the window is open its buttons follow the staff: a salesperson who sets off for another
// customer, comes back or is fired changes its button at once.
void RandomEvents::Update() {
    if (windowShowing()) RefreshSalesButtons();
}

// Each pointer is cleared only if it still names this object. If a newer instance has already
// registered itself in Awake, it stays registered.
void RandomEvents::OnDestroy() {
    if (randScript == this) randScript = nullptr;
    if (current == this) current = nullptr;
}

void RandomEvents::ShowAlert(const std::string& text) {
    RandomEvents* r = randScript;
    if (!r) return;
    // The pending hide must be stopped first. With one message at 0 s and another at 2 s, the
    // first timer would otherwise take the second banner down at 3 s, after a single second.
    if (r->alertRoutine_) r->StopCoroutine(r->alertRoutine_);
    r->alertObj->SetActive(false);
    r->alertText->text = text;
    r->alertObj->SetActive(true);
    r->alertRoutine_ = r->StartCoroutine(r->HideAlert());
}

// On game time, as the lot's other timed steps: the banner stays up while the game is paused and
// goes 3 s of play after it came (2.5 s of real time at the normal speed of 1.2).
engine::Routine RandomEvents::HideAlert() {
    co_await engine::WaitForSeconds(kAlertSeconds);
    alertObj->SetActive(false);
    // Clearing the handle tells the next ShowAlert that there is no running routine to stop.
    alertRoutine_ = {};
}

bool RandomEvents::windowShowing() const {
    return employeeSalesWindow->activeSelf();
}

bool RandomEvents::SendNPCservice(int emp, NPCWander* npc, bool fromWindow) {
    if (fromWindow) {
        // Only the window's own flag: an automatic dispatch leaves other windows alone.
        employeeSalesWindow->SetActive(false);
        FestivalManager::windowOpen = false;
        curNPCwander.Reset();
        charEmo.Reset();
    }
    // A customer who is missing or on the way out ends the request without a banner and without a
    // release.
    if (!npc || npc->leftDealership || npc->gone()) return false;
    if (!NPCManager::SendSalesman(npc->transform()->position(), npc, emp)) {
        if (fromWindow) {
            // Nobody went: the player hears why, and the customer waits again.
            ShowAlert(kAllSalesBusy);
            npc->ReleaseAssignment();
        }
        // An automatic dispatch that finds nobody free fails silently, with the customer's
        // assignment untouched. The caller learns of it from the return value alone.
        return false;
    }
    std::string name;
    // A slot number outside the staff list leaves the name empty, and the banner then holds just
    // the fixed ending.
    if (emp >= 0 && static_cast<size_t>(emp) < empScript->salesPersons.size())
        name = empScript->salesPersons[static_cast<size_t>(emp)].name;
    ShowAlert(name + kWalkingOver);
    npc->NPCHelped();
    return true;
}

void RandomEvents::SendSalesToNPC(CharacterEmotion* charToEvent, NPCWander* wanderScript) {
    RandomEvents* r = randScript;
    if (!r || !charToEvent || !wanderScript) {
        // No window will open for this customer, so its assignment is released at once instead of
        // staying pending.
        if (wanderScript) wanderScript->ReleaseAssignment();
        return;
    }
    // The last title is never drawn; a list of one gives its only title; an empty list none.
    if (!r->randomEventTitles.empty()) {
        const int i = engine::Random::RangeInt(0, static_cast<int>(r->randomEventTitles.size()) - 2);
        r->lastProblemTitle = r->randomEventTitles[static_cast<size_t>(i)];
    } else {
        r->lastProblemTitle.clear();
    }
    // Both references must be set before the window opens, because OpenSalesEmployeesWindow takes
    // its texts, gauges and portrait from charEmo.
    r->charEmo.Reset(charToEvent);
    charToEvent->ShowProblem(r->lastProblemTitle);
    r->curNPCwander.Reset(wanderScript);
    r->OpenSalesEmployeesWindow();
}

void RandomEvents::RefreshSalesButtons() {
    for (size_t i = 0; i < employeeSalesButtons.size(); ++i) {
        const bool hired = empScript->IsHired(EmployeeManager::kSales, static_cast<int>(i));
        // This runs every frame while the window is open, so SetActive is called just when the
        // state really changes.
        if (employeeSalesButtons[i]->activeSelf() != hired) employeeSalesButtons[i]->SetActive(hired);
        NPCWander* s = npcMan->SalesAt(static_cast<int>(i));
        employeeSalesBtnItem[i]->interactable = hired && s && !s->busy();
    }
}

void RandomEvents::OpenSalesEmployeesWindow() {
    FestivalManager::windowOpen = true;
    RefreshSalesButtons();
    // Without a live customer profile the window still opens, with the texts and gauges it had
    // before.
    if (CharacterEmotion* c = charEmo.Get()) {
        desireText->text = "Wants a " + c->vehTypeString;
        personalityText->text = "Personality: " + c->PersonalityWord();
        wealthText->text = "Wealth: " + FormatN0(c->npcWealth);
        cashText->text = "Cash: " + FormatMoney(c->cashAmount);
        happiness->SetValueWithoutNotify(c->happinessLevel);
        annoyance->SetValueWithoutNotify(c->annoyanceLevel);
        carNeed->SetValueWithoutNotify(c->carNeedLevel);
        // A character number with no matching face keeps the portrait already there.
        if (c->curCharacterNumber >= 0 && static_cast<size_t>(c->curCharacterNumber) < faces.size())
            headImg->sprite = faces[static_cast<size_t>(c->curCharacterNumber)];
    }
    employeeSalesWindow->SetActive(true);
}

void RandomEvents::CloseSalesEmployeesWindow() {
    employeeSalesWindow->SetActive(false);
    FestivalManager::windowOpen = false;
    FestivalManager::objectSelected = false;
    // The customer is read before the reset, which empties the reference, and is released last,
    // when the window state is already cleared. A null result means there is nobody to release.
    NPCWander* npc = curNPCwander.Get();
    curNPCwander.Reset();
    charEmo.Reset();
    if (npc) npc->ReleaseAssignment();
}

void RandomEvents::DropAssignmentFor(const NPCWander* npc) {
    // The window may by now belong to another customer, so a call for anyone else changes nothing.
    if (!npc || curNPCwander.Get() != npc) return;
    curNPCwander.Reset();
    charEmo.Reset();
    if (windowShowing()) {
        employeeSalesWindow->SetActive(false);
        FestivalManager::windowOpen = false;
    }
}

// Draws with the same range as the problem titles, so the newest profile is not picked while there
// are others. The drawn index stays in mot, and an empty list gives null and leaves mot as it was.
CharacterEmotion* RandomEvents::PickRandomNPC() {
    if (npcC.empty()) return nullptr;
    mot = engine::Random::RangeInt(0, static_cast<int>(npcC.size()) - 2);
    return npcC[static_cast<size_t>(mot)];
}

void RandomEvents::RemoveProfile(const CharacterEmotion* c) {
    auto it = std::find(npcC.begin(), npcC.end(), c);
    if (it != npcC.end()) npcC.erase(it);
    // The window's reference is dropped along with the list entry, so a later opening does not
    // read a profile that has been removed.
    if (charEmo.Get() == c) charEmo.Reset();
}

}  // namespace game
