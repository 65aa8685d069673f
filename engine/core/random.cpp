#include "engine/core/random.h"

#include <cmath>

namespace engine {

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    main_.Seed(seed);
}

uint64_t Random::StreamSeed(uint64_t salt) {
    // splitmix64 of the two: nearby salts give unrelated seeds.
    uint64_t z = seed_ + 0x9E3779B97F4A7C15ull * (salt + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The standard distributions differ between library versions; our own arithmetic keeps a seed's
// run identical everywhere.
RandomStream Random::Stream(std::string_view name) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return RandomStream(StreamSeed(h));
}

double RandomStream::Unit() {
    return static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0);
}

int RandomStream::RangeInt(int a, int b) {
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1;
    // Rejection sampling avoids the bias of a plain modulo.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = gen_();
    while (r >= limit);
    return static_cast<int>(a + static_cast<int64_t>(r % span));
}

float RandomStream::Range(float a, float b) {
    if (!(b > a)) return a;
    // Unit() is [0, 1); mapping over (span + one ulp) lets b itself be drawn.
    const double u = static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740991.0);
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

glm::vec2 RandomStream::insideUnitCircle() {
    for (;;) {
        const glm::vec2 p(static_cast<float>(Unit() * 2 - 1), static_cast<float>(Unit() * 2 - 1));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 RandomStream::insideUnitSphere() {
    for (;;) {
        const glm::vec3 p(static_cast<float>(Unit() * 2 - 1), static_cast<float>(Unit() * 2 - 1),
                          static_cast<float>(Unit() * 2 - 1));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 RandomStream::onUnitSphere() {
    for (;;) {
        const glm::vec3 p = insideUnitSphere();
        const float l = glm::length(p);
        if (l > 1e-4f) return p / l;
    }
}

}  // namespace engine
