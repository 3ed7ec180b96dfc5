#pragma once
// Assets: things loaded from files under Assets/ (sprites, audio clips, fonts, data
// assets such as catalogues, animator controllers and the mixer). Each path loads once
// and is shared. A component field holding an asset is a std::shared_ptr<T>; content
// files write it as the path under Assets/ ("Sprites/Gun.svg").
// Templates are not Assets: a template field is a Ref<SceneObject> to the stored
// template root, written as "Templates/X.template.json".
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <map>

#include "engine/core/Subsystem.h"
#include "engine/reflect/FieldType.h"

namespace engine {

/// The base of every asset type. Assets are shared (std::shared_ptr) and read-only once loaded.
class Asset {
public:
    virtual ~Asset() = default;
    /// Path under Assets/ it was loaded from (empty for assets made in code).
    const std::string& assetPath() const { return assetPath_; }
    /// Engine use (the cache and loaders): records where it came from.
    void SetAssetPath(std::string p) { assetPath_ = std::move(p); }
    /// Finishes what loading left for later (a sprite's pixels) so the content check sees
    /// every fault now; false with `error` set (one line) on one.
    virtual bool Verify(std::string& error) const {
        (void)error;
        return true;
    }

private:
    std::string assetPath_;
};

/// Reads one asset file. `fullPath` is on disk; `assetPath` is relative to Assets/.
/// Returns null and fills `error` (one line, without the file name) on failure.
using AssetLoader = std::function<std::shared_ptr<Asset>(const std::string& fullPath, const std::string& assetPath,
                                                         std::string& error)>;

/// How each asset type is read, by file suffix; filled while the program starts.
struct AssetLoaders {
    /// Registers how assets of C++ type `type` are read, for file names ending in one of
    /// `suffixes` (".svg", ".png", ".controller.json", ...).
    static void Register(std::type_index type, std::string typeName, std::vector<std::string> suffixes,
                         AssetLoader loader);
    /// The name a type was registered under, or "Asset" when none.
    static std::string TypeNameOf(std::type_index type);
    /// True when some loader reads files named like `assetPath`.
    static bool CanLoad(std::string_view assetPath);
};

/// One world's assets: the folder they are read from and every asset read so far, by path.
/// Each world has its own (world.System<AssetStore>()), so two worlds never share what
/// they loaded; AssetCache below reaches the current world's.
class AssetStore final : public Subsystem {
public:
    explicit AssetStore(World& world) : Subsystem(world) {}

    /// The Assets/ folder on disk ("Assets", the working directory's, until set).
    const std::string& root() const { return root_; }
    /// Reads assets from another folder from now on; forgets what was cached from the old one.
    void SetRoot(std::string dir);
    /// The game's own Assets/ folder, where shared fallbacks (the default font) are found
    /// when the root is a content folder of its own; empty when there is none.
    const std::string& shippedRoot() const { return shippedRoot_; }
    void SetShippedRoot(std::string dir) { shippedRoot_ = std::move(dir); }

    /// Keeps `asset` under `assetPath` (its asset path is set to it).
    void Put(std::string assetPath, std::shared_ptr<Asset> asset);
    /// The asset kept under `assetPath`, or null.
    std::shared_ptr<Asset> Find(std::string_view assetPath) const;
    /// True when something (perhaps null) is kept under `assetPath`.
    bool Has(std::string_view assetPath) const;
    /// Forgets the asset kept under `assetPath`, so the next load reads its file again;
    /// holders of the old one keep it.
    void Forget(std::string_view assetPath) {
        if (auto it = cache_.find(assetPath); it != cache_.end()) cache_.erase(it);
    }
    /// Forgets every kept asset.
    void Clear() { cache_.clear(); }
    /// Every path looked up so far and what it gave (null where the file would not load).
    /// Loaded assets are read-only, so another world reading the same folder may Put them
    /// into its own store instead of reading the files again (benchmarks that make a world
    /// per run do).
    const std::map<std::string, std::shared_ptr<Asset>, std::less<>>& kept() const { return cache_; }

private:
    std::string root_ = "Assets";
    std::string shippedRoot_;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache_;
};

/// The folder a program reads its assets from: `envValue` when set (the program's own
/// environment variable), else `installed` when that folder exists (an installed copy's,
/// beside its executable: it wins over whatever the working directory holds), else ./Assets
/// when it exists, else `builtIn` (the source tree's).
std::string FindAssetsRoot(const char* envValue, const std::string& builtIn, const std::string& installed = {});

/// The current world's assets (see AssetStore): every asset loaded so far, by path, shared
/// by every field and caller that names it.
class AssetCache {
public:
    /// The asset at `assetPath` (relative to Assets/) as T, loading it on first use.
    /// Null, with an error logged naming the file, when it is missing, broken or not a T.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view assetPath) {
        return std::dynamic_pointer_cast<T>(LoadAny(std::type_index(typeid(T)), assetPath, nullptr));
    }
    /// Same, returning the error instead of logging it.
    static std::shared_ptr<Asset> LoadAny(std::type_index type, std::string_view assetPath, std::string* error);
    /// The asset at `assetPath` as whatever type reads its suffix (content checks); null
    /// with `error` set when none does or the file is broken.
    static std::shared_ptr<Asset> LoadByPath(std::string_view assetPath, std::string* error);
    /// Registers an asset made in code under a path (tests, generated assets).
    static void Put(std::string assetPath, std::shared_ptr<Asset> asset);
    /// Forgets every cached asset.
    static void Clear();
    /// The Assets/ folder on disk (AssetStore::root()).
    static const std::string& Root();
    /// Reads assets from another folder from now on; forgets what was cached from the old one.
    static void SetRoot(std::string dir);
    /// True when `assetPath` is a safe relative path: not empty, no "..", no leading "/" or "\\".
    static bool IsSafePath(std::string_view assetPath);
};

// ---- asset handles -------------------------------------------------------------------

/// An asset field is written as its path under Assets/ ("Sprites/Gun.svg") and read
/// through the asset cache, so every field naming one file shares one asset.
template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static std::string Name() { return "Asset<" + AssetLoaders::TypeNameOf(std::type_index(typeid(T))) + ">"; }
    static void Copy(const std::shared_ptr<T>& s, std::shared_ptr<T>& d, const CopyContext&) { d = s; }
    static Json Save(const std::shared_ptr<T>& v, SaveContext&) {
        if (!v) return nullptr;
        if (v->assetPath().empty()) return "<made in code>";
        return v->assetPath();
    }
    static void Load(const Json& j, std::shared_ptr<T>& v, LoadContext& ctx) {
        if (j.is_null()) { v.reset(); return; }
        if (!j.is_string()) return ctx.Error("expected an asset path under Assets/, got " + detail::JsonKind(j));
        std::string error;
        // The path is read in place: a cached asset costs no copy of it.
        std::shared_ptr<Asset> a = AssetCache::LoadAny(std::type_index(typeid(T)), j.get_ref<const std::string&>(), &error);
        if (!a) return ctx.Error(error.substr(0, error.find('\n')));
        std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(a);
        if (!typed) return ctx.Error(j.get<std::string>() + ": is not a " + Name().substr(6, Name().size() - 7));
        v = std::move(typed);
    }
};

}  // namespace engine
