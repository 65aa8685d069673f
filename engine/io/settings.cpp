#include "engine/io/settings.h"

#include "engine/core/log.h"
#include "engine/io/storage.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {
struct Store {
    bool loaded = false;
    nlohmann::json data = nlohmann::json::object();
};
Store& Raw() {
    static Store s;
    return s;
}
Store& S() {
    Store& s = Raw();
    if (!s.loaded) {
        s.loaded = true;
        if (auto text = Storage::ReadAll(Settings::kFileName)) {
            auto j = nlohmann::json::parse(*text, nullptr, false);
            if (j.is_object())
                s.data = std::move(j);
            else {
                auto aside = Storage::MoveAside(Settings::kFileName);
                Log::Print("The settings file could not be read; it was kept as {} and defaults are used",
                           aside.value_or("(not moved)"));
            }
        }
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
int Settings::GetInt(const std::string& key, int fallback) {
    auto it = S().data.find(key);
    return (it != S().data.end() && it->is_number_integer()) ? it->get<int>() : fallback;
}
float Settings::GetFloat(const std::string& key, float fallback) {
    auto it = S().data.find(key);
    return (it != S().data.end() && it->is_number()) ? it->get<float>() : fallback;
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
    std::string err;
    if (!Storage::WriteAll(kFileName, S().data.dump(2), &err)) {
        Log::Print("Cannot save settings: {}", err);
        return false;
    }
    return true;
}

void Settings::Reload() {
    Raw().loaded = false;
    Raw().data = nlohmann::json::object();
}

}  // namespace engine
