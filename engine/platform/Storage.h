#pragma once
// Storage: where the game keeps what outlives a run (preferences, saves). The program
// names the data directory (see ResolveDataDir); files in it are named by plain file names
// and replaced atomically.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Subsystem.h"

namespace engine {

class Storage final : public Subsystem {
public:
    /// Made by world.System<Storage>().
    explicit Storage(World& world) : Subsystem(world) {}

    /// The data directory of a game whose directory is called `dirName`: the flag's value,
    /// else the game's own environment variable's (`gameDataDir`), else
    /// $XDG_DATA_HOME/<dirName>, else <home>/.local/share/<dirName>. Null or empty means
    /// unset; a relative $XDG_DATA_HOME is ignored, as XDG says. Empty when none applies.
    static std::string ResolveDataDir(std::string_view flag, const char* gameDataDir, const char* xdgDataHome,
                                      const char* home, std::string_view dirName);

    /// The directory the running executable lives in, without a trailing separator; empty
    /// when the system will not say.
    static std::string ExecutableDir();

    /// Uses `dir` from now on (it is made when first written to).
    void SetDataDir(std::string dir) { dataDir_ = std::move(dir); resolved_ = true; }
    /// The data directory; empty (logged once) when none was set.
    const std::string& DataDir();
    /// Full path of file `name` in the data directory; empty when `name` is not a plain
    /// file name (no separators, no ".."), or there is no data directory.
    std::string PathFor(std::string_view name);
    /// Writes file `name` atomically, making the directory if needed. False (logged) on failure.
    bool Write(std::string_view name, std::string_view bytes);
    /// Reads file `name`; nothing when it is missing or unreadable (why, in `error`).
    std::optional<std::string> Read(std::string_view name, std::string* error = nullptr);
    /// True when file `name` exists in the data directory.
    bool Exists(std::string_view name);

private:
    std::string dataDir_;
    bool resolved_ = false;
};

}  // namespace engine
