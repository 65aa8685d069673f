/*
 * Connects buttons and sliders to text fields at Start, after which their events rewrite the
 * texts. A band button hands SetBand its own copy of the band's figures, while a budget handler
 * reads its slider afresh. Both paths end in Write, which skips a null text.
 */
#include "game/festival/fair_program.h"

#include "engine/ui/ui.h"
#include "game/ui/format.h"

#include <algorithm>

namespace game {

namespace {
void Write(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}
}  // namespace

void BandManager::Start() {
    // The shortest list sets the count, so one index is valid in all six: with 6 buttons but 4
    // costs, only the first 4 bands are considered.
    const size_t n = std::min({static_cast<size_t>(kBands), mBtns.size(), mNames.size(), mCost.size(),
                               mBuzz.size(), mPop.size(), mExcite.size()});
    for (size_t i = 0; i < n; ++i) {
        if (!mBtns[i]) continue;
        // The figures are captured by value, so later edits to the lists do not reach a bound
        // button.
        mBtns[i]->onClick.AddListener([this, name = mNames[i], cost = mCost[i], buzz = mBuzz[i],
                                       pop = mPop[i],
                                       excite = mExcite[i]] { SetBand(name, cost, buzz, pop, excite); });
        ++bound_;
    }
}

void BandManager::SetBand(const std::string& name, int cost, int buzz, int pop, int excite) {
    Write(mNameText, name);
    Write(mCostText, "Cost: " + std::to_string(cost));
    Write(mBuzzText, "Buzz: " + std::to_string(buzz));
    Write(mPopText, "Popularity: " + std::to_string(pop));
    Write(mExciText, "Excitement: " + std::to_string(excite));
}

std::string BudgetsManager::AmountText(float value) {
    return "$ " + FormatPlain(value);
}

void BudgetsManager::Start() {
    struct Budget {
        engine::Slider* slider;
        float start;
        void (BudgetsManager::*change)();
    };
    const Budget budgets[] = {{musicSlider, kMusic, &BudgetsManager::ChangeMusic},
                              {miscSlider, kMisc, &BudgetsManager::ChangeMiscTalent},
                              {foodSlider, kFood, &BudgetsManager::ChangeFood},
                              {insurSlider, kInsurance, &BudgetsManager::ChangeInsurance},
                              {artistSlider, kArtist, &BudgetsManager::ChangeArtist}};
    for (const Budget& b : budgets) {
        if (!b.slider) continue;
        b.slider->SetValueWithoutNotify(b.start);
        // `change` is copied because the table dies with Start. The event's value is ignored,
        // which lets the loop below call the same handlers without an event.
        b.slider->onValueChanged.AddListener([this, change = b.change](float) { (this->*change)(); });
    }
    // Writes the first amounts, since the silent set above raised no event; a null slider leaves
    // its text alone.
    for (const Budget& b : budgets) (this->*b.change)();
}

namespace {
void Show(engine::Text* t, const engine::Slider* s) {
    if (s) Write(t, BudgetsManager::AmountText(s->value()));
}
}  // namespace

void BudgetsManager::ChangeMusic() {
    Show(musicTextAmt, musicSlider);
}
void BudgetsManager::ChangeMiscTalent() {
    Show(miscTextAmt, miscSlider);
}
void BudgetsManager::ChangeFood() {
    Show(FoodTextAmt, foodSlider);
}
void BudgetsManager::ChangeInsurance() {
    Show(insurTextAmt, insurSlider);
}
void BudgetsManager::ChangeArtist() {
    Show(artistTextAmt, artistSlider);
}

}  // namespace game
