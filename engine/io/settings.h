#pragma once
// The stored-settings store: string keys with string, whole-number and decimal values, kept as JSON
// in "settings.json" in the data folder. Saved by Save() (and by the app when it quits).
//
// A settings file that is not JSON is kept aside as "settings.json.corrupt" and the defaults are
// used. One that cannot be read at all (a folder, a pipe, a broken link, no permission) is left as it
// is: the defaults are used and nothing is written over it this session. Either way the log says so
// once and Problem() tells why.
#include <string>

namespace engine {

class Settings {
  public:
    static bool HasKey(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.0f);
    static void SetString(const std::string& key, const std::string& v);
    static void SetInt(const std::string& key, int v);
    static void SetFloat(const std::string& key, float v);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the file; false (and a log line) when it could not be written or was not read.
    static bool Save();
    // Drops what is held in memory; the file is read again on next use (tests, a changed folder).
    static void Reload();
    // Reads the file now, if it was not read yet.
    static void Load();
    // Why the last read of the file used the defaults; empty when it was read or did not exist.
    static const std::string& Problem();

    static constexpr const char* kFileName = "settings.json";
};

}  // namespace engine
