/*
 * Turns JSON text into checked C++ values. ReadFile fetches the text without needing an object;
 * Parse yields the root object, which the caller keeps and passes back to the typed getters. The
 * getters that take a key look it up through Get, check the type and range, and return the value.
 * Each is given the path of the object it reads, so nested reads can build the full field name for
 * Fail. The only state is the file name used in messages.
 */
#pragma once
// Checked reading of the scene data files (data/*.json). Every failure throws DataFileError naming the
// file and the field ("data/shop.json: field \"truck.start[1]\" must be a number"), so a wrong value is
// found at start-up instead of surfacing as a strange lot.
#include "engine/io/storage.h"
#include "game/scenes/town_data.h"

#include <fmt/format.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace game {

class DataFields {
  public:
    using json = nlohmann::json;

    explicit DataFields(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }

    // The whole text of the data file at `path`, or DataFileError naming it and why it cannot be read
    // (not there, a folder, not a plain file, a read error).
    static std::string ReadFile(const std::string& path) {
        namespace fs = std::filesystem;
        // With an error_code, status reports a failure through ec instead of throwing
        // filesystem_error, which would bypass DataFileError. The not_found test comes before ec
        // because a missing file may set ec as well, and the fixed wording should win.
        std::error_code ec;
        const fs::file_status st = fs::status(path, ec);
        std::string why;
        if (st.type() == fs::file_type::not_found)
            why = "there is no such file";
        else if (ec)
            why = ec.message();
        else if (st.type() == fs::file_type::directory)
            why = "it is a folder, not a file";
        else if (st.type() != fs::file_type::regular)
            why = "it is not a plain file";
        if (!why.empty()) throw DataFileError(fmt::format("{}: cannot be read ({})", path, why));
        // Cleared so that a value left by some earlier call is not reported as the reason; if it
        // is still 0 after a failed read, the message falls back to "a read error".
        errno = 0;
        auto text = engine::Storage::ReadFile(path);
        if (!text)
            throw DataFileError(
                fmt::format("{}: cannot be read ({})", path, errno ? std::strerror(errno) : "a read error"));
        return std::move(*text);
    }

    // Parses the whole text; the top must be one JSON object.
    json Parse(const std::string& text) const {
        json root;
        try {
            root = json::parse(text);
        } catch (const json::parse_error& e) {
            throw DataFileError(fmt::format("{}: not valid JSON ({})", file_, e.what()));
        } catch (const json::out_of_range& e) {
            // A number past what a double holds (1e500) is refused by the parser itself.
            throw DataFileError(fmt::format("{}: not valid JSON ({})", file_, e.what()));
        }
        // A list or a bare number is valid JSON too, so this needs its own check after parsing.
        if (!root.is_object()) throw DataFileError(fmt::format("{}: must hold one JSON object", file_));
        return root;
    }

    // Never returns, which is why the getters can use a value straight after their check without
    // an else branch.
    [[noreturn]] void Fail(const std::string& field, const std::string& why) const {
        throw DataFileError(fmt::format("{}: field \"{}\" {}", file_, field, why));
    }
    // With an empty path the key stands alone, so there is no leading dot: "" and "truck" give
    // "truck", then "truck" and "start" give "truck.start".
    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    // Counts from 0, so index 1 of "truck.start" is the second entry, "truck.start[1]".
    static std::string At(const std::string& path, size_t i) { return fmt::format("{}[{}]", path, i); }

    // Returns a reference into `o`, so the parsed document must outlive it. A key whose value is
    // null counts as present here and is turned down later by the caller's type check.
    const json& Get(const json& o, const std::string& path, const char* key) const {
        if (!o.is_object()) Fail(path.empty() ? "(top)" : path, "must be an object");
        auto it = o.find(key);
        if (it == o.end()) Fail(Join(path, key), "is missing");
        return *it;
    }

    int Int(const json& o, const std::string& path, const char* key, int lo, int hi) const {
        const json& v = Get(o, path, key);
        const std::string f = Join(path, key);
        // Goes by how the number is written: 3 passes, while 3.0 is stored as a floating-point
        // value and is refused.
        if (!v.is_number_integer()) Fail(f, "must be a whole number");
        const long long x = v.get<long long>();
        // Both bounds are allowed, and the comparison is made in long long before narrowing:
        // 3000000000 is refused rather than wrapped into an int.
        if (x < lo || x > hi) Fail(f, fmt::format("must be from {} to {} (is {})", lo, hi, x));
        return static_cast<int>(x);
    }

