#pragma once
// Generates figures from a template on request: each Generate() pass creates `countPerPass` copies at
// random points within `radius` of the spawner, tags them, and hands each to `onSpawned` so the game
// can configure it before its first Start.
#include "engine/core/component.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class CrowdSpawner : public Component {
  public:
    std::string templateName;
    std::string tag;  // given to every figure created ("" keeps the template's)
    int countPerPass = 1;
    float radius = 2.0f;
    std::function<void(GameObject*)> onSpawned;

    std::vector<GameObject*> Generate();
    int generated() const { return generated_; }

  private:
    int generated_ = 0;
};

}  // namespace engine
