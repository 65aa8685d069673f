/*
 * Emits particles, moves and ages them, and works out how each one looks at its current age.
 * Update passes the frame time to Simulate, which first advances and removes live particles, then
 * makes new ones through BirthOne. Every random number comes from Unit, which seeds its state on
 * first use, so the order and number of draws shape a run. Positions and velocities are stored in
 * emitter or world space as worldSpace says, and are converted when read.
 */
#include "engine/render/particles.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Mixes all the bits, so that seeds as close as 1 and 2 start unrelated streams.
uint64_t SplitMix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

void ParticleSystem::Seed() {
    // Seeding happens once, so a randomSeed set after the first draw has no effect.
    if (seeded_) return;
    seeded_ = true;
    rng_ =
        randomSeed != 0 ? SplitMix(randomSeed) : SplitMix(Random::CurrentSeed() ^ SplitMix(GetInstanceID()));
    // The shifts and xors in Unit would turn a zero state into zero forever.
    if (rng_ == 0) rng_ = 1;
}

float ParticleSystem::Unit() {
    Seed();
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and never
    // rounds up to 1.
    return static_cast<float>((rng_ * 0x2545F4914F6CDD1Dull) >> 40) * (1.0f / 16777216.0f);
}

void ParticleSystem::Start() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    Simulate(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::Play() {
    // Calling Play while already emitting neither restarts the cycle nor repeats the burst.
    if (emitting_) return;
    emitting_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    // The first cycle's burst is born here; Simulate adds one only when a later cycle begins.
    Emit(burstCount);
    if (prewarm) {
        // As if it had played for a whole lifetime already, a thirtieth at a time.
        const float span = std::clamp(Finite(startLifetime, 0.0f), 0.0f, 60.0f);
        // The 60 second cap on the span limits this to about 1800 steps.
        for (float t = 0.0f; t < span; t += 1.0f / 30.0f) Simulate(1.0f / 30.0f);
    }
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::BirthOne() {
    // A full system returns before drawing any random number. A negative maxParticles counts as 0.
    if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
    Particle p;
    // Where in the shape.
    switch (shape) {
        case Shape::Point:
            p.position = glm::vec3(0.0f);
            break;
        case Shape::Box:
            p.position = (glm::vec3(Unit(), Unit(), Unit()) - 0.5f) * shapeSize;
            break;
        case Shape::Sphere: {
            glm::vec3 d;
            do {
                // Points of the cube outside the unit sphere are drawn again, which fills the
                // sphere evenly but makes the number of draws vary.
                d = glm::vec3(Unit(), Unit(), Unit()) * 2.0f - 1.0f;
            } while (glm::dot(d, d) > 1.0f);
            p.position = d * shapeSize.x;
            break;
        }
    }
    // Which way: within `spread` degrees of the velocity's direction.
    glm::vec3 v = velocity;
    const float speed = glm::length(v);
    if (speed > 1e-6f && spread > 0.0f) {
        const glm::vec3 dir = v / speed;
        // The helper axis must not be nearly parallel to dir, or the cross product shrinks towards
        // zero and cannot be normalized.
        const glm::vec3 a = std::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        const glm::vec3 u = glm::normalize(glm::cross(dir, a)), w = glm::cross(dir, u);
        const float cosMax = std::cos(glm::radians(std::min(spread, 180.0f)));
        // Drawing the cosine instead of the angle keeps directions from bunching around the
        // middle. With spread 60, cosMax is 0.5, and a draw of 0.5 gives 0.75, about 41 degrees.
        const float cosT = 1.0f - Unit() * (1.0f - cosMax);  // uniform over the cap
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = Unit() * 6.28318531f;
        v = (dir * cosT + (u * std::cos(phi) + w * std::sin(phi)) * sinT) * speed;
    }
    v *= 1.0f - std::clamp(speedRandomness, 0.0f, 1.0f) * Unit();
    if (worldSpace) {
        p.position = transform()->TransformPoint(p.position);
        v = transform()->TransformDirection(v);
    }
    p.velocity = v;
    p.age = 0.0f;
    // The floor keeps the lifetime above zero, since SizeNow and ColorNow divide by it.
    p.lifetime = std::max(
        1e-3f, Finite(startLifetime, 1.0f) * (1.0f - std::clamp(lifetimeRandomness, 0.0f, 1.0f) * Unit()));
    p.size =
        std::max(0.0f, Finite(startSize, 1.0f)) * (1.0f - std::clamp(sizeRandomness, 0.0f, 1.0f) * Unit());
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) BirthOne();
}

void ParticleSystem::Simulate(float dt) {
    // The negated comparison also turns away NaN, which a plain dt <= 0 would let through.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    const glm::vec3 g = gravity;
    const bool floor = killBelowY > -1e29f;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        const bool below = floor && (worldSpace ? p.position.y : WorldPosition(p).y) < killBelowY;
        if (p.age >= p.lifetime || below) {
            // The last particle fills the gap and i stays put, so the moved one is checked next.
            // Removal is cheap, but the order of particles is not kept.
            p = particles_.back();
            particles_.pop_back();
        } else {
            ++i;
        }
    }
    if (!emitting_) return;
    const float cycle = std::max(0.01f, Finite(duration, 1.0f));
    // Births are spread over the step: each newborn is moved on by a random part of it, so the
    // drops of one frame do not fall as one sheet.
    const float span = looping ? dt : std::clamp(cycle - cycleTime_, 0.0f, dt);  // a last cycle ends
    // The debt carries fractions of a particle between steps: at 10 a second and 1/60 second steps
    // it grows by 0.167, so one is born about every sixth step.
    emitDebt_ += std::max(0.0f, Finite(emissionRate, 0.0f)) * span;
    const int born = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(born);
    for (int k = 0; k < born; ++k) {
        const size_t before = particles_.size();
        BirthOne();
        // At the particle limit nothing was added, and back() would be an older particle that must
        // not be moved again.
        if (particles_.size() == before) continue;
        Particle& p = particles_.back();
        const float part = Unit() * dt;
        p.age = part;
        p.velocity += g * part;
        p.position += p.velocity * part;
    }
    cycleTime_ += dt;
    // One long step can cross several cycles: with a cycle of 1, starting at 0, a looping step of
    // 2.5 gives two bursts and leaves 0.5.
    while (cycleTime_ >= cycle) {
        if (!looping) {
            emitting_ = false;
            break;
        }
        cycleTime_ -= cycle;
        Emit(burstCount);
    }
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return worldSpace ? p.position : transform()->TransformPoint(p.position);
}

glm::vec3 ParticleSystem::WorldVelocity(const Particle& p) const {
    return worldSpace ? p.velocity : transform()->TransformDirection(p.velocity);
}

float ParticleSystem::SizeNow(const Particle& p) const {
    const float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // Size changes linearly with age: endSize 3 gives twice the birth size at half the life.
    return p.size * (1.0f + (endSize - 1.0f) * f);
}

glm::vec4 ParticleSystem::ColorNow(const Particle& p) const {
    const float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    float a = 1.0f;
    if (fadeIn > 0.0f) a = std::min(a, f / fadeIn);
    // The smaller fade wins where the two overlap. With fadeOut 0.3, a particle at 0.85 of its
    // life has alpha 0.5.
    if (fadeOut > 0.0f) a = std::min(a, (1.0f - f) / fadeOut);
    glm::vec4 c = startColor;
    c.a *= std::clamp(a, 0.0f, 1.0f);
    return c;
}

}  // namespace engine
