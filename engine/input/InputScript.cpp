/*
 * Turns script text into a list of ScriptedEvent in frame order, and single events back into
 * lines. Load gets the text through ReadFile, which enforces the size limits, and passes it to
 * Parse. Parse takes one line at a time, records an error for a bad one and goes on with the next.
 * A press or a tap becomes two events on neighbouring frames, which is one reason the list is
 * sorted at the end. InputSystem then walks the list with a single index and relies on that order.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <sys/stat.h>

#include <fmt/format.h>

#include "engine/math/Format.h"

namespace engine {

namespace {
// Splits at blanks without copying: the views point into `line`, so its text must outlive them.
// '\r' counts as a blank, which lets files with Windows line ends parse.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        // Trailing blanks leave j equal to i, so no empty word is added.
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

bool ParseInt(std::string_view s, long long& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole word must be used up: "12x" stops at the x and fails, and a number too big for
    // long long fails through ec.
    return ec == std::errc() && p == s.data() + s.size();
}

// A coordinate: pixels, or a percentage of the screen with a trailing '%'.
bool ParseCoord(std::string_view s, float& out, bool& percent) {
    percent = !s.empty() && s.back() == '%';
    if (percent) s.remove_suffix(1);
    // A lone "%" is empty by now.
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also reads "inf" and "nan", so the finite check is needed besides the full-length
    // one.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(out)) return false;
    if (percent && (out < 0 || out > 100)) return false;
    // Negative pixels pass, as a position may lie off the screen; only the magnitude is limited.
    return std::abs(out) < 1e6f;
}

// A key or pad button line's event: "down" and "up" as written, "press" a down on the line's
// frame and the up on the next.
void PushDownUpOrPress(std::vector<ScriptedEvent>& events, ScriptedEvent e, std::string_view how, long long frame) {
    // Any word but "up" counts as a down, so callers check `how` first. "press" at frame 30 gives
    // a down at 30 and an up at 31.
    e.down = how != "up";
    events.push_back(e);
    if (how == "press") {
        e.frame = frame + 1;
        e.down = false;
        events.push_back(e);
    }
}
}  // namespace

InputScript InputScript::Parse(std::string_view text, const std::string& source, std::vector<std::string>& errors) {
    InputScript script;
    script.source_ = source;
    int lineNo = 0;
    size_t start = 0;
    // With <= a text ending in a newline gets one more pass over an empty last line, which the
    // blank-line branch ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Moved on before any check, so each `continue` below goes to the next line instead of
        // repeating this one.
        start = end + 1;
        ++lineNo;
        // Cut before anything else is looked at, so a '#' ends the path of a UI object too.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto w = Words(line);
        if (w.empty()) {
            if (end == text.size()) break;
            continue;
        }
        // Only records the error. The caller must follow it with `continue`, or the bad event
        // would be stored.
        auto fail = [&](const std::string& why) { errors.push_back(source + ":" + std::to_string(lineNo) + ": " + why); };
        long long frame = 0;
        // At least three words from here on, which makes w[1] and w[2] valid below.
        if (w[0] != "frame" || w.size() < 3) {
            fail("expected \"frame N EVENT ...\"");
            continue;
        }
        if (!ParseInt(w[1], frame) || frame < 0) {
            fail("frame number \"" + Excerpt(w[1]) + "\" is not a whole number >= 0");
            continue;
        }
        // A tap or a key press ends on the next frame, so the last frame a count can hold
        // is not one a script may use.
        if (frame == std::numeric_limits<long long>::max()) {
            fail("frame number \"" + Excerpt(w[1]) + "\" is too large");
            continue;
        }
        const std::string_view verb = w[2];
        ScriptedEvent e;
        e.frame = frame;
        // Kept for errors that show up only during play, such as a path that names no active UI
        // object.
        e.line = lineNo;
        if (verb == "key") {
            if (w.size() != 5 || (w[3] != "down" && w[3] != "up" && w[3] != "press")) {
                fail("expected \"frame N key down|up|press NAME\"");
                continue;
            }
            e.kind = ScriptedEvent::Kind::Key;
            e.key = Input::KeyFromName(w[4]);
            if (e.key == Key::Unknown) {
                fail("unknown key \"" + Excerpt(w[4]) + "\"");
                continue;
            }
            PushDownUpOrPress(script.events_, e, w[3], frame);
            continue;
        }
        if (verb == "pad") {
            // The three forms of a pad line are told apart by word count and fourth word; whatever
            // fits none of them reaches the shared error at the end of this block.
            if (w.size() == 4 && (w[3] == "connect" || w[3] == "disconnect")) {
                e.kind = ScriptedEvent::Kind::PadConnect;
                e.down = w[3] == "connect";
                script.events_.push_back(e);
                continue;
            }
            if (w.size() == 5 && (w[3] == "down" || w[3] == "up" || w[3] == "press")) {
                e.kind = ScriptedEvent::Kind::PadButton;
                if (!PadButtonFromName(w[4], e.padButton)) {
                    fail("unknown pad button \"" + Excerpt(w[4]) + "\"");
                    continue;
                }
                PushDownUpOrPress(script.events_, e, w[3], frame);
                continue;
            }
            if (w.size() == 6 && w[3] == "axis") {
                e.kind = ScriptedEvent::Kind::PadAxis;
                if (!PadAxisFromName(w[4], e.padAxis)) {
                    fail("unknown pad axis \"" + std::string(w[4]) + "\"");
                    continue;
                }
                const bool trigger = e.padAxis == PadAxis::LeftTrigger || e.padAxis == PadAxis::RightTrigger;
                bool percent = false;
                // ParseCoord runs first because it fills e.value for the range tests. A percentage
                // is refused, so "1%" is not taken for 1. A value of -0.5 passes for a stick and
                // fails for a trigger.
                if (!ParseCoord(w[5], e.value, percent) || percent || e.value < (trigger ? 0.0f : -1.0f) || e.value > 1.0f) {
                    fail("axis value \"" + std::string(w[5]) + "\" is not a number from " + (trigger ? "0" : "-1") +
                         " to 1");
                    continue;
                }
                script.events_.push_back(e);
                continue;
            }
            fail("expected \"frame N pad connect|disconnect\", \"frame N pad down|up|press BUTTON\" or "
                 "\"frame N pad axis AXIS VALUE\"");
            continue;
        }
        if (verb == "focus") {
            if (w.size() != 4 || (w[3] != "lost" && w[3] != "gained")) {
                fail("expected \"frame N focus lost|gained\"");
                continue;
            }
            e.kind = ScriptedEvent::Kind::Focus;
            e.down = w[3] == "gained";
            script.events_.push_back(e);
            continue;
        }
        // A tap is no phase of its own: it is remembered here and split in two once finger and
        // position are known. e.kind keeps its default, Pointer, for all the verbs below.
        const bool tap = verb == "tap";
        if (verb == "down") e.phase = TouchPhase::Began;
        else if (verb == "move") e.phase = TouchPhase::Moved;
        else if (verb == "up") e.phase = TouchPhase::Ended;
        else if (verb == "cancel") e.phase = TouchPhase::Canceled;
        else if (!tap) {
            fail("unknown event \"" + Excerpt(verb) + "\" (expected down, move, up, cancel, tap, key, pad or focus)");
            continue;
        }
        // A UI object instead of a position: "@" and its path, to the end of the line (names may
        // hold spaces). The finger before it may be left out; it is then finger 0.
        const size_t at = line.find('@');
        const bool targeted = at != std::string_view::npos;
        // Counts the words before the '@', since a path with spaces makes w.size() useless: "frame
        // 40 tap @Canvas/Play" gives 3 and "frame 50 down 1 @Canvas/Shop/Row 2/Buy Button" gives
        // 4. Without a path the line must have exactly six words.
        const size_t head = targeted ? Words(line.substr(0, at)).size() : w.size();
        if (targeted ? (head != 3 && head != 4) : w.size() != 6) {
            fail("expected \"frame N " + std::string(verb) + (targeted ? " [FINGER] @PATH\"" : " FINGER X Y\""));
            continue;
        }
        long long finger = 0;
        const bool hasFinger = !targeted || head == 4;
        // The range is checked while the number is still a long long, so the cast to int below
        // loses nothing. It also keeps finger ids clear of the channel numbers InputSystem gives
        // to keys, which start at 1000.
        if (hasFinger && (!ParseInt(w[3], finger) || finger < 0 || finger > 31)) {
            fail("finger \"" + Excerpt(w[3]) + "\" is not a number from 0 to 31");
            continue;
        }
        e.finger = static_cast<int>(finger);
        if (targeted) {
            // Taken from the line and not from the words, so that spaces inside names survive;
            // only blanks at the end are dropped.
            std::string_view path = line.substr(at + 1);
            while (!path.empty() && (path.back() == ' ' || path.back() == '\t' || path.back() == '\r')) path.remove_suffix(1);
            if (path.empty()) {
                fail("\"@\" is not followed by the path of a UI object");
                continue;
            }
            e.target = std::string(path);
        } else if (!ParseCoord(w[4], e.x, e.xPercent) || !ParseCoord(w[5], e.y, e.yPercent)) {
            fail("position \"" + Excerpt(w[4]) + " " + Excerpt(w[5]) +
                 "\" is not two numbers (pixels, or 0..100 followed by %)");
            continue;
        }
        // "tap 0 100 200" at frame 20 becomes a down at 20, stored here, and an up at 21, stored
        // by the push below. Both halves carry the same position or path, and a path is looked up
        // again for each.
        if (tap) {
            e.phase = TouchPhase::Began;
            script.events_.push_back(e);
            e.frame = frame + 1;
            e.phase = TouchPhase::Ended;
        }
        script.events_.push_back(e);
    }
    // InputSystem stops at the first event of a later frame, so one out of order would be played
    // late. A tap at frame 20 followed by a key down at 20 is stored as 20, 21, 20 and sorted to
    // 20, 20, 21. The sort must be stable, because lines of one frame act in the order written.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    return script;
}

namespace {
// The shortest text that reads back as the same float.
std::string FloatText(float v) {
    char buf[32];
    // to_chars ignores the locale, so the decimal sign is a point, as from_chars in ParseCoord
    // expects. The buffer has room for the shortest form of any float.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

const char* PhaseVerb(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "down";
        case TouchPhase::Ended: return "up";
        case TouchPhase::Canceled: return "cancel";
        // InputSystem treats both phases alike, and the script has a single word for them.
        case TouchPhase::Moved:
        case TouchPhase::Stationary: break;
    }
    return "move";
}
}  // namespace

// Kinds are tested one by one, and what is left at the end is a pointer event. The finger is
// written even when it is 0, which Parse accepts with a path as well as with a position.
std::string InputScript::FormatLine(const ScriptedEvent& e) {
    std::string line = "frame " + std::to_string(e.frame) + " ";
    // Key::Unknown has no name, so only a named key gives a line that Parse accepts.
    if (e.kind == ScriptedEvent::Kind::Key)
        return line + "key " + (e.down ? "down " : "up ") + std::string(Input::NameOfKey(e.key));
    if (e.kind == ScriptedEvent::Kind::Focus) return line + (e.down ? "focus gained" : "focus lost");
    if (e.kind == ScriptedEvent::Kind::PadConnect) return line + (e.down ? "pad connect" : "pad disconnect");
    if (e.kind == ScriptedEvent::Kind::PadButton)
        return line + "pad " + (e.down ? "down " : "up ") + std::string(NameOfPadButton(e.padButton));
    if (e.kind == ScriptedEvent::Kind::PadAxis)
        return line + "pad axis " + std::string(NameOfPadAxis(e.padAxis)) + " " + FloatText(e.value);
    line += std::string(PhaseVerb(e.phase)) + " " + std::to_string(e.finger) + " ";
    // The path goes last because Parse reads it to the end of the line.
    if (!e.target.empty()) return line + "@" + e.target;
    // Each coordinate carries its own '%': x = 50 in percent with y = 480.5 in pixels gives "50%
    // 480.5".
    return line + FloatText(e.x) + (e.xPercent ? "% " : " ") + FloatText(e.y) + (e.yPercent ? "%" : "");
}

// After a failure `text` may hold the pieces read so far, so use it only when the result is true.
bool InputScript::ReadFile(const std::string& path, std::string& text, std::string& error) {
    // A folder opens as a stream that reads nothing, and a run with its script silently
    // missing tests nothing: it is refused by name. A pipe or a device is read (a script
    // made on the fly, /dev/stdin), up to the limits below.
    struct stat st {};
    // A failing stat is not reported here: a missing file falls through to the open below, which
    // names it.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode)) {
        error = path + (S_ISDIR(st.st_mode) ? ": a folder, not an input script" : ": not a regular file");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the input script";
        return false;
    }
    // Read a piece at a time and checked as it comes: /dev/zero or an endless pipe is
    // refused after its first line too long, not when memory runs out.
    text.clear();
    char piece[1 << 16];
    // Lives outside the loop, so a line that spans two pieces is counted as one.
    size_t lineLength = 0;
    int lineNo = 1;
    while (in) {
        in.read(piece, sizeof piece);
        // The last read usually comes up short and sets the stream's fail bit, yet its bytes
        // count: gcount tells how many arrived, and they are appended before `while (in)` ends the
        // loop.
        const size_t n = static_cast<size_t>(in.gcount());
        if (n == 0) break;
        for (size_t i = 0; i < n; ++i) {
            // The newline itself is not counted, but a '\r' before it is. A line of exactly
            // kMaxLineLength bytes passes; one byte more is refused.
            if (piece[i] == '\n') {
                lineLength = 0;
                ++lineNo;
            } else if (++lineLength > kMaxLineLength) {
                error = fmt::format("{}:{}: line longer than {} bytes, the most an input script's line may hold", path,
                                    lineNo, kMaxLineLength);
                return false;
            }
        }
        // Tested before the append, so `text` never grows beyond the limit; a file of exactly
        // kMaxFileSize bytes is accepted.
        if (text.size() + n > kMaxFileSize) {
            error = fmt::format("{}: larger than {} bytes, the most an input script may hold", path, kMaxFileSize);
            return false;
        }
        text.append(piece, n);
    }
    // Reaching the end sets the fail bit too, so only bad() marks a real read error.
    if (in.bad()) {
        error = path + ": cannot read the input script";
        return false;
    }
    return true;
}

// A file that cannot be read gives an empty script with an empty source(), just as if it held no
// events. Callers tell the two apart by `errors`, which is added to and not cleared.
InputScript InputScript::Load(const std::string& path, std::vector<std::string>& errors) {
    std::string text, error;
    if (!ReadFile(path, text, error)) {
        errors.push_back(error);
        return {};
    }
    return Parse(text, path, errors);
}

}  // namespace engine
