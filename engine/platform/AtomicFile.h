#pragma once
// AtomicFile: replacing a file so that a crash or power cut leaves either the old
// content or the new one, never a torn mix. Saves and preferences go through it.
#include <string>
#include <string_view>

namespace engine {

/// Replaces the file at `path` with `bytes`: writes a temporary file in the same
/// directory, flushes it to disk, renames it over `path`, then flushes the directory.
/// False with `error` set (when given) on failure; the old file is then untouched.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
/// Same, through the fixed temporary file `tempPath` (in the same directory as `path`),
/// replacing whatever an earlier, interrupted write left there.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, const std::string& tempPath,
                     std::string* error = nullptr);

}  // namespace engine
