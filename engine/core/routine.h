#pragma once
// Waiting routines as C++20 coroutines:
//
//   engine::Routine NPCManager::SpawnRequest(int type) {
//       co_await engine::WaitForSeconds(7.0f);
//       SpawnAnNPC(type);
//   }
//   StartCoroutine(SpawnRequest(2));
//
// The scene resumes a routine when its wait is over. Waits run on scaled game time, so routines
// stand still at time scale 0.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct RoutineState {
    enum class Wait { None, Seconds, RealSeconds, NextFrame, Until };
    Wait wait = Wait::None;
    double until = 0.0;               // game or real time the wait ends
    uint64_t frame = 0;               // frame the routine last ran in
    std::function<bool()> predicate;  // for WaitUntil
};

class Routine {
  public:
    struct promise_type {
        RoutineState state;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

  private:
    Handle h_;
};

// Identifies a running routine for StopCoroutine; 0 is none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace detail {
double GameTimeNow();
double RealTimeNow();
}  // namespace detail

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().state.wait = RoutineState::Wait::Seconds;
        h.promise().state.until = detail::GameTimeNow() + seconds;
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().state.wait = RoutineState::Wait::RealSeconds;
        h.promise().state.until = detail::RealTimeNow() + seconds;
    }
    void await_resume() const noexcept {}
};

// Continues in the next frame (a routine never runs twice in one frame).
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().state.wait = RoutineState::Wait::NextFrame;
    }
    void await_resume() const noexcept {}
};

// Continues in the first frame where the predicate holds (tested once per frame).
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) {
        h.promise().state.wait = RoutineState::Wait::Until;
        h.promise().state.predicate = std::move(predicate);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
