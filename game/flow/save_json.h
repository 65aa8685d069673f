#pragma once
// JSON form of the save records: compact, members in record order, floats written so they read back
// to the same value, null for absent lists. Reading matches members by name; an absent member keeps
// the value the record already holds, an unknown one is ignored, and a member of the wrong kind is
// skipped with a note in `warnings`. Only a text that is not a JSON object at all fails.
#include "game/core/save_records.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game::savejson {

std::string Write(const GameData& d);
std::string Write(const TileData& d);
std::string Write(const EmployeeData& d);

// The texts of a record's parts kept from one save to the next, so that a save makes only what
// changed: the sold list grows at its end (a sale appends to it and nothing else changes it), the
// tiles and the staff change an entry or two at a time. The text is byte for byte what a save
// without it makes. A sold list that is another list, is shorter, or whose last kept entry changed
// is made again from its start.
struct TextCache {
    std::weak_ptr<std::vector<CarSoldData>> soldList;
    size_t soldCount = 0;  // entries in soldText
    CarSoldData soldLast;  // the last of them, as it was
    std::string soldText;  // "{...},{...}" without the brackets
    std::vector<std::pair<myProp, std::string>> tiles;
    std::vector<std::pair<empStatClass_Sales, std::string>> sales;
    std::vector<std::pair<empStatClass_Mechanics, std::string>> mechanics;
};

// Appends to `out` (the save writes into one buffer it keeps), with the texts kept in `cache` when
// one is given.
void WriteTo(std::string& out, const GameData& d, TextCache* cache = nullptr);
void WriteTo(std::string& out, const TileData& d, TextCache* cache = nullptr);
void WriteTo(std::string& out, const EmployeeData& d, TextCache* cache = nullptr);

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
