#pragma once
// One seeded generator for every draw of the game, so a seed makes a run repeatable.
#include <glm/glm.hpp>

#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed() { return seed_; }

    // A whole number between a and b, both included. When b < a the draw returns a: an index
    // "from 0 to count - 2" on a one-entry list gives entry 0 instead of failing.
    static int RangeInt(int a, int b);
    // A number uniform over [a, b]; a when b <= a.
    static float Range(float a, float b);
    static float value() { return Range(0.0f, 1.0f); }
    static glm::vec2 insideUnitCircle();
    static glm::vec3 insideUnitSphere();
    static glm::vec3 onUnitSphere();
    static std::mt19937_64& Engine() { return gen_; }

  private:
    static double Unit();  // [0, 1)
    static inline uint64_t seed_ = 1;
    static inline std::mt19937_64 gen_{1};
};

}  // namespace engine
