#pragma once
// Log: the one place every message goes. stderr shows level, message and the context
// object's path; a LogCapture (tests) collects messages in order instead.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
    std::string context;  // the context object's path, or empty
};

struct Log {
    /// Informational message, optionally about an object or component.
    static void Info(std::string_view message, const Object* context = nullptr);
    /// Something is off but the game goes on.
    static void Warning(std::string_view message, const Object* context = nullptr);
    /// Something failed; the step that needed it was skipped.
    static void Error(std::string_view message, const Object* context = nullptr);
    /// Any level.
    static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);
    /// Mute or unmute stderr output (captures still record).
    static void SetEchoToStderr(bool echo);
    /// The calls that led here, innermost first, one "at function" line each, leaving out
    /// the `skip` innermost ones besides this call itself (function names where the program
    /// carries them, else addresses). For diagnostics that say where they were raised.
    static std::string CallStack(int skip = 0);
};

/// While alive, records every log entry (innermost capture wins). Not copyable.
class LogCapture {
public:
    /// `echo` keeps printing to stderr as well.
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Every entry recorded so far, in order.
    const std::vector<LogEntry>& Entries() const { return entries_; }
    /// Messages of one level, in order.
    std::vector<std::string> Messages(LogLevel level) const;
    /// True when some message of `level` contains `text`.
    bool Contains(LogLevel level, std::string_view text) const;
    /// Number of entries of `level`.
    int Count(LogLevel level) const;
    /// Forgets what was recorded.
    void Clear() { entries_.clear(); }

private:
    friend struct Log;
    std::vector<LogEntry> entries_;
    LogCapture* previous_;
    bool previousEcho_;
};

}  // namespace engine
