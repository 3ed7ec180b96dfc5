/*
 * Finds, loads and shares assets by path, using a process-wide list of loaders and a cache held by
 * each world. The AssetCache calls forward to the current world's AssetStore, while the loader
 * list serves every world. Both load calls go through LoadWith, which checks the path, returns a
 * cached entry if there is one, picks a loader by suffix, reads the file under the root and keeps
 * the result. Loaders have to be registered before the first load that needs them.
 */
#include "engine/scene/Asset.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct LoaderEntry {
    std::type_index type;
    std::string typeName;
    std::vector<std::string> suffixes;
    AssetLoader loader;
};

// A function-local static, so the list is built on first use and a Register call from another
// file's static initialisation finds it ready.
std::vector<LoaderEntry>& Loaders() {
    static std::vector<LoaderEntry> loaders;
    return loaders;
}

AssetStore& Store() { return World::Current().System<AssetStore>(); }

bool EndsWith(std::string_view s, std::string_view suffix) {
    // The size test comes first because the subtraction is unsigned and would wrap for a suffix
    // longer than the text.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
}  // namespace

void AssetLoaders::Register(std::type_index type, std::string typeName, std::vector<std::string> suffixes,
                            AssetLoader loader) {
    Loaders().push_back({type, std::move(typeName), std::move(suffixes), std::move(loader)});
}

void AssetStore::SetRoot(std::string dir) {
    // Compared before root_ is overwritten. Setting the same folder again keeps the cache; a new
    // one also drops assets that were Put from code.
    if (dir != root_) cache_.clear();
    root_ = std::move(dir);
}

void AssetStore::Put(std::string assetPath, std::shared_ptr<Asset> asset) {
    // The path is copied into the asset here, before the next line moves it into the key. A null
    // asset is kept too, and Has then reports true while Find gives null.
    if (asset) asset->SetAssetPath(assetPath);
    cache_[std::move(assetPath)] = std::move(asset);
}

std::shared_ptr<Asset> AssetStore::Find(std::string_view assetPath) const {
    auto it = cache_.find(assetPath);
    return it == cache_.end() ? nullptr : it->second;
}

bool AssetStore::Has(std::string_view assetPath) const { return cache_.find(assetPath) != cache_.end(); }

std::string FindAssetsRoot(const char* envValue, const std::string& builtIn, const std::string& installed) {
    // Taken without looking at the disk: a wrong folder here shows up as failed loads, not as a
    // fall to the next choice.
    if (envValue && *envValue) return envValue;
    if (!installed.empty() && std::filesystem::is_directory(installed)) return installed;
    if (std::filesystem::is_directory("Assets")) return "Assets";
    return builtIn.empty() ? std::string("Assets") : builtIn;
}

const std::string& AssetCache::Root() { return Store().root(); }

void AssetCache::SetRoot(std::string dir) { Store().SetRoot(std::move(dir)); }

std::string AssetLoaders::TypeNameOf(std::type_index type) {
    for (const auto& e : Loaders())
        if (e.type == type) return e.typeName;
    return "Asset";
}

bool AssetLoaders::CanLoad(std::string_view assetPath) {
    for (const auto& e : Loaders())
        for (const auto& s : e.suffixes)
            if (EndsWith(assetPath, s)) return true;
    return false;
}

bool AssetCache::IsSafePath(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.front() == '\\') return false;
    // ".." as a whole segment would climb out of Assets/; "a..b" is just a name.
    size_t start = 0;
    // Walks the segments between slashes of either kind: "a/../b" gives "a", then ".." at index 2,
    // and is refused. The last segment sets start to size + 1, which ends the loop.
    while (start <= p.size()) {
        size_t end = p.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = p.size();
        if (p.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return p.find('\0') == std::string_view::npos && p.find(':') == std::string_view::npos;
}

void AssetCache::Put(std::string assetPath, std::shared_ptr<Asset> asset) { Store().Put(std::move(assetPath), std::move(asset)); }

void AssetCache::Clear() { Store().Clear(); }

namespace {
// Runs a loader for `assetPath` and caches the result. `type` null: any loader by suffix.
std::shared_ptr<Asset> LoadWith(const std::type_index* type, std::string_view assetPath, std::string* error) {
    auto fail = [&](std::string msg) -> std::shared_ptr<Asset> {
        // Loaders of content files already name the file on each line.
        if (msg.rfind(std::string(assetPath) + ":", 0) != 0) msg = std::string(assetPath) + ": " + msg;
        if (error) *error = msg;
        else Log::Error(msg);
        return nullptr;
    };
    if (assetPath.empty()) return fail("no asset path given");
    if (!AssetCache::IsSafePath(assetPath))
        return fail("asset paths stay inside Assets/ (no \"..\", no leading \"/\", no \":\")");
    AssetStore& store = Store();
    // A hit is returned whatever its type, so callers wanting a T cast the result themselves.
    if (store.Has(assetPath)) return store.Find(assetPath);

    // The most specific suffix wins (".controller.json" before ".json").
    const LoaderEntry* best = nullptr;
    size_t bestLen = 0;
    for (const auto& e : Loaders()) {
        if (type && e.type != *type) continue;
        for (const auto& s : e.suffixes)
            if (EndsWith(assetPath, s) && s.size() >= bestLen) {
                best = &e;
                bestLen = s.size();
            }
    }
    if (!best) return fail("no loader reads this kind of file as the asset type wanted");
    const std::string full = store.root() + "/" + std::string(assetPath);
    if (!std::filesystem::exists(full)) return fail("file not found");
    // A device or a pipe in the content's place (a link to /dev/zero) would never end.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) return fail("not a regular file");
    std::string why;
    std::shared_ptr<Asset> asset = best->loader(full, std::string(assetPath), why);
    if (!asset) return fail(why.empty() ? "could not be read" : why);
    store.Put(std::string(assetPath), asset);
    return asset;
}
}  // namespace

std::shared_ptr<Asset> AssetCache::LoadAny(std::type_index type, std::string_view assetPath, std::string* error) {
    return LoadWith(&type, assetPath, error);
}

std::shared_ptr<Asset> AssetCache::LoadByPath(std::string_view assetPath, std::string* error) {
    return LoadWith(nullptr, assetPath, error);
}

}  // namespace engine
