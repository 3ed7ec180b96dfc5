#pragma once
// AtomicFile: replacing a file so that a crash or power cut leaves either the old
// content or the new one, never a torn mix. Saves, preferences, recordings and
// screenshots go through it.
//
// The temporary file is always a file of our own making: it is created new (never opened
// through a link someone left at its name, never truncated in place), so nothing but the
// file asked for can be written, and a leftover of an earlier run never blocks a write.
// The file replaced must be a regular file (or a link, which is replaced, not followed):
// a directory, a device or a pipe at its path is refused, so a write never swaps a device
// node or a folder for a file.
#include <string>
#include <string_view>

namespace engine {

/// Replaces the file at `path` with `bytes`: writes a temporary file of a fresh name in
/// the same directory, flushes it to disk, renames it over `path`, then flushes the
/// directory. False with `error` set (when given) on failure, and `errorCode` (when given)
/// set to the errno of the cause; the old file is then untouched. The directory is never
/// created.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                     int* errorCode = nullptr);
/// Same, through the fixed temporary file `tempPath` (in the same directory as `path`).
/// A leftover there from an interrupted write is removed first (a link is removed, never
/// followed); one that cannot be removed (a directory) is left alone and a fresh name used.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, const std::string& tempPath,
                     std::string* error = nullptr, int* errorCode = nullptr);

/// Creates a new, empty file at `path` that a caller then writes as it goes (a recording),
/// the same way: made new under a fresh temporary name and renamed into place at once, so
/// a link at `path` is replaced rather than followed and a directory or device there is
/// refused. Returns the open descriptor (close it when done), or -1 with `error` set.
int CreateReplacingFile(const std::string& path, std::string* error = nullptr);

/// Writes all of `bytes` to `fd`, going on after short writes and interruptions. False
/// (errno set) when the file takes no more: a full disk, an I/O error.
bool WriteAllBytes(int fd, std::string_view bytes);

}  // namespace engine
