#include "game/customers/npc_issue.h"

#include "game/customers/npc_wander.h"
#include "game/customers/sales_floor.h"

namespace game {

void NPCIssue::SendHelpToNPC() {
    if (!wanderScript || !charEmotion) return;
    // Held, not yet helped: the customer counts as helped only once a salesperson is really sent.
    // One already helped (a salesperson is on the way) or leaving is not asked about again.
    if (!wanderScript->HoldForAssignment()) return;
    SalesFloor::SendSalesToNPC(charEmotion, wanderScript);
}

void ProblemNPC::SendIssue() {
    if (npcIssueScript) npcIssueScript->SendHelpToNPC();
}

}  // namespace game
