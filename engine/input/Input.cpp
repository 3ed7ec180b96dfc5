/*
 * Static front to the current world's InputSystem. Reads go through Reader, which finds an
 * existing system or gives null, and then fall back to a neutral answer; the Queue calls and
 * RumblePad go through Feeder. Queued events wait in the system and show up in reads only once its
 * Input step has applied them. The one table held here maps key names to keys and is searched in
 * both directions.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {
// Reading input never makes the system (a world nobody feeds has no input); feeding does.
const InputSystem* Reader() {
    World* w = World::CurrentOrNull();
    return w ? w->FindSystem<InputSystem>() : nullptr;
}

// Null means the call is lost: callers skip it, and the error logged here is its only trace.
InputSystem* Feeder() {
    World* w = World::CurrentOrNull();
    if (!w) {
        Log::Error("Input event dropped: there is no world");
        return nullptr;
    }
    return &w->System<InputSystem>();
}

struct KeyName {
    const char* name;
    Key key;
};
// Order matters: NameOfKey returns the first row that matches, so "escape" must stay ahead of
// "esc" and "back". A key without a row can be neither read from a script nor written to one.
constexpr KeyName kKeyNames[] = {
    {"escape", Key::Escape}, {"esc", Key::Escape},     {"back", Key::Escape},   {"space", Key::Space},
    {"return", Key::Return}, {"enter", Key::Return},   {"backspace", Key::Backspace}, {"tab", Key::Tab},
    {"left", Key::Left},     {"right", Key::Right},    {"up", Key::Up},         {"down", Key::Down},
    {"f1", Key::F1},         {"f2", Key::F2},          {"f3", Key::F3},         {"f11", Key::F11},
    {"f12", Key::F12},       {"a", Key::A},            {"d", Key::D},           {"p", Key::P},
    {"r", Key::R},           {"s", Key::S},            {"w", Key::W},
};
}  // namespace

const std::vector<Touch>& Input::Touches() {
    // Static because the caller gets a reference, which must outlive this call.
    static const std::vector<Touch> none;
    const InputSystem* s = Reader();
    return s ? s->touches() : none;
}

bool Input::GetMouseButton(int button) { const InputSystem* s = Reader(); return s && s->mouseButton(button); }
bool Input::GetMouseButtonDown(int button) { const InputSystem* s = Reader(); return s && s->mouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { const InputSystem* s = Reader(); return s && s->mouseButtonUp(button); }
Vector2 Input::MousePosition() { const InputSystem* s = Reader(); return s ? s->mousePosition() : Vector2{}; }
bool Input::GetKey(Key key) { const InputSystem* s = Reader(); return s && s->key(key); }
bool Input::GetKeyDown(Key key) { const InputSystem* s = Reader(); return s && s->keyDown(key); }
bool Input::GetKeyUp(Key key) { const InputSystem* s = Reader(); return s && s->keyUp(key); }
// The test is the other way round from its neighbours: with no system the window counts as
// focused.
bool Input::HasFocus() { const InputSystem* s = Reader(); return !s || s->focused(); }
bool Input::FocusLost() { const InputSystem* s = Reader(); return s && s->focusLost(); }
bool Input::FocusGained() { const InputSystem* s = Reader(); return s && s->focusGained(); }
bool Input::PadConnected() { const InputSystem* s = Reader(); return s && s->padConnected(); }
bool Input::GetPadButton(PadButton b) { const InputSystem* s = Reader(); return s && s->padButton(b); }
bool Input::GetPadButtonDown(PadButton b) { const InputSystem* s = Reader(); return s && s->padButtonDown(b); }
bool Input::GetPadButtonUp(PadButton b) { const InputSystem* s = Reader(); return s && s->padButtonUp(b); }
float Input::GetPadAxis(PadAxis a) { const InputSystem* s = Reader(); return s ? s->padAxis(a) : 0.0f; }
// Goes through Feeder, so a call without a world logs the same error as a dropped event.
void Input::RumblePad(float strength, float seconds) {
    if (InputSystem* s = Feeder()) s->RumblePad(strength, seconds);
}

Key Input::KeyFromName(std::string_view name) {
    std::string lower(name);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 may be. "F12" becomes "f12" and matches the table.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const KeyName& k : kKeyNames)
        if (lower == k.name) return k.key;
    return Key::Unknown;
}

// The view points at a string literal in the table, so it stays valid for the whole run.
std::string_view Input::NameOfKey(Key key) {
    for (const KeyName& k : kKeyNames)
        if (k.key == key) return k.name;
    return {};
}

// Finger 0 also presses and releases the left mouse button when the event is applied.
void Input::QueuePointer(int id, TouchPhase phase, Vector2 pos) {
    if (InputSystem* s = Feeder()) s->QueuePointer(id, phase, pos);
}

void Input::QueueKey(Key key, bool down) {
    if (InputSystem* s = Feeder()) s->QueueKey(key, down);
}

void Input::QueueFocus(bool focused) {
    if (InputSystem* s = Feeder()) s->QueueFocus(focused);
}

void Input::QueuePadConnected(bool connected) {
    if (InputSystem* s = Feeder()) s->QueuePadConnected(connected);
}

// The system ignores buttons and axes while no pad is connected, so QueuePadConnected(true) has to
// come first.
void Input::QueuePadButton(PadButton button, bool down) {
    if (InputSystem* s = Feeder()) s->QueuePadButton(button, down);
}

// The system drops a value that is not finite and clamps the rest: 1.5 becomes 1, and -0.2 on a
// trigger becomes 0.
void Input::QueuePadAxis(PadAxis axis, float value) {
    if (InputSystem* s = Feeder()) s->QueuePadAxis(axis, value);
}

}  // namespace engine
