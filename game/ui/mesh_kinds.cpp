/*
 * Keeps published piece lists in one static map, keyed by a variant number computed from their
 * contents, and attaches renderers that refer to a mesh by name and variant.
 */
#include "game/ui/mesh_kinds.h"

#include "engine/core/game_object.h"
#include "engine/render/render.h"

#include <cstring>
#include <map>

namespace game::mesh {
namespace {

std::map<int, std::vector<Piece>>& Batches() {
    static std::map<int, std::vector<Piece>> batches;
    return batches;
}

// FNV-1a over the pieces' names and numbers.
uint32_t Hash(const std::vector<Piece>& pieces) {
    uint32_t h = 2166136261u;
    auto mix = [&h](const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    };
    for (const Piece& p : pieces) {
        // The extra byte is the string's terminator, which marks where the name ends.
        mix(p.kind.data(), p.kind.size() + 1);
        mix(&p.variant, sizeof p.variant);
        const float f[7] = {p.position.x, p.position.y, p.position.z, p.yaw, p.scale.x, p.scale.y, p.scale.z};
        mix(f, sizeof f);
    }
    return h;
}

}  // namespace

int PublishBatch(std::vector<Piece> pieces) {
    // Hashed before the move below takes the list away. The remainder keeps the variant a positive
    // int from kFirstBatch up.
    const int variant =
        kFirstBatch + static_cast<int>(Hash(pieces) % static_cast<uint32_t>(0x7fffffff - kFirstBatch));
    Batches()[variant] = std::move(pieces);
    return variant;
}

// Map nodes stay put, so the pointer stays good when other variants are published later.
const std::vector<Piece>* FindBatch(int variant) {
    const auto it = Batches().find(variant);
    return it == Batches().end() ? nullptr : &it->second;
}

engine::MeshRenderer* Render(engine::GameObject* go, const char* meshName, int variant, glm::vec4 colour) {
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = meshName;
    r->variant = variant;
    r->material.color = colour;
    return r;
}

}  // namespace game::mesh
