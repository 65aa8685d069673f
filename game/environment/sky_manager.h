#pragma once
// Drifting things in the sky: a manager keeps `density` × 10 particle objects (clouds or stars) on
// a sphere far above its parent, turns them slowly about an axis, and when its density falls lets
// the extra ones stop and vanish once their particles have died out. The day's changes set the
// densities (clouds by day, stars at night).
#include "engine/core/component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

// The sky's own draws (from the game's seed): whether the sky is drawn or not, and however many
// items it holds, the game's own random draws stay the same.
class SkyRandom {
  public:
    void Seed(uint64_t seed);
    int RangeInt(int a, int b);  // a … b, both included; a when b <= a
    float Range(float a, float b);

  private:
    std::mt19937_64 gen_{1};
};

class SkyItem {
  public:
    static constexpr int kHorizonHeight = 1000;

    engine::GameObject* item = nullptr;
    engine::ParticleSystem* itemParticles = nullptr;
    glm::vec3 position{0.0f};
    int height = 0;
    int size = 0;
    float moveSpeed = 0.0f;
    int horizonHeight = kHorizonHeight;

    SkyItem(std::string templateName, int height, int size);
    // Makes the object from the template at a random point of the sphere of radius `height` (raised
    // above the horizon), sized `size`, under `parent`, its particles looping.
    void CreateItem(engine::Transform* parent, SkyRandom& rng);

  private:
    std::string template_;
};

class SkyManager : public engine::Component {
  public:
    std::vector<std::string> objectParticles;  // templates of the scene
    std::vector<SkyItem> skyItems;
    engine::Transform* parent = nullptr;  // the centre, and what the items hang under
    int density = 0;                      // the manager keeps density × 10 items
    int amount = 0;                       // the count it aims at now
    int minHeight = 1200, maxHeight = 2000;
    int minSize = 100, maxSize = 200;
    bool moveObjects = true;
    bool parallax = false;
    float moveSpeed = 0.5f;  // degrees a second
    glm::vec3 direction{0.0f, 1.0f, 0.0f};

    // Creates density × 10 items at once (only with a parent).
    void SetUp();
    // Creates one item.
    void RenderItem();
    void Update() override;

    // How fast an item at `height` turns (degrees a second): with parallax the near ones faster.
    float ItemSpeed(int height) const;

  private:
    SkyRandom rng_;
    bool seeded_ = false;
};

}  // namespace game
