#pragma once
// The one place that decides the engine's time scale from the game's state. Play runs at 1.2;
// the pause menu, the day summary and a held clock each stop it, and only when none of them is up
// does play resume. So closing the summary under an open pause menu, or unpausing with the summary
// still up, never starts play behind a screen.
namespace game {

class TimeScale {
  public:
    static constexpr float kNormal = 1.2f;
    static constexpr float kSlowMotion = 0.4f;  // the crash test's slow motion

    static inline bool paused = false;       // the pause menu is open
    static inline bool summaryOpen = false;  // the day summary is up
    static inline bool held = false;         // something asked for a standstill (PauseTime)
    static inline bool slowMotion = false;
    static inline bool title = false;  // the title screen runs at 1

    // What the state asks for.
    static float Decide();
    // Writes Decide() into the engine and returns it.
    static float Apply();

    static void SetPaused(bool on);
    static void SetSummaryOpen(bool on);
    static void SetHeld(bool on);
    static void SetSlowMotion(bool on);
    static void SetTitle(bool on);

    static void Reset();
};

}  // namespace game
