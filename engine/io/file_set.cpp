#include "engine/io/file_set.h"

#include "engine/io/storage.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace engine {
namespace {

// Journals of the first kind keep FNV-1a digests; the game still finishes a set one of them names.
constexpr const char* kJournalHead = "forecourt file set 2";
constexpr const char* kOldJournalHead = "forecourt file set 1";
constexpr const char* kJournalEnd = "end";

struct Entry {
    std::string name;
    size_t size = 0;
    uint64_t digest = 0;
    bool oldDigest = false;  // an FNV-1a digest (a journal of the first kind)
};

std::string JoinPath(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).string();
}

std::optional<std::vector<Entry>> ParseJournal(const std::string& text,
                                               const std::vector<std::string>& known) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || (line != kJournalHead && line != kOldJournalHead)) return std::nullopt;
    const bool oldDigest = line == kOldJournalHead;
    std::vector<Entry> out;
    while (std::getline(in, line)) {
        if (line == kJournalEnd) return out;
        std::istringstream l(line);
        Entry e;
        e.oldDigest = oldDigest;
        std::string hex;
        if (!(l >> e.name >> e.size >> hex) || hex.size() != 16) return std::nullopt;
        char* end = nullptr;
        e.digest = std::strtoull(hex.c_str(), &end, 16);
        if (end != hex.c_str() + 16) return std::nullopt;
        // Only the set's own files are ever touched, whatever the journal says.
        bool ours = false;
        for (const auto& k : known) ours = ours || k == e.name;
        if (!ours) return std::nullopt;
        out.push_back(std::move(e));
    }
    return std::nullopt;  // no end line: not a whole journal
}

