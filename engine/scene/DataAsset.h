#pragma once
// DataAsset: a record type read from its own JSON file under Assets/ (catalogues,
// tuning tables). T derives from engine::Asset and has a static Describe(Reflect<T>&);
// its .cpp declares the file suffix once:
//     ENGINE_DATA_ASSET(WeaponCatalog, ".catalog.json");
// The file is one JSON object of the described fields, read strictly. Each path loads
// once (AssetCache) and is shared read-only. Fields may name other assets by path and
// templates by "Templates/X.template.json", but no scene objects.
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Asset.h"

namespace engine {

namespace detail {
/// Reads the file at `fullPath` into `self` (described by `type`). False on errors,
/// given one per line in `error`, each naming `assetPath`.
bool LoadDataAssetFile(const TypeInfo& type, void* self, const std::string& fullPath, const std::string& assetPath,
                       std::string& error);

/// The description of data asset type T, built once from T::Describe.
template <class T>
const TypeInfo& DataAssetType(const char* name) {
    static const TypeInfo info = [name] {
        TypeInfo t;
        t.name = name;
        Reflect<T> r(t);
        T::Describe(r);
        return t;
    }();
    return info;
}

/// Registers the loader of data asset type T for files ending in `suffix` (ENGINE_DATA_ASSET).
template <class T>
bool RegisterDataAsset(const char* name, const char* suffix) {
    static_assert(std::is_base_of_v<Asset, T>, "a data asset type derives from engine::Asset");
    static_assert(std::is_default_constructible_v<T>, "a data asset type needs a default constructor");
    const TypeInfo& info = DataAssetType<T>(name);
    AssetLoaders::Register(std::type_index(typeid(T)), name, {suffix},
                           [&info](const std::string& full, const std::string& path,
                                   std::string& error) -> std::shared_ptr<Asset> {
                               auto asset = std::make_shared<T>();
                               if (!LoadDataAssetFile(info, asset.get(), full, path, error)) return nullptr;
                               return asset;
                           });
    return true;
}
}  // namespace detail

}  // namespace engine

/// In the data asset type's .cpp: reads files ending in `suffix` as T.
#define ENGINE_DATA_ASSET(T, suffix) \
    [[maybe_unused]] static const bool engine_data_asset_##T = ::engine::detail::RegisterDataAsset<T>(#T, suffix)
