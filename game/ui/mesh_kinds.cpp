#include "game/ui/mesh_kinds.h"

#include "engine/core/game_object.h"
#include "engine/render/render.h"

namespace game::mesh {

engine::MeshRenderer* Render(engine::GameObject* go, const char* meshName, int variant, glm::vec4 colour) {
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = meshName;
    r->variant = variant;
    r->material.color = colour;
    return r;
}

}  // namespace game::mesh
