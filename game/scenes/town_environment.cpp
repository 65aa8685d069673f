/*
 * Builds what surrounds the lot: sky, fog, light, clouds, stars, rain and looping sounds. LotDay
 * is the table behind it: BuildTownEnvironment turns each row into a Transition for the
 * EnvironmentEventHandler, pairing the row's sky number with a painted sky and its fade number
 * with an ambience loop. The objects it creates hang under one Environment object, which stays off
 * while its fields are filled and is switched on last. Painted skies, sky managers and falling
 * drops are made only when engine::Screen::drawn is set; the sounds and the timed changes are made
 * either way.
 */
#include "game/scenes/town_environment.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/render.h"
#include "engine/render/sky.h"
#include "game/environment/environment_event_handler.h"
#include "game/environment/game_sounds.h"
#include "game/environment/sky_manager.h"
#include "game/environment/weather_manager.h"

#include <array>
#include <memory>

namespace game {
namespace {

using engine::GameObject;
using engine::Scene;

// These names tie the templates to the sky managers: the name registered and the name listed in
// objectParticles must be the same.
constexpr const char* kCloudTemplate = "SkyCloud";
constexpr const char* kStarTemplate = "SkyStar";

// The ambient light's colour in clear weather and in rain (the weather tints between them; the
// changes of the day set how strong it is).
constexpr glm::vec3 kClearAmbient{0.56f, 0.58f, 0.62f};
constexpr glm::vec3 kRainyAmbient{0.44f, 0.48f, 0.56f};

}  // namespace

const std::vector<DayLook>& LotDay() {
    // Rows stand in the order of the day, and the gap between one row's stop and the next row's
    // start is time without a change: Midday ends at 12:00 and Evening begins at 16:00. Dawn and
    // Sunrise hold the same look, so a day that opens at 7:30, after Dawn, still reaches the
    // morning.
    static const std::vector<DayLook> day = {
        {"Dawn",
         {7, 0, 0},
         {7, 20, 0},
         0,
         {0.93f, 0.8f, 0.68f},
         0.0032f,
         0.82f,
         {1.0f, 0.8f, 0.6f},
         0.9f,
         2,
         0,
         2},
        {"Sunrise",
         {7, 30, 0},
         {8, 15, 0},
         0,
         {0.93f, 0.8f, 0.68f},
         0.0032f,
         0.82f,
         {1.0f, 0.8f, 0.6f},
         0.9f,
         2,
         0,
         2},
        {"Midday",
         {10, 0, 0},
         {12, 0, 0},
         1,
         {0.74f, 0.81f, 0.9f},
         0.0022f,
         1.0f,
         {1.0f, 0.98f, 0.94f},
         1.1f,
         2,
         0,
         0},
        {"Evening",
         {16, 0, 0},
         {18, 0, 0},
         2,
         {0.95f, 0.6f, 0.4f},
         0.0035f,
         0.86f,
         {1.0f, 0.6f, 0.32f},
         0.95f,
         2,
         0,
         0},
        {"Dusk",
         {18, 30, 0},
         {19, 30, 0},
         3,
         {0.06f, 0.09f, 0.2f},
         0.0065f,
         0.42f,
         {0.55f, 0.62f, 0.85f},
         0.15f,
         0,
         6,
         1},
    };
    return day;
}

namespace {

// The four skies, painted once for the program (they never change).
const std::array<std::shared_ptr<const engine::SkyFaces>, 4>& Skies() {
    // Filled on the first call, and the one caller asks only in a drawn run, so other runs do no
    // painting. The order of the looks is what DayLook::sky counts in: Night must stay at index 3
    // for the Dusk row to end in the night sky.
    static const std::array<std::shared_ptr<const engine::SkyFaces>, 4> skies = [] {
        const engine::SkyLook looks[4] = {engine::SkyLook::Morning(), engine::SkyLook::Midday(),
                                          engine::SkyLook::Evening(), engine::SkyLook::Night()};
        std::array<std::shared_ptr<const engine::SkyFaces>, 4> out;
        for (int i = 0; i < 4; ++i)
            out[static_cast<size_t>(i)] = std::make_shared<engine::SkyFaces>(engine::PaintSky(looks[i]));
        return out;
    }();
    return skies;
}

void RegisterSkyTemplates(Scene& s) {
    // A cloud: a dozen soft puffs in a ball, born anew every 40 s and living 80, so two
    // generations always overlap and the cloud slowly changes shape instead of blinking.
    s.RegisterTemplate(kCloudTemplate, [](Scene& sc) {
        GameObject* go = sc.CreateGameObject("Sky Cloud");
        auto* p = go->AddComponent<engine::ParticleSystem>();
        p->shape = engine::ParticleSystem::Shape::Sphere;
        p->shapeSize = {150.0f, 0.0f, 0.0f};
        p->burstCount = 12;
        // With a rate of 0 the puffs come from the bursts alone, one burst for each cycle of
        // `duration`.
        p->emissionRate = 0.0f;
        p->duration = 40.0f;
        p->startLifetime = 80.0f;
        p->sizeRandomness = 0.35f;
        p->velocity = glm::vec3(0.0f);
        p->fadeIn = 0.25f;
        p->fadeOut = 0.25f;
        p->startColor = {1.0f, 1.0f, 1.0f, 0.75f};
        // Room for the overlap: bursts of 12 every 40 s with lives of 80 s keep 24 puffs alive,
        // and 36 for a moment if a new burst comes before the oldest one is gone.
        p->maxParticles = 40;
        return go;
    });
    // A star: one small puff that glows unlit, renewed (a little twinkle) every cycle.
    s.RegisterTemplate(kStarTemplate, [](Scene& sc) {
        GameObject* go = sc.CreateGameObject("Sky Star");
        auto* p = go->AddComponent<engine::ParticleSystem>();
        p->shape = engine::ParticleSystem::Shape::Point;
        p->burstCount = 1;
        p->emissionRate = 0.0f;
        p->duration = 30.0f;
        // As long as the cycle, so one puff ends as the next is born; the limit of 2 leaves room
        // for both at the change.
        p->startLifetime = 30.0f;
        p->velocity = glm::vec3(0.0f);
        p->fadeIn = 0.1f;
        p->fadeOut = 0.1f;
        p->lit = false;
        p->startColor = {1.0f, 0.98f, 0.9f, 0.9f};
        p->maxParticles = 2;
        return go;
    });
}

// Returns the source it adds, so the caller can hand it to whatever controls its volume or
// playing.
engine::AudioSource* Loop(GameObject* on, const char* clip, float volume) {
    auto* a = on->AddComponent<engine::AudioSource>();
    a->clip = clip;
    a->loop = true;
    a->bus = engine::AudioBus::Ambience;
    a->volume = volume;
    return a;
}

}  // namespace

// Finds the rig, the camera and the truck by name and leaves out the parts that need a missing
// one. In the result, clouds and stars stay null unless the run is drawn and there is a camera.
EnvironmentParts BuildTownEnvironment(Scene& s) {
    EnvironmentParts out;
    GameSounds::Install();
    const bool drawn = engine::Screen::drawn;

    GameObject* rig = s.FindAny("CameraRig");
    GameObject* cam = s.FindAny("Main Camera");
    // Heard from the point the camera looks at, not from the camera high above it.
    if (rig) rig->AddComponent<engine::AudioListener>();

    using engine::RenderSettings;
    RenderSettings::fog = true;
    RenderSettings::fogMode = engine::FogMode::Exponential;
    RenderSettings::ambientLight = kClearAmbient;
    // The new material keeps the colour of the skybox it replaces, which is read before the
    // assignment.
    if (drawn)
        RenderSettings::skybox =
            engine::Material{"Sky", engine::sky::kBlendedShader, RenderSettings::skybox.color};

    GameObject* env = s.CreateGameObject("Environment");
    // Off while it is being filled, so that nothing under it runs with half of its fields set.
    env->SetActive(false);
    auto* handler = env->AddComponent<EnvironmentEventHandler>();
    auto* weather = env->AddComponent<WeatherManager>();
    auto* ambience = env->AddComponent<AmbiencePlayer>();
    out.handler = handler;
    out.weather = weather;
    out.ambience = ambience;

    // Ambience: its own objects, so the day's changes can fade each loop on its own.
    GameObject* dayAmb = s.CreateGameObject("Day Ambience", env->transform());
    GameObject* nightAmb = s.CreateGameObject("Night Ambience", env->transform());
    ambience->day = Loop(dayAmb, engine::sound::kDayAmbience, ambience->dayVolume);
    ambience->night = Loop(nightAmb, engine::sound::kNightAmbience, ambience->nightVolume);

    // The sky objects (only where someone looks): centred on the camera, far beyond the lot.
    if (drawn && cam) {
        RegisterSkyTemplates(s);
        GameObject* centre = s.CreateGameObject("Sky Centre", env->transform());
        centre->AddComponent<FollowPosition>()->target = cam->transform();
        // Placed at once as well as followed, so the sky is already centred on the camera before
        // the first follow.
        centre->transform()->SetPosition(cam->transform()->position());
        auto* clouds = centre->AddComponent<SkyManager>();
        clouds->objectParticles = {kCloudTemplate};
        clouds->parent = centre->transform();
        clouds->minHeight = 1600;
        clouds->maxHeight = 2400;
        clouds->minSize = 220;
        clouds->maxSize = 320;
        clouds->parallax = true;
        clouds->moveSpeed = 1.2f;
        auto* stars = centre->AddComponent<SkyManager>();
        stars->objectParticles = {kStarTemplate};
        stars->parent = centre->transform();
        stars->minHeight = 1400;
        stars->maxHeight = 2200;
        stars->minSize = 8;
        stars->maxSize = 16;
        stars->moveSpeed = 0.05f;
        out.clouds = clouds;
        out.stars = stars;
    }

    // The day's changes.
    handler->loop = true;
    handler->sun = RenderSettings::sun;
    for (const DayLook& l : LotDay()) {
        Transition t;
        t.transitionName = l.name;
        t.startTime = l.start;
        t.stopTime = l.stop;
        // The index is not checked, so a row's sky must be 0 to 3.
        if (drawn) t.skyBox = Skies()[static_cast<size_t>(l.sky)];
        t.fogColor = l.fogColor;
        t.fogDensity = l.fogDensity;
        t.ambientIntensity = l.ambientIntensity;
        t.sunColor = l.sunColor;
        t.sunIntensity = l.sunIntensity;
        // The Dusk row has fades 1 and so lists the day loop, Dawn and Sunrise have 2 and list the
        // night loop, and Midday and Evening have 0 and leave `sources` empty.
        if (l.fades == 1) t.sources = {ambience->day};
        if (l.fades == 2) t.sources = {ambience->night};
        t.ambientSound = {l.fades == 1 ? engine::sound::kDayAmbience : engine::sound::kNightAmbience};
        t.fadeSpeed = 0.15f;  // the half-volume loop fades over some three seconds of game time
        // The densities go in pairs with the managers built above; where no sky objects were made,
        // the pointers in the pairs are null.
        t.skyDensities = {{out.clouds, l.clouds}, {out.stars, l.stars}};
        handler->transitionsQeueu.push_back(std::move(t));
    }

    // The rain: a sheet of sky over the point the camera looks at, its drops landing on the ground.
    GameObject* rainSound = s.CreateGameObject("Rain Sound", env->transform());
    // Made outside the check below, so the rain has its sound source even in a run that draws no
    // drops.
    weather->rainAud = Loop(rainSound, engine::sound::kRain, 0.55f);
    weather->regularColor = kClearAmbient;
    weather->rainyColor = kRainyAmbient;
    if (drawn && rig) {
        GameObject* rain = s.CreateGameObject("Rain", env->transform());
        rain->AddComponent<FollowPosition>()->target = rig->transform();
        rain->GetComponent<FollowPosition>()->offset = {0.0f, 25.0f, 0.0f};
        auto* p = rain->AddComponent<engine::ParticleSystem>();
        // Switching the Environment object on must not start the rain; the weather manager holds
        // the system through rainObj.
        p->playOnAwake = false;
        p->shape = engine::ParticleSystem::Shape::Box;
        // No height, so the drops are born in a flat sheet, 90 by 70.
        p->shapeSize = {90.0f, 0.0f, 70.0f};
        p->emissionRate = 2200.0f;
        // Above what can be alive at once: 2200 a second for at most 1.4 s is 3080 drops.
        p->maxParticles = 5000;
        p->startLifetime = 1.4f;
        // At 20 units a second the fall from 25 above the rig takes 1.25 s, inside the lifetime of
        // 1.4 s. A higher sheet or slower drops need a longer life, or the rain ends in the air.
        p->velocity = {1.5f, -20.0f, 0.0f};
        p->spread = 2.0f;
        p->startSize = 0.05f;
        p->startColor = {0.8f, 0.85f, 0.95f, 0.5f};
        p->renderMode = engine::ParticleSystem::RenderMode::Streak;
        // Drops already falling keep their own path when the sheet moves with the rig.
        p->worldSpace = true;
        p->killBelowY = 0.0f;
        weather->rainObj = p;
    }

    // The delivery truck's engine, heard as it drives.
    if (GameObject* truck = s.FindAny("Delivery Truck")) {
        auto* a = truck->AddComponent<engine::AudioSource>();
        a->clip = engine::sound::kMotor;
        a->loop = true;
        a->spatial = true;
        a->minDistance = 12.0f;
        a->maxDistance = 120.0f;
        a->volume = 0.5f;
        truck->AddComponent<MotorSound>()->source = a;
    }

    // Last, when the handler has its transitions and the weather and ambience have their sources.
    env->SetActive(true);
    return out;
}

}  // namespace game
