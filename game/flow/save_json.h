#pragma once
// JSON form of the save records: compact, members in record order, floats written so they read back
// to the same value, null for absent lists. Reading matches members by name; an absent member keeps
// the value the record already holds, an unknown one is ignored, and a member of the wrong kind is
// skipped with a note in `warnings`. Only a text that is not a JSON object at all fails.
#include "game/core/save_records.h"

#include <string>
#include <vector>

namespace game::savejson {

std::string Write(const GameData& d);
std::string Write(const TileData& d);
std::string Write(const EmployeeData& d);

// Appends to `out` (the save writes into one buffer it keeps).
void WriteTo(std::string& out, const GameData& d);
void WriteTo(std::string& out, const TileData& d);
void WriteTo(std::string& out, const EmployeeData& d);

struct ReadResult {
    bool ok = false;
    std::string error;                  // why the text is unusable, when !ok
    std::vector<std::string> warnings;  // members skipped
};

// On failure the record is left as it was.
ReadResult Read(const std::string& text, GameData& out);
ReadResult Read(const std::string& text, TileData& out);
ReadResult Read(const std::string& text, EmployeeData& out);

}  // namespace game::savejson
