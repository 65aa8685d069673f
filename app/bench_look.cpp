#include "app/bench_look.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/render.h"
#include "engine/render/sky.h"
#include "game/environment/environment_event_handler.h"
#include "game/environment/weather_manager.h"
#include "game/time/world_clock.h"

namespace app {

bool IsBenchLook(const std::string& name) {
    return name == "day" || name == "rain" || name == "night" || name == "night-rain";
}

namespace {
constexpr const char* kMarker = "Bench Look";

game::TimeStamp LookHour(const std::string& name) {
    return name.rfind("night", 0) == 0 ? game::TimeStamp(19, 45, 0) : game::TimeStamp(12, 30, 0);
}

// The lot's clock as the look last saw it, in seconds of the day.
int32_t gSeen = 0;
}  // namespace

bool KeepBenchLook(const std::string& name) {
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    if (name.empty() || !scene) return false;
    // A scene build (the entry scene handing over to the lot) needs the look again.
    if (!scene->FindAny(kMarker)) {
        ApplyBenchLook(*scene, name);
        return true;
    }
    // The lot starts its clock at the saved hour once its save has loaded, a few frames after it
    // was built: when the clock leaps (more than ten minutes of game in a frame, which no speed
    // of the game runs), the hour goes back to the look's.
    if (auto* env = scene->FindObjectOfType<game::EnvironmentEventHandler>()) {
        const int32_t off = game::WorldClock::CurrentTime().TimeInSeconds() - gSeen;
        if (off > 600 || off < -600) env->JumpTo(LookHour(name));
        gSeen = game::WorldClock::CurrentTime().TimeInSeconds();
    }
    return false;
}

void ApplyBenchLook(engine::Scene& scene, const std::string& name) {
    const bool night = name.rfind("night", 0) == 0;
    const bool rain = name == "rain" || name == "night-rain";
    scene.CreateGameObject(kMarker);
    // The lot drives its own day and weather: the look is the game's own at that hour, in that
    // weather (12:30, or 19:45 with the lamps on and the stars out).
    if (auto* env = scene.FindObjectOfType<game::EnvironmentEventHandler>()) {
        env->JumpTo(LookHour(name));
        gSeen = LookHour(name).TimeInSeconds();
        if (auto* weather = scene.FindObjectOfType<game::WeatherManager>()) {
            weather->SetWeather(rain);
            weather->t = 1.0f;  // the tint done at once
        }
        return;
    }
    using engine::RenderSettings;
    if (night) {
        RenderSettings::skybox = engine::BlendedSky(engine::PaintSky(engine::SkyLook::Evening()),
                                                    engine::PaintSky(engine::SkyLook::Night()), 1.0f);
        RenderSettings::ambientIntensity = 0.35f;
        if (RenderSettings::sun) RenderSettings::sun->intensity = 0.05f;
        for (engine::Light* l : scene.FindObjectsOfType<engine::Light>(true))
            if (l->type != engine::Light::Type::Directional) l->gameObject()->SetActive(true);
    } else {
        RenderSettings::skybox = engine::BlendedSky(engine::PaintSky(engine::SkyLook::Midday()),
                                                    engine::PaintSky(engine::SkyLook::Morning()), 0.5f);
    }
    RenderSettings::fog = true;
    RenderSettings::fogMode = engine::FogMode::Exponential;
    RenderSettings::fogDensity = 0.003f;
    RenderSettings::fogColor = night ? glm::vec3(0.08f, 0.1f, 0.16f) : glm::vec3(0.75f, 0.8f, 0.86f);
    if (!rain) return;
    // Rain over the ground the camera sees: a sheet above the point it looks at.
    glm::vec3 focus(0.0f);
    if (const engine::Camera* cam = engine::Camera::main()) {
        const glm::vec3 p = cam->transform()->position(), f = cam->transform()->forward();
        focus = f.y < -0.05f ? p + f * (-p.y / f.y) : p + f * 30.0f;
    }
    engine::GameObject* r = scene.CreateGameObject("Bench Rain");
    r->transform()->SetPosition(focus + glm::vec3(0.0f, 25.0f, 0.0f));
    auto* p = r->AddComponent<engine::ParticleSystem>();
    p->shape = engine::ParticleSystem::Shape::Box;
    p->shapeSize = {90, 0, 70};
    p->emissionRate = 2500;
    p->maxParticles = 6000;
    p->startLifetime = 1.4f;
    p->velocity = {1.5f, -20, 0};
    p->spread = 2;
    p->startSize = 0.05f;
    p->startColor = {0.8f, 0.85f, 0.95f, 0.5f};
    p->renderMode = engine::ParticleSystem::RenderMode::Streak;
    p->worldSpace = true;
    p->killBelowY = 0.0f;
    for (int i = 0; i < 6; ++i) {
        engine::GameObject* c = scene.CreateGameObject("Bench Cloud");
        c->transform()->SetPosition({-900.0f + 360.0f * static_cast<float>(i), 1100.0f, 1500.0f});
        auto* cp = c->AddComponent<engine::ParticleSystem>();
        cp->shape = engine::ParticleSystem::Shape::Sphere;
        cp->shapeSize = {150, 0, 0};
        cp->burstCount = 12;
        cp->emissionRate = 0;
        cp->startLifetime = 1e6f;
        cp->duration = 1e6f;
        cp->startSize = 240;
        cp->velocity = glm::vec3(0.0f);
        cp->fadeIn = cp->fadeOut = 0.0f;
        cp->startColor = {1, 1, 1, 0.85f};
    }
}

}  // namespace app
