// The debug overlay (F1): frame times, the scene's counters and an inspector of its objects and
// their components.
#include "app/frontend.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/kits/game_speed.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

#include <imgui.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace app {
namespace {

// The reference makes typeid report the component's run-time class, not Component. That name comes
// back mangled; __cxa_demangle returns a malloc'd buffer, so the unique_ptr releases it with
// std::free. If demangling fails the raw name is used, so the result is still printable.
std::string TypeName(const engine::Component& c) {
    const char* raw = typeid(c).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    std::string n = (status == 0 && d) ? d.get() : raw;
    // Each prefix is cut only from the front: "engine::Camera" loses 8 characters and becomes
    // "Camera".
    for (const char* ns : {"engine::", "game::"})
        if (n.rfind(ns, 0) == 0) n = n.substr(std::char_traits<char>::length(ns));
    return n;
}

// An object passes when its own name or that of any descendant contains the filter, ignoring case.
// This keeps the parents of a hit in the tree; otherwise a matching child could not be reached.
// Tags are not searched.
bool Matches(engine::GameObject* go, const std::string& filter) {
    if (filter.empty()) return true;
    std::string n = go->name, f = filter;
    std::transform(n.begin(), n.end(), n.begin(), ::tolower);
    std::transform(f.begin(), f.end(), f.begin(), ::tolower);
    if (n.find(f) != std::string::npos) return true;
    for (engine::Transform* c : go->transform()->children())
        if (Matches(c->gameObject(), filter)) return true;
    return false;
}

// The first cast that succeeds decides what is shown, so a class derived from a listed one gets
// its base's line unless it is tested earlier. A type not listed shows nothing. The colour and
// checkbox widgets write straight into the live component.
void ComponentDetails(engine::Component& c) {
    if (auto* r = dynamic_cast<engine::MeshRenderer*>(&c)) {
        ImGui::Text("mesh %s  variant %d", r->mesh.c_str(), r->variant);
        ImGui::ColorEdit4("colour", &r->material.color.x, ImGuiColorEditFlags_NoInputs);
    } else if (auto* t = dynamic_cast<engine::Text*>(&c)) {
        ImGui::TextWrapped("\"%s\"  size %.0f", t->text.c_str(), t->fontSize);
    } else if (auto* i = dynamic_cast<engine::Image*>(&c)) {
        ImGui::Text("sprite \"%s\"  fill %.2f", i->sprite.c_str(), i->fillAmount);
    } else if (auto* b = dynamic_cast<engine::Selectable*>(&c)) {
        ImGui::Checkbox("interactable", &b->interactable);
    } else if (auto* rt = dynamic_cast<engine::RectTransform*>(&c)) {
        const engine::Rect r = rt->CanvasRect();
        ImGui::Text("canvas rect %.0f %.0f  %.0f x %.0f", r.x, r.y, r.width, r.height);
    } else if (auto* cam = dynamic_cast<engine::Camera*>(&c)) {
        ImGui::Text("%s  fov %.1f  size %.1f", cam->orthographic ? "orthographic" : "perspective",
                    cam->fieldOfView, cam->orthographicSize);
    } else if (auto* a = dynamic_cast<engine::Animator*>(&c)) {
        for (const auto& [k, v] : a->floats()) ImGui::Text("%s = %.2f", k.c_str(), v);
    }
}

// Draws one object and, when its node is open, its components and children. Each child goes
// through Matches again, so a parent that matches does not bring along children that don't.
void ObjectNode(engine::GameObject* go, const std::string& filter) {
    if (!Matches(go, filter)) return;
    const bool active = go->activeInHierarchy();
    if (!active) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1.0f));
    // The object's address is the ImGui id, which keeps objects with equal names apart.
    const bool open =
        ImGui::TreeNodeEx(go, ImGuiTreeNodeFlags_OpenOnArrow, "%s  [%s]", go->name.c_str(), go->tag.c_str());
    // Popped before the early return below, so the grey stays on this label and the push is
    // balanced on both paths.
    if (!active) ImGui::PopStyleColor();
    if (!open) return;
    bool on = go->activeSelf();
    if (ImGui::Checkbox("active", &on)) go->SetActive(on);
    engine::Transform* t = go->transform();
    const glm::vec3 p = t->position(), e = t->eulerAngles(), s = t->localScale();
    ImGui::Text("position %.2f %.2f %.2f", p.x, p.y, p.z);
    ImGui::Text("rotation %.1f %.1f %.1f   scale %.2f %.2f %.2f", e.x, e.y, e.z, s.x, s.y, s.z);
    for (const auto& c : go->components()) {
        const std::string name = TypeName(*c);
        if (ImGui::TreeNodeEx(c.get(), 0, "%s%s", name.c_str(), c->enabled() ? "" : " (disabled)")) {
            ComponentDetails(*c);
            ImGui::TreePop();
        }
    }
    for (engine::Transform* ch : t->children()) ObjectNode(ch->gameObject(), filter);
    ImGui::TreePop();
}

}  // namespace

