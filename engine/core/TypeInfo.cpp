/*
 * Keeps one process-wide map from type name to description and answers questions by walking a
 * type's base chain. Lookups go from the derived type towards the root, so a derived member hides
 * a base member of the same name. The map holds plain pointers, so a registered description must
 * outlive every use.
 */
#include "engine/core/TypeInfo.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace engine {

namespace {
std::map<std::string, const TypeInfo*, std::less<>>& Registry() {
    // Built on first call, so static initialisers in other files can register in any order.
    static std::map<std::string, const TypeInfo*, std::less<>> types;
    return types;
}
}  // namespace

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& m : t->methods)
            if (m.name == methodName) return &m;
    return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const TypeInfo&, const FieldInfo&)>& f) const {
    // Gathered derived first, then walked backwards: for C from B from A, `f` sees A, B, C.
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& field : (*it)->fields) f(**it, field);
}

bool TypeRegistry::Add(const TypeInfo& info) { return Registry().emplace(info.name, &info).second; }

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : Registry()) out.push_back(t);
    return out;
}

void* SubobjectOf(Component& component, const TypeInfo& type) { return type.fromComponent(&component); }

bool CallMethod(Component& component, std::string_view method, const MethodArg& arg) {
    const TypeInfo& type = component.Type();
    // Walks the chain itself because `call` needs `self` converted to the type that declares the
    // method.
    for (const TypeInfo* t = &type; t; t = t->base) {
        for (const auto& m : t->methods) {
            if (m.name != method) continue;
            // No conversion and no further search: an int (index 2) for a float method (3) fails
            // here.
            if (static_cast<size_t>(m.argKind) != arg.index()) return false;
            m.call(t->fromComponent(&component), arg);
            return true;
        }
    }
    return false;
}

}  // namespace engine
