// Input scripts as any text: parsing never crashes, each refused line is one error that
// names the script and the line, and the events it keeps are in frame order and in range.
#include <cmath>

#include "FuzzSupport.h"
#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> errors;
    const engine::InputScript script = engine::InputScript::Parse(fuzz::AsText(data, size), "fuzz.input", errors);
    for (const std::string& e : errors) FUZZ_CHECK(e.rfind("fuzz.input:", 0) == 0, e);
    long long previous = 0;
    for (const engine::ScriptedEvent& e : script.events()) {
        FUZZ_CHECK(e.frame >= previous, "events out of frame order");
        previous = e.frame;
        FUZZ_CHECK(e.finger >= 0 && e.finger <= 31, "finger out of range");
        FUZZ_CHECK(std::isfinite(e.x) && std::isfinite(e.y), "position not finite");
        if (e.kind == engine::ScriptedEvent::Kind::Key) FUZZ_CHECK(e.key != engine::Key::Unknown, "unknown key kept");
        const engine::Vector2 p = e.Position(16384, 16384);
        FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y), "position not finite on a large screen");
    }
    return 0;
}
