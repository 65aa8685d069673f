/*
 * Shows hints on a timed banner and collects them in a list of text lines. ShowHint is static and
 * goes through hintMan, which Start sets, while UpdateHint works on an instance and leaves the
 * banner alone. A list update counts the hint, adds a line from the template, resizes the list and
 * then places its lines again.
 */
#include "game/guidance/hint_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/ui.h"

namespace game {
namespace {
engine::StaticReset gReset([] { HintManager::hintMan = nullptr; });
}  // namespace

void HintManager::Start() {
    hintMan = this;
}

void HintManager::OnDestroy() {
    // If another manager has since taken over the pointer, it stays in place.
    if (hintMan == this) hintMan = nullptr;
}

void HintManager::ShowHint(const std::string& hint) {
    HintManager* m = hintMan;
    if (!m || !m->gameObject()->activeInHierarchy()) return;
    if (m->hintText) m->hintText->text = hint;
    m->StartCoroutine(m->ShowFor(kBannerSeconds));
}

engine::Routine HintManager::ShowFor(float seconds) {
    if (hintObject) hintObject->SetActive(true);
    co_await engine::WaitForSeconds(seconds);
    if (hintObject) hintObject->SetActive(false);
}

void HintManager::UpdateHint(const std::string& hintAdd) {
    amtOfAlerts += 1;
    if (hintContentHolder && scene()->HasTemplate(hintPrefab)) {
        engine::GameObject* line = scene()->Instantiate(hintPrefab, hintContentHolder->position(),
                                                        glm::quat(1, 0, 0, 0), hintContentHolder);
        if (line) {
            // LayOutLines places lines in child order, so this has to happen before it runs.
            line->transform()->SetAsFirstSibling();  // the newest on top
            if (auto* p = line->GetComponent<HintPrefab>(); p && p->stringText)
                p->stringText->text = "- " + hintAdd;
            line->SetActive(true);
        }
    } else {
        engine::Log::Print("No hint line template \"{}\"", hintPrefab);
    }
    // The height follows the count of hints: three give 3 * 35 = 105.
    if (vertGroupRect)
        vertGroupRect->sizeDelta.y =
            amtOfAlerts > 0 ? static_cast<float>(amtOfAlerts) * kLineHeight : kLineHeight;
    LayOutLines();
}

void HintManager::LayOutLines() {
    // The list's lines one under the other, in their order under the holder.
    if (!hintContentHolder) return;
    float y = 0.0f;
    for (engine::Transform* ch : hintContentHolder->children()) {
        auto* r = ch->gameObject()->GetComponent<engine::RectTransform>();
        // A child without a RectTransform is skipped and leaves no gap, as y moves only after a
        // placed line: 0, -35, -70.
        if (!r) continue;
        r->anchorMin = {0.0f, 1.0f};
        r->anchorMax = {1.0f, 1.0f};
        r->pivot = {0.5f, 1.0f};
        r->anchoredPosition = {0.0f, y};
        r->sizeDelta = {0.0f, kLineHeight};
        y -= kLineHeight;
    }
}

}  // namespace game
