#pragma once
// The game's own flags, read before the engine's: the engine knows nothing of levels or
// saves. They are taken out of the command line, and the rest goes to the engine's parser.
//   --level N   play level N (0-based, as in the save): writes lastSelectedLevelId N into
//               the save before the first scene loads; the level loader clamps it to the
//               levels there are.
//   --autoplay  the autoplay player plays (see app/main.cpp and AutoplayPlayer).
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Persistence/SaveManager.h"
#include "engine/math/Format.h"
#include "engine/app/App.h"

struct GameFlags {
    std::optional<int> level;  // --level N
    bool autoplay = false;     // --autoplay
};

/// The --help lines of the game's flags, in the engine's layout.
inline std::string GameUsage() {
    return "  --level N               play level N (0-based, as in the save file): stored as the\n"
           "                          chosen level before the first scene loads\n"
           "  --autoplay              the game plays itself through the touch strip, from the game\n"
           "                          scene on, printing one JSON line per level run; headless it\n"
           "                          plays one level and exits 0 on a clear, 1 on a loss\n";
}

/// Takes the game's flags out of `args` (program name first; the others keep their order for
/// the engine). False, with `error` saying what is wrong, on a flag without a good value.
inline bool TakeGameFlags(std::vector<char*>& args, GameFlags& out, std::string& error) {
    std::vector<char*> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (i > 0 && a == "--autoplay") {
            out.autoplay = true;
            continue;
        }
        if (i == 0 || a != "--level") {
            rest.push_back(args[i]);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = "--level needs a level number (0-based)";
            return false;
        }
        const std::string_view v = args[++i];
        int n = 0;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        if (v.empty() || ec != std::errc() || end != v.data() + v.size()) {
            error = "--level: \"" + engine::Excerpt(v) + "\" is not a whole number";
            return false;
        }
        out.level = n;
    }
    args = std::move(rest);
    return true;
}

/// Makes the flags take effect in `app`'s run: the chosen level is in the save before the
/// first scene loads (not in a content check, which plays nothing).
inline void UseGameFlags(engine::App& app, const GameFlags& flags) {
    if (!flags.level) return;
    const int level = *flags.level;
    app.AddSetupHook([level](engine::App& a, engine::World&) {
        if (a.options().checkContent) return true;
        SaveData data = SaveManager::Load();
        data.lastSelectedLevelId = level;
        SaveManager::Save(data);
        return true;
    });
}
