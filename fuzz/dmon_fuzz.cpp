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

size_t Walk(const game::DMONTable& table);

// Recursive on purpose: the reader bounds how deep a tree can be, and a deeper one should show here.
size_t Walk(const game::DMONValue& value) {
    size_t nodes = 0;
    if (const game::DMONTable* inner = value.Table()) nodes += Walk(*inner);
    if (const auto* array = std::get_if<game::DMONArray>(&value)) {
        for (const game::DMONValue& element : *array) nodes += Walk(element);
    }
    // Strings are views into the document: read them through.
    if (const std::string_view* text = value.String()) {
        for (const char c : *text) nodes += c == '\0' ? 1 : 0;
    }
    return nodes;
}

size_t Walk(const game::DMONTable& table) {
    size_t nodes = 1 + Walk(table.value);
    for (const game::DMONEntry& entry : table.properties) {
        nodes += entry.key.size() > 0 ? 0 : 1;
        nodes += Walk(*entry.table);
    }
    return nodes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::DMON reader;
    try {
        game::DMONDocument document = reader.Parse(text);
        game::DMONTable& root = document.Root();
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
        game::DMONDocument back;
        back.Root().FromClass(probe);
        // A copy of the whole tree must equal it.
        if (!(game::DMONDocument::CopyOf(root).Root() == root)) __builtin_trap();
    } catch (const game::DMONError&) {
    }
    // The value reader on its own, with the whole input as one value.
    for (const auto& [name, value] : reader.vars) Walk(value);
    try {
        Walk(reader.ParseDMONValue(text));
    } catch (const game::DMONError&) {
    }
    return 0;
}
