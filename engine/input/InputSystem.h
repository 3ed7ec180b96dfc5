#pragma once
// InputSystem: the Input step of the frame, before anything else reads input (the UI event
// system runs after it). It drains the window's SDL events when asked to, adds the
// scripted events due this frame, then applies every queued event in order to give this
// frame's touches, mouse buttons and keys (read through Input).
//
// Phases: a touch is Began in the frame its down arrives, Moved in a frame it moved,
// Stationary when it did not, Ended/Canceled in the frame its up arrives, and gone the
// frame after. A down and an up of the same finger (or key) in one frame are split over
// two frames, so a quick tap is always seen. Finger 0 is also mouse button 0.
//
// Focus: the window losing the focus (to another window, minimised, sent to the background
// on a phone) ends every live touch as cancelled in that frame. A loss and a return in one
// frame are spread over two frames too, so the loss is always seen.
//
// Gamepad: one pad is read, the first connected (SDL's game controller API; hot-plugged).
// When it goes, its held buttons are released and its axes read 0 in that frame, and the
// next pad still connected takes its place. Tests and scripts feed a simulated pad through
// QueuePadConnected, QueuePadButton and QueuePadAxis; a simulated pad's rumbles are counted.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

namespace engine {

class InputSystem : public Subsystem {
public:
    /// Runs before every other input step user (UI events use a higher order).
    static constexpr int kOrder = -1000;
    /// Number of Key values.
    static constexpr int kKeyCount = static_cast<int>(Key::W) + 1;

    /// Made by world.System<InputSystem>().
    explicit InputSystem(World& world) : Subsystem(world) {}
    /// kOrder: first among the Input step's systems.
    int Order() const override { return kOrder; }
    /// Input step (the world calls it): reads the platform and scripted events and sets this frame's state.
    void Input() override;

    // ---- feeding ----
    /// Queues a pointer event (see Input::QueuePointer).
    void QueuePointer(int id, TouchPhase phase, Vector2 pos);
    /// Queues a key press or release.
    void QueueKey(Key key, bool down);
    /// Queues a press or release of mouse button 1 (right) or 2 (middle); 0 goes through QueuePointer.
    void QueueMouseButton(int button, bool down, Vector2 pos);
    /// Queues a mouse move without a button held (hover).
    void QueueMouseMove(Vector2 pos);
    /// Queues the window losing (false) or getting back (true) the focus; one that changes
    /// nothing (a second loss) is dropped.
    void QueueFocus(bool focused);
    /// Queues the pad connecting or going, a button press or release, an axis's new value
    /// (clamped to its range). Buttons and axes of no connected pad are ignored.
    void QueuePadConnected(bool connected);
    void QueuePadButton(PadButton button, bool down);
    void QueuePadAxis(PadAxis axis, float value);
    /// Shakes the pad (strength 0..1 for `seconds`) when one is connected; a real pad without
    /// a motor does nothing. Counted either way, for tests.
    void RumblePad(float strength, float seconds);
    /// Rumbles asked of a connected pad so far, and the strength of the last one.
    int rumbleCount() const { return rumbleCount_; }
    float lastRumbleStrength() const { return lastRumble_; }
    /// Plays `script` from now on: its events go in at the input step of their frame number.
    void SetScript(InputScript script) {
        script_ = std::move(script);
        nextScripted_ = 0;
        scriptFailed_ = false;
    }
    /// Finds where a scripted `@PATH` event acts: the screen point of the object at `path`,
    /// false when no such object is active. The UI installs one; without it every path fails.
    using TargetLocator = std::function<bool(std::string_view path, Vector2& screenPoint)>;
    void SetTargetLocator(TargetLocator locator) { locator_ = std::move(locator); }
    /// True once a scripted event named an object that was not there at its frame (the
    /// error, with the script's line, is in the log; the event was dropped).
    bool scriptFailed() const { return scriptFailed_; }
    /// Hands every pointer, key and focus event applied from now on to `recorder`, as a script
    /// event of the frame it took effect in (a run written down for --record: played back
    /// as a script, the same events arrive in the same frames). Hover moves and the right
    /// and middle buttons are not handed on. An empty recorder stops it.
    using Recorder = std::function<void(const ScriptedEvent&)>;
    void SetRecorder(Recorder recorder) { recorder_ = std::move(recorder); }
    /// Reads the window's SDL events at each input step (windowed runs).
    void SetPollPlatformEvents(bool poll) { pollPlatform_ = poll; }
    /// True once the window asked to close.
    bool quitRequested() const { return quitRequested_; }

