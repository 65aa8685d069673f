/*
 * Projects a world point through a camera each frame and moves a rect to the spot where it
 * appears. The component picks the point and handles a camera that is switched off; the free
 * function does the projection and shows or hides the rect's own graphic.
 */
#include "game/ui/world_anchor.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"

namespace game::ui {

bool PlaceOverWorldPoint(engine::RectTransform* rect, glm::vec3 world, engine::Camera* cam) {
    if (!cam) cam = engine::Camera::main();
    engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
    auto* graphic = rect ? rect->gameObject()->GetComponent<engine::Graphic>() : nullptr;
    if (!cam || !rect || !canvas) {
        if (graphic) graphic->SetEnabled(false);
        return false;
    }
    const glm::vec3 p = cam->WorldToScreenPoint(world);
    const bool inFront = p.z > 0.0f;
    if (graphic) graphic->SetEnabled(inFront);
    // Screen pixels become canvas units: at a scale factor of 1.5, pixel 300 is unit 200.
    const float k = canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
    rect->anchoredPosition = {p.x / k, p.y / k};
    return inFront;
}

void WorldAnchor::LateUpdate() {
    auto* rect = gameObject()->GetComponent<engine::RectTransform>();
    if (camera && !camera->isActiveAndEnabled()) {
        if (auto* g = gameObject()->GetComponent<engine::Graphic>()) g->SetEnabled(false);
        for (auto* g : gameObject()->GetComponentsInChildren<engine::Graphic>()) g->SetEnabled(false);
        return;
    }
    // Done before placing, because PlaceOverWorldPoint may switch the rect's own graphic off
    // again.
    for (auto* g : gameObject()->GetComponentsInChildren<engine::Graphic>()) g->SetEnabled(true);
    const glm::vec3 at = follow ? follow->position() + offset : worldPoint;
    PlaceOverWorldPoint(rect, at, camera);
}

}  // namespace game::ui
