#pragma once
// The customer info panel: the profile of the customer the player tapped, its gauges following the
// live profile while the panel is open.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

class CharacterEmotion;

class PersonInfo : public engine::Component {
  public:
    static inline PersonInfo* mInst = nullptr;

    engine::Slider* happinessSlider = nullptr;
    engine::Slider* annoyanceSlider = nullptr;
    engine::Slider* carNeedSlider = nullptr;
    engine::Text* wantsAText = nullptr;
    engine::Text* wealthText = nullptr;
    engine::Text* ageText = nullptr;
    engine::Text* cashText = nullptr;
    engine::Text* sexText = nullptr;
    engine::Image* headPic = nullptr;
    std::vector<std::string> heads;  // faces by body model
    engine::Weak<CharacterEmotion> mEmoScript;
    float curNPCHappiness = 0.0f, curNPCAnnoyance = 0.0f, curNPCCarNeed = 0.0f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    // Asserts (by name) every reference the scene builder must set.
    void CheckWiring() const;

    void SetValues(float happy, float annoy, float carNeed, const std::string& nameValue,
                   CharacterEmotion* motion, int age, int wealth, int curCash, const std::string& want,
                   const std::string& sex, int val);
    // The close control: hides the panel and lets lot taps act again.
    void Close();
    bool Showing(const CharacterEmotion* c) const;
};

}  // namespace game
