#pragma once
// Particles: an emitter component that gives birth to small things (rain drops, cloud puffs,
// stars), moves them on each frame and lets them die. Data only, like the rest of render state: the
// app draws every live particle of the scene in one batch after the world.
//
//   auto* rain = go->AddComponent<engine::ParticleSystem>();
//   rain->shape = engine::ParticleSystem::Shape::Box;
//   rain->shapeSize = {60, 0, 60};            // a sheet of sky the drops fall from
//   rain->emissionRate = 1500; rain->startLifetime = 1.5f;
//   rain->velocity = {0, -22, 0}; rain->spread = 3;
//   rain->renderMode = engine::ParticleSystem::RenderMode::Streak;
//   rain->Play();   ...   rain->Stop();       // stops giving birth; the drops already falling land
//
// A looping emitter goes on until stopped; one that does not loop gives birth for `duration`
// seconds after Play, and is then only alive while its particles are (IsAlive). Switching
// `looping` off while it plays ends it at the end of the cycle it is in.
//
// The draws are the emitter's own seeded stream (from `randomSeed`, or from the engine's seed and
// the object's creation number), so a run is repeatable and particles never change what the
// game's own random draws give.
#include "engine/core/component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class ParticleSystem : public Component {
  public:
    enum class Shape { Point, Box, Sphere };
    // Soft: a round puff, bright in the middle (clouds, stars). Streak: a thin line along the
    // particle's motion, `streakLength` seconds of it (rain).
    enum class RenderMode { Soft, Streak };

    // Emission.
    bool playOnAwake = true;  // plays once the object's first frame starts
    bool looping = true;
    float duration = 5.0f;       // seconds of one cycle
    float emissionRate = 10.0f;  // particles a second while emitting
    int burstCount = 0;          // particles born at once at the start of every cycle
    int maxParticles = 1000;     // none are born while this many live
    bool prewarm = false;        // Play starts as if a whole lifetime had already passed
    Shape shape = Shape::Point;
    glm::vec3 shapeSize{1.0f};  // Box: the full size on each axis; Sphere: x is the radius

    // Each particle at birth.
    float startLifetime = 5.0f;
    float lifetimeRandomness = 0.0f;  // 0 … 1: a share taken off at random
    float startSize = 1.0f;           // across, in world units
    float sizeRandomness = 0.0f;      // 0 … 1
    glm::vec4 startColor{1.0f};
    glm::vec3 velocity{0.0f, 1.0f, 0.0f};  // units a second, in the emitter's axes
    float speedRandomness = 0.0f;          // 0 … 1
    float spread = 0.0f;                   // degrees off the velocity's direction, at most

    // Over a particle's life.
    glm::vec3 gravity{0.0f};  // acceleration, in the space the particles live in
    float fadeIn = 0.1f;      // share of the life it takes to fade in, and to fade out
    float fadeOut = 0.3f;
    float endSize = 1.0f;       // size at death as a multiple of its birth size
    float killBelowY = -1e30f;  // a particle lower than this (world y) dies: rain on the ground

    // Space: false, the particles move with the emitter's object (a cloud drifting with its
    // item); true, they stay where they were born.
    bool worldSpace = false;
    bool unscaledTime = false;  // live on real time instead of the game's (a paused game's rain)

    // Drawing.
    RenderMode renderMode = RenderMode::Soft;
    float streakLength = 0.03f;  // seconds of motion a streak shows
    bool lit = true;             // darkened with the scene's light (off: stars glow at night)

    uint64_t randomSeed = 0;  // 0: from the engine's seed and the object

    struct Particle {
        glm::vec3 position;  // in the emitter's space unless `worldSpace`
        glm::vec3 velocity;
        float age, lifetime;
        float size;  // at birth
    };

    void Play();
    // Stops giving birth; with `clear` the live particles go too.
    void Stop(bool clear = false);
    void Clear();
    // Gives birth to `count` particles now (whether or not it plays).
    void Emit(int count);
    // Moves everything on by `seconds` (Update does this each frame).
    void Simulate(float seconds);

    bool isEmitting() const { return emitting_; }
    // False once it gives birth no more and every particle has died.
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // What a particle looks like now: where it is in the world, how big, its colour with the fades.
    glm::vec3 WorldPosition(const Particle& p) const;
    glm::vec3 WorldVelocity(const Particle& p) const;
    float SizeNow(const Particle& p) const;
    glm::vec4 ColorNow(const Particle& p) const;

    void Start() override;
    void Update() override;

  private:
    float Unit();  // [0, 1)
    void Seed();
    void BirthOne();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    uint64_t rng_ = 0;
    bool seeded_ = false;
};

}  // namespace engine
