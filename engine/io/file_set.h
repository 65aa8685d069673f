#pragma once
// Files of one folder that change together: after a crash at any moment the folder holds either the
// set from before a commit or the set after it, never one file from each.
//
// A commit that changes one file replaces it atomically (a temporary file, flushed, renamed over the
// old one). A commit that changes two or more writes each new text to a temporary file beside its
// file (".<name>.next"), flushes them, then writes the journal (a small file naming each file of the
// set with its size and digest), which is the commit point; then it renames the temporary files over
// the old ones and removes the journal. At the next start, Recover finishes a set whose journal is
// there (renames what is left) and removes the temporary files of one that never got that far. The
// files themselves keep their names and contents; a folder without a journal is simply clean.
//
// Not tied to a thread: the save writer calls it from its own thread, the inline mode from the main
// thread. It touches only the folder it is given.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileSet {
  public:
    FileSet(std::vector<std::string> names, std::string journalName);

    const std::vector<std::string>& names() const { return names_; }
    const std::string& journalName() const { return journal_; }

    struct Failure {
        std::string file;     // the file whose step failed
        int errnum = 0;       // the system's error number (0 when not a system error)
        std::string message;  // for the log: what failed and why
    };

    // Writes the files whose text is given (texts[i] for names()[i]; null: unchanged). False with
    // `failure` when a step failed; the folder then still holds the set from before, or (a failure
    // after the journal was written) the journal that lets the next start finish this set.
    bool Commit(const std::string& folder, const std::vector<const std::string*>& texts, Failure& failure);

    // What the start found. `note` says it in a line for the log.
    enum class Outcome { Clean, Finished, Undone, Stuck };
    struct Recovery {
        Outcome outcome = Outcome::Clean;
        std::string note;
    };
    // Finishes or undoes a set that a crash interrupted. Stuck: the journal's set could not be
    // finished now (a rename failed); the journal stays for the next try.
    Recovery Recover(const std::string& folder);

    // Removes the set's files, their temporary files and the journal.
    void RemoveAll(const std::string& folder);

    // The digest the journal keeps (64 bits, eight bytes at a time in four lanes).
    static uint64_t Digest(std::string_view bytes);
    // The digest of the journals older games wrote (FNV-1a, 64 bits): a set one of them names is
    // still finished at the next start.
    static uint64_t Fnv1aDigest(std::string_view bytes);
    // The temporary name a file of a set is written to before the commit point.
    static std::string NextName(const std::string& name) { return "." + name + ".next"; }

  private:
    void RemoveStaleTemporaries(const std::string& folder, std::vector<std::string>& removed);

    std::vector<std::string> names_;
    std::string journal_;
};

}  // namespace engine
