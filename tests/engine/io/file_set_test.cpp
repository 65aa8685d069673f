// A set of files that changes as one: a crash at every step of a commit (a child process that stops
// dead there), failed steps (a fake storage), the start's recovery, and the writer that does it on a
// thread of its own or inline.
#include "engine/io/file_set.h"
#include "engine/io/set_writer.h"
#include "engine/io/storage.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace engine;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kNames = {"a.json", "b.json", "c.json"};
constexpr const char* kJournal = "set.journal";

class FileSetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("forecourt_fileset_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        Storage::SetFaultHook(nullptr);
        fs::remove_all(dir);
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        if (!in) return "(missing)";
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void Put(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::vector<std::string> All() const {
        std::vector<std::string> out;
        for (const auto& n : kNames) out.push_back(Read(n));
        return out;
    }
    // Everything in the folder but the set's own three files.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string n = e.path().filename().string();
            if (std::find(kNames.begin(), kNames.end(), n) == kNames.end()) out.push_back(n);
        }
        return out;
    }
    fs::path dir;
};

std::vector<const std::string*> Ptrs(const std::vector<std::string>& texts) {
    std::vector<const std::string*> p;
    for (const auto& t : texts) p.push_back(&t);
    return p;
}

const std::vector<std::string> kOld = {"old a", "old b", "old c"};
const std::vector<std::string> kNew = {"new a, longer", "new b, longer", "new c, longer"};

// A crash at each step of a commit: the child stops dead (no clean-up of any kind) when the fault
// hook is asked for the n-th time. After the start's recovery the folder holds the old set or the
// new one, whole, and nothing else.
TEST_F(FileSetTest, ACrashAtAnyStepLeavesTheOldSetOrTheNewOne) {
    FileSet set(kNames, kJournal);
    int newSets = 0, oldSets = 0;
    for (int crashAt = 1;; ++crashAt) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (size_t i = 0; i < kNames.size(); ++i) Put(kNames[i], kOld[i]);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int calls = 0;
            Storage::SetFaultHook([&](Storage::Step, const std::string&) {
                if (++calls == crashAt) ::_exit(42);
                return 0;
            });
            FileSet::Failure f;
            ::_exit(set.Commit(dir.string(), Ptrs(kNew), f) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        const bool crashed = WEXITSTATUS(status) == 42;
        ASSERT_TRUE(crashed || WEXITSTATUS(status) == 0) << "the commit failed at step " << crashAt;

        const FileSet::Recovery r = set.Recover(dir.string());
        const auto files = All();
        ASSERT_TRUE(files == kOld || files == kNew) << "after a crash at step " << crashAt << ": " << files[0]
                                                    << " / " << files[1] << " / " << files[2];
        EXPECT_TRUE(Leftovers().empty()) << "step " << crashAt << " left " << Leftovers().front();
        EXPECT_NE(r.outcome, FileSet::Outcome::Stuck);
        (files == kNew ? newSets : oldSets) += 1;
        if (!crashed) break;  // past the last step: the commit ran to its end
        ASSERT_LT(crashAt, 100);
    }
    // Both sides of the commit point were reached.
    EXPECT_GT(oldSets, 0);
    EXPECT_GT(newSets, 1);
}

// A step that fails (the disk says no) rather than a crash: the commit says which file and why, the
// folder keeps the old set, and no temporary file stays behind.
TEST_F(FileSetTest, AFailedStepBeforeTheJournalKeepsTheOldSet) {
    struct Case {
        const char* what;
        Storage::Step step;
        std::string file;
        int errnum;
    };
    const Case cases[] = {
        {"full disk writing b", Storage::Step::Write, "b.json", ENOSPC},
        {"no permission to create c", Storage::Step::Create, "c.json", EACCES},
        {"flush of a fails", Storage::Step::Flush, "a.json", EIO},
        {"the journal cannot be written", Storage::Step::Write, kJournal, ENOSPC},
        {"the journal cannot be renamed", Storage::Step::Rename, kJournal, EIO},
    };
    FileSet set(kNames, kJournal);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t i = 0; i < kNames.size(); ++i) Put(kNames[i], kOld[i]);
        Storage::SetFaultHook(
            [&](Storage::Step s, const std::string& f) { return s == c.step && f == c.file ? c.errnum : 0; });
        FileSet::Failure f;
        EXPECT_FALSE(set.Commit(dir.string(), Ptrs(kNew), f));
        EXPECT_EQ(f.file, c.file);
        EXPECT_EQ(f.errnum, c.errnum);
        EXPECT_EQ(All(), kOld);
        EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
        Storage::SetFaultHook(nullptr);
        EXPECT_EQ(set.Recover(dir.string()).outcome, FileSet::Outcome::Clean);
    }
}

