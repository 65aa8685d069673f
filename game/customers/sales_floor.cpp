/*
 * Hands a customer's call for help to the registered floor or, with none, releases the customer.
 */
#include "game/customers/sales_floor.h"

#include "engine/core/scene_manager.h"
#include "game/customers/npc_wander.h"

namespace game {
namespace {
// After a reset, SendSalesToNPC releases customers until a floor registers again.
engine::StaticReset gReset([] {
    SalesFloor::current = nullptr;
    SalesFloor::openNegotPopup = nullptr;
});
}  // namespace

void SalesFloor::SendSalesToNPC(CharacterEmotion* charToEvent, NPCWander* wanderScript) {
    if (current) {
        current->AssignSalesperson(charToEvent, wanderScript);
        return;
    }
    if (wanderScript) wanderScript->ReleaseAssignment();
}

}  // namespace game
