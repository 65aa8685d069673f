#pragma once
// Where the game goes between its scenes. The entry scene only decides where to go: the lot
// ("Town") for a normal start, the title screen ("Menu") only when the stored settings hold no
// player name at all. The title screen's play control sweeps the screen-transition cover across and
// loads the lot 3 seconds (scaled time, the title runs at scale 1) after it was pressed.
#include "engine/core/component.h"
#include "engine/core/routine.h"

#include <string>

namespace engine {
class ScreenTransition;
}

namespace game {

namespace scenes {
inline constexpr const char* kEntry = "Start";
inline constexpr const char* kTitle = "Menu";
inline constexpr const char* kLot = "Town";
}  // namespace scenes

class StartScene : public engine::Component {
  public:
    static constexpr const char* kPlayerNameKey = "PlayerName";

    // The scene the entry decision picks: the store gives an empty string for a key never written,
    // which is a string all the same, so a fresh installation opens on the lot.
    static std::string EntryDecision();
    void Start() override;
};

class MainMenu : public engine::Component {
  public:
    static constexpr float kWaitSeconds = 3.0f;

    engine::ScreenTransition* transitionScript = nullptr;

    void Start() override;
    // The play control.
    void LoadGame();

  private:
    engine::Routine WaitForSecond();
};

}  // namespace game
