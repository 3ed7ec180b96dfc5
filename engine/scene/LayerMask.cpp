/*
 * Maps layer names to the 32 layer indices and converts masks to and from JSON. Lookups go through
 * LayerMask::Names, which asks the asset cache; the loader registered here parses the file with
 * LayerNames::FromJson, and built-in names take over when that yields nothing. Saving and loading
 * a mask both depend on the names in use at that moment, so a mask written as names keeps its
 * meaning when a layer moves to another index.
 */
#include "engine/scene/LayerMask.h"

#include <filesystem>
#include <typeindex>

#include "engine/core/Log.h"
#include "engine/reflect/Json.h"

namespace engine {

namespace {
std::shared_ptr<Asset> LoadLayerFile(const std::string& fullPath, const std::string& assetPath, std::string& error) {
    return LoadJsonAsset<LayerNames>(fullPath, assetPath, error, LayerNames::FromJson);
}

// Initialising this constant is what registers the loader; the value itself carries no
// information.
const bool g_layerLoaderRegistered = [] {
    AssetLoaders::Register(std::type_index(typeid(LayerNames)), "LayerNames", {"layers.json"}, LoadLayerFile);
    return true;
}();
}  // namespace

std::shared_ptr<LayerNames> LayerNames::Defaults() {
    auto d = std::make_shared<LayerNames>();
    d->names[0] = "Default";
    d->names[5] = "UI";
    return d;
}

std::shared_ptr<LayerNames> LayerNames::Parse(const std::string& text, std::string& error) {
    Json j;
    if (!ParseJson(text, j, error)) return nullptr;
    LoadContext ctx;
    ctx.file = kAssetPath;
    auto out = FromJson(j, ctx);
    if (!out) error = JoinLoadErrors(ctx, ctx.file);
    return out;
}

std::shared_ptr<LayerNames> LayerNames::FromJson(const Json& j, LoadContext& ctx) {
    // The first fault is reported alone: the rest of a broken layer file says little.
    const auto layers = j.is_object() ? j.find("layers") : j.end();
    // A document that is not an object also arrives here as j.end(), so the first test covers both
    // cases and keeps the iterator from being dereferenced.
    if (layers == j.end() || !layers->is_object()) {
        FieldScope f(ctx, "layers");
        ctx.Error("expected an object of layer names to indices, like {\"Default\": 0}");
        return nullptr;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "layers") {
            FieldScope f(ctx, it.key());
            ctx.Error("unknown field (only \"layers\" is read)");
            return nullptr;
        }
    FieldScope f(ctx, "layers");
    auto out = std::make_shared<LayerNames>();
    for (auto it = layers->begin(); it != layers->end(); ++it) {
        if (it.key().empty()) {
            ctx.Error("a layer name is empty");
            return nullptr;
        }
        FieldScope name(ctx, it.key());
        if (!it.value().is_number_integer()) {
            ctx.Error("expected a layer index 0..31");
            return nullptr;
        }
        const auto index = it.value().get<int64_t>();
        // The range is checked while the value is still 64 bits wide: 4294967296 cut to 32 bits
        // first would pass as layer 0.
        if (index < 0 || index >= kCount) {
            ctx.Error("layer index " + std::to_string(index) + " is outside 0..31");
            return nullptr;
        }
        std::string& slot = out->names[static_cast<size_t>(index)];
        // An empty slot means the index is free, which works because empty names were refused
        // above. With {"A": 3, "B": 3} the second entry finds slot 3 taken and the load fails.
        if (!slot.empty()) {
            ctx.Error("layer " + std::to_string(index) + " is already called \"" + slot + "\"");
            return nullptr;
        }
        slot = it.key();
    }
    return out;
}

std::shared_ptr<const LayerNames> LayerMask::Names() {
    std::string error;
    // The cache answers after the first call, whether the file was read or missing.
    if (auto names = std::dynamic_pointer_cast<LayerNames>(
            AssetCache::LoadAny(std::type_index(typeid(LayerNames)), LayerNames::kAssetPath, &error)))
        return names;
    std::error_code ec;
    // A missing file is normal and stays quiet; a file that exists but did not load is logged. The
    // error_code overload keeps the check from throwing.
    if (std::filesystem::exists(AssetCache::Root() + "/" + LayerNames::kAssetPath, ec))
        Log::Error(error + "; using the default layer names");
    auto d = LayerNames::Defaults();
    // Stored under the file's own path, so later calls get these names from the cache and the
    // error is not logged again.
    AssetCache::Put(LayerNames::kAssetPath, d);
    return d;
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this check an empty name would match the first
    // of them, layer 1 under the default names.
    if (name.empty()) return -1;
    const auto names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names->names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()->names[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer < 0) Log::Warning("LayerMask::GetMask: no layer is called \"" + std::string(n) + "\"");
        // Bit(-1) is 0, so an unknown name leaves the mask as it was.
        mask |= Bit(layer);
    }
    return mask;
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    int mask = 0;
    for (const std::string& n : names) mask |= GetMask({std::string_view(n)});
    return mask;
}

Json FieldTraits<LayerMask>::Save(const LayerMask& v, SaveContext&) {
    Json names = Json::array();
    for (int i = 0; i < LayerMask::kLayerCount; ++i) {
        if (!v.Contains(i)) continue;
        std::string name = LayerMask::LayerToName(i);
        // One unnamed layer switches the whole mask to a number. With the default names, bits 0
        // and 5 (value 33) give ["Default", "UI"], while bits 0 and 1 give 3. An empty mask gives
        // an empty list.
        if (name.empty()) return v.value;  // an unnamed layer can only be written as bits
        names.push_back(std::move(name));
    }
    return names;
}

// Accepts both forms that Save writes. The target is assigned only after the whole value has been
// read, so a bad entry leaves the old mask in place.
void FieldTraits<LayerMask>::Load(const Json& j, LayerMask& v, LoadContext& ctx) {
    if (j.is_number_integer()) {
        int bits = 0;
        const size_t before = ctx.errors.size();
        FieldTraits<int>::Load(j, bits, ctx);
        // The context may already hold errors from other fields, so success means that the count
        // did not grow, not that it is zero.
        if (ctx.errors.size() == before) v = bits;
        return;
    }
    if (!j.is_array()) return ctx.Error("expected a list of layer names, got " + detail::JsonKind(j));
    int bits = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& name = j[i];
        if (!name.is_string()) {
            FieldScope s(ctx, detail::IndexSegment(i));
            return ctx.Error("expected a layer name, got " + detail::JsonKind(name));
        }
        const int layer = LayerMask::NameToLayer(name.get<std::string>());
        if (layer < 0) {
            FieldScope s(ctx, detail::IndexSegment(i));
            return ctx.Error("unknown layer name \"" + name.get<std::string>() + "\" (see Data/layers.json)");
        }
        bits |= LayerMask::Bit(layer);
    }
    v = bits;
}

}  // namespace engine
