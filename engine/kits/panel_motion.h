#pragma once
// Opens and closes a panel with a short slide and fade, on real time so it also runs while the game
// is paused. Closing hides the panel's object at the end of the motion.
#include "engine/core/component.h"
#include "engine/ui/ui.h"

#include <glm/glm.hpp>

namespace engine {

class PanelMotion : public Component {
  public:
    enum class From { Right, Left, Top, Bottom, Scale };
    From from = From::Right;
    float duration = 0.22f;   // seconds
    float distance = 420.0f;  // canvas units the panel slides

    void Open();
    void Close();
    bool isOpen() const { return open_; }
    bool moving() const { return t_ < 1.0f; }
    void Awake() override;
    void Update() override;

  private:
    void Apply(float k);
    RectTransform* rect_ = nullptr;
    CanvasGroup* group_ = nullptr;
    glm::vec2 home_{0.0f};
    bool homeKnown_ = false;
    bool open_ = false;
    bool stateKnown_ = false;
    float t_ = 1.0f;  // 0..1 progress of the current motion
};

}  // namespace engine
