#pragma once
// Runs whole business days of the lot scene headless, as fast as the machine allows, and reports
// each day's figures. The day summary that closes a day is answered the way a player answers it (a
// tap on its Continue control), as is any other window the day puts up; with autoplay on, the
// autoplayer plays in between.
//
// A frame here stands for `frameSeconds` of real time (a played frame is 1/60 s). Headless days run
// coarser frames by default: the game's arrival tests and timers hold at that step (see
// tests/autoplay), and the navigation crowd, which costs the most per frame, runs far fewer updates.
#include "game/autoplay/autoplayer.h"
#include "game/autoplay/finger.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace game::autoplay {

// One finished business day.
struct DayFigures {
    int day = 0;  // 1 for the first day of the run
    int carsSold = 0;
    int64_t sales = 0;           // what the day's sales took in
    int64_t profit = 0;          // sale prices less what the sold cars cost
    int64_t serviceRevenue = 0;  // mechanic and car wash takings
    int64_t wages = 0;           // paid to the staff at the day's end
    int64_t cash = 0;            // at the day's end (after the wages)
    int served = 0;              // customers a salesperson was sent to
    int sentAway = 0;            // customers who left without one
    int repairs = 0;             // cars the mechanic shop repaired
    int washes = 0;              // cars that came out of the car wash
    int64_t savesFailed = 0;     // saves of the day whose files did not reach the disk
    int64_t frames = 0;          // frames the day took (its summary included)
    double simSeconds = 0.0;     // real seconds a player would have waited for it

    // "day 3: 4 cars sold, sales $98,400, profit $21,300, service $0, wages $178, cash $61,200, served 9,
    // sent away 5", and ", 2 saves failed" when a save of the day failed
    std::string Line() const;
};

struct RunSettings {
    static constexpr float kPlayedFrame = 1.0f / 60.0f;
    static constexpr float kHeadlessFrame = 0.1f;
    float frameSeconds = kHeadlessFrame;
    bool autoplay = false;
    Autoplayer::Limits limits;  // how far the autoplayer may grow the dealership
    // A day that has not ended after this many frames is reported as stuck (the clock stopped).
    int64_t maxFramesPerDay = 2000000;
};

class DayRunner {
  public:
    explicit DayRunner(RunSettings settings);
    ~DayRunner();
    DayRunner(const DayRunner&) = delete;
    DayRunner& operator=(const DayRunner&) = delete;

    // Builds the lot scene from the data folder's saved game (a new game when there is none) and runs
    // its first frame. The scene builders must be registered. False with a message on failure.
    bool Start(std::string& error);
    // Runs until the next day has ended and its summary was answered. False with a message when the
    // day does not end (the clock stands still) or the scene went away.
    bool RunDay(DayFigures& out, std::string& error);

    // Runs one frame and the per-frame watcher.
    void Step();
    // Called after every frame (the soak test's checks hang here).
    std::function<void()> afterFrame;

    Finger& finger() { return finger_; }
    Autoplayer* autoplayer() { return player_.get(); }
    const RunSettings& settings() const { return settings_; }
    int daysDone() const { return daysDone_; }
    int64_t frames() const { return frames_; }
    // Real seconds a player would have waited for the frames so far.
    double simulatedSeconds() const { return static_cast<double>(frames_) * settings_.frameSeconds; }

  private:
    bool SummaryShown();
    // Answers whatever window the day has put up that a player must close to go on. True when it
    // tapped something.
    bool AnswerWindows();

    RunSettings settings_;
    Finger finger_;
    std::unique_ptr<Autoplayer> player_;
    int daysDone_ = 0;
    int64_t frames_ = 0;
    int64_t nextThink_ = 0;
    // Counters at the start of the day under way.
    int soldAtStart_ = 0;
    uint64_t savesFailedAtStart_ = 0;
    int64_t salesAtStart_ = 0, profitAtStart_ = 0, serviceAtStart_ = 0, wagesAtStart_ = 0;
    int servedAtStart_ = 0, sentAwayAtStart_ = 0;
    int repairsAtStart_ = 0, washesAtStart_ = 0;
    int64_t framesAtStart_ = 0;
    void MarkDayStart();
};

}  // namespace game::autoplay
