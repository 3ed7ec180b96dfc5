/*
 * Maps plain file names to paths in one data directory and reads, writes and tests files there.
 * PathFor is the gate: Write, Read and Exists all go through it and treat its empty result as
 * failure. Write creates the directory when needed, then replaces the file atomically.
 */
#include "engine/platform/Storage.h"

#include <SDL.h>

#include <filesystem>

#include "engine/math/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/reflect/Json.h"

namespace engine {

std::string Storage::ExecutableDir() {
    char* base = SDL_GetBasePath();  // needs no SDL_Init
    if (!base) return {};
    // SDL's buffer is the caller's to free, so it is copied first. The trimming stops at one
    // character, which keeps a root of "/" intact.
    std::string dir(base);
    SDL_free(base);
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    return dir;
}

namespace {
bool Set(const char* v) { return v && *v; }
}  // namespace

// The first usable source wins, and empty counts as unset. With xdgDataHome "data" (relative, so
// skipped), home "/home/u" and dirName "g", the result is "/home/u/.local/share/g".
std::string Storage::ResolveDataDir(std::string_view flag, const char* gameDataDir, const char* xdgDataHome,
                                    const char* home, std::string_view dirName) {
    if (!flag.empty()) return std::string(flag);
    if (Set(gameDataDir)) return gameDataDir;
    if (Set(xdgDataHome) && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/" + std::string(dirName);
    if (Set(home)) return std::string(home) + "/.local/share/" + std::string(dirName);
    return {};
}

const std::string& Storage::DataDir() {
    if (!resolved_) {
        // Makes the error appear once; later calls return the empty dataDir_ silently.
        resolved_ = true;
        Log::Error("No data directory was set for this world; nothing is kept");
    }
    return dataDir_;
}

std::string Storage::PathFor(std::string_view name) {
    // With no separators or dot names, the result stays directly inside the data directory; an
    // embedded NUL would cut the path short in C calls.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return {};
    const std::string& dir = DataDir();
    if (dir.empty()) return {};
    return dir + "/" + std::string(name);
}

bool Storage::Write(std::string_view name, std::string_view bytes) {
    const std::string path = PathFor(name);
    if (path.empty()) {
        Log::Error("Storage: cannot write \"" + Excerpt(name) + "\": not a plain file name, or no data directory");
        return false;
    }
    std::error_code ec;
    // WriteFileAtomic does not create directories; one that already exists is no error here.
    std::filesystem::create_directories(DataDir(), ec);
    if (ec) {
        Log::Error("Storage: cannot make the data directory " + DataDir() + ": " + ec.message());
        return false;
    }
    std::string error;
    if (!WriteFileAtomic(path, bytes, &error)) {
        Log::Error("Storage: " + error);
        return false;
    }
    return true;
}

std::optional<std::string> Storage::Read(std::string_view name, std::string* error) {
    const std::string path = PathFor(name);
    std::string why = "not a plain file name, or no data directory";
    std::string text;
    if (!path.empty() && ReadTextFile(path, text, why)) return text;
    if (error) *error = why;
    return std::nullopt;
}

bool Storage::Exists(std::string_view name) {
    const std::string path = PathFor(name);
    std::error_code ec;
    // With ec passed, a file system error reads as false instead of throwing.
    return !path.empty() && std::filesystem::exists(path, ec);
}

}  // namespace engine
