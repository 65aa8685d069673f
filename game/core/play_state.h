#pragma once
// Questions about parts of the game that other subsystems own, answered in one place so that the
// lot code reads them the same way everywhere.
namespace game {

// The tutorial's running flag. The guidance subsystem's TutorialManager owns it (as InTutorial)
// and the save manager's load raises it the moment it switches the tutorial on, so no subsystem
// sees a frame of the lot with the tutorial on but the flag down. Back to false at every scene build.
struct TutorialFlag {
    static inline bool inTutorial = false;
    // The tutorial's own calls, for the subsystems below it (set when the tutorial wakes; null in a
    // lot without one).
    static inline void (*proceedToNextStep)() = nullptr;
    static inline void (*enableButtons)() = nullptr;
    static inline void (*endTutorial)() = nullptr;
    static void ProceedToNextStep() {
        if (proceedToNextStep) proceedToNextStep();
    }
    static void EnableButtons() {
        if (enableButtons) enableButtons();
    }
    static void EndTutorial() {
        if (endTutorial) endTutorial();
    }
};

// Whether a vehicle is being driven on the test track. The track's DriveVehicle owns it (as
// drivingVehicle); the interface shell's far-object limiter and the app's keys read it here.
struct DrivingFlag {
    static inline bool drivingVehicle = false;
};

// Whether the tutorial is running.
inline bool TutorialRunning() {
    return TutorialFlag::inTutorial;
}

}  // namespace game
