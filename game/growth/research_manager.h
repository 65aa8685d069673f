#pragma once
// Three research meters that fill slowly on their own; the player can spend a research token to push
// a meter forward. Tokens and progress are not saved: every start begins with 10 tokens and empty
// meters.
#include "engine/core/component.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine {
class GameObject;
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class ResearchManager : public engine::Component {
  public:
    static constexpr int kMeters = 3;
    static constexpr int kStartTokens = 10;
    static constexpr float kFillPerSecond = 0.003f;  // a meter fills in about 333 s of game time
    static constexpr float kTokenStep = 0.1f;

    static inline ResearchManager* researchMan = nullptr;

    int32_t currentTokens = 25;  // replaced by kStartTokens when the manager first starts
    engine::Text* tokenAmountText = nullptr;
    std::array<engine::Image*, kMeters> images{};
    std::array<float, kMeters> imageMeterAmounts{};
    std::array<float, kMeters> currentProgressAmounts{};
    std::array<engine::Button*, kMeters> tokenButtons{};
    // Captions of the token controls: spend a token, and the meter is full.
    std::array<engine::Text*, kMeters> tokenButtonTexts{};
    std::string tokenCaption = "Use Token", fullCaption = "Complete";

    // Asserts (by name) every reference the scene builder must set.
    void CheckWiring() const;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The screen (the scene builder sets it) and its bottom bar button.
    engine::GameObject* window = nullptr;
    int bottomMenuIndex = -1;
    void OpenScreen();
    void CloseScreen();

    void AwardAToken();
    // Spends one token on meter curMeterToFill (0..2); false when refused (no token, meter full, or
    // no such meter).
    bool GiveToken(int curMeterToFill);
    void UpdateFillAmounts();
    void UpdateTokenText();

    // What meter k shows: its progress, at most a full meter.
    float ShownFill(int k) const;

  private:
    void RefreshButtons();
};

}  // namespace game
