#pragma once
// Frame time. Game time is real time (capped per frame) times the time scale; physics runs in fixed
// steps of game time.
#include <cstdint>

namespace engine {

class Time {
  public:
    static inline float timeScale = 1.0f;
    static inline float fixedDeltaTime = 0.02f;
    static inline float maximumDeltaTime = 1.0f / 3.0f;  // a long hitch never counts as more than this

    static float deltaTime() { return deltaTime_; }  // in FixedUpdate, the fixed step
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static double time() { return time_; }  // game seconds since the engine started
    static double unscaledTime() { return unscaledTime_; }
    static double fixedTime() { return fixedTime_; }
    static uint64_t frameCount() { return frameCount_; }
    static bool inFixedTimeStep() { return inFixed_; }

    // Called by the scene's frame; tests may reset the clocks between cases.
    static void BeginFrame(float realSeconds);
    static void ResetClocks();

  private:
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float frameDelta_ = 0.0f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline double fixedTime_ = 0.0;
    static inline uint64_t frameCount_ = 0;
    static inline bool inFixed_ = false;
    friend class Scene;
};

}  // namespace engine
