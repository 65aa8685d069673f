#pragma once
// Things in flight that a save does not hold: a car bought and not yet on a tile, a prop not yet
// placed, a car away in the wash. Each subsystem that can leave one registers how to settle it (give
// the money back, put the car back on its tile); the quit and the way back to the title screen
// settle them all before the lot goes away. The list is cleared at every scene build.
#include <functional>

namespace game {

class InFlight {
  public:
    // `settle` returns true when it settled something.
    static void Register(std::function<bool()> settle);
    // Runs every registered settlement; true when any settled something.
    static bool SettleAll();
    static void Clear();
};

// Before the lot scene goes away without a quit (to the title screen): what is in flight is settled
// as the quit settles it and the game is saved only when something was settled, since every other
// change was saved when it was made. During the tutorial the game is discarded instead, as the quit
// discards it then: it holds nothing but the tutorial.
void SettleBeforeLeavingTheLot();

}  // namespace game
