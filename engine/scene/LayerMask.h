#pragma once
// LayerMask: the 32 physics layers by name, and bit masks of them for ray casts.
// Names come from Assets/Data/layers.json, read on first use:
//   {"layers": {"Default": 0, "UI": 5, "Player": 8}}
// Without that file, layer 0 is "Default" and layer 5 is "UI"; the rest are unnamed.
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/Context.h"
#include "engine/scene/Asset.h"

namespace engine {

/// The loaded layer names (a data asset, shared and read-only).
class LayerNames final : public Asset {
public:
    static constexpr int kCount = 32;
    /// Path of the layer file under Assets/.
    static constexpr const char* kAssetPath = "Data/layers.json";

    /// The built-in names used when the file is missing.
    static std::shared_ptr<LayerNames> Defaults();
    /// Reads the layer file's JSON text; returns null and fills `error` when it is malformed.
    static std::shared_ptr<LayerNames> Parse(const std::string& text, std::string& error);
    /// Reads the layer file's parsed JSON; returns null with the first fault in `ctx`.
    static std::shared_ptr<LayerNames> FromJson(const Json& j, LoadContext& ctx);

    /// Name of each layer; empty where unnamed.
    std::array<std::string, kCount> names;
};

struct LayerMask {
    static constexpr int kLayerCount = LayerNames::kCount;
    /// Every layer.
    static constexpr int kAll = -1;

    /// Index of the layer called `name`, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// Name of `layer`; empty when unnamed or outside 0..31.
    static std::string LayerToName(int layer);
    /// Mask with the bit of each named layer set. An unknown name adds nothing and is logged
    /// as a warning, so a typo shows up instead of silently hitting nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);
    /// The bit of one layer (0 outside 0..31).
    static constexpr int Bit(int layer) { return layer >= 0 && layer < kLayerCount ? int(1u << layer) : 0; }

    /// The names in use: Assets/Data/layers.json through the asset cache, else the defaults.
    static std::shared_ptr<const LayerNames> Names();
};

}  // namespace engine
