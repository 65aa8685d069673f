// libFuzzer target for the day history file's reader: any text is refused or read; what was read is
// written and read again to the same days, so the game's next write of it is a file it reads cleanly.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/sales/day_history_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<game::DayPoint> days;
    std::string why;
    if (!game::dayhistory::Read(text, days, why)) return 0;
    std::vector<game::DayPoint> again;
    if (!game::dayhistory::Read(game::dayhistory::Write(days), again, why) || again != days) std::abort();
    return 0;
}