    // ---- state of this frame (what Input reads) ----
    /// Touches, in finger order.
    const std::vector<Touch>& touches() const { return touches_; }
    /// Mouse button b (0..2) held, pressed this frame, released this frame; false outside 0..2.
    bool mouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[static_cast<size_t>(b)]; }
    bool mouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[static_cast<size_t>(b)]; }
    bool mouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[static_cast<size_t>(b)]; }
    /// Last mouse position, screen pixels.
    Vector2 mousePosition() const { return mousePosition_; }
    /// Key held, pressed this frame, released this frame.
    bool key(Key k) const { return keyHeld_[Index(k)]; }
    bool keyDown(Key k) const { return keyDown_[Index(k)]; }
    bool keyUp(Key k) const { return keyUp_[Index(k)]; }
    /// The window has the focus; it lost or regained it this frame.
    bool focused() const { return focused_; }
    bool focusLost() const { return focusLost_; }
    bool focusGained() const { return focusGained_; }
    /// The pad: connected; a button held, pressed or released this frame; an axis's value.
    bool padConnected() const { return padConnected_; }
    bool padButton(PadButton b) const { return PadIndex(b) < padHeld_.size() && padHeld_[PadIndex(b)]; }
    bool padButtonDown(PadButton b) const { return PadIndex(b) < padDown_.size() && padDown_[PadIndex(b)]; }
    bool padButtonUp(PadButton b) const { return PadIndex(b) < padUp_.size() && padUp_[PadIndex(b)]; }
    float padAxis(PadAxis a) const {
        const auto i = static_cast<size_t>(a);
        return i < padAxes_.size() ? padAxes_[i] : 0.0f;
    }
    ~InputSystem() override;

private:
    struct Event {
        enum class Kind { Pointer, Key, MouseButton, MouseMove, Focus, PadConnect, PadButton, PadAxis };
        Kind kind = Kind::Pointer;
        int id = 0;
        TouchPhase phase = TouchPhase::Began;
        Vector2 pos;
        Key key = Key::Unknown;
        bool down = false;
    };
    static size_t Index(Key k) { return static_cast<size_t>(k); }
    static size_t PadIndex(PadButton b) { return static_cast<size_t>(b); }
    /// Opens the controller at SDL device index `device`; the first open one is read.
    void OpenPad(int device);
    /// Closes the controller with SDL instance id `instance`; the next open one takes over.
    void ClosePad(int instance);
    bool ApplyPad(const Event& e);
    void PollPlatform();
    /// Applies one event; false when it must wait for the next frame.
    bool Apply(const Event& e);
    Touch* FindTouch(int id);
    bool ApplyButton(int button, bool down);
    void Record(const Event& e, long long frame);
    /// Applies a focus change; false when the focus already changed this frame.
    bool ApplyFocus(bool focused);

    std::vector<Event> queue_;
    std::vector<Touch> touches_;
    std::vector<int> beganThisFrame_;
    std::vector<int> endedThisFrame_;
    std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{};
    Vector2 mousePosition_;
    std::array<bool, kKeyCount> keyHeld_{}, keyDown_{}, keyUp_{};
    bool focused_ = true, focusLost_ = false, focusGained_ = false;
    bool padConnected_ = false;
    std::array<bool, kPadButtonCount> padHeld_{}, padDown_{}, padUp_{};
    std::array<float, kPadAxisCount> padAxes_{};
    int rumbleCount_ = 0;
    float lastRumble_ = 0;
    // The window's controllers (SDL instance id, SDL_GameController*), in connection order;
    // the first is the one read.
    std::vector<std::pair<int, void*>> pads_;
    bool padSubsystem_ = false;
    InputScript script_;
    size_t nextScripted_ = 0;
    TargetLocator locator_;
    Recorder recorder_;
    bool scriptFailed_ = false;
    bool pollPlatform_ = false;
    bool quitRequested_ = false;
    std::map<long long, int> fingerIds_;  // SDL finger id -> our finger id
    // Storage the input step reuses from frame to frame.
    std::vector<Event> scratchLater_;
    std::vector<int> scratchWaiting_;
    std::vector<Vector2> scratchPositions_;
};

/// A finger's place in the drawable pixels of the window `windowId` (origin top-left; 0: the
/// window in front), from the place SDL gives it: 0..1 across the renderer's viewport, not the
/// window (SDL 2.0.22 on scales touches into the viewport, clamped to its edges). The picture is
/// drawn in a viewport with bars around it, so read as the window's a touch lands off by them.
Vector2 FingerToDrawable(uint32_t windowId, float x, float y);

}  // namespace engine
