/*
 * Converts pad buttons and axes to and from their script names through two tables indexed by enum
 * value, so both directions share one spelling.
 */
#include "engine/input/Gamepad.h"

#include <array>
#include <cctype>

namespace engine {

namespace {
// Entries follow PadButton's order: "dpup" at index 8 is DpadUp. A missing entry would still
// compile, leaving an empty name at the end.
constexpr std::array<std::string_view, kPadButtonCount> kButtonNames = {
    "south", "east", "west", "north", "back", "start", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright"};
constexpr std::array<std::string_view, kPadAxisCount> kAxisNames = {"leftx",  "lefty",       "rightx",
                                                                    "righty", "lefttrigger", "righttrigger"};

// Only `a` is lowercased, so `b` must already be lowercase, as the table entries are.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}
}  // namespace

std::string_view NameOfPadButton(PadButton button) {
    // A negative value wraps to a huge index, so the single upper-bound test rejects it too.
    const auto i = static_cast<size_t>(button);
    return i < kButtonNames.size() ? kButtonNames[i] : std::string_view{};
}

std::string_view NameOfPadAxis(PadAxis axis) {
    const auto i = static_cast<size_t>(axis);
    return i < kAxisNames.size() ? kAxisNames[i] : std::string_view{};
}

bool PadButtonFromName(std::string_view name, PadButton& button) {
    for (size_t i = 0; i < kButtonNames.size(); ++i)
        if (SameName(name, kButtonNames[i])) return button = static_cast<PadButton>(i), true;
    return false;
}

// Leaves `axis` untouched when no name matches.
bool PadAxisFromName(std::string_view name, PadAxis& axis) {
    for (size_t i = 0; i < kAxisNames.size(); ++i)
        if (SameName(name, kAxisNames[i])) return axis = static_cast<PadAxis>(i), true;
    return false;
}

}  // namespace engine
