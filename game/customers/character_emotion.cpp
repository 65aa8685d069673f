/*
 * Gives a person a random profile (body, age, money, moods, name, trait) and passes it to the
 * information panel. RollProfile runs once, from Start at the latest, and also finds the
 * components on the same object that other methods use. Later calls raise the happiness, halt the
 * walk or open the negotiation popup through SalesFloor, and destruction takes the profile off the
 * current sales floor.
 */
#include "game/customers/character_emotion.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/nav/navigation.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/festival_manager.h"
#include "game/customers/npc_motor.h"
#include "game/customers/npc_wander.h"
#include "game/customers/person_info.h"
#include "game/customers/sales_floor.h"

namespace game {

const char* CharacterEmotion::TypeWord(int type) {
    return (type >= 0 && type < static_cast<int>(kTypeWords.size())) ? kTypeWords[static_cast<size_t>(type)]
                                                                     : "";
}

void CharacterEmotion::Start() {
    // A profile rolled before Start is kept; rolling again would change the person's name, age and
    // cash.
    if (!rolled) RollProfile();
}

void CharacterEmotion::OnDestroy() {
    if (SalesFloor::current) SalesFloor::current->RemoveProfile(this);
}

void CharacterEmotion::RollProfile() {
    rolled = true;
    using engine::Random;
    // With isSales set, both the choice of body here and the wanted vehicle at the end are
    // skipped.
    if (!isSales) {
        // An empty model list keeps number 0 and shows nothing new.
        curCharacterNumber =
            npcSelection.empty() ? 0 : Random::RangeInt(0, static_cast<int>(npcSelection.size()) - 1);
        if (!npcSelection.empty() && npcSelection[static_cast<size_t>(curCharacterNumber)]) {
            engine::GameObject* body = npcSelection[static_cast<size_t>(curCharacterNumber)];
            body->SetActive(true);
            if (wandScript) {
                wandScript->charRenderer = body->GetComponent<engine::MeshRenderer>();
                if (wandScript->charRenderer) wandScript->charRenderer->material = wandScript->transparentMat;
            }
        }
    }
    agent = gameObject()->GetComponent<engine::NavMeshAgent>();
    npcScript = gameObject()->GetComponent<NPCMotor>();
    festMan = FestivalManager::mThisManager;
    npcAge = Random::RangeInt(21, 59);
    // Whole-number division gives the decade of the age: 47 becomes 4, and the cash below then
    // falls between 6000 and 19996.
    npcWealth = npcAge / 10;
    cashAmount = npcWealth * Random::RangeInt(1500, 4999);
    happinessLevel = Random::Range(0.2f, 0.95f);
    annoyanceLevel = Random::Range(0.2f, 0.95f);
    const float v = Random::value();
    const std::vector<std::string>* names = nullptr;
    if (v >= 0.5f) {
        mGenderSel = Gender::Male;
        sexVal = "Male";
        names = &maleNames;
    } else {
        mGenderSel = Gender::Female;
        sexVal = "Female";
        names = &femaleNames;
    }
    // An empty name list gives an empty name, which also avoids indexing with size() - 1.
    npcName = names->empty()
                  ? std::string()
                  : (*names)[static_cast<size_t>(Random::RangeInt(0, static_cast<int>(names->size()) - 1))];
    personalityTrait = Random::RangeInt(0, 3);
    carNeedLevel = Random::Range(0.2f, 0.95f);
    npcLikelyToBuy = Random::Range(0.1f, 1.0f);
    // Any other vehType leaves the type word and the icon as they were.
    if (!isSales && vehType >= 0 && vehType <= 2) {
        vehTypeString = TypeWord(vehType);
        if (carWantImg && static_cast<size_t>(vehType) < carVehSprites.size())
            carWantImg->material.textures["icon"] = carVehSprites[static_cast<size_t>(vehType)];
    }
}

const std::string& CharacterEmotion::PersonalityWord() const {
    // Static because the method returns a reference; a local string would be gone by the time the
    // caller read it.
    static const std::string kNone;
    if (personalityTrait < 0 || static_cast<size_t>(personalityTrait) >= personalities.size()) return kNone;
    return personalities[static_cast<size_t>(personalityTrait)];
}

void CharacterEmotion::SetPersonScriptToGo(PersonInfo* mPinfo) {
    if (!mPinfo) return;
    // Keep the argument order in step with SetValues: neighbouring numbers such as age, wealth and
    // cash could be swapped without a compile error.
    mPinfo->SetValues(happinessLevel, annoyanceLevel, carNeedLevel, npcName, this, npcAge, npcWealth,
                      cashAmount, vehTypeString, sexVal, curCharacterNumber);
}

void CharacterEmotion::ShowNegotiationBox() {
    if (SalesFloor::openNegotPopup) SalesFloor::openNegotPopup(curCharacterNumber);
}

void CharacterEmotion::ShowProblem(const std::string& /*issue*/) {
    // Looked up here as well, in case the profile has not been rolled yet.
    if (!agent) agent = gameObject()->GetComponent<engine::NavMeshAgent>();
    if (agent) agent->SetStopped(true);
}

void CharacterEmotion::IncreaseHappiness(float val) {
    happinessLevel += val;
}

void CharacterEmotion::IncreaseHappinessRandom() {
    // Low moods gain more: 0.3 ends between 0.7 and 0.9, while 0.6 ends between 0.85 and 0.9.
    if (happinessLevel < 0.5f)
        happinessLevel += engine::Random::Range(0.4f, 0.6f);
    else
        happinessLevel += engine::Random::Range(0.25f, 0.3f);
}

}  // namespace game
