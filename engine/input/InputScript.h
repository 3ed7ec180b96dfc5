#pragma once
// InputScript: pointer and key events by frame number, read from a text file given with
// `--input FILE` (format: docs/input-script.md). One event a line:
//   frame 12 down 0 270 480     finger 0 goes down at (270, 480), pixels from the bottom-left
//   frame 13 move 0 50% 60%     positions may be percentages of the screen width / height
//   frame 14 up 0 50% 60%
//   frame 20 tap 0 100 200      down at frame 20, up at frame 21
//   frame 30 key down space     (key up NAME, key press NAME = down now, up next frame)
//   frame 35 focus lost         the window goes to the background (focus gained: it is back)
//   frame 36 pad connect        a game controller is plugged in (pad disconnect: it goes)
//   frame 37 pad press south    (pad down NAME, pad up NAME) a button of the pad
//   frame 38 pad axis leftx -0.5    a stick or trigger moves to a value
//   frame 40 tap @Canvas/Play   at the centre of a UI object, found when the frame comes
//   frame 50 down 1 @Canvas/Shop/Row 2/Buy Button   (a path runs to the end of the line)
// Blank lines and text after '#' are ignored. Frames count from 0, the first frame.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

/// One line of a script.
struct ScriptedEvent {
    enum class Kind { Pointer, Key, Focus, PadConnect, PadButton, PadAxis };
    long long frame = 0;
    Kind kind = Kind::Pointer;
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    float x = 0, y = 0;
    bool xPercent = false, yPercent = false;  // x, y are 0..100 % of the screen
    Key key = Key::Unknown;
    bool down = false;  // a key or pad button pressed; for Focus, the focus gained; for PadConnect, connected
    PadButton padButton = PadButton::South;
    PadAxis padAxis = PadAxis::LeftX;
    float value = 0;  // PadAxis: the axis's new value
    int line = 0;
    /// When not empty, the path of the UI object at whose centre a pointer event acts; the
    /// position is found at the event's frame, not when the script is read.
    std::string target;

    /// Position in screen pixels for a screen of w x h.
    Vector2 Position(int w, int h) const {
        return {xPercent ? x * static_cast<float>(w) / 100.0f : x, yPercent ? y * static_cast<float>(h) / 100.0f : y};
    }
};

class InputScript {
public:
    /// Parses script text; `source` names it in errors ("input.txt"). Each bad line adds
    /// one error "source:line: what is wrong"; good lines are kept either way.
    static InputScript Parse(std::string_view text, const std::string& source, std::vector<std::string>& errors);
    /// Largest script read, in bytes, and its longest line (without the newline). A recorded
    /// hour of play is a few megabytes, with lines well under a hundred bytes.
    static constexpr size_t kMaxFileSize = size_t{64} << 20;
    static constexpr size_t kMaxLineLength = 4096;

    /// Reads a script's text from `path` (a file, or a pipe such as /dev/stdin), stopping as
    /// soon as it passes kMaxFileSize bytes or a line passes kMaxLineLength: false with
    /// `error` naming the file (and the line) and the limit. A missing file is an error too.
    static bool ReadFile(const std::string& path, std::string& text, std::string& error);
    /// Reads and parses a file: ReadFile's error, or Parse's.
    static InputScript Load(const std::string& path, std::vector<std::string>& errors);
    /// One event as a script line (no newline), positions in pixels, that Parse reads back
    /// to the same event: "frame 12 down 0 270 480.5", "frame 30 key up space". A `tap` or
    /// `key press` is written as its two halves; a UI object's path as "@PATH".
    static std::string FormatLine(const ScriptedEvent& event);

    /// Events in frame order (lines of one frame keep their order).
    const std::vector<ScriptedEvent>& events() const { return events_; }
    /// True when it holds no event.
    bool empty() const { return events_.empty(); }
    /// Last frame with an event, or -1.
    long long lastFrame() const { return events_.empty() ? -1 : events_.back().frame; }
    /// The name given to Parse (a file's path), for errors found while playing.
    const std::string& source() const { return source_; }

private:
    std::vector<ScriptedEvent> events_;
    std::string source_;
};

}  // namespace engine
