#pragma once
// TypeInfo: what the engine knows of a component or record type: its name, its base,
// how to make one, its serialised fields and its callable methods. One description per
// class (its static Describe) serves content loading, template copies, delayed calls,
// animation events, click bindings and --dump.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Component;
class Object;
class FieldType;
struct CopyContext;
struct LoadContext;
struct SaveContext;

using Json = nlohmann::ordered_json;

/// Argument of a method called by name (no argument, or one of these).
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

/// Reads or writes one member of an object whose address is given as its own type.
struct FieldAccess {
    virtual ~FieldAccess() = default;
    /// Address of the member inside `self`.
    virtual void* Get(void* self) const = 0;
};

/// One described field: its name in content files, its type and where it lives.
struct FieldInfo {
    std::string name;
    const FieldType* type = nullptr;
    std::shared_ptr<const FieldAccess> access;
    /// Address of this field inside `self` (a pointer to the owning type's subobject).
    void* Address(void* self) const { return access->Get(self); }
    const void* Address(const void* self) const { return access->Get(const_cast<void*>(self)); }
};

/// One method callable by name; `call` runs it on `self` with the argument of its kind.
struct MethodInfo {
    std::string name;
    int argKind = 0;  // index into MethodArg: 0 none, 1 bool, 2 int, 3 float, 4 string
    std::function<void(void* self, const MethodArg& arg)> call;
};

/// The description of one type; built once, read-only after (see Reflect.h).
class TypeInfo {
public:
    std::string name;
    const TypeInfo* base = nullptr;  // null for roots (Component, records)
    bool isComponent = false;
    /// Behaviours: the frame hooks (FrameHook bits) the class overrides, found when it registers.
    uint8_t frameHooks = 0;
    /// Makes a fresh default component (components only).
    std::function<std::unique_ptr<Component>()> create;
    /// Converts a Component* of this type to a pointer to this exact type (components only).
    std::function<void*(Component*)> fromComponent;
    std::vector<FieldInfo> fields;    // this type's own fields, in description order
    std::vector<MethodInfo> methods;  // this type's own methods

    /// True when this type is `other` or derives from it.
    bool IsA(const TypeInfo& other) const;
    /// Finds a field by name here or in a base; null when absent.
    const FieldInfo* FindField(std::string_view fieldName) const;
    /// Finds a method by name here or in a base; null when absent.
    const MethodInfo* FindMethod(std::string_view methodName) const;
    /// Calls `f(type, field)` for every field, base types first.
    void ForEachField(const std::function<void(const TypeInfo&, const FieldInfo&)>& f) const;
};

/// Every registered component and record type, by name. The one registry of the process:
/// filled while the program starts, read-only afterwards.
struct TypeRegistry {
    /// Adds a type; a second type with the same name is refused (returns false).
    static bool Add(const TypeInfo& info);
    /// The component or record type called `name`, or null.
    static const TypeInfo* Find(std::string_view name);
    /// All registered types, sorted by name.
    static std::vector<const TypeInfo*> All();
};

/// Calls a no-argument (or one-argument) reflected method of `component` by name.
/// Returns false, changing nothing, when the type has no such method or the argument kind differs.
bool CallMethod(Component& component, std::string_view method, const MethodArg& arg = {});

/// Address of the object of type `type` inside `component` (the right base subobject).
void* SubobjectOf(Component& component, const TypeInfo& type);

}  // namespace engine
