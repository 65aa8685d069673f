/*
 * Keeps one JSON object in memory for the whole process and answers typed lookups from it. The
 * public functions reach it through S(), which reads the file on first use; Reload alone replaces
 * the store directly. Setters and deletions change memory only, and Save writes the whole object
 * out. A failed read leaves the object empty, so lookups return their fallbacks. There is no lock
 * here, so threads that share the settings must take turns.
 */
#include "engine/io/settings.h"

#include "engine/core/log.h"
#include "engine/io/storage.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace engine {
namespace {
namespace fs = std::filesystem;

struct Store {
    bool loaded = false;
    bool keepFile = false;  // the file there could not be read: never written over
    std::string problem;
    nlohmann::json data = nlohmann::json::object();
};
Store& Raw() {
    static Store s;
    return s;
}
// What kind of thing stands at the settings path, when it is not a file that can be read.
std::string Unreadable(const std::string& path) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // A missing file can show up in ec as well as in the type, so that one error goes on to the
    // test below.
    if (ec && ec != std::errc::no_such_file_or_directory) return ec.message();
    if (st.type() == fs::file_type::not_found) {
        // A link to nothing is there all the same.
        if (fs::is_symlink(fs::symlink_status(path, ec))) return "it is a link to nothing";
        return "";
    }
    if (st.type() == fs::file_type::directory) return "it is a folder, not a file";
    // Opening a pipe to read can block until something opens it for writing, so it is turned away
    // before ReadFile.
    if (st.type() != fs::file_type::regular) return "it is not a plain file";
    return "";
}

void Read(Store& s) {
    const std::string path = Storage::PathOf(Settings::kFileName);
    if (std::string why = Unreadable(path); !why.empty()) {
        s.keepFile = true;
        s.problem = fmt::format(
            "The settings file {} cannot be read ({}); the defaults are used and it is left as it is", path,
            why);
        Log::Print("{}", s.problem);
        return;
    }
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    // Cleared so that the message below cannot report an error left by an earlier call.
    errno = 0;
    auto text = Storage::ReadFile(path);
    if (!text) {
        s.keepFile = true;
        s.problem = fmt::format(
            "The settings file {} cannot be read ({}); the defaults are used and it is left as it is", path,
            errno ? std::strerror(errno) : "a read error");
        Log::Print("{}", s.problem);
        return;
    }
    // With exceptions off, bad syntax gives a discarded value. It fails is_object just as valid
    // JSON such as [1, 2] does, and both are moved aside.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_object()) {
        s.data = std::move(j);
        return;
    }
    auto aside = Storage::MoveAside(Settings::kFileName);
    if (!aside) s.keepFile = true;
    s.problem =
        aside ? fmt::format(
                    "The settings file {} could not be read; it was kept as {} and the defaults are used",
                    path, *aside)
              : fmt::format(
                    "The settings file {} could not be read and could not be moved aside; the "
                    "defaults are used and it is left as it is",
                    path);
    Log::Print("{}", s.problem);
}

Store& S() {
    Store& s = Raw();
    if (!s.loaded) {
        // Set whatever Read finds, so a bad file is read and logged once, not at each lookup.
        s.loaded = true;
        Read(s);
    }
    return s;
}
}  // namespace

bool Settings::HasKey(const std::string& key) {
    return S().data.contains(key);
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) {
    auto it = S().data.find(key);
    return (it != S().data.end() && it->is_string()) ? it->get<std::string>() : fallback;
}
// A stored number past what the type holds (a hand-edited file) counts as not there: converting it
// would wrap or, for a float, be undefined.
int Settings::GetInt(const std::string& key, int fallback) {
    auto it = S().data.find(key);
    if (it == S().data.end()) return fallback;
    // Tested first because is_number_integer is true for unsigned values too: 18446744073709551615
    // read as int64_t would become -1 and pass the range test.
    if (it->is_number_unsigned()) {
        const auto v = it->get<uint64_t>();
        return v <= static_cast<uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(v) : fallback;
    }
    if (it->is_number_integer()) {
        const auto v = it->get<int64_t>();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()
                   ? static_cast<int>(v)
                   : fallback;
    }
    return fallback;
}
float Settings::GetFloat(const std::string& key, float fallback) {
    auto it = S().data.find(key);
    // Whole numbers count too: a stored 2 gives 2.0f, while 1e39 is past the float range and gives
    // the fallback.
    if (it == S().data.end() || !it->is_number()) return fallback;
    const double v = it->get<double>();
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max() ? static_cast<float>(v)
                                                                                 : fallback;
}
void Settings::SetString(const std::string& key, const std::string& v) {
    S().data[key] = v;
}
void Settings::SetInt(const std::string& key, int v) {
    S().data[key] = v;
}
void Settings::SetFloat(const std::string& key, float v) {
    S().data[key] = v;
}
void Settings::DeleteKey(const std::string& key) {
    S().data.erase(key);
}
void Settings::DeleteAll() {
    S().data = nlohmann::json::object();
}

bool Settings::Save() {
    // S() reads the file if nothing has yet, so a Save before the first lookup cannot replace it
    // with an empty object.
    if (S().keepFile) {
        Log::Print("The settings were not saved: {} could not be read, so it is not written over",
                   Storage::PathOf(kFileName));
        return false;
    }
    std::string err;
    if (!Storage::WriteAll(kFileName, S().data.dump(2), &err)) {
        Log::Print("Cannot save settings: {}", err);
        return false;
    }
    return true;
}

void Settings::Reload() {
    // Unsaved changes go too, and keepFile and problem start afresh, so a repaired file can be
    // saved again.
    Raw() = Store{};
}

void Settings::Load() {
    S();
}

const std::string& Settings::Problem() {
    return S().problem;
}

}  // namespace engine
