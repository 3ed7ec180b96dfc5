#pragma once
// Gamepad: the buttons and axes of a game controller, named by their place on the pad (the
// south button is the one nearest the player, whatever its letter), as SDL's game
// controller API maps every pad it knows. The game reads one pad: the first connected one,
// or, when that one goes, the next still connected.
#include <string_view>

#include "engine/reflect/FieldType.h"

namespace engine {

/// Buttons by their place on the pad.
enum class PadButton { South, East, West, North, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight };
/// Sticks give -1..1 (x right, y down, as SDL reports them); triggers 0..1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

inline constexpr int kPadButtonCount = static_cast<int>(PadButton::DpadRight) + 1;
inline constexpr int kPadAxisCount = static_cast<int>(PadAxis::RightTrigger) + 1;

/// A button's or axis's name in scripts ("south", "leftx"); empty for an out-of-range value.
std::string_view NameOfPadButton(PadButton button);
std::string_view NameOfPadAxis(PadAxis axis);
/// Reads a name case-insensitively; false when it names nothing.
bool PadButtonFromName(std::string_view name, PadButton& button);
bool PadAxisFromName(std::string_view name, PadAxis& axis);

}  // namespace engine

ENGINE_ENUM(engine::PadButton, South, East, West, North, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown,
            DpadLeft, DpadRight);
ENGINE_ENUM(engine::PadAxis, LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger);
