#pragma once
// Questions about parts of the game that other subsystems own, answered in one place so that the
// lot code reads them the same way everywhere.
namespace game {

// Whether the tutorial is running. PENDING(tutorial): the guidance subsystem owns the flag
// (TutorialManager::InTutorial); until it exists no tutorial can run, so this is false.
inline bool TutorialRunning() {
    return false;
}

}  // namespace game
