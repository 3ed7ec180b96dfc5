#pragma once
// The state that copying, loading and saving fields carry along: where in the content
// we are (for error messages) and how references are resolved or written.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/TypeInfo.h"

namespace engine {

/// Maps objects and components of a copied hierarchy to their copies.
struct CopyContext {
    std::unordered_map<const Object*, Object*> map;
    /// The copy of `o` when it belongs to the copied hierarchy, else `o` itself.
    Object* Remap(Object* o) const {
        if (!o) return nullptr;
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    }
};

/// Where a value being read comes from, and the errors found so far.
struct LoadContext {
    std::string file;        // content file, relative to Assets/ where possible
    std::string objectPath;  // "Root/Child/Grandchild"
    std::string field;       // "Component.field[2].member"
    std::vector<std::string> errors;

    /// Records an error naming the file, the object path and the field.
    void Error(std::string_view message);
    bool Ok() const { return errors.empty(); }

    /// Resolves a reference value; `want` is the component type wanted, or null for a
    /// scene object. Set by the content loader; without it any non-null value is an error.
    std::function<Object*(const Json& value, const TypeInfo* want, LoadContext& ctx)> resolveRef;
};

/// Scoped addition of a field segment to LoadContext::field.
class FieldScope {
public:
    FieldScope(LoadContext& ctx, std::string_view segment) : ctx_(ctx), saved_(ctx.field.size()) {
        if (!ctx.field.empty() && (segment.empty() || segment.front() != '[')) ctx.field += '.';
        ctx.field += segment;
    }
    ~FieldScope() { ctx_.field.resize(saved_); }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

private:
    LoadContext& ctx_;
    size_t saved_;
};

/// How references are written; without `refToJson` a reference is written as the
/// target's id (or null).
struct SaveContext {
    /// The JSON a reference to `target` is written as.
    std::function<Json(const Object* target)> refToJson;
};

}  // namespace engine
