#include "game/environment/weather_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/particles.h"
#include "engine/render/render.h"
#include "game/environment/environment_event_handler.h"

#include <algorithm>

namespace game {
namespace {

engine::StaticReset gReset([] { WeatherManager::isRain = false; });

constexpr float kRainSoundFade = 1.0f;  // seconds the rain's loop takes to rise or fall

}  // namespace

void WeatherManager::Start() {
    // The rain is left as the scene gives it: nothing is switched off here.
    lastWeather = "clear";
    currentTimerCheck = static_cast<float>(engine::Random::RangeInt(kFirstDrawMin, kFirstDrawMax));
}

void WeatherManager::Update() {
    const float dt = engine::Time::deltaTime();
    currentTimerCheck -= dt;
    if (currentTimerCheck <= 0.0f) {
        ChangeWeather();
        currentTimerCheck = static_cast<float>(engine::Random::RangeInt(kDrawMin, kDrawMax));
    }
    using engine::RenderSettings;
    // The tint runs on game time and the blend stops at 1, so it ends on the colour exactly.
    if (lerpColorToClear) {
        if (t < 1.0f) t += dt;
        const float k = std::clamp(t, 0.0f, 1.0f);
        RenderSettings::ambientLight = glm::mix(rainyColor, regularColor, k);
        sunShare = rainSunShare + (1.0f - rainSunShare) * k;
        if (RenderSettings::ambientLight == regularColor) lerpColorToClear = false;
    }
    if (lerpColorToRain) {
        if (t < 1.0f) t += dt;
        const float k = std::clamp(t, 0.0f, 1.0f);
        RenderSettings::ambientLight = glm::mix(regularColor, rainyColor, k);
        sunShare = 1.0f + (rainSunShare - 1.0f) * k;
        if (RenderSettings::ambientLight == rainyColor) lerpColorToRain = false;
    }
    if (EnvironmentEventHandler* h = EnvironmentEventHandler::instance) h->sunWeather = sunShare;
}

void WeatherManager::ChangeWeather() {
    SetWeather(engine::Random::value() > 1.0f - kRainChance);
}

void WeatherManager::SetWeather(bool rain) {
    if (rain != isRaining) engine::Log::Print("Weather: {}", rain ? "rain" : "clear");
    isRain = rain;
    t = 0.0f;
    if (rain) {
        if (lastWeather == "clear") {
            lerpColorToRain = true;
            lerpColorToClear = false;  // one tint at a time: the newer one wins
        }
        lastWeather = "rain";
        if (rainObj) {
            rainObj->gameObject()->SetActive(true);
            rainObj->Play();
        }
        if (rainAud) {
            // From its beginning, also when it was raining already.
            rainAud->Stop();
            rainAud->FadeIn(kRainSoundFade);
        }
        isRaining = true;
    } else {
        if (lastWeather == "rain") {
            lerpColorToClear = true;
            lerpColorToRain = false;
        }
        lastWeather = "clear";
        if (rainAud) rainAud->FadeOut(kRainSoundFade);
        // The drops already falling land; no more are born.
        if (rainObj) rainObj->Stop();
        isRaining = false;
    }
}

}  // namespace game
