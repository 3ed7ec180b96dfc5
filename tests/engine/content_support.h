#pragma once
// Helpers for the content tests: the fixture folders and a scoped asset root.
#include <string>

#include "engine/scene/Asset.h"

namespace contenttest {

/// tests/content/<name> in the source tree.
inline std::string FixtureRoot(const std::string& name) {
    return std::string(PEEKSHOT_SOURCE_DIR) + "/tests/content/" + name;
}

/// Reads assets from `dir` while alive; the previous root (and an empty cache) after.
class ScopedAssetRoot {
public:
    explicit ScopedAssetRoot(const std::string& dir) : previous_(engine::AssetCache::Root()) {
        engine::AssetCache::SetRoot(dir);
    }
    ~ScopedAssetRoot() {
        engine::AssetCache::SetRoot(previous_);
        engine::AssetCache::Clear();
    }
    ScopedAssetRoot(const ScopedAssetRoot&) = delete;
    ScopedAssetRoot& operator=(const ScopedAssetRoot&) = delete;

private:
    std::string previous_;
};

}  // namespace contenttest
