// libFuzzer target for the reader of data/town.json, the lot's own data: any text is either read or
// refused with a DataFileError naming the file and the field; nothing else may escape (an uncaught
// exception is a crash to libFuzzer), and it never reads out of bounds or hangs.
#include "game/scenes/town_data.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        (void)game::ParseTownData(text, "town.json");
    } catch (const game::DataFileError&) {
        // refused, as a broken data file must be
    }
    return 0;
}
