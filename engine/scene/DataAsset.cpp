/*
 * Fills a data asset from its JSON file and folds every load error into one newline-separated
 * text. Read failures return early, while field errors gather in the LoadContext and decide the
 * result at the end.
 */
#include "engine/scene/DataAsset.h"

#include "engine/reflect/Json.h"
#include "engine/scene/ContentLibrary.h"

namespace engine::detail {

bool LoadDataAssetFile(const TypeInfo& type, void* self, const std::string& fullPath, const std::string& assetPath,
                       std::string& error) {
    Json doc;
    std::string why;
    if (!ReadJsonFile(fullPath, doc, why)) {
        error = assetPath + ": " + why;
        return false;
    }
    LoadContext ctx;
    ctx.file = assetPath;
    ctx.resolveRef = ResolveTemplateOnlyRef;
    if (!doc.is_object()) ctx.Error("a data asset file holds one object of " + type.name + " fields, got " +
                                    detail::JsonKind(doc));
    else LoadFields(type, doc, self, ctx);
    if (ctx.Ok()) return true;
    // On failure the target may be partly filled; the registered loader drops it and returns null.
    error.clear();
    for (const auto& e : ctx.errors) {
        // A hostile key can be megabytes long; one line of an error stays readable.
        const std::string line = e.size() > 600 ? e.substr(0, 600) + "..." : e;
        error += (error.empty() ? "" : "\n") + line;
    }
    return false;
}

}  // namespace engine::detail
