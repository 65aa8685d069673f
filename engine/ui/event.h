#pragma once
// A list of listeners that a control calls (a button's click, a slider's change).
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    void Invoke(Args... args) {
        // Copy: a listener may add or remove listeners.
        auto copy = listeners_;
        for (auto& l : copy) l(args...);
    }

  private:
    std::vector<Listener> listeners_;
};

}  // namespace engine
