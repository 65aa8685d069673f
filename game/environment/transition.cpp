#include "game/environment/transition.h"

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/render/render.h"
#include "game/environment/environment_event_handler.h"
#include "game/environment/sky_manager.h"
#include "game/time/world_clock.h"

#include <algorithm>

namespace game {
namespace {

using engine::RenderSettings;

// A black face for the first blended sky to start from (shared: it never changes).
const engine::SkyFaces& Black() {
    static const engine::SkyFaces black = engine::BlackSky(128);
    return black;
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void Transition::SetUpRenderSettings() {
    if (skyBox) {
        engine::SetSkyFaces(RenderSettings::skybox, *skyBox, false);
        engine::SetSkyFaces(RenderSettings::skybox, *skyBox, true);
    }
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::ambientIntensity = ambientIntensity;
    if (EnvironmentEventHandler* h = EnvironmentEventHandler::instance; h && sunIntensity >= 0.0f) {
        h->sunColor = sunColor;
        h->sunIntensity = sunIntensity;
    }
    for (const SkyDensity& s : skyDensities)
        if (s.manager) s.manager->density = s.density;
}

void Transition::Subscribe() {
    engine::Material& sky = RenderSettings::skybox;
    if (skyBox) {
        if (sky.shader != engine::sky::kBlendedShader) {
            // The first blended sky: a new material that starts from black.
            sky = engine::Material{"Sky", engine::sky::kBlendedShader, sky.color};
            engine::SetSkyFaces(sky, Black(), false);
        } else {
            // The sky this change starts from is where the last one ended.
            for (int i = 0; i < 6; ++i)
                sky.SetTexture(engine::sky::kFaceSlots[i], sky.GetTexture(engine::sky::kSecondFaceSlots[i]));
        }
        engine::SetSkyFaces(sky, *skyBox, true);
    } else if (sky.shader != engine::sky::kProceduralShader) {
        sky = engine::Material{"Sky", engine::sky::kProceduralShader, sky.color};
    }
    prevFogColor = RenderSettings::fogColor;
    prevFogDensity = RenderSettings::fogDensity;
    prevAmbientIntensity = RenderSettings::ambientIntensity;
    if (const EnvironmentEventHandler* h = EnvironmentEventHandler::instance) {
        prevSunColor = h->sunColor;
        prevSunIntensity = h->sunIntensity;
    }
    for (const SkyDensity& s : skyDensities)
        if (s.manager) s.manager->density = s.density;
    if (listener_ == 0) listener_ = EnvironmentEventHandler::runChanges.AddListener([this] { Transit(); });
}

float Transition::FactorAt(TimeStamp now) const {
    const float d = static_cast<float>(stopTime.TimeInSeconds() - startTime.TimeInSeconds());
    // A change that takes no time is complete at once (not a division by zero).
    if (d == 0.0f) return 1.0f;
    const float e = static_cast<float>(now.TimeInSeconds() - startTime.TimeInSeconds());
    return 1.0f - (1.0f / d) * (d - e);
}

float Transition::TransitSpeed() {
    transitSpeed = FactorAt(WorldClock::CurrentTime());
    return transitSpeed;
}

void Transition::Transit() {
    TransitAt(TransitSpeed());
}

void Transition::TransitAt(float factor) {
    transitSpeed = factor;
    const float t = std::clamp(factor, 0.0f, 1.0f);
    RenderSettings::fogDensity = Lerp(prevFogDensity, fogDensity, t);
    RenderSettings::fogColor = glm::mix(prevFogColor, fogColor, t);
    RenderSettings::ambientIntensity = Lerp(prevAmbientIntensity, ambientIntensity, t);
    // The sky takes the factor as it is: a stop before the start blends past its faces.
    RenderSettings::skybox.SetFloat(engine::sky::kBlend, factor);
    if (EnvironmentEventHandler* h = EnvironmentEventHandler::instance; h && sunIntensity >= 0.0f) {
        h->sunColor = glm::mix(prevSunColor, sunColor, t);
        h->sunIntensity = Lerp(prevSunIntensity, sunIntensity, t);
    }
}

engine::Routine Transition::UnSubscribe() {
    if (listener_ != 0) EnvironmentEventHandler::runChanges.RemoveListener(listener_);
    listener_ = 0;
    fading_ = true;
    for (engine::AudioSource* s : sources) {
        if (!s || !s->isPlaying() || s->volume == 0.0f) continue;
        if (fadeSpeed <= 0.0f) {
            // Nothing would ever bring it down: it stops now.
            s->Stop();
            continue;
        }
        while (s->volume > 0.0f) {
            s->volume -= engine::Time::deltaTime() * fadeSpeed;
            if (s->volume > 0.0f) co_await engine::NextFrame{};
        }
        s->volume = 0.0f;
        s->Stop();
    }
    fading_ = false;
}

}  // namespace game
