// libFuzzer target for the save file readers: any text must either be refused or read into a record,
// never crash, hang or read out of bounds. A record that was read is written and read again, and the
// second reading must give the same text back without a warning: whatever a file held, the game's
// own next save is a file it reads cleanly.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/flow/save_json.h"

namespace {

template <typename Record>
void Check(const std::string& text) {
    Record first{};
    const game::savejson::ReadResult r = game::savejson::Read(text, first);
    if (!r.ok) return;
    const std::string written = game::savejson::Write(first);
    Record second{};
    const game::savejson::ReadResult again = game::savejson::Read(written, second);
    if (!again.ok || !again.warnings.empty()) std::abort();
    if (game::savejson::Write(second) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Check<game::GameData>(text);
    Check<game::TileData>(text);
    Check<game::EmployeeData>(text);
    return 0;
}
