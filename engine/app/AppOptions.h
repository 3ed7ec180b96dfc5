#pragma once
// AppOptions: the executable's command line, parsed strictly. A bad flag or value is
// reported with what is wrong; the caller exits with code 2.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

/// --screenshot FRAME:FILE.
struct ScreenshotRequest {
    long long frame = 0;
    std::string file;
};

/// Every flag of the executable, as parsed (see AppUsage for what each does).
struct AppOptions {
    bool headless = false;
    std::optional<long long> frames;      // run this many frames, then exit
    std::string scene;                    // first scene; empty: the default
    std::string dataDir;                  // persistent data directory override
    std::optional<unsigned long long> seed;
    int screenWidth = 540;
    int screenHeight = 960;
    std::optional<Rect> safeArea;         // in pixels, origin bottom-left
    std::string inputFile;
    std::string recordFile;               // --record: the run's pointer and key events, as a script
    std::vector<ScreenshotRequest> screenshots;
    std::vector<std::string> addTemplates; // --add: templates copied in, kept across scenes
    bool gizmos = false;                  // draw the behaviours' gizmos over the picture
    bool frameStats = false;              // print how long the frames took at the end
    bool checkContent = false;
    std::string dumpPath;                 // object path to print after the frames
    bool help = false;
    bool version = false;
};

/// Run: go on (also for --help and --version); Error: exit with code 2.
enum class ParseOutcome { Run, Error };

/// Parses argv into `out`. On Error, `error` says what is wrong (one line).
ParseOutcome ParseAppOptions(int argc, const char* const* argv, AppOptions& out, std::string& error);

/// The --help text of the program `programName`, whose runs start in `firstScene`.
std::string AppUsage(std::string_view programName, std::string_view firstScene);

}  // namespace engine
