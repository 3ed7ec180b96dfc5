/*
 * Sends messages to stderr, to the innermost live LogCapture, or to both, and builds readable call
 * stacks. Info, Warning and Error all pass through Write, which picks the targets from two
 * globals, g_capture and g_echo. A LogCapture replaces both when made and puts the old values back
 * when it ends, so captures must end in reverse order of creation, as nested scopes do.
 */
#include "engine/core/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/Object.h"

namespace engine {

namespace {
LogCapture* g_capture = nullptr;
bool g_echo = true;

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Info(std::string_view m, const Object* c) { Write(LogLevel::Info, m, c); }
void Log::Warning(std::string_view m, const Object* c) { Write(LogLevel::Warning, m, c); }
void Log::Error(std::string_view m, const Object* c) { Write(LogLevel::Error, m, c); }
void Log::SetEchoToStderr(bool echo) { g_echo = echo; }

std::string Log::CallStack(int skip) {
    constexpr int kMaxFrames = 48;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // One malloc block holds the pointers and their strings, so a single free releases it all; it
    // is null when that allocation failed, and each line then reads "?".
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    std::string out;
    // Frame 0 is CallStack itself, so skip = 2 starts at frame 3; a negative skip counts as 0.
    for (int i = 1 + (skip > 0 ? skip : 0); i < count; ++i) {
        std::string line = symbols ? symbols.get()[i] : "?";
        // "binary(mangled+0x1f) [0x...]": show the function by its C++ name where there is one.
        const size_t open = line.find('('), plus = line.find('+', open == std::string::npos ? 0 : open);
        // In "app(_Z1fv+0x1f)" open is 3 and plus is 9, which cuts out "_Z1fv" and shows "f()". In
        // "app(+0x1f)" plus directly follows open, so there is no name and the line stays raw.
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            const std::string mangled = line.substr(open + 1, plus - open - 1);
            int status = 0;
            std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                       std::free);
            if (status == 0 && name) line = name.get();
        }
        out += "  at " + line + "\n";
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
    // Leaves before ContextPath builds a string that nobody would read.
    if (!g_echo && !g_capture) return;
    // A line without an object goes out as it is: no copy is made unless a capture keeps it.
    const std::string path = context ? context->ContextPath() : std::string();
    if (g_echo) {
        const int length = static_cast<int>(message.size());
        if (path.empty())
            std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), length, message.data());
        else
            std::fprintf(stderr, "[%s] %.*s  (%s)\n", LevelName(level), length, message.data(), path.c_str());
    }
    if (g_capture) g_capture->entries_.push_back(LogEntry{level, std::string(message), path});
}

LogCapture::LogCapture(bool echo) : previous_(g_capture), previousEcho_(g_echo) {
    g_capture = this;
    g_echo = echo;
}

LogCapture::~LogCapture() {
    g_capture = previous_;
    // This also drops the effect of any SetEchoToStderr call made while the capture was alive.
    g_echo = previousEcho_;
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e.level == level) out.push_back(e.message);
    return out;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    // An empty text is found in every message, so it only asks whether the level has an entry.
    for (const auto& e : entries_)
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& e : entries_) n += e.level == level;
    return n;
}

}  // namespace engine
