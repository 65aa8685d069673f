/*
 * Turns the list of day points into JSON text and back. Writing trims the list to the newest days;
 * reading checks the version, each entry and the order of the days, and gives the first problem
 * found as the reason.
 */
#include "game/sales/day_history_json.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace game::dayhistory {
namespace {
using json = nlohmann::json;

bool Whole(const json& j, const char* key, int32_t& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    const auto v = it->get<int64_t>();
    // Read as 64 bits first, so 3000000000 is turned down here and not wrapped into a negative
    // number. A value written as 4816.0 already failed the integer test.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
}
}  // namespace

std::string Write(const std::vector<DayPoint>& days) {
    json list = json::array();
    // With 400 days this is 35, so entries 35 to 399 are written.
    const size_t first = days.size() > kKeptDays ? days.size() - kKeptDays : 0;
    for (size_t i = first; i < days.size(); ++i)
        list.push_back({{"day", days[i].day}, {"cash", days[i].cash}, {"profit", days[i].profit}});
    return json{{"version", 1}, {"days", list}}.dump() + "\n";
}

bool Read(const std::string& text, std::vector<DayPoint>& out, std::string& why) {
    // The false turns exceptions off: bad text comes back as a discarded value, tested next.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        why = "it is not JSON";
        return false;
    }
    const auto version = root.find("version");
    if (version == root.end() || !version->is_number_integer() || version->get<int64_t>() != 1) {
        why = "it is not version 1";
        return false;
    }
    const auto days = root.find("days");
    if (days == root.end() || !days->is_array()) {
        why = "it has no list of days";
        return false;
    }
    std::vector<DayPoint> read;
    for (size_t i = 0; i < days->size(); ++i) {
        const json& d = (*days)[i];
        DayPoint p;
        if (!d.is_object() || !Whole(d, "day", p.day) || !Whole(d, "cash", p.cash) ||
            !Whole(d, "profit", p.profit)) {
            why = "day entry " + std::to_string(i) + " lacks its day, cash or profit";
            return false;
        }
        // Days must rise but may skip: 3 then 5 passes, 3 then 3 fails, and so does a day 0.
        if (p.day < 1 || (!read.empty() && p.day <= read.back().day)) {
            why = "day entry " + std::to_string(i) + " does not follow the one before";
            return false;
        }
        read.push_back(p);
    }
    if (read.size() > kKeptDays)
        read.erase(read.begin(), read.end() - static_cast<std::ptrdiff_t>(kKeptDays));
    out = std::move(read);
    return true;
}

}  // namespace game::dayhistory
