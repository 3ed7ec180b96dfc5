#include "engine/scene/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/World.h"
#include "engine/scene/Asset.h"
#include "engine/scene/ContentLibrary.h"

namespace engine {

namespace {
bool EndsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && std::string_view(s).substr(s.size() - suffix.size()) == suffix;
}

/// Every regular file below Assets/<folder>, as paths under Assets/, sorted.
std::vector<std::string> FilesUnder(const std::string& root, const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    const fs::path dir = fs::path(root) / folder;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (it->path().filename().string().front() == '.') continue;
        // Spelled from the folder's own name, not resolved: a file that is a link to one
        // elsewhere is still the file at this path.
        out.push_back((fs::path(folder) / it->path().lexically_relative(dir)).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}
// The errors of one failed load, a line each.
std::vector<std::string> Lines(const std::string& error) {
    std::vector<std::string> found;
    size_t start = 0;
    while (start < error.size()) {
        size_t end = error.find('\n', start);
        if (end == std::string::npos) end = error.size();
        found.push_back(error.substr(start, end - start));
        start = end + 1;
    }
    return found;
}
}  // namespace

bool ContentFolderUsable(const std::string& root, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(root, ec);
    if (!fs::exists(st)) {
        error = root + ": the content folder is not there";
        return false;
    }
    if (!fs::is_directory(st)) {
        error = root + ": the content folder is not a folder";
        return false;
    }
    for (const char* folder : {"Scenes", "Templates", "Data"})
        if (!FilesUnder(root, folder).empty()) return true;
    error = root + ": the content folder holds no scenes, templates or data";
    return false;
}

ContentCheckResult CheckContent(World& world) {
    ContentCheckResult r;
    ContentLibrary& lib = world.System<ContentLibrary>();
    const std::string& root = AssetCache::Root();
    // A check of nothing would pass: a folder with no content is the first error.
    if (std::string why; !ContentFolderUsable(root, why)) {
        r.errors.push_back(why);
        return r;
    }
    std::set<std::string> seen;
    auto add = [&](std::vector<std::string>& found) {
        for (auto& e : found)
            if (seen.insert(e).second) r.errors.push_back(std::move(e));
    };
    for (const std::string& path : FilesUnder(root, "Scenes")) {
        std::vector<std::string> found;
        if (!EndsWith(path, ".scene.json")) found.push_back(path + ": not a scene file (their names end in .scene.json)");
        else lib.PrepareScene(path, &found);
        ++r.files;
        add(found);
    }
    for (const std::string& path : FilesUnder(root, "Templates")) {
        std::vector<std::string> found;
        if (!EndsWith(path, ".template.json"))
            found.push_back(path + ": not a template file (their names end in .template.json)");
        else lib.LoadTemplate(path, &found);
        ++r.files;
        add(found);
    }
    for (const std::string& path : FilesUnder(root, "Data")) {
        if (!AssetLoaders::CanLoad(path)) {
            r.notes.push_back(path + ": skipped (no asset type reads this kind of file)");
            continue;
        }
        std::string error;
        ++r.files;
        if (!AssetCache::LoadByPath(path, &error)) {
            std::vector<std::string> found = Lines(error);
            add(found);
        }
    }
    // Fonts and sounds are read whole: a broken one would otherwise show as another font,
    // or as silence, only when the game first needs it. Other files there (a licence) are
    // not the game's to read.
    for (const char* folder : {"Fonts", "Audio"}) {
        for (const std::string& path : FilesUnder(root, folder)) {
            if (!AssetLoaders::CanLoad(path)) continue;
            std::string error;
            ++r.files;
            if (!AssetCache::LoadByPath(path, &error)) {
                std::vector<std::string> found = Lines(error);
                add(found);
            }
        }
    }
    // What loading left for later (the sprites' pixels) is finished now, so a picture that
    // cannot be drawn is reported here rather than when a player first sees it.
    for (const auto& [path, asset] : world.System<AssetStore>().kept()) {
        std::string error;
        if (!asset || asset->Verify(error)) continue;
        std::vector<std::string> found{path + ": " + error};
        add(found);
    }
    return r;
}

}  // namespace engine
