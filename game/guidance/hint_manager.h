#pragma once
// Short advice for the player: a banner that shows a hint for 4 seconds, and a list of hints that
// grows by one line per hint, newest on top. The banner's manager lives on an object that is never
// hidden (the manager object), so a banner never outlives its wait.
#include "engine/core/component.h"
#include "engine/core/routine.h"

#include <string>

namespace engine {
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

// One line of the hint list.
class HintPrefab : public engine::Component {
  public:
    engine::Text* stringText = nullptr;
};

class HintManager : public engine::Component {
  public:
    static constexpr float kBannerSeconds = 4.0f;
    static constexpr float kLineHeight = 35.0f;

    static inline HintManager* hintMan = nullptr;

    engine::GameObject* hintObject = nullptr;  // the banner
    engine::Text* hintText = nullptr;
    int amtOfAlerts = 0;     // lines in the list
    std::string hintPrefab;  // template of one line (carries a HintPrefab)
    engine::Transform* hintContentHolder = nullptr;
    engine::RectTransform* vertGroupRect = nullptr;  // the list, as tall as its lines

    void Start() override;
    void OnDestroy() override;

    // Shows the hint in the banner for 4 seconds. A newer hint does not stop an older one's wait,
    // so when two come less than 4 seconds apart the first wait's end hides the second early.
    // Nothing without a hint manager.
    static void ShowHint(const std::string& hint);
    // Adds "- " + the hint as the top line of the list.
    void UpdateHint(const std::string& hintAdd);

  private:
    engine::Routine ShowFor(float seconds);
    void LayOutLines();
};

}  // namespace game