bool Matches(const std::string& path, const Entry& e) {
    const auto text = Storage::ReadFile(path);
    return text && text->size() == e.size &&
           (e.oldDigest ? FileSet::Fnv1aDigest(*text) : FileSet::Digest(*text)) == e.digest;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// A rename the fault hook may fail, as the system's would.
bool Rename(const std::string& from, const std::string& to, const std::string& faultName) {
    if (const int e = Storage::Fault(Storage::Step::Rename, faultName)) {
        errno = e;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool Remove(const std::string& path, const std::string& faultName) {
    if (const int e = Storage::Fault(Storage::Step::Remove, faultName)) {
        errno = e;
        return false;
    }
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

FileSet::FileSet(std::vector<std::string> names, std::string journalName)
    : names_(std::move(names)), journal_(std::move(journalName)) {}

namespace {

constexpr uint64_t kDigestMul = 0x9E3779B97F4A7C15ull;

// Eight bytes as a little-endian number, wherever the game runs.
uint64_t Word(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
}

uint64_t Mix(uint64_t h, uint64_t w) {
    return std::rotl((h ^ w) * kDigestMul, 29);
}

}  // namespace

uint64_t FileSet::Digest(std::string_view bytes) {
    // Four lanes of eight bytes each take a multiply and a rotation per word, independent of each
    // other, so a save of a few megabytes costs a fraction of a millisecond (a byte at a time, as
    // FNV-1a goes, it cost several on the writer thread at every save of a long game).
    uint64_t lane[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                        0x082EFA98EC4E6C89ull};
    const char* p = bytes.data();
    const size_t n = bytes.size();
    size_t i = 0;
    for (; i + 32 <= n; i += 32)
        for (int k = 0; k < 4; ++k) lane[k] = Mix(lane[k], Word(p + i + 8 * static_cast<size_t>(k)));
    for (; i + 8 <= n; i += 8) lane[0] = Mix(lane[0], Word(p + i));
    uint64_t tail = 0;
    for (size_t b = 0; i < n; ++i, b += 8)
        tail |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << b;
    lane[1] = Mix(lane[1], tail);
    uint64_t h = static_cast<uint64_t>(n);
    for (uint64_t l : lane) h = Mix(h, l);
    // A final scramble so that every input bit reaches every output bit.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

uint64_t FileSet::Fnv1aDigest(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

bool FileSet::Commit(const std::string& folder, const std::vector<const std::string*>& texts,
                     Failure& failure) {
    auto fail = [&](const std::string& file, const std::string& message) {
        failure.file = file;
        failure.errnum = errno;
        failure.message = message;
        return false;
    };
    // A set an earlier commit left half-renamed is finished first: writing a new set over its
    // temporary files would leave the folder with no whole set to go back to.
    if (Exists(JoinPath(folder, journal_))) {
        const Recovery r = Recover(folder);
        if (r.outcome == Outcome::Stuck) return fail(journal_, r.note);
    }
    std::vector<size_t> changed;
    for (size_t i = 0; i < names_.size() && i < texts.size(); ++i)
        if (texts[i]) changed.push_back(i);
    if (changed.empty()) return true;

    std::string error;
    if (changed.size() == 1) {
        const size_t i = changed[0];
        if (!Storage::WriteFileAtomic(JoinPath(folder, names_[i]), *texts[i], &error))
            return fail(names_[i], error);
        return true;
    }

    // 1. Every new text beside its file, flushed.
    std::vector<std::string> written;
    auto undo = [&] {
        const int e = errno;
        for (const auto& p : written) ::unlink(p.c_str());
        errno = e;
    };
    for (size_t i : changed) {
        const std::string next = JoinPath(folder, NextName(names_[i]));
        if (!Storage::WriteAndFlush(next, *texts[i], names_[i], &error)) {
            undo();
            return fail(names_[i], error);
        }
        written.push_back(next);
    }
    // 2. The journal: from here on the set is the new one, whatever happens.
    std::string journal = kJournalHead;
    journal += '\n';
    for (size_t i : changed)
        journal += fmt::format("{} {} {:016x}\n", names_[i], texts[i]->size(), Digest(*texts[i]));
    journal += kJournalEnd;
    journal += '\n';
    if (!Storage::WriteFileAtomic(JoinPath(folder, journal_), journal, &error)) {
        undo();
        return fail(journal_, error);
    }
    // 3. Into place. A rename that fails leaves the journal: the next commit or start finishes it.
    for (size_t i : changed)
        if (!Rename(JoinPath(folder, NextName(names_[i])), JoinPath(folder, names_[i]), names_[i]))
            return fail(names_[i], fmt::format("cannot replace {}: {}", JoinPath(folder, names_[i]),
                                               std::strerror(errno)));
    Storage::SyncFolder(folder);
    // 4. Done. A journal that cannot be removed is harmless: its files already match it.
    Remove(JoinPath(folder, journal_), journal_);
    return true;
}

FileSet::Recovery FileSet::Recover(const std::string& folder) {
    Recovery r;
    const std::string journalPath = JoinPath(folder, journal_);
    const auto text = Exists(journalPath) ? Storage::ReadFile(journalPath) : std::nullopt;
    const auto entries = text ? ParseJournal(*text, names_) : std::nullopt;
    if (!entries) {
        // No commit point was reached: the files on disk are the set from before; the temporary
        // files of the unfinished one go. (A journal is written atomically, so one that does not
        // read whole was never the commit point of anything.)
        std::vector<std::string> removed;
        for (const auto& n : names_) {
            const std::string next = JoinPath(folder, NextName(n));
            if (Exists(next) && Remove(next, NextName(n))) removed.push_back(n);
        }
        if (text) Remove(journalPath, journal_);
        RemoveStaleTemporaries(folder, removed);
        if (!removed.empty() || text) {
            r.outcome = Outcome::Undone;
            r.note = fmt::format("an unfinished save was undone; the files are the set saved before it ({})",
                                 removed.empty() ? std::string("an unreadable journal")
                                                 : fmt::format("{}", fmt::join(removed, ", ")));
        }
        return r;
    }
    std::vector<std::string> finished, odd;
    for (const Entry& e : *entries) {
        const std::string next = JoinPath(folder, NextName(e.name));
        const std::string file = JoinPath(folder, e.name);
        if (Exists(next)) {
            if (!Matches(next, e)) {
                // Not the text the journal names: never put it in place.
                Remove(next, NextName(e.name));
                odd.push_back(e.name);
                continue;
            }
            if (!Rename(next, file, e.name)) {
                r.outcome = Outcome::Stuck;
                r.note = fmt::format("an interrupted save could not be finished: cannot replace {}: {}", file,
                                     std::strerror(errno));
                return r;
            }
            finished.push_back(e.name);
        } else if (!Matches(file, e)) {
            odd.push_back(e.name);
        }
    }
    Storage::SyncFolder(folder);
    Remove(journalPath, journal_);
    std::vector<std::string> stale;
    RemoveStaleTemporaries(folder, stale);
    r.outcome = Outcome::Finished;
    r.note = finished.empty()
                 ? std::string("a finished save's journal was cleared")
                 : fmt::format("an interrupted save was finished ({})", fmt::join(finished, ", "));
    if (!odd.empty())
        r.note += fmt::format("; {} did not match the journal and {} kept as found", fmt::join(odd, ", "),
                              odd.size() == 1 ? "was" : "were");
    return r;
}

void FileSet::RemoveStaleTemporaries(const std::string& folder, std::vector<std::string>& removed) {
    // What a single-file replace (Storage::WriteFileAtomic) leaves when it stops before its rename:
    // never a file of any set.
    std::vector<std::string> all = names_;
    all.push_back(journal_);
    for (const auto& n : all) {
        const std::string tmp = JoinPath(folder, "." + n + ".tmp");
        if (Exists(tmp) && Remove(tmp, "." + n + ".tmp")) removed.push_back(n);
    }
}

void FileSet::RemoveAll(const std::string& folder) {
    std::vector<std::string> ignored;
    RemoveStaleTemporaries(folder, ignored);
    for (const auto& n : names_) {
        Remove(JoinPath(folder, NextName(n)), NextName(n));
        Remove(JoinPath(folder, n), n);
    }
    Remove(JoinPath(folder, journal_), journal_);
}

}  // namespace engine
