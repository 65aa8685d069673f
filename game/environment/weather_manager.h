#pragma once
// The lot's occasional rain. Every 60 to 149 seconds of game time the weather is drawn anew, rain
// one time in ten; rain starts its particles and its sound and tints the ambient light towards a
// rainy colour over about a second, clear weather stops them and tints back. The weather touches
// nothing of the business: customers, sales and the clock go on as they were.
#include "engine/core/component.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace game {

class WeatherManager : public engine::Component {
  public:
    static constexpr float kRainChance = 0.1f;  // a draw above 0.9 is rain
    static constexpr int kFirstDrawMin = 80, kFirstDrawMax = 149;
    static constexpr int kDrawMin = 60, kDrawMax = 149;

    static inline bool isRain = false;  // the last draw (put back at every scene build)

    engine::ParticleSystem* rainObj = nullptr;  // the rain; none in runs nobody watches
    engine::AudioSource* rainAud = nullptr;
    glm::vec3 regularColor{0.56f, 0.58f, 0.62f};
    glm::vec3 rainyColor{0.42f, 0.45f, 0.52f};
    std::string lastWeather = "clear";
    bool isRaining = false;
    bool lerpColorToRain = false, lerpColorToClear = false;
    float t = 0.0f;
    float currentTimerCheck = 100.0f;

    // The sun shines at this share while it rains (the changes of the day set its own brightness;
    // the weather only dims it). Follows the tint.
    float rainSunShare = 0.45f;
    float sunShare = 1.0f;

    void Start() override;
    void Update() override;
    // Draws the weather now.
    void ChangeWeather();
    // Puts the weather to rain or clear now, as a draw with that result would (the app's looks for
    // pictures and the frame benchmark use it).
    void SetWeather(bool rain);
};

}  // namespace game