void Frontend::DrawOverlay() {
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    ImGui::SetNextWindowPos(ImVec2(10, 60), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 520), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.88f);
    // ImGui wants End even when Begin returns false for a collapsed window. Passing overlayVisible
    // adds a close button that clears the flag.
    if (!ImGui::Begin("Debug (F1)", &overlayVisible)) {
        ImGui::End();
        return;
    }
    float sum = 0.0f, worst = 0.0f;
    int n = 0;
    // Slots not yet filled hold 0 and are left out. With 16, 17 and 18 ms recorded the mean is 51
    // / 3 = 17, not 51 / 240.
    for (float f : frameTimes_)
        if (f > 0) {
            sum += f;
            worst = std::max(worst, f);
            ++n;
        }
    const float mean = n ? sum / n : 0.0f;
    ImGui::Text("frame %.2f ms (%.0f fps)  worst %.1f ms  game %.2f ms", mean,
                mean > 0 ? 1000.0f / mean : 0.0f, worst, lastSimMs);
    // The cursor already points at the next slot to overwrite, which is the oldest, so the plot
    // runs from oldest to newest.
    ImGui::PlotLines("##frames", frameTimes_.data(), static_cast<int>(frameTimes_.size()),
                     static_cast<int>(frameCursor_), nullptr, 0.0f, 40.0f, ImVec2(-1, 50));
    ImGui::Text("%s", glRendererName_.c_str());
    ImGui::Text("scene \"%s\"  objects %zu  drawn %d  draw calls %d",
                engine::SceneManager::ActiveSceneName().c_str(), scene ? scene->objects().size() : 0,
                renderer_.stats.objects, renderer_.stats.drawCalls);
    ImGui::Text("time %.1f s  time scale %.2f  speed %.0fx  calls %zu  routines %zu", engine::Time::time(),
                engine::Time::timeScale, engine::GameSpeed::multiplier, scene ? scene->pendingCallCount() : 0,
                scene ? scene->routineCount() : 0);
    ImGui::Checkbox("shadows", &renderer_.shadows);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize("interface").x - 8.0f);
    ImGui::SliderFloat("interface", &engine::Canvas::interfaceScale, 0.5f, 2.0f, "%.2f");
    ImGui::Separator();
    ImGui::InputText("filter", filterBuf_, sizeof filterBuf_);
    inspectorFilter_ = filterBuf_;
    if (ImGui::BeginChild("objects")) {
        // Only roots start here; ObjectNode reaches the rest through their parents.
        if (scene)
            for (const auto& go : scene->objects())
                if (!go->destroyed() && !go->transform()->parent()) ObjectNode(go.get(), inspectorFilter_);
    }
    // Needed whatever BeginChild returned, unlike TreePop, which is only for open nodes.
    ImGui::EndChild();
    ImGui::End();
}

}  // namespace app