    // Any finite number of a sane size.
    float Float(const json& v, const std::string& f) const {
        if (!v.is_number()) Fail(f, "must be a number");
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 1e7) Fail(f, "must be a finite number");
        return static_cast<float>(d);
    }
    float Float(const json& o, const std::string& path, const char* key) const {
        return Float(Get(o, path, key), Join(path, key));
    }
    float Positive(const json& o, const std::string& path, const char* key) const {
        const float v = Float(o, path, key);
        // Tested after narrowing to float, so a tiny value such as 1e-50, which becomes 0 as a
        // float, is refused too.
        if (v <= 0.0f) Fail(Join(path, key), "must be above 0");
        return v;
    }
    // A number within [lo, hi].
    float Num(const json& v, const std::string& f, float lo, float hi) const {
        if (!v.is_number()) Fail(f, "must be a number");
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) Fail(f, fmt::format("must be from {} to {}", lo, hi));
        return static_cast<float>(d);
    }
    float Num(const json& o, const std::string& path, const char* key, float lo, float hi) const {
        return Num(Get(o, path, key), Join(path, key), lo, hi);
    }

    bool Bool(const json& o, const std::string& path, const char* key) const {
        const json& v = Get(o, path, key);
        if (!v.is_boolean()) Fail(Join(path, key), "must be true or false");
        return v.get<bool>();
    }

    // A text that is not empty.
    std::string Str(const json& v, const std::string& f) const {
        if (!v.is_string() || v.get<std::string>().empty()) Fail(f, "must be a text that is not empty");
        return v.get<std::string>();
    }
    std::string Str(const json& o, const std::string& path, const char* key) const {
        return Str(Get(o, path, key), Join(path, key));
    }
    std::vector<std::string> Strings(const json& o, const std::string& path, const char* key, size_t minCount,
                                     size_t maxCount) const {
        const json& v = Get(o, path, key);
        const std::string f = Join(path, key);
        if (!v.is_array()) Fail(f, "must be a list");
        // Both counts are inclusive; when they are equal the message asks for one exact number
        // instead of a range.
        if (v.size() < minCount || v.size() > maxCount)
            Fail(f, minCount == maxCount
                        ? fmt::format("must hold {} entries (holds {})", minCount, v.size())
                        : fmt::format("must hold {} to {} entries (holds {})", minCount, maxCount, v.size()));
        std::vector<std::string> out;
        for (size_t i = 0; i < v.size(); ++i) out.push_back(Str(v[i], At(f, i)));
        return out;
    }
    // Passing N as both minimum and maximum makes Strings return exactly N entries, so the copy
    // fills the array and cannot run past its end.
    template <size_t N>
    std::array<std::string, N> Fixed(const json& o, const std::string& path, const char* key) const {
        const auto v = Strings(o, path, key, N, N);
        std::array<std::string, N> out;
        std::copy(v.begin(), v.end(), out.begin());
        return out;
    }

    // A list of at least minCount entries.
    const json& Array(const json& o, const std::string& path, const char* key, size_t minCount) const {
        const json& v = Get(o, path, key);
        const std::string f = Join(path, key);
        if (!v.is_array()) Fail(f, "must be a list");
        if (v.size() < minCount)
            Fail(f, fmt::format("must hold at least {} entries (holds {})", minCount, v.size()));
        return v;
    }

    glm::vec3 Vec3(const json& v, const std::string& f) const {
        // The size must be checked before indexing, since reading past the end of a const json
        // list is undefined. The braces below evaluate left to right, so the first wrong component
        // is the one named.
        if (!v.is_array() || v.size() != 3) Fail(f, "must be a list of 3 numbers");
        return {Float(v[0], At(f, 0)), Float(v[1], At(f, 1)), Float(v[2], At(f, 2))};
    }
    glm::vec3 Vec3(const json& o, const std::string& path, const char* key) const {
        return Vec3(Get(o, path, key), Join(path, key));
    }
    // A list of at least minCount points.
    std::vector<glm::vec3> Points(const json& o, const std::string& path, const char* key,
                                  size_t minCount) const {
        const json& v = Array(o, path, key, minCount);
        const std::string f = Join(path, key);
        std::vector<glm::vec3> out;
        for (size_t i = 0; i < v.size(); ++i) out.push_back(Vec3(v[i], At(f, i)));
        return out;
    }
    glm::vec2 Vec2(const json& v, const std::string& f) const {
        if (!v.is_array() || v.size() != 2) Fail(f, "must be a list of 2 numbers");
        return {Float(v[0], At(f, 0)), Float(v[1], At(f, 1))};
    }
    glm::vec2 Vec2(const json& o, const std::string& path, const char* key) const {
        return Vec2(Get(o, path, key), Join(path, key));
    }

  private:
    // Used for messages only; no method opens it.
    std::string file_;
};

}  // namespace game
