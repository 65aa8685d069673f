#pragma once
// The profile every person on the lot rolls when it first becomes active: body model, age, wealth,
// cash, gender and first name, personality, three mood gauges and a likelihood to buy. A customer
// also holds the vehicle type it wants, shown as a word and a picture over its head.
#include "engine/core/component.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
class MeshRenderer;
class NavMeshAgent;
}  // namespace engine

namespace game {

class FestivalManager;
class NPCMotor;
class NPCWander;
class PersonInfo;

class CharacterEmotion : public engine::Component {
  public:
    enum class Gender { Male = 0, Female = 1 };

    // The words of the vehicle types, by type number: 0 coupe, 1 sports, 2 truck.
    static constexpr std::array<const char*, 3> kTypeWords{"Coupe", "Sport", "Truck"};

    NPCWander* wandScript = nullptr;
    bool isSales = false;
    std::vector<engine::GameObject*> npcSelection;  // body models, all hidden in the template
    int curCharacterNumber = 0;
    int vehType = 0;
    std::string vehTypeString;
    std::vector<std::string> carVehSprites;  // pictures by vehicle type
    // The marker over the customer that shows the wanted type's picture (its material's "icon").
    engine::MeshRenderer* carWantImg = nullptr;
    int npcAge = 0;
    int npcWealth = 0;
    int cashAmount = 0;
    Gender mGenderSel = Gender::Male;
    std::string sexVal;
    std::string npcName;
    std::vector<std::string> femaleNames{"Savannah", "Holly",   "Gabbi",    "Ashley",  "Hannah",
                                         "Abbey",    "Stacy",   "Michelle", "Paige",   "Jenna",
                                         "Hannah",   "Rebecca", "Elaine",   "Roberta", "Karen"};
    std::vector<std::string> maleNames{"Bill", "Joe",  "Joel", "Steve", "Rob",  "Randy", "Paul", "Jason",
                                       "Andy", "Rick", "Tom",  "Nick",  "Carl", "Kyle",  "Gary", "Jared"};
    std::vector<std::string> personalities{"Friendly", "Shy", "Sarcastic", "Aggressive"};
    int personalityTrait = 0;
    float happinessLevel = 0.0f;
    float annoyanceLevel = 0.0f;
    float carNeedLevel = 0.0f;
    float npcLikelyToBuy = 0.0f;
    engine::NavMeshAgent* agent = nullptr;
    NPCMotor* npcScript = nullptr;
    FestivalManager* festMan = nullptr;
    bool rolled = false;

    void Start() override;
    void OnDestroy() override;

    // Rolls the profile (Start does it once).
    void RollProfile();
    void SetPersonScriptToGo(PersonInfo* mPinfo);
    // Opens the negotiation popup with this customer's face.
    void ShowNegotiationBox();
    void ShowProblem(const std::string& issue);
    void IncreaseHappiness(float val);
    void IncreaseHappinessRandom();
    const std::string& PersonalityWord() const;
    static const char* TypeWord(int type);  // "" outside 0..2
};

}  // namespace game
