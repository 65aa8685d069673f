#pragma once
// One seeded generator for every draw of the game, so a seed makes a run repeatable; and streams of
// their own for what must not move that one sequence (scenery that lives on its own: a character
// who strolls about, a wheel, tents), seeded from the run's seed so a seed still repeats them.
#include <glm/glm.hpp>

#include <cstdint>
#include <random>
#include <string_view>

namespace engine {

// A generator with the draws of Random below (the same conventions and the same arithmetic).
class RandomStream {
  public:
    explicit RandomStream(uint64_t seed = 1) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }

    // A whole number between a and b, both included. When b < a the draw returns a: an index
    // "from 0 to count - 2" on a one-entry list gives entry 0 instead of failing.
    int RangeInt(int a, int b);
    // A number uniform over [a, b]; a when b <= a.
    float Range(float a, float b);
    float value() { return Range(0.0f, 1.0f); }
    glm::vec2 insideUnitCircle();
    glm::vec3 insideUnitSphere();
    glm::vec3 onUnitSphere();
    std::mt19937_64& Engine() { return gen_; }

  private:
    double Unit();  // [0, 1)
    std::mt19937_64 gen_;
};

class Random {
  public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed() { return seed_; }
    // A seed for a stream of its own, made from the run's seed and `salt` (one per kind of user), so
    // each stream differs from the others and from the main sequence.
    static uint64_t StreamSeed(uint64_t salt);
    // A stream of its own for the user named `name` (its kind and object, say "Tour:Guide"): the same
    // name draws the same way on every run of a seed.
    static RandomStream Stream(std::string_view name);

    static int RangeInt(int a, int b) { return main_.RangeInt(a, b); }
    static float Range(float a, float b) { return main_.Range(a, b); }
    static float value() { return main_.value(); }
    static glm::vec2 insideUnitCircle() { return main_.insideUnitCircle(); }
    static glm::vec3 insideUnitSphere() { return main_.insideUnitSphere(); }
    static glm::vec3 onUnitSphere() { return main_.onUnitSphere(); }
    static std::mt19937_64& Engine() { return main_.Engine(); }

  private:
    static inline uint64_t seed_ = 1;
    static inline RandomStream main_{1};
};

}  // namespace engine
