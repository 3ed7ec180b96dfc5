#pragma once
// Json: reading and writing the text of content files. Parsing is strict and safe on
// hostile input: malformed text, duplicate keys and nesting deeper than kMaxJsonDepth
// are errors with a line and column, never a crash.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/TypeInfo.h"
#include "engine/reflect/Context.h"

namespace engine {

/// Deepest nesting of lists and objects a content file may use.
inline constexpr int kMaxJsonDepth = 64;
/// Largest content file read, in bytes.
inline constexpr size_t kMaxJsonFileSize = size_t{64} << 20;

/// Parses `text`, one value with nothing after it but whitespace, into `out`. On failure
/// returns false and sets `error` to "line L, column C: what is wrong" (no file name);
/// `out` is then left alone.
bool ParseJson(std::string_view text, Json& out, std::string& error);

/// Reads a whole regular file of at most `maxBytes` bytes. On failure returns false with
/// `error` ("file not found", "file too large (N bytes; at most M)", ...). The read itself
/// stops past `maxBytes`, so a file that grows while it is read cannot take more.
bool ReadTextFile(const std::string& fullPath, std::string& out, std::string& error,
                  size_t maxBytes = kMaxJsonFileSize);

/// Reads and parses a file; errors as ParseJson and ReadTextFile.
bool ReadJsonFile(const std::string& fullPath, Json& out, std::string& error);

/// The errors in `ctx` joined by "; ", each without its leading "assetPath: " (the asset
/// cache puts the file name in front of the whole message).
std::string JoinLoadErrors(const LoadContext& ctx, const std::string& assetPath);

/// Reads the content file `fullPath` strictly and makes an asset of it with
/// `build(const Json&, LoadContext&)`, whose context names `assetPath`. Returns null with
/// `error` set when the file cannot be read or parsed, or when `build` returns null.
template <class T, class Build>
std::shared_ptr<T> LoadJsonAsset(const std::string& fullPath, const std::string& assetPath, std::string& error,
                                 Build&& build) {
    Json j;
    if (!ReadJsonFile(fullPath, j, error)) return nullptr;
    LoadContext ctx;
    ctx.file = assetPath;
    std::shared_ptr<T> asset = build(static_cast<const Json&>(j), ctx);
    if (!asset) error = JoinLoadErrors(ctx, assetPath);
    return asset;
}

/// The text content files are written in: two-space indent, numbers that came from
/// floats in their shortest exact form (0.1, not 0.100000001490116). Never throws.
std::string WriteJson(const Json& j);

}  // namespace engine
