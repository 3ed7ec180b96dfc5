#include "engine/scene/Asset.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/core/Log.h"

namespace engine {

namespace {
struct LoaderEntry {
    std::type_index type;
    std::string typeName;
    std::vector<std::string> suffixes;
    AssetLoader loader;
};

std::vector<LoaderEntry>& Loaders() {
    static std::vector<LoaderEntry> loaders;
    return loaders;
}

std::map<std::string, std::shared_ptr<Asset>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache;
    return cache;
}

std::string& RootDir() {
    static std::string root;
    return root;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
}  // namespace

void AssetLoaders::Register(std::type_index type, std::string typeName, std::vector<std::string> suffixes,
                            AssetLoader loader) {
    Loaders().push_back({type, std::move(typeName), std::move(suffixes), std::move(loader)});
}

const std::string& AssetCache::Root() {
    std::string& root = RootDir();
    if (root.empty()) {
        namespace fs = std::filesystem;
        if (const char* env = std::getenv("PEEKSHOT_ASSETS_DIR"); env && *env) root = env;
        else if (fs::is_directory("Assets")) root = "Assets";
#ifdef PEEKSHOT_SOURCE_DIR
        else root = std::string(PEEKSHOT_SOURCE_DIR) + "/Assets";
#else
        else root = "Assets";
#endif
    }
    return root;
}

void AssetCache::SetRoot(std::string dir) { RootDir() = std::move(dir); }

void AssetCache::Put(std::string assetPath, std::shared_ptr<Asset> asset) {
    if (asset) asset->SetAssetPath(assetPath);
    Cache()[std::move(assetPath)] = std::move(asset);
}

void AssetCache::Clear() { Cache().clear(); }

std::shared_ptr<Asset> AssetCache::LoadAny(std::type_index type, std::string_view assetPath, std::string* error) {
    auto fail = [&](std::string msg) -> std::shared_ptr<Asset> {
        msg = std::string(assetPath) + ": " + msg;
        if (error) *error = msg;
        else Log::Error(msg);
        return nullptr;
    };
    if (assetPath.empty()) return fail("no asset path given");
    if (assetPath.find("..") != std::string_view::npos || assetPath.front() == '/')
        return fail("asset paths stay inside Assets/ (no \"..\", no leading \"/\")");
    if (auto it = Cache().find(assetPath); it != Cache().end()) return it->second;

    // The most specific suffix wins (".controller.json" before ".json").
    const LoaderEntry* best = nullptr;
    size_t bestLen = 0;
    for (const auto& e : Loaders()) {
        if (e.type != type) continue;
        for (const auto& s : e.suffixes)
            if (EndsWith(assetPath, s) && s.size() >= bestLen) {
                best = &e;
                bestLen = s.size();
            }
    }
    if (!best) return fail("no loader reads this kind of file as the asset type wanted");
    const std::string full = Root() + "/" + std::string(assetPath);
    if (!std::filesystem::exists(full)) return fail("file not found (looked in " + Root() + ")");
    std::string why;
    std::shared_ptr<Asset> asset = best->loader(full, std::string(assetPath), why);
    if (!asset) return fail(why.empty() ? "could not be read" : why);
    asset->SetAssetPath(std::string(assetPath));
    Cache()[std::string(assetPath)] = asset;
    return asset;
}

}  // namespace engine
