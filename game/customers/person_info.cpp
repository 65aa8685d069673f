#include "game/customers/person_info.h"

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
    if (wantsAText) wantsAText->text = "Wants a " + want;
    if (wealthText) wealthText->text = "Wealth: " + FormatN0(wealth);
    if (ageText) ageText->text = "Age: " + FormatN0(age);
    if (sexText) sexText->text = sex;
    if (cashText) cashText->text = "Cash: " + FormatMoney(curCash);
    if (headPic && val >= 0 && static_cast<size_t>(val) < heads.size())
        headPic->sprite = heads[static_cast<size_t>(val)];
    curNPCHappiness = happy;
    curNPCAnnoyance = annoy;
    curNPCCarNeed = carNeed;
    if (happinessSlider) happinessSlider->SetValueWithoutNotify(happy);
    if (annoyanceSlider) annoyanceSlider->SetValueWithoutNotify(annoy);
    if (carNeedSlider) carNeedSlider->SetValueWithoutNotify(carNeed);
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
}

void PersonInfo::Update() {
    CharacterEmotion* e = mEmoScript.Get();
    if (!e) return;
    curNPCHappiness = e->happinessLevel;
    curNPCAnnoyance = e->annoyanceLevel;
    curNPCCarNeed = e->carNeedLevel;
    if (happinessSlider) happinessSlider->SetValueWithoutNotify(curNPCHappiness);
    if (annoyanceSlider) annoyanceSlider->SetValueWithoutNotify(curNPCAnnoyance);
    if (carNeedSlider) carNeedSlider->SetValueWithoutNotify(curNPCCarNeed);
}

bool PersonInfo::Showing(const CharacterEmotion* c) const {
    return c && gameObject()->activeSelf() && mEmoScript.Get() == c;
}

void PersonInfo::Close() {
    gameObject()->SetActive(false);
    mEmoScript.Reset();
    FestivalManager::objectSelected = false;
}

}  // namespace game
