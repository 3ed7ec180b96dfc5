#pragma once
// ContentCheck: reads every scene, template and data asset under the Assets/ folder,
// as `peekshot --check-content` does, and collects every error once.
#include <string>
#include <vector>

namespace engine {

class World;

/// What a content check found.
struct ContentCheckResult {
    int files = 0;                    // content files read
    std::vector<std::string> errors;  // each once, in file order
    std::vector<std::string> notes;   // files skipped, and why
};

/// True when `root` is a content folder at all: a folder that holds a file under Scenes/,
/// Templates/ or Data/. Else false with `error` naming the folder and what is wrong (not
/// there, not a folder, no content in it).
bool ContentFolderUsable(const std::string& root, std::string& error);

/// Reads Scenes/*.scene.json, Templates/**/*.template.json and every file under Data/
/// that a registered asset type reads, from AssetCache::Root(), into `world` (nothing
/// becomes live). Other files in those folders are errors, except dot files and data
/// files no asset type claims, which are noted. Every font under Fonts/ and sound under
/// Audio/ is read too, and one the game cannot use is an error. A content folder that is
/// not there, not a folder or empty is an error of its own (ContentFolderUsable).
ContentCheckResult CheckContent(World& world);

}  // namespace engine
