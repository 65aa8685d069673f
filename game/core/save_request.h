#pragma once
// How a subsystem asks for a save without knowing who writes the files. The save manager
// (game/flow) implements it and registers itself when the lot scene wakes; in a fixture without one
// a request does nothing.
#include "game/core/save_records.h"

#include <string>

namespace game {

// The three save files.
enum class SaveFile { Game, Tile, Staff };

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
    // A value the load read from `file` that the game could not use and put back to where a new
    // game starts ("the coupe marketing price"): the load keeps the file as it was aside and tells
    // the player. Subsystems that restore saved values call it.
    static void ValueReset(SaveFile file, const std::string& what);

    // What the save manager does for these requests.
    virtual bool Save() = 0;
    virtual void Load() = 0;
    // Shows the screen that offers the mechanic shop's unlock, and the car wash's.
    virtual void ShowMechanicUnlock() = 0;
    virtual void ShowCarwashUnlock() = 0;
    // Deletes the three save files: the next start is a new game.
    virtual void Discard() = 0;
    virtual void OnValueReset(SaveFile /*file*/, const std::string& /*what*/) {}
};

}  // namespace game
