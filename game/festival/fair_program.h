#pragma once
// What is on at the fair, for the fair's "Events" window: the band line-up (a button per band; the
// one pressed shows its name, cost, buzz, popularity and excitement) and the fair's budgets (a slider
// per budget with its amount beside it, "$ 50500"). They show the fair's figures; none of them feeds
// anything of the dealership.
//
// Shorter lists than the six bands bind only the bands every list has; a missing button, slider or
// text is passed over.
#include "engine/core/component.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Slider;
class Text;
}  // namespace engine

namespace game {

class BandManager : public engine::Component {
  public:
    static constexpr int kBands = 6;

    std::vector<engine::Button*> mBtns;
    std::vector<std::string> mNames;
    std::vector<int> mCost, mBuzz, mPop, mExcite;
    engine::Text* mNameText = nullptr;
    engine::Text* mCostText = nullptr;
    engine::Text* mBuzzText = nullptr;
    engine::Text* mPopText = nullptr;
    engine::Text* mExciText = nullptr;

    void Start() override;
    void SetBand(const std::string& name, int cost, int buzz, int pop, int excite);
    // How many buttons were bound (those with an entry in every list).
    int bound() const { return bound_; }

  private:
    int bound_ = 0;
};

class BudgetsManager : public engine::Component {
  public:
    static constexpr float kMusic = 50500.0f, kMisc = 65500.0f, kFood = 25500.0f, kInsurance = 80000.0f,
                           kArtist = 50000.0f;

    engine::Slider* musicSlider = nullptr;
    engine::Slider* miscSlider = nullptr;
    engine::Slider* foodSlider = nullptr;
    engine::Slider* insurSlider = nullptr;
    engine::Slider* artistSlider = nullptr;
    engine::Text* musicTextAmt = nullptr;
    engine::Text* miscTextAmt = nullptr;
    engine::Text* FoodTextAmt = nullptr;
    engine::Text* insurTextAmt = nullptr;
    engine::Text* artistTextAmt = nullptr;

    // Sets the five budgets and writes their amounts; each slider's change rewrites its own.
    void Start() override;
    void ChangeMusic();
    void ChangeMiscTalent();
    void ChangeFood();
    void ChangeInsurance();
    void ChangeArtist();
    // "$ " and the value in plain digits.
    static std::string AmountText(float value);
};

}  // namespace game
