#pragma once
// The built-in test driver: it runs the test track's sequence the way a player does, through the
// menus' start controls and the car's pedals (the game's driving input), and reads the final rating
// off the screen. Full gas to 60, gas into the brake area and the handbrake there until the car
// stands, full gas into the wall of boxes; then "Done". It keeps the car in its lane on the way.
#include "game/autoplay/finger.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game::autoplay {

struct TestDriveResult {
    std::vector<std::string> lines;  // "0-60: ...", "Brake Distance: ...", "Score: ...", "Stars: N of 5"
    int stars = 0;
    float speedTime = 0.0f, brakeDistance = 0.0f, impactSpeed = 0.0f;
    double score = 0.0;
    int64_t frames = 0;
};

class TestDriver {
  public:
    static constexpr int64_t kMaxFrames = 60 * 60 * 5;  // five minutes of play at most

    // `frame` runs one frame of the game; the driver sets its controls before each.
    explicit TestDriver(std::function<void()> frame);

    // Runs a test sequence that has just been entered (the panel's "Test sequence", or
    // DriveCrashVehicle) to the final rating, reads it and leaves with "Done". False with a message
    // when the sequence does not get there. With `stopAfter` 1 to 3 it stops, still driving, once
    // that many tests have finished (the last one's menu wait under way); 0 runs it all.
    bool Run(TestDriveResult& out, std::string& error, int stopAfter = 0);

    Finger& finger() { return finger_; }

  private:
    void Step();
    // The controls for this frame: what the phase asks for, plus the steering that keeps the lane.
    void Drive();
    bool WaitFor(const std::function<bool()>& done, int64_t limit);

    enum class Phase { None, Speed, Brake, Crash };
    std::function<void()> frame_;
    Finger finger_;
    Phase phase_ = Phase::None;
    int64_t frames_ = 0;
};

}  // namespace game::autoplay
