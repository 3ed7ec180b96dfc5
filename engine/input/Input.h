#pragma once
// Input: touches, mouse buttons and keys of the current frame, read at the Input step. On the
// desktop the left mouse button also acts as the first touch (finger id 0). Positions
// are screen pixels with the origin at the bottom left, y up.
#include <string_view>
#include <vector>

#include "engine/input/Gamepad.h"
#include "engine/math/Math.h"
#include "engine/reflect/FieldType.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen in this frame.
struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

/// Keys the game and tools use; names match SDL key names where they exist. Escape is also
/// the phone's back button.
enum class Key { Unknown, Escape, Space, Return, Backspace, Tab, Left, Right, Up, Down, F1, F2, F3, F11, F12, A, D, P, R, S, W };

/// The current world's input. Every read gives the state set at the Input step of this frame,
/// the same at every later step.
struct Input {
    /// Touches of this frame, in finger order.
    static const std::vector<Touch>& Touches();
    /// Number of touches this frame.
    static int TouchCount() { return static_cast<int>(Touches().size()); }
    /// Touch `index` (0 <= index < TouchCount()).
    static Touch GetTouch(int index) { return Touches().at(static_cast<size_t>(index)); }
    /// Mouse button 0 (left), 1 (right), 2 (middle): held, pressed this frame, released this frame.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// Where the mouse was last seen, in screen pixels.
    static Vector2 MousePosition();
    /// Key held, pressed this frame, released this frame.
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    /// Key by name ("space", "escape", "a"); Unknown when there is no such key.
    static Key KeyFromName(std::string_view name);
    /// The name KeyFromName reads for `key` ("escape"); empty for Unknown.
    static std::string_view NameOfKey(Key key);
    /// True while the window has the player's attention: not in the background, not
    /// minimised. A run starts focused (a headless one stays so unless a script says otherwise).
    static bool HasFocus();
    /// The window lost, or got back, the focus in this frame. A loss ends every touch as
    /// cancelled in the same frame.
    static bool FocusLost();
    static bool FocusGained();
    /// A game controller is connected; the first one connected is the one read.
    static bool PadConnected();
    /// Its button held, pressed this frame, released this frame (false without a pad).
    static bool GetPadButton(PadButton button);
    static bool GetPadButtonDown(PadButton button);
    static bool GetPadButtonUp(PadButton button);
    /// Its axis now: sticks -1..1, triggers 0..1 (0 without a pad).
    static float GetPadAxis(PadAxis axis);
    /// Shakes the pad at `strength` (0..1) for `seconds`, where it has a motor; nothing otherwise.
    static void RumblePad(float strength, float seconds);

    // ---- feeding input (platform back ends, scripted input, tests) ----
    /// Queues a pointer event for the next input step: finger `id` goes down, moves or goes up at `pos`.
    static void QueuePointer(int id, TouchPhase phase, Vector2 pos);
    /// Queues a key press (down=true) or release for the next input step.
    static void QueueKey(Key key, bool down);
    /// Queues the window losing (false) or getting back (true) the focus.
    static void QueueFocus(bool focused);
    /// Queues a pad connecting (true) or going (false), a button of it, or an axis's new value.
    static void QueuePadConnected(bool connected);
    static void QueuePadButton(PadButton button, bool down);
    static void QueuePadAxis(PadAxis axis, float value);
};

}  // namespace engine

// Keys are written by name in content files ("F12").
ENGINE_ENUM(engine::Key, Unknown, Escape, Space, Return, Backspace, Tab, Left, Right, Up, Down, F1, F2, F3, F11, F12, A, D,
            P, R, S, W);
