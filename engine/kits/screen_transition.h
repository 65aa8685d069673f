#pragma once
// A full-screen swipe between scenes: a coloured panel sweeps across, calls back when the screen is
// covered, then sweeps away. Runs on real time.
#include "engine/core/component.h"
#include "engine/ui/ui.h"

#include <functional>

namespace engine {

class ScreenTransition : public Component {
  public:
    Image* cover = nullptr;  // a full-screen image (set by the scene builder)
    float duration = 0.6f;   // seconds for the whole swipe
    std::function<void()> onCovered;

    void StartSwipe();
    bool running() const { return running_; }
    void Update() override;

  private:
    bool running_ = false;
    bool coveredSent_ = false;
    float t_ = 0.0f;
};

}  // namespace engine
