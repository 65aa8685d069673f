#pragma once
// How a subsystem asks for a save without knowing who writes the files. The save manager
// (game/flow) implements it and registers itself when the lot scene wakes; in a fixture without one
// a request does nothing.
#include "game/core/save_records.h"

namespace game {

class SaveRequest {
  public:
    virtual ~SaveRequest() = default;

    // The save manager of the lot scene (null until it wakes; back to null at every scene build).
    static inline SaveRequest* saver = nullptr;
    // The game record as last loaded or saved (the save manager's saveDat). Kept here so that a
    // subsystem may read a saved switch, such as the mechanic shop's unlock, before any load.
    static inline GameData saveDat{};

    // Writes all three save files now.
    static void SaveDataToDisk();
    // Rebuilds the lot from the save files (the tile grid asks when it first becomes active).
    static void LoadGameData();

    // What the save manager does for these requests.
    virtual bool Save() = 0;
    virtual void Load() = 0;
    // Shows the screen that offers the mechanic shop's unlock, and the car wash's.
    virtual void ShowMechanicUnlock() = 0;
    virtual void ShowCarwashUnlock() = 0;
    // Deletes the three save files: the next start is a new game.
    virtual void Discard() = 0;
};

}  // namespace game
