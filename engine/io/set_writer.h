#pragma once
// Writes a FileSet away from the caller. The caller (the main thread) hands over the newest text of
// every file of the set; one writer thread compares each with what it last wrote, commits the changed
// ones as one set, and keeps only the newest set that waits: a set handed over while an older one
// still waits replaces it (its changes are in the newer texts anyway). Flush waits until every set
// handed over is on disk or has failed; a quit or a scene change calls it.
//
// The writer thread commits at most one set per `minimumGap` (20 ms unless set): a set handed over
// sooner after the last commit waits for the rest of the gap, and newer sets replace it meanwhile. A
// game played at its own pace saves seconds apart, so each save is written at once; one played many
// times faster than real time (headless days) does not write the whole game file hundreds of times
// a second. Flush and the destructor cut the wait short.
//
// Inline mode does the same on the caller's thread, with no thread at all: for builds without
// threads (a browser build) and for tests that want each save on disk when the call returns. The
// default mode is the build's switch FORECOURT_SAVE_THREAD (CMake option of the same name).
//
// Failures are never lost: Status counts the saves (hand-overs) whose set failed, says whether the
// newest attempt failed and why, and changes its generation whenever any of that changes, so the
// game can tell the player when saving stops working and when it works again.
#include "engine/io/file_set.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifndef FORECOURT_SAVE_THREAD
#define FORECOURT_SAVE_THREAD 1
#endif

namespace engine {

class SetWriter {
  public:
    enum class Mode { Thread, Inline };
    static constexpr Mode kBuildMode = FORECOURT_SAVE_THREAD ? Mode::Thread : Mode::Inline;

    static constexpr std::chrono::milliseconds kMinimumGap{20};

    explicit SetWriter(FileSet set, Mode mode = kBuildMode,
                       std::chrono::steady_clock::duration minimumGap = kMinimumGap);
    ~SetWriter();  // flushes, then stops the thread
    SetWriter(const SetWriter&) = delete;
    SetWriter& operator=(const SetWriter&) = delete;

    Mode mode() const { return mode_; }
    const FileSet& set() const { return set_; }

    // Hands over the newest text of every file of the set (texts[i] for set().names()[i]; an empty
    // text leaves that file as it is), to be written into `folder`. The strings are swapped with buffers the
    // writer no longer needs, so the caller's next texts reuse their memory. Returns the hand-over's number
    // (1, 2, ...).
    uint64_t Submit(const std::string& folder, std::vector<std::string>& texts);
    // Waits until every set handed over is written or has failed.
    void Flush();
    // Drops the set that waits, waits for a write under way, then removes the set's files, their
    // temporaries and the journal from `folder`; the next set writes every file.
    void RemoveAll(const std::string& folder);
    // Finishes or undoes a set a crash interrupted (after a Flush; see FileSet::Recover).
    FileSet::Recovery Recover(const std::string& folder);
    // Forgets what it last wrote: the next set writes every file (the folder changed, or a load
    // read files it did not write).
    void Forget();

    struct Status {
        uint64_t generation = 0;       // changes whenever anything below changes
        uint64_t submitted = 0;        // sets handed over
        uint64_t written = 0;          // hand-overs whose set reached the disk
        uint64_t failed = 0;           // hand-overs whose set did not
        bool failing = false;          // the newest attempt failed
        FileSet::Failure lastFailure;  // of the newest failed attempt
    };
    Status status() const;
    // Cheap: compare with Status::generation to see whether status() has news.
    uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

    // For tests and the kill test's audit: called on the writer's thread after each attempt.
    std::function<void(bool ok, uint64_t upTo)> onAttempt;

  private:
    struct Pending {
        std::string folder;
        std::vector<std::string> texts;
        uint64_t upTo = 0;   // the newest hand-over it holds
        uint64_t count = 0;  // hand-overs it holds
    };
    void Run();
    void Write(Pending& p);  // with mutex_ not held

    FileSet set_;
    Mode mode_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    Pending waiting_;
    bool hasWaiting_ = false;
    bool busy_ = false;
    bool stop_ = false;
    int flushing_ = 0;  // callers waiting in Flush: the writer does not wait out its gap
    std::chrono::steady_clock::duration minimumGap_;
    std::chrono::steady_clock::time_point lastCommit_ = std::chrono::steady_clock::time_point::min();
    Pending working_;                // the writer thread's (or the inline call's) set
    std::vector<std::string> last_;  // what each file holds since the last write ("" unknown)
    std::string lastFolder_;
    std::vector<std::string> spare_;  // buffers handed back to the caller
    Status status_;
    std::atomic<uint64_t> generation_{0};
    std::thread thread_;
};

}  // namespace engine
