// Input scripts as any text: parsing never crashes, each refused line is one error that
// names the script and the line, and the events it keeps are in frame order and in range.
// Read from a file, the text comes back whole when it is within the limits, and is refused
// with the file and the limit named when a line is too long.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "FuzzSupport.h"
#include "engine/input/InputScript.h"

namespace {

// The bytes as a file only this process sees, read back through the script reader.
void ReadAsFile(std::string_view text) {
    const int fd = memfd_create("fuzz.input", 0);
    if (fd < 0) return;
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        close(fd);
        return;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    size_t longest = 0, line = 0;
    for (const char c : text) line = c == '\n' ? 0 : line + 1, longest = std::max(longest, line);
    std::string read, error;
    const bool ok = engine::InputScript::ReadFile(path, read, error);
    close(fd);
    if (longest <= engine::InputScript::kMaxLineLength && text.size() <= engine::InputScript::kMaxFileSize) {
        FUZZ_CHECK(ok, error);
        FUZZ_CHECK(read == text, "the text read differs from the file's");
    } else {
        FUZZ_CHECK(!ok, "a script past the limits was read");
        FUZZ_CHECK(error.rfind(path + ":", 0) == 0 && error.find("4096") != std::string::npos, error);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAsFile(fuzz::AsText(data, size));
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
        if (e.kind == engine::ScriptedEvent::Kind::PadButton)
            FUZZ_CHECK(!engine::NameOfPadButton(e.padButton).empty(), "unknown pad button kept");
        if (e.kind == engine::ScriptedEvent::Kind::PadAxis) {
            const bool trigger =
                e.padAxis == engine::PadAxis::LeftTrigger || e.padAxis == engine::PadAxis::RightTrigger;
            FUZZ_CHECK(!engine::NameOfPadAxis(e.padAxis).empty(), "unknown pad axis kept");
            FUZZ_CHECK(e.value >= (trigger ? 0.0f : -1.0f) && e.value <= 1.0f, "pad axis value out of range");
        }
        const engine::Vector2 p = e.Position(16384, 16384);
        FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y), "position not finite on a large screen");
    }
    return 0;
}
