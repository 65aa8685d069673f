#pragma once
// The autoplayer's finger: it finds a control by the path of object names a player would follow on
// screen ("HUD/Tab Buy", "StaffCanvas/StaffWindow/hireButton"), and taps it only when a player
// could: the control is shown, usable and the topmost thing under its centre. A point on the lot is
// tapped where the camera shows it. Every tap goes through the engine's input over two frames (press,
// release), run by the frame callback the owner hands in, so the game sees nothing but a finger.
#include "engine/core/object.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {
class Button;
class Component;
class GameObject;
class InputField;
class Scene;
class Selectable;
class Transform;
}  // namespace engine

namespace game::autoplay {

class Finger {
  public:
    // `frame` runs one frame of the game (the owner's loop: the step, the checks, the counters).
    explicit Finger(std::function<void()> frame) : frame_(std::move(frame)) {}

    // The object at a path of names from a scene root; a name may also match deeper down, as a
    // player sees a control inside its window without counting the panels between. Null when there
    // is none.
    engine::GameObject* Find(const std::string& path);
    // Shown on screen now.
    bool Shown(const std::string& path);
    // A button that is shown, usable, and the topmost control under its centre.
    bool CanTap(const std::string& path);
    // Taps the button if it can be tapped; false (and no frame run) when it cannot.
    bool Tap(const std::string& path);
    bool Tap(engine::Selectable* c);
    // Taps an input field (which takes the typing) and types `text` into it, a key at a time.
    bool Type(engine::InputField* field, const std::string& text);
    // Taps the lot where the camera shows `world`; false when that point is off screen or a control
    // covers it.
    bool TapWorld(glm::vec3 world);

    // A control inside a panel that is still sliding in or out: a finger waits for it to stand still.
    static bool Settling(const engine::Component* c);

    // Lets one frame go by without touching anything.
    void Idle() { frame_(); }

    // Taps made so far and taps refused (the control was hidden, greyed or covered).
    long taps() const { return taps_; }
    long refused() const { return refused_; }
    // Forget the cached paths (a new scene was built).
    void Forget() { cache_.clear(); }

  private:
    bool Tappable(engine::Selectable* c) const;
    void TapAt(glm::vec2 p);

    static constexpr int kSettleFrames = 60;  // at most a second of waiting for a panel to settle

    std::function<void()> frame_;
    std::unordered_map<std::string, engine::Weak<engine::GameObject>> cache_;
    long taps_ = 0, refused_ = 0;
};

}  // namespace game::autoplay
