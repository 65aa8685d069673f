#pragma once
// One timed change of the lot's look: from its start time to its stop time on the world clock the
// sky box, the fog colour and density, the ambient light's intensity and the sun blend from what
// they were when it began to its own values; when it ends, the ambient sounds it names fade out.
//
// The blend factor is the share of the way from start to stop (`TransitSpeed`): 0 at the start,
// 1 at the stop, used as it is for the sky's "_Blend" and clamped to 0 … 1 for everything else.
// A change whose start equals its stop is complete at once (factor 1).
#include "engine/core/routine.h"
#include "engine/render/sky.h"
#include "engine/ui/event.h"
#include "game/time/time_stamp.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Component;
}  // namespace engine

namespace game {

class SkyManager;

class Transition {
  public:
    std::string transitionName;
    TimeStamp startTime, stopTime;
    // The six faces blended in; none keeps a procedural sky.
    std::shared_ptr<const engine::SkyFaces> skyBox;
    glm::vec3 fogColor{0.75f, 0.8f, 0.85f};
    float fogDensity = 0.002f;
    float ambientIntensity = 1.0f;
    // Ambient sounds faded out when the change ends (volume lost per second of game time).
    std::vector<engine::AudioSource*> sources;
    std::vector<std::string> ambientSound;  // carried with the change, not played
    float fadeSpeed = 1.0f;

    // The sun's light at the end of the change (the day cycle moves the sun; this is how bright and
    // what colour it shines). A negative intensity leaves the sun alone.
    glm::vec3 sunColor{1.0f};
    float sunIntensity = -1.0f;
    // Sky objects the change calls up or sends away when it starts: each manager's new density.
    struct SkyDensity {
        SkyManager* manager = nullptr;
        int density = 0;
    };
    std::vector<SkyDensity> skyDensities;

    // What the look was when the change started.
    glm::vec3 prevFogColor{0.0f};
    float prevFogDensity = 0.0f;
    float prevAmbientIntensity = 0.0f;
    glm::vec3 prevSunColor{1.0f};
    float prevSunIntensity = 0.0f;
    float transitSpeed = 0.0f;

    // Puts the change's look on at once: its faces into both slots of the sky material, its fog,
    // ambient intensity, sun and sky densities.
    void SetUpRenderSettings();
    // Starts the change: the sky faces move on (the first blended sky starts from black), the look
    // now is captured, and the blend step joins the running changes.
    void Subscribe();
    // One blend step at the factor the clock gives.
    void Transit();
    // The blend step at a factor given (the day end completes a change with 1).
    void TransitAt(float factor);
    // Ends the change: its blend step leaves the running changes, then its sources fade out one
    // after another (at once when `fadeSpeed` is 0 or less). Runs over several frames.
    engine::Routine UnSubscribe();
    // The share of the way from start to stop at the clock's time now (kept in `transitSpeed`).
    float TransitSpeed();
    // The same for any time of day.
    float FactorAt(TimeStamp now) const;

    // Whether the blend step is among the running changes; whether the change runs (from its start
    // to its end) and whether its sounds are still fading.
    bool subscribed() const { return listener_ != 0; }
    bool running() const { return running_; }
    bool fading() const { return fading_; }

  private:
    friend class EnvironmentEventHandler;
    engine::Event<>::ListenerId listener_ = 0;
    engine::RoutineHandle change_;  // the routine that drives the change while it runs
    engine::RoutineHandle fade_;    // the fade of its sources once it ended
    bool running_ = false;          // between its start and its end
    bool fading_ = false;           // its sources are fading out
};

}  // namespace game
