// libFuzzer target for the input script reader (--input FILE): any text is either a script or
// refused with a message, never a crash, a hang or a read out of bounds. A script that was read is
// played to its end, so the events it holds are ones the input layer takes.
#include "engine/input/input.h"
#include "engine/input/input_script.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::InputScript script;
    std::string why;
    if (!engine::InputScript::Parse(text, script, why)) {
        if (why.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    engine::Input::Reset();
    engine::InputScript::Start(std::move(script));
    // Frames until the script has played out (a script's frames are bounded by what it says).
    for (int frame = 0; frame < 2000 && engine::InputScript::Running(); ++frame) {
        engine::Input::BeginFrame();
        engine::Input::EndFrame();
    }
    engine::InputScript::Stop();
    return 0;
}
