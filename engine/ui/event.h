#pragma once
// A list of listeners that a control calls (a button's click, a slider's change), or any multicast
// signal of the game. AddListener hands back an id; RemoveListener(id) takes that one listener off
// again and leaves the others.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;  // never 0

    ListenerId AddListener(Listener l) {
        const ListenerId id = ++lastId_;
        listeners_.push_back({id, std::move(l)});
        return id;
    }
    // True when the listener was there. A listener removed while the event runs is still called in
    // that run (the run works on a copy), not in later ones.
    bool RemoveListener(ListenerId id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->id == id) {
                listeners_.erase(it);
                return true;
            }
        return false;
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    bool HasListener(ListenerId id) const {
        for (const auto& e : listeners_)
            if (e.id == id) return true;
        return false;
    }
    void Invoke(Args... args) {
        // Copy: a listener may add or remove listeners.
        auto copy = listeners_;
        for (auto& e : copy) e.fn(args...);
    }

  private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    ListenerId lastId_ = 0;
};

}  // namespace engine
