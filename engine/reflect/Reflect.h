#pragma once
// Reflect<T>: the builder a class's static Describe fills in, once per class:
//   static void Describe(Reflect<Enemy>& r) {
//       r.Field("maxHealth", &Enemy::maxHealth);
//       r.Method("TriggerStandUp", &Enemy::TriggerStandUp);
//   }
// A component class also puts ENGINE_COMPONENT(Enemy, Behaviour) in its body and
// ENGINE_REGISTER(Enemy) in its .cpp; a record type puts ENGINE_RECORD_NAME(SaveData) in its
// body, its name in content files and messages.
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/reflect/FieldType.h"

namespace engine {

/// Reaches member `member` of a T.
template <class T, class M>
struct MemberAccess final : FieldAccess {
    explicit MemberAccess(M T::*m) : member(m) {}
    void* Get(void* self) const override { return &(static_cast<T*>(self)->*member); }
    M T::*member;
};

/// Fills in the TypeInfo of T from T::Describe; the engine makes one per type, once.
template <class T>
class Reflect {
public:
    explicit Reflect(TypeInfo& info) : info_(info) {}

    /// Describes a serialised field; its C++ type must have FieldTraits.
    template <class M>
    Reflect& Field(const char* name, M T::*member) {
        info_.fields.push_back({name, &FieldTypeOf<M>(), std::make_shared<MemberAccess<T, M>>(member)});
        return *this;
    }

    /// Describes a method callable by name with no argument (delayed calls, animation
    /// events, click bindings).
    template <class C>
    Reflect& Method(const char* name, void (C::*method)()) {
        static_assert(std::is_base_of_v<C, T>);
        info_.methods.push_back({name, 0, [method](void* self, const MethodArg&) { (static_cast<T*>(self)->*method)(); }});
        return *this;
    }

    /// Describes a method with one bool, int, float or string argument (click bindings).
    template <class C, class A>
    Reflect& Method(const char* name, void (C::*method)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::remove_cvref_t<A>;
        constexpr int kind = std::is_same_v<Arg, bool>          ? 1
                             : std::is_same_v<Arg, int>         ? 2
                             : std::is_same_v<Arg, float>       ? 3
                             : std::is_same_v<Arg, std::string> ? 4
                                                                : -1;
        static_assert(kind > 0, "method arguments may be bool, int, float or std::string");
        info_.methods.push_back({name, kind, [method](void* self, const MethodArg& a) {
                                     (static_cast<T*>(self)->*method)(std::get<Arg>(a));
                                 }});
        return *this;
    }

private:
    TypeInfo& info_;
};

namespace detail {
/// T has a static Describe(Reflect<T>&).
template <class T>
concept HasDescribe = requires(Reflect<T>& r) { T::Describe(r); };

/// T names its base as Super (ENGINE_COMPONENT does).
template <class T>
concept HasSuper = requires { typename T::Super; };

/// Builds a component type's TypeInfo (used by ENGINE_REGISTER).
template <class T>
TypeInfo MakeComponentType(const char* name) {
    static_assert(DeclaredComponent<T>, "a registered component class needs ENGINE_COMPONENT(Class, Base) in its body");
    TypeInfo t;
    t.name = name;
    t.isComponent = true;
    if constexpr (HasSuper<T>) {
        // "Is this a T" is answered by walking these bases, so the one named must be a real one.
        static_assert(std::is_base_of_v<typename T::Super, T>, "ENGINE_COMPONENT(Class, Base) must name a base of the class");
        if constexpr (!std::is_same_v<typename T::Super, T>) t.base = &T::Super::StaticType();
    }
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        t.create = [] { return std::unique_ptr<Component>(detail::NewComponent<T>()); };
    if constexpr (std::is_base_of_v<Behaviour, T>) t.frameHooks = HookProbe::FrameHooksOf<T>();
    t.fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
    if constexpr (HasDescribe<T>) {
        Reflect<T> r(t);
        T::Describe(r);
    }
    return t;
}

/// Adds a type to the TypeRegistry while the program starts (ENGINE_REGISTER); a second
/// type of the same name is refused with a message on stderr.
struct Registrar {
    explicit Registrar(const TypeInfo& info);
};
}  // namespace detail

/// The TypeInfo of record T, described on first use.
template <Record T>
const TypeInfo& RecordType() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = T::TypeName();
        Reflect<T> r(t);
        T::Describe(r);
        return t;
    }();
    return info;
}

// ---- references (need SceneObject and Component) ------------------------------------

/// "Ref<SceneObject>" or "Ref<Enemy>".
template <class T>
std::string FieldTraits<Ref<T>>::Name() {
    if constexpr (std::is_same_v<T, SceneObject>) return "Ref<SceneObject>";
    else return "Ref<" + T::StaticType().name + ">";
}

/// Shared part of reference loading: null clears, anything else goes to the resolver.
Object* ResolveRefValue(const Json& j, const TypeInfo* want, LoadContext& ctx, bool& isNull);

/// Reads a reference through the content loader's resolver; a target of the wrong type is an error.
template <class T>
void FieldTraits<Ref<T>>::Load(const Json& j, Ref<T>& r, LoadContext& ctx) {
    const TypeInfo* want = nullptr;
    if constexpr (!std::is_same_v<T, SceneObject>) want = &T::StaticType();
    bool isNull = false;
    Object* o = ResolveRefValue(j, want, ctx, isNull);
    if (isNull) { r = Ref<T>(); return; }
    if (!o) return;
    T* typed = dynamic_cast<T*>(o);
    if (!typed) return ctx.Error("the reference does not point at a " + Name().substr(4, Name().size() - 5));
    r = Ref<T>(typed);
}

}  // namespace engine

/// In a component class body: names its base and gives it run-time type information.
#define ENGINE_COMPONENT(T, BaseT)                                               \
public:                                                                          \
    using Super = BaseT;                                                         \
    using EngineComponentType = T;                                               \
    static const ::engine::TypeInfo& StaticType();                               \
    const ::engine::TypeInfo& Type() const override { return StaticType(); }     \
    /* the world looks at which frame hooks the class declares, whatever their access */ \
    friend struct ::engine::detail::HookProbe;

/// In the component's .cpp: registers the type so content can name it.
#define ENGINE_REGISTER(T)                                                                 \
    const ::engine::TypeInfo& T::StaticType() {                                            \
        static const ::engine::TypeInfo info = ::engine::detail::MakeComponentType<T>(#T); \
        return info;                                                                       \
    }                                                                                      \
    static const ::engine::detail::Registrar engine_registrar_##T{T::StaticType()}

/// In a record type's body: its name for content and messages.
#define ENGINE_RECORD_NAME(T) \
    static const char* TypeName() { return #T; }
