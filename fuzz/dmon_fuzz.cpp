// libFuzzer target for the DMON reader: any text must either parse or fail with DMONError, never crash,
// hang or read out of bounds. The tree that comes back is walked and converted, to exercise the table too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/dmon/dmon.h"

namespace {

struct Probe {
    int32_t number = 0;
    std::string text;
    float ratio = 0;
    std::vector<int32_t> list;
};
FORECOURT_DMON_DESCRIBE(Probe, number, text, ratio, list)

// Recursive on purpose: the reader bounds how deep a tree can be, and a deeper one should show here.
size_t Walk(const game::DMONTable& table) {
    size_t nodes = 1;
    for (const game::DMONEntry& entry : table.properties) nodes += Walk(entry.table);
    if (const game::DMONTable* inner = table.value.Table()) nodes += Walk(*inner);
    return nodes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::DMON reader;
    try {
        game::DMONTable root = reader.Parse(text);
        Walk(root);
        (void)game::DMONDebugString(root.ToValue());
        if (root.Count() > 0) {
            game::DMONTable* first = root[0];
            (void)first->ExtractValue();
            (void)root[root.Count() - 1];
        }
        Probe probe;
        try {
            root.ToClass(probe);
        } catch (const game::DMONError&) {
        }
        game::DMONTable back;
        back.FromClass(probe);
    } catch (const game::DMONError&) {
    }
    // The value reader on its own, with the whole input as one value.
    try {
        (void)reader.ParseDMONValue(text);
    } catch (const game::DMONError&) {
    }
    return 0;
}