// A rename that fails after the journal: the folder is half-way, but the journal is there, so the
// next commit (or the next start) finishes that set before anything else.
TEST_F(FileSetTest, ARenameFailureAfterTheJournalIsFinishedLater) {
    FileSet set(kNames, kJournal);
    for (size_t i = 0; i < kNames.size(); ++i) Put(kNames[i], kOld[i]);
    Storage::SetFaultHook([](Storage::Step s, const std::string& f) {
        return s == Storage::Step::Rename && f == "b.json" ? EIO : 0;
    });
    FileSet::Failure f;
    EXPECT_FALSE(set.Commit(dir.string(), Ptrs(kNew), f));
    EXPECT_EQ(f.file, "b.json");
    EXPECT_TRUE(fs::exists(dir / kJournal));
    // While renames still fail, the start cannot finish it and says so; the journal stays.
    EXPECT_EQ(set.Recover(dir.string()).outcome, FileSet::Outcome::Stuck);
    EXPECT_TRUE(fs::exists(dir / kJournal));
    Storage::SetFaultHook(nullptr);
    const auto r = set.Recover(dir.string());
    EXPECT_EQ(r.outcome, FileSet::Outcome::Finished);
    EXPECT_NE(r.note.find("b.json"), std::string::npos) << r.note;
    EXPECT_EQ(All(), kNew);
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(FileSetTest, OneChangedFileIsReplacedWithoutAJournal) {
    FileSet set(kNames, kJournal);
    for (size_t i = 0; i < kNames.size(); ++i) Put(kNames[i], kOld[i]);
    bool journalAsked = false;
    Storage::SetFaultHook([&](Storage::Step, const std::string& f) {
        journalAsked = journalAsked || f == kJournal;
        return 0;
    });
    const std::string b = "only b";
    FileSet::Failure f;
    ASSERT_TRUE(set.Commit(dir.string(), {nullptr, &b, nullptr}, f));
    EXPECT_FALSE(journalAsked);
    EXPECT_EQ(All(), (std::vector<std::string>{"old a", "only b", "old c"}));
}

// A committed set is a change on disk (the browser build copies its folder out after one), whether
// it took the journal or replaced one file; a commit that failed before anything moved is none.
TEST_F(FileSetTest, ACommitIsCountedAsAChangeOnDisk) {
    FileSet set(kNames, kJournal);
    FileSet::Failure f;
    uint64_t before = Storage::Changes();
    ASSERT_TRUE(set.Commit(dir.string(), Ptrs(kNew), f));
    EXPECT_NE(Storage::Changes(), before) << "the whole set";
    const std::string b = "only b";
    before = Storage::Changes();
    ASSERT_TRUE(set.Commit(dir.string(), {nullptr, &b, nullptr}, f));
    EXPECT_NE(Storage::Changes(), before) << "one file";
    Storage::SetFaultHook([](Storage::Step, const std::string&) { return ENOSPC; });
    before = Storage::Changes();
    EXPECT_FALSE(set.Commit(dir.string(), Ptrs(kOld), f));
    EXPECT_EQ(Storage::Changes(), before) << "a set that failed at its first step";
}

// A folder from an older game (no journal, maybe a stray temporary file of an unfinished set) and
// journals that are not whole or name files outside the set.
TEST_F(FileSetTest, RecoveryOfOddFolders) {
    FileSet set(kNames, kJournal);
    for (size_t i = 0; i < kNames.size(); ++i) Put(kNames[i], kOld[i]);
    EXPECT_EQ(set.Recover(dir.string()).outcome, FileSet::Outcome::Clean);
    EXPECT_EQ(All(), kOld);

    Put(FileSet::NextName("a.json"), "half of a new a");
    EXPECT_EQ(set.Recover(dir.string()).outcome, FileSet::Outcome::Undone);
    EXPECT_EQ(All(), kOld);
    EXPECT_TRUE(Leftovers().empty());

    for (const char* journal : {"forecourt file set 1\na.json 3 0000000000000000\n",     // no end line
                                "forecourt file set 1\n../x 3 0000000000000000\nend\n",  // not ours
                                "garbage"}) {
        SCOPED_TRACE(journal);
        Put(kJournal, journal);
        Put(FileSet::NextName("a.json"), "new");
        EXPECT_EQ(set.Recover(dir.string()).outcome, FileSet::Outcome::Undone);
        EXPECT_EQ(All(), kOld);
        EXPECT_TRUE(Leftovers().empty());
    }
}

// A temporary file that is not the text its journal names is never put in place: in a journal of
// today's kind and in one an older game left (FNV-1a digests), which a start still finishes.
TEST_F(FileSetTest, AJournalNeverPutsAStrangerInPlace) {
    struct Kind {
        const char* head;
        uint64_t (*digest)(std::string_view);
    };
    for (const Kind& k : {Kind{"forecourt file set 2", &FileSet::Digest},
                          Kind{"forecourt file set 1", &FileSet::Fnv1aDigest}}) {
        SCOPED_TRACE(k.head);
        FileSet set(kNames, kJournal);
        for (size_t i = 0; i < kNames.size(); ++i) Put(kNames[i], kOld[i]);
        const std::string good = "new a";
        Put(kJournal, std::string(k.head) + "\na.json " + std::to_string(good.size()) + " " +
                          fmt::format("{:016x}", k.digest(good)) + "\nb.json 5 " +
                          fmt::format("{:016x}", k.digest("new b")) + "\nend\n");
        Put(FileSet::NextName("a.json"), good);
        Put(FileSet::NextName("b.json"), "other");
        const auto r = set.Recover(dir.string());
        EXPECT_EQ(r.outcome, FileSet::Outcome::Finished);
        EXPECT_EQ(Read("a.json"), "new a");
        EXPECT_EQ(Read("b.json"), "old b");
        EXPECT_NE(r.note.find("b.json did not match"), std::string::npos) << r.note;
        EXPECT_TRUE(Leftovers().empty());
    }
}

// The digest tells apart texts that differ in any one byte, wherever it is (each of the four lanes,
// the words after them and the last few bytes), and texts that differ only in length.
TEST(FileSetDigest, AnyChangedByteOrLengthChangesIt) {
    for (size_t size : {0u, 1u, 7u, 8u, 31u, 32u, 45u, 100u}) {
        SCOPED_TRACE(size);
        std::string text(size, 'x');
        for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
        const uint64_t d = FileSet::Digest(text);
        EXPECT_EQ(FileSet::Digest(std::string(text)), d);
        EXPECT_NE(FileSet::Digest(text + '\0'), d) << "a zero byte more";
        for (size_t i = 0; i < size; ++i) {
            std::string changed = text;
            changed[i] = static_cast<char>(changed[i] ^ 0x80);
            EXPECT_NE(FileSet::Digest(changed), d) << "byte " << i;
        }
    }
}

class SetWriterTest : public FileSetTest, public ::testing::WithParamInterface<SetWriter::Mode> {};

// In both modes: sets reach the disk, unchanged files are not written again, a failure is counted
// and said until a save goes through again, and RemoveAll leaves nothing.
TEST_P(SetWriterTest, WritesCountsFailuresAndRecovers) {
    SetWriter w(FileSet(kNames, kJournal), GetParam());
    std::vector<std::string> texts = kOld;
    w.Submit(dir.string(), texts);
    w.Flush();
    EXPECT_EQ(All(), kOld);

    int writes = 0;
    Storage::SetFaultHook([&](Storage::Step s, const std::string& f) {
        if (s == Storage::Step::Create && f != kJournal) ++writes;
        return 0;
    });
    texts = {"old a", "old b", "c two"};
    w.Submit(dir.string(), texts);
    w.Flush();
    EXPECT_EQ(writes, 1) << "only the changed file";

    Storage::SetFaultHook([](Storage::Step s, const std::string& f) {
        return s == Storage::Step::Write && f == "a.json" ? ENOSPC : 0;
    });
    texts = {"a three", "old b", "c three"};
    w.Submit(dir.string(), texts);
    w.Flush();
    auto st = w.status();
    EXPECT_TRUE(st.failing);
    EXPECT_EQ(st.failed, 1u);
    EXPECT_EQ(st.lastFailure.file, "a.json");
    EXPECT_EQ(st.lastFailure.errnum, ENOSPC);
    EXPECT_EQ(All(), (std::vector<std::string>{"old a", "old b", "c two"})) << "the last good set";

    Storage::SetFaultHook(nullptr);
    const uint64_t before = w.generation();
    texts = {"a four", "old b", "c three"};
    w.Submit(dir.string(), texts);
    w.Flush();
    st = w.status();
    EXPECT_FALSE(st.failing);
    EXPECT_EQ(st.failed, 1u);
    EXPECT_EQ(st.written, 3u);
    EXPECT_NE(w.generation(), before);
    EXPECT_EQ(All(), (std::vector<std::string>{"a four", "old b", "c three"}));

    w.RemoveAll(dir.string());
    EXPECT_TRUE(fs::is_empty(dir));
}

// Sets handed over faster than the disk takes them: only the newest waits, and the files end as the
// last set handed over.
TEST_P(SetWriterTest, KeepsOnlyTheNewestSet) {
    SetWriter w(FileSet(kNames, kJournal), GetParam());
    for (int i = 0; i < 200; ++i) {
        std::vector<std::string> texts = {fmt::format("a{}", i), fmt::format("b{}", i / 10), "c"};
        w.Submit(dir.string(), texts);
    }
    w.Flush();
    EXPECT_EQ(All(), (std::vector<std::string>{"a199", "b19", "c"}));
    const auto st = w.status();
    EXPECT_EQ(st.submitted, 200u);
    EXPECT_EQ(st.written, 200u) << "every hand-over is counted, carried by a newer one or not";
    EXPECT_EQ(st.failed, 0u);
}

// The writer thread commits at most one set per gap: a save long after the last commit goes to disk
// at once, a burst right after one is written once, as its newest set, and a Flush does not wait out
// the gap (here 30 s, so a writer that waited would fail the test).
TEST_F(FileSetTest, TheWriterCommitsABurstOnceAndAFlushCutsTheGapShort) {
    SetWriter w(FileSet(kNames, kJournal), SetWriter::Mode::Thread, std::chrono::seconds(30));
    std::atomic<int> attempts{0};
    w.onAttempt = [&](bool, uint64_t) { ++attempts; };
    std::vector<std::string> texts = kOld;
    w.Submit(dir.string(), texts);
    const auto start = std::chrono::steady_clock::now();
    while (w.status().written == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(w.status().written, 1u) << "the first save waits for no gap";
    EXPECT_EQ(All(), kOld);

    for (int i = 0; i < 50; ++i) {
        texts = {fmt::format("a{}", i), fmt::format("b{}", i), "c"};
        w.Submit(dir.string(), texts);
    }
    const auto flushStart = std::chrono::steady_clock::now();
    w.Flush();
    EXPECT_LT(std::chrono::steady_clock::now() - flushStart, std::chrono::seconds(10));
    EXPECT_EQ(attempts.load(), 2) << "the burst is one commit";
    EXPECT_EQ(All(), (std::vector<std::string>{"a49", "b49", "c"}));
    EXPECT_EQ(w.status().written, 51u);
}

INSTANTIATE_TEST_SUITE_P(Modes, SetWriterTest,
                         ::testing::Values(SetWriter::Mode::Thread, SetWriter::Mode::Inline),
                         [](const auto& info) {
                             return info.param == SetWriter::Mode::Thread ? std::string("Thread")
                                                                          : std::string("Inline");
                         });

}  // namespace
