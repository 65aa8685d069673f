#include "engine/render/render.h"

#include "engine/core/scene_manager.h"

namespace engine {

void RenderSettings::Reset() {
    fog = false;
    fogColor = {0.75f, 0.8f, 0.85f};
    fogDensity = 0.002f;
    fogStartDistance = 80.0f;
    fogEndDistance = 400.0f;
    ambientLight = {0.56f, 0.58f, 0.62f};
    ambientIntensity = 1.0f;
    skybox = Material{"Sky", "Skybox", {0.55f, 0.75f, 0.95f, 1.0f}};
    sun = nullptr;
}

static StaticReset gRenderReset([] { RenderSettings::Reset(); });

}  // namespace engine
