/*
 * Turns the argument list into an AppOptions in one left-to-right pass, and holds the matching
 * --help text. ParseAppOptions compares each argument with the known flags, takes the following
 * argument where a flag needs a value, and stores that value only after checking it. The first bad
 * argument ends the pass with a message; what earlier flags stored stays in the options.
 */
#include "engine/app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/math/Format.h"

namespace engine {

namespace {

// Succeeds only when the whole text is one number that fits T: "12" passes, while "12px", "+12"
// and " 12" do not. After "12px" `out` already holds 12, so callers pass a local and copy it on
// success.
template <class T>
bool ParseInt(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseFloat(std::string_view s, float& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also reads "inf" and "nan" as numbers; isfinite turns them down.
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

std::string AppUsage(std::string_view programName, std::string_view firstScene) {
    // Kept by hand: a flag added to ParseAppOptions needs its line here, and 540x960 repeats the
    // defaults of screenWidth and screenHeight.
    return "Usage: " + std::string(programName) + " [options]\n"
           "  --headless              no window; recorded audio; fixed 1/60 s frames\n"
           "  --frames N              run N frames, then exit\n"
           "  --scene NAME            start in scene NAME (default " + std::string(firstScene) + ")\n"
           "  --data-dir DIR          where saves and preferences live\n"
           "  --seed N                seed for the random generator\n"
           "  --screen WxH            screen size in pixels (default 540x960)\n"
           "  --safe-area x,y,w,h     simulated safe area in pixels\n"
           "  --input FILE            play a script of pointer and key events\n"
           "  --record FILE           write the run's pointer and key events to FILE as such a\n"
           "                          script (in a window, every frame is then 1/60 s)\n"
           "  --screenshot FRAME:FILE save a PNG after frame FRAME (repeatable)\n"
           "  --gizmos                draw hit boxes, routes, paths and other gizmos over the picture\n"
           "  --add TEMPLATE          add a copy of Assets/TEMPLATE before the first frame, kept\n"
           "                          across scene loads (development probes; repeatable)\n"
           "  --frame-stats           at the end, print how long the frames took (median, 99th\n"
           "                          percentile, longest)\n"
           "  --check-content         load every scene, template and data asset; report every error\n"
           "  --dump PATH             print the object at PATH as JSON after the frames\n"
           "  --help                  this text\n"
           "  --version               the version\n";
}

ParseOutcome ParseAppOptions(int argc, const char* const* argv, AppOptions& o, std::string& error) {
    auto fail = [&](std::string msg) {
        error = std::move(msg);
        return ParseOutcome::Error;
    };
    // Starts at 1 because argv[0] is the program's name. A repeated flag keeps its last value,
    // except --add and --screenshot, which append. --help and --version do not end the pass, so a
    // bad flag after them is still an error.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // A flag's value; the next flag is not one (a forgotten value must not swallow it).
        auto value = [&](std::string_view& v) {
            // Only a double dash marks a flag, so "-5" is handed over as a value and --safe-area
            // can start with a negative x. `i` advances only on success, which makes the loop skip
            // the value just taken.
            if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) return false;
            v = argv[++i];
            return true;
        };
        std::string_view v;
        if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--check-content") o.checkContent = true;
        else if (a == "--gizmos") o.gizmos = true;
        else if (a == "--frame-stats") o.frameStats = true;
        else if (a == "--add") {
            if (!value(v) || v.empty()) return fail("--add needs a template path under Assets/, e.g. Templates/Dev_Probes.template.json");
            o.addTemplates.emplace_back(v);
        }
        else if (a == "--frames") {
            long long n = 0;
            if (!value(v)) return fail("--frames needs a number of frames");
            // 0 is accepted and differs from leaving the flag out: the optional is then set, and
            // the app's loop stops before its first frame.
            if (!ParseInt(v, n) || n < 0) return fail("--frames: \"" + Excerpt(v) + "\" is not a whole number >= 0");
            o.frames = n;
        } else if (a == "--scene") {
            if (!value(v) || v.empty()) return fail("--scene needs a scene name");
            o.scene = std::string(v);
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a directory");
            o.dataDir = std::string(v);
        } else if (a == "--seed") {
            unsigned long long n = 0;
            if (!value(v)) return fail("--seed needs a number");
            // n is unsigned, so ParseInt itself refuses "-1" and no range test is needed.
            if (!ParseInt(v, n)) return fail("--seed: \"" + Excerpt(v) + "\" is not a whole number >= 0");
            o.seed = n;
        } else if (a == "--screen") {
            if (!value(v)) return fail("--screen needs WIDTHxHEIGHT, e.g. 1080x1920");
            const size_t x = v.find('x');
            int w = 0, h = 0;
            // The split is at the first x: "1080x1920" gives 1080 and 1920, while "10x20x30"
            // leaves "20x30" as the height, which ParseInt refuses.
            if (x == std::string_view::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w <= 0 ||
                h <= 0 || w > 16384 || h > 16384)
                return fail("--screen: \"" + Excerpt(v) + "\" is not WIDTHxHEIGHT with sizes 1..16384");
            o.screenWidth = w;
            o.screenHeight = h;
        } else if (a == "--safe-area") {
            if (!value(v)) return fail("--safe-area needs x,y,w,h in pixels");
            float f[4];
            std::string_view rest = v;
            for (int k = 0; k < 4; ++k) {
                const size_t c = rest.find(',');
                const std::string_view part = rest.substr(0, c);
                // The first three parts must end at a comma and the fourth must not: "1,2,3" fails
                // at its third part, "1,2,3,4,5" at its fourth.
                if ((k < 3) == (c == std::string_view::npos) || !ParseFloat(part, f[k]))
                    return fail("--safe-area: \"" + Excerpt(v) + "\" is not four numbers x,y,w,h");
                rest = c == std::string_view::npos ? std::string_view() : rest.substr(c + 1);
            }
            if (f[2] < 0 || f[3] < 0) return fail("--safe-area: width and height must be >= 0");
            o.safeArea = Rect{f[0], f[1], f[2], f[3]};
        } else if (a == "--input") {
            if (!value(v) || v.empty()) return fail("--input needs a file");
            o.inputFile = std::string(v);
        } else if (a == "--record") {
            if (!value(v) || v.empty()) return fail("--record needs a file to write");
            o.recordFile = std::string(v);
        } else if (a == "--screenshot") {
            if (!value(v)) return fail("--screenshot needs FRAME:FILE");
            const size_t c = v.find(':');
            ScreenshotRequest r;
            // Splitting at the first colon lets the file name contain more: "12:a:b.png" is frame
            // 12 and file "a:b.png". The last test refuses an empty name, as in "12:".
            if (c == std::string_view::npos || !ParseInt(v.substr(0, c), r.frame) || r.frame < 0 || c + 1 >= v.size())
                return fail("--screenshot: \"" + Excerpt(v) + "\" is not FRAME:FILE");
            r.file = std::string(v.substr(c + 1));
            o.screenshots.push_back(r);
        } else if (a == "--dump") {
            if (!value(v) || v.empty()) return fail("--dump needs an object path");
            o.dumpPath = std::string(v);
        } else {
            // Arguments without a dash end up here too, as the program takes no positional ones.
            return fail("unknown option \"" + Excerpt(a) + "\" (see --help)");
        }
    }
    return ParseOutcome::Run;
}

}  // namespace engine
