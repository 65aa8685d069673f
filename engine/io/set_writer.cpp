#include "engine/io/set_writer.h"

#include <filesystem>
#include <utility>

namespace engine {

SetWriter::SetWriter(FileSet set, Mode mode, std::chrono::steady_clock::duration minimumGap)
    : set_(std::move(set)), mode_(mode), minimumGap_(minimumGap) {
    last_.assign(set_.names().size(), std::string());
#if FORECOURT_SAVE_THREAD
    if (mode_ == Mode::Thread) thread_ = std::thread([this] { Run(); });
#else
    mode_ = Mode::Inline;  // a build without threads has only the inline mode
#endif
}

SetWriter::~SetWriter() {
    Flush();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

uint64_t SetWriter::Submit(const std::string& folder, std::vector<std::string>& texts) {
    texts.resize(set_.names().size());
    if (mode_ == Mode::Inline) {
        uint64_t n;
        {
            std::lock_guard lock(mutex_);
            n = ++status_.submitted;
        }
        working_.folder = folder;
        working_.texts.swap(texts);
        working_.upTo = n;
        working_.count = 1;
        Write(working_);
        texts.swap(working_.texts);  // buffers to reuse
        return n;
    }
    uint64_t n;
    {
        std::lock_guard lock(mutex_);
        n = ++status_.submitted;
        if (hasWaiting_) {
            // The waiting set is older: this one replaces it and carries its hand-overs too.
            ++waiting_.count;
        } else {
            hasWaiting_ = true;
            waiting_.count = 1;
        }
        waiting_.folder = folder;
        waiting_.texts.swap(texts);
        waiting_.upTo = n;
        texts.resize(set_.names().size());
    }
    wake_.notify_one();
    return n;
}

void SetWriter::Flush() {
    if (mode_ == Mode::Inline) return;
    std::unique_lock lock(mutex_);
    ++flushing_;
    wake_.notify_all();
    idle_.wait(lock, [this] { return !hasWaiting_ && !busy_; });
    --flushing_;
}

void SetWriter::RemoveAll(const std::string& folder) {
    std::unique_lock lock(mutex_);
    hasWaiting_ = false;  // never written: the files are to go
    idle_.wait(lock, [this] { return !busy_; });
    set_.RemoveAll(folder);
    for (auto& l : last_) l.clear();
}

FileSet::Recovery SetWriter::Recover(const std::string& folder) {
    Flush();
    std::lock_guard lock(mutex_);
    for (auto& l : last_) l.clear();
    return set_.Recover(folder);
}

void SetWriter::Forget() {
    Flush();
    std::lock_guard lock(mutex_);
    for (auto& l : last_) l.clear();
}

SetWriter::Status SetWriter::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void SetWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return hasWaiting_ || stop_; });
        if (!hasWaiting_) return;  // stopping, nothing left
        // Soon after the last commit: wait out the gap, unless someone waits for the disk.
        wake_.wait_until(lock, lastCommit_ + minimumGap_, [this] { return stop_ || flushing_ > 0; });
        if (!hasWaiting_) continue;  // RemoveAll dropped it meanwhile
        std::swap(working_, waiting_);
        hasWaiting_ = false;
        busy_ = true;
        lock.unlock();
        Write(working_);
        lock.lock();
        lastCommit_ = std::chrono::steady_clock::now();
        busy_ = false;
        idle_.notify_all();
    }
}

void SetWriter::Write(Pending& p) {
    const auto& names = set_.names();
    if (p.folder != lastFolder_) {
        for (auto& l : last_) l.clear();
        lastFolder_ = p.folder;
    }
    // A file whose text is the one it last wrote is left alone, unless it went missing.
    std::vector<const std::string*> changed(names.size(), nullptr);
    for (size_t i = 0; i < names.size(); ++i) {
        if (p.texts[i].empty()) continue;  // this set leaves the file alone
        std::error_code ec;
        const bool same = !last_[i].empty() && p.texts[i] == last_[i] &&
                          std::filesystem::exists(std::filesystem::path(p.folder) / names[i], ec);
        if (!same) changed[i] = &p.texts[i];
    }
    FileSet::Failure failure;
    const bool ok = set_.Commit(p.folder, changed, failure);
    if (ok) {
        for (size_t i = 0; i < names.size(); ++i)
            if (changed[i]) last_[i].swap(p.texts[i]);
    } else {
        // What the folder holds now is not known for sure: the next set writes every file.
        for (auto& l : last_) l.clear();
    }
    {
        std::lock_guard lock(mutex_);
        if (ok) {
            status_.written += p.count;
        } else {
            status_.failed += p.count;
            status_.lastFailure = failure;
        }
        status_.failing = !ok;
        status_.generation = generation_.load(std::memory_order_relaxed) + 1;
        generation_.store(status_.generation, std::memory_order_release);
    }
    if (onAttempt) onAttempt(ok, p.upTo);
}

}  // namespace engine
