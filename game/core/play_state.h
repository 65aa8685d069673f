#pragma once
// Questions about parts of the game that other subsystems own, answered in one place so that the
// lot code reads them the same way everywhere.
namespace game {

// The tutorial's running flag. The guidance subsystem's TutorialManager owns it (as InTutorial)
// and the save manager's load raises it the moment it switches the tutorial on, so no subsystem
// sees a frame of the lot with the tutorial on but the flag down. Back to false at every scene build.
struct TutorialFlag {
    static inline bool inTutorial = false;
};

// Whether the tutorial is running.
inline bool TutorialRunning() {
    return TutorialFlag::inTutorial;
}

}  // namespace game
