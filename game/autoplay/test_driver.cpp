/*
 * Plays the track's tests frame by frame by writing pedals and steering into the static
 * DriveInput::driver ahead of each game frame. Run sets phase_ for the current leg, and WaitFor
 * keeps calling Step until a condition holds or its frame limit runs out. Drive turns phase_ and
 * the car's pose into controls, so Run itself writes them only to release them.
 */
#include "game/autoplay/test_driver.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/vehicle.h"
#include "game/track/brake_test_script.h"
#include "game/track/drive_vehicle.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace game::autoplay {
namespace {

constexpr const char* kSpeedStart = "DrivingCanvas/SpeedTestMenu/Start";
constexpr const char* kBrakeStart = "DrivingCanvas/BrakeTestMenu/Start";
constexpr const char* kCrashStart = "DrivingCanvas/CrashTestMenu/Start";
constexpr const char* kDone = "DrivingCanvas/FinalRatingMenu/Done";

}  // namespace

// The finger gets Step rather than the bare callback, so a frame it runs also sets the controls
// and counts in frames_. The lambda holds this, so the driver must stay at the address where it
// was built.
TestDriver::TestDriver(std::function<void()> frame) : frame_(std::move(frame)), finger_([this] { Step(); }) {}

void TestDriver::Step() {
    Drive();
    frame_();
    ++frames_;
}

void TestDriver::Drive() {
    DriveInput::Controls c;
    DriveVehicle* dv = DriveVehicle::drvehScript;
    engine::Transform* car = dv ? dv->carTransform : nullptr;
    // Default controls are written here, or a pedal pressed in an earlier frame would stay down.
    if (!dv || !car || !dv->driving()) {
        DriveInput::driver = c;
        return;
    }
    switch (phase_) {
        case Phase::Speed:
            c.gas = !dv->finishedSpeedTest;
            break;
        case Phase::Brake:
            if (!dv->finishedBrakeTest) {
                // A null brakeTestScript counts as outside the area, so the gas stays on.
                const bool inArea = dv->brakeTestScript && dv->brakeTestScript->isInBrakeArea;
                c.gas = !inArea;
                c.handbrake = inArea;
            }
            break;
        case Phase::Crash:
            c.gas = !dv->finishedCrashTest;
            break;
        case Phase::None:
            break;
    }
    // Keep to the middle of the road: aim a little ahead of the car at the lane's centre line.
    if (c.gas && dv->crashVehStartPos) {
        const glm::vec3 local = dv->crashVehStartPos->InverseTransformPoint(car->position());
        const glm::vec3 fwd = glm::inverse(dv->crashVehStartPos->rotation()) * car->forward();
        const float heading = std::atan2(fwd.x, fwd.z);
        const float wanted = std::atan2(-local.x, 25.0f);
        const float err = wanted - heading;
        c.left = err < -0.01f;
        c.right = err > 0.01f;
    }
    DriveInput::driver = c;
}

bool TestDriver::WaitFor(const std::function<bool()>& done, int64_t limit) {
    for (int64_t i = 0; i < limit; ++i) {
        if (done()) return true;
        Step();
    }
    // The loop checks before each step, so the state left by the last step still needs this look.
    return done();
}

bool TestDriver::Run(TestDriveResult& out, std::string& error, int stopAfter) {
    const int64_t start = frames_;
    DriveVehicle* dv = DriveVehicle::drvehScript;
    if (!dv || !dv->driving() || !dv->doingTesting) {
        error = "no test sequence is under way on the test track";
        return false;
    }
    struct Leg {
        const char* control;
        Phase phase;
        const char* name;
    };
    const Leg kLegs[] = {{kSpeedStart, Phase::Speed, "0-60 test"},
                         {kBrakeStart, Phase::Brake, "brake test"},
                         {kCrashStart, Phase::Crash, "crash test"}};
    int done = 0;
    for (const Leg& leg : kLegs) {
        // With stopAfter 1 the first pass compares 0 and the second compares 1, so the loop ends
        // after the speed test. With 3 it runs out by itself.
        if (stopAfter > 0 && done++ == stopAfter) break;
        phase_ = Phase::None;
        if (!WaitFor([&] { return finger_.CanTap(leg.control); }, kMaxFrames) || !finger_.Tap(leg.control)) {
            error = fmt::format("the {} menu did not come up", leg.name);
            DriveInput::driver = {};
            return false;
        }
        phase_ = leg.phase;
        bool* finished = leg.phase == Phase::Speed   ? &dv->finishedSpeedTest
                         : leg.phase == Phase::Brake ? &dv->finishedBrakeTest
                                                     : &dv->finishedCrashTest;
        // The wait also ends when driving stops, instead of using up all 18000 frames; *finished
        // then tells the two cases apart.
        if (!WaitFor([&] { return *finished || !dv->driving(); }, kMaxFrames) || !*finished) {
            error = fmt::format("the {} did not finish", leg.name);
            phase_ = Phase::None;
            DriveInput::driver = {};
            return false;
        }
    }
    phase_ = Phase::None;
    if (stopAfter > 0) {
        DriveInput::driver = {};
        out.frames = frames_ - start;
        return true;
    }
    if (!WaitFor([&] { return finger_.CanTap(kDone); }, kMaxFrames)) {
        error = "the final rating did not come up";
        DriveInput::driver = {};
        return false;
    }
    // The results are copied before Done is tapped, because the tap starts the exit.
    out.lines = dv->ResultLines();
    out.stars = dv->glowingStars;
    out.speedTime = dv->speedTime;
    out.brakeDistance = dv->curBrakeDistance;
    out.impactSpeed = DriveVehicle::curSafetyCrashLevel;
    out.score = dv->score;
    finger_.Tap(kDone);
    // The car is put away 1.2 s after the exit.
    WaitFor([&] { return !dv->leaving() && !DriveVehicle::drivingVehicle; }, 600);
    DriveInput::driver = {};
    out.frames = frames_ - start;
    return true;
}

}  // namespace game::autoplay
