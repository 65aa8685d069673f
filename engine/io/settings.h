#pragma once
// The stored-settings store: string keys with string, whole-number and decimal values, kept as JSON
// in "settings.json" in the data folder. Saved by Save() (and by the app when it quits).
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
    static bool Save();
    // Drops what is held in memory and reads the file again (tests, a changed data folder).
    static void Reload();

    static constexpr const char* kFileName = "settings.json";
};

}  // namespace engine
