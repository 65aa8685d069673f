#pragma once
// The experience level and bar. Experience arrives in one lump after a sale and counts up on the
// bar at 60 points per second of game time; each time the bar fills the level rises and the next
// bar is 1.2 times the last plus 100 (250, 400, 580, 796, ...).
#include "engine/core/component.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class PlayerManager;

class PlayerExperience : public engine::Component {
  public:
    static constexpr float kFirstBar = 250.0f;
    static constexpr float kCountRate = 60.0f;  // points per second of game time

    int curLevel = 1;
    float curExp = 0.0f;
    float curLevelXpMax = kFirstBar;
    float curXPadding = 0.0f;
    float xpToAd = 0.0f;
    bool addingXp = false;
    bool LeveledUp = false;
    engine::Slider* curXpFill = nullptr;
    engine::Text* xpTextAmt = nullptr;
    engine::Text* lvlText = nullptr;
    float curXPFillAmt = 0.0f;
    float curXPnumberFillAmt = 0.0f;
    PlayerManager* playerManScript = nullptr;
    // The negotiation that started a count watches addingXp fall and then shows its level-up or
    // plain result page itself (CustomerNegotiation::CheckExperienceEarned with LeveledUp).

    // Asserts (by name) every reference the scene builder must set.
    void CheckWiring() const;
    void Start() override;
    void Update() override;

    void ChangeExperience(float xpAmt);
    // Counts what is still to come at once (the bar, the level, the save), as if its frames had
    // passed: the negotiation's Continue shows the result without waiting for the count.
    void FinishCount();
    void UpdateXPInfo();
    // Puts the saved values in place; the bar's size follows the saved level.
    void Restore(int level, float exp, float barValue, float barNumber);

    // The bar that fills at a level (level 1: 250).
    static float BarForLevel(int level);
    // The highest level the game reaches: the first whose bar no float can hold (452), so its bar
    // never fills. A load caps a saved level there.
    static int MaxLevel();
    // "123/250": the bar number rounded half to even.
    static int BarNumber(float v);

  private:
    void Count(float d);
    float BarCurrent() const;
    void SetBarValue(float v);
};

}  // namespace game
