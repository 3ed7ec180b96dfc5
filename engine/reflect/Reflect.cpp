/*
 * Adds component types to the registry at start-up, and does the type-independent half of reading
 * a reference before the Ref template casts the result.
 */
#include "engine/reflect/Reflect.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace engine {

namespace detail {
Registrar::Registrar(const TypeInfo& info) {
    if (!TypeRegistry::Add(info)) std::fprintf(stderr, "[error] type %s registered twice\n", info.name.c_str());
}
}  // namespace detail

Object* ResolveRefValue(const Json& j, const TypeInfo* want, LoadContext& ctx, bool& isNull) {
    // Null and failure both return nullptr; isNull tells them apart, so the caller clears the Ref
    // on null but keeps its old target on failure.
    isNull = j.is_null();
    if (isNull) return nullptr;
    if (!ctx.resolveRef) {
        ctx.Error("references can only be read from a content file");
        return nullptr;
    }
    return ctx.resolveRef(j, want, ctx);
}

}  // namespace engine
