/*
 * Shows one customer's details in a panel and keeps its three sliders in step with that customer.
 * SetValues binds the customer, fills in the texts and opens the panel; from then on Update copies
 * the live levels, until Close hides the panel and drops the binding. The widgets are used without
 * null checks, so they must be wired beforehand, which CheckWiring asserts.
 */
#include "game/customers/person_info.h"

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/customers/character_emotion.h"
#include "game/ui/format.h"

namespace game {
namespace {
engine::StaticReset gReset([] { PersonInfo::mInst = nullptr; });
}

void PersonInfo::CheckWiring() const {
    FC_ASSERT(happinessSlider && annoyanceSlider && carNeedSlider,
              "PersonInfo.happinessSlider, annoyanceSlider and carNeedSlider are wired");
    FC_ASSERT(wantsAText && wealthText && ageText && cashText && sexText,
              "PersonInfo.wantsAText, wealthText, ageText, cashText and sexText are wired");
    FC_ASSERT(headPic, "PersonInfo.headPic is wired");
}

void PersonInfo::Awake() {
    mInst = this;
}

void PersonInfo::OnDestroy() {
    if (mInst == this) mInst = nullptr;
}

void PersonInfo::SetValues(float happy, float annoy, float carNeed, const std::string& /*nameValue*/,
                           CharacterEmotion* motion, int age, int wealth, int curCash,
                           const std::string& want, const std::string& sex, int val) {
    mEmoScript.Reset(motion);
    wantsAText->text = "Wants a " + want;
    wealthText->text = "Wealth: " + FormatN0(wealth);
    ageText->text = "Age: " + FormatN0(age);
    sexText->text = sex;
    cashText->text = "Cash: " + FormatMoney(curCash);
    // An index outside the list leaves the previous portrait in place.
    if (val >= 0 && static_cast<size_t>(val) < heads.size())
        headPic->sprite = heads[static_cast<size_t>(val)];
    curNPCHappiness = happy;
    curNPCAnnoyance = annoy;
    curNPCCarNeed = carNeed;
    happinessSlider->SetValueWithoutNotify(happy);
    annoyanceSlider->SetValueWithoutNotify(annoy);
    carNeedSlider->SetValueWithoutNotify(carNeed);
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
}

void PersonInfo::Update() {
    CharacterEmotion* e = mEmoScript.Get();
    // Once the customer is gone, the sliders keep their last values.
    if (!e) return;
    curNPCHappiness = e->happinessLevel;
    curNPCAnnoyance = e->annoyanceLevel;
    curNPCCarNeed = e->carNeedLevel;
    happinessSlider->SetValueWithoutNotify(curNPCHappiness);
    annoyanceSlider->SetValueWithoutNotify(curNPCAnnoyance);
    carNeedSlider->SetValueWithoutNotify(curNPCCarNeed);
}

bool PersonInfo::Showing(const CharacterEmotion* c) const {
    // The null test matters: an unbound panel also yields null, and would otherwise claim to show
    // a null customer.
    return c && gameObject()->activeSelf() && mEmoScript.Get() == c;
}

void PersonInfo::Close() {
    gameObject()->SetActive(false);
    mEmoScript.Reset();
    // This selection flag is shared across the game, so callers acting for one customer should ask
    // Showing first, as NPCWander does.
    FestivalManager::objectSelected = false;
}

}  // namespace game
