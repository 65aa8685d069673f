/*
 * Switches a prop between its looks by hiding them all before showing the chosen one, so two never
 * show together.
 */
#include "game/lot/prop_object.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/lot/placing_object.h"

namespace game {

void PropObject::SetPropType(int obj) {
    for (auto* p : propObjects)
        if (p) p->SetActive(false);
    if (obj >= 0 && obj < static_cast<int>(propObjects.size()) && propObjects[static_cast<size_t>(obj)])
        propObjects[static_cast<size_t>(obj)]->SetActive(true);
    else
        engine::Log::Print("No prop look {}", obj);
    // The number is stored even when no look matched it.
    if (plScript) plScript->objectNumber = obj;
}

}  // namespace game
