/*
 * Creates a batch of template copies scattered around this component's position, at its own
 * height, and returns those it managed to make.
 */
#include "engine/kits/crowd_spawner.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"

namespace engine {

std::vector<GameObject*> CrowdSpawner::Generate() {
    std::vector<GameObject*> out;
    for (int i = 0; i < countPerPass; ++i) {
        const glm::vec2 r = Random::insideUnitCircle() * radius;
        const glm::vec3 pos = transform()->position() + glm::vec3(r.x, 0.0f, r.y);
        GameObject* go = scene()->Instantiate(templateName, pos, glm::quat(1, 0, 0, 0));
        if (!go) {
            Log::Print("Crowd spawner {}: no template \"{}\"", gameObject()->name, templateName);
            // A missing template ends the pass, so the message is logged once per call and not
            // countPerPass times.
            break;
        }
        if (!tag.empty()) go->tag = tag;
        ++generated_;
        if (onSpawned) onSpawned(go);
        out.push_back(go);
    }
    return out;
}

}  // namespace engine
