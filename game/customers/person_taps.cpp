/*
 * Sorts a tap by the tag of the object hit: a customer's body leads to the info panel, a help
 * marker to the salesperson assignment or an alert. The customer's scripts are looked up through
 * the hit object's parents, so the tagged object can sit below them.
 */
#include "game/customers/person_taps.h"

#include "engine/core/game_object.h"
#include "game/core/festival_manager.h"
#include "game/core/play_state.h"
#include "game/customers/character_emotion.h"
#include "game/customers/npc_issue.h"
#include "game/customers/npc_manager.h"
#include "game/customers/npc_wander.h"
#include "game/customers/person_info.h"
#include "game/sales/random_events.h"
#include "game/staff/employee_manager.h"

namespace game {

bool HandlePersonTap(engine::GameObject* hit) {
    if (!hit) return false;
    // While the tutorial runs, a body tap matches neither branch and returns false.
    if (hit->CompareTag("PersonNPC") && !TutorialRunning()) {
        auto* emo = hit->GetComponentInParent<CharacterEmotion>();
        if (emo && PersonInfo::mInst) {
            emo->SetPersonScriptToGo(PersonInfo::mInst);
            FestivalManager::objectSelected = true;
            return true;
        }
    }
    if (hit->CompareTag("NPCProblem")) {
        FestivalManager* fest = FestivalManager::mThisManager;
        auto* wander = hit->GetComponentInParent<NPCWander>();
        // A customer already helped or not selectable leaves the tap unused, as does a lot with no
        // vehicles.
        if (!fest || fest->vehOnLot.empty() || !wander || wander->npcHelped || !wander->charSelectable)
            return false;
        NPCManager* npc = NPCManager::npcMan;
        EmployeeManager* staff = EmployeeManager::Instance;
        if (!npc || npc->FirstIdleSalesperson() < 0) {
            RandomEvents::ShowAlert(RandomEvents::kAllSalesBusy);
        } else if (!staff || !staff->AnySalesHired()) {
            RandomEvents::ShowAlert(RandomEvents::kNeedSalesperson);
        } else {
            if (auto* relay = hit->GetComponent<ProblemNPC>()) relay->SendIssue();
            wander->SelectVehicle();
        }
        // A tap answered only by an alert still counts as used.
        return true;
    }
    return false;
}

}  // namespace game
