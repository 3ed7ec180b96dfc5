#pragma once
// FieldType: how one C++ type held in a serialised field is copied (with reference
// remapping), written to JSON and read back strictly. FieldTraits<T> gives the
// behaviour per type; FieldTypeOf<T>() hands out the one shared FieldType for T.
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <typeindex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Math.h"
#include "engine/reflect/Context.h"

namespace engine {

class SceneObject;

class FieldType {
public:
    virtual ~FieldType() = default;
    /// Name used in error messages and --dump ("float", "List<Vector3>", "Ref<Enemy>").
    virtual std::string Name() const = 0;
    /// Copies `src` into `dst` (both of this type), remapping references through `ctx`.
    virtual void Copy(const void* src, void* dst, const CopyContext& ctx) const = 0;
    /// Writes the value as JSON.
    virtual Json Save(const void* value, SaveContext& ctx) const = 0;
    /// Reads the value strictly; on a bad value reports through `ctx` and leaves `value` alone.
    virtual void Load(const Json& j, void* value, LoadContext& ctx) const = 0;
};

/// Per-type behaviour; specialise for new value types. The primary template covers
/// types with no special meaning only when they are records (see below). Every
/// specialisation has static Name, Copy, Save and Load with the contracts of FieldType's
/// methods of the same names; the comment above each one gives its form in content files.
template <class T, class Enable = void>
struct FieldTraits;

/// The one shared FieldType of C++ type T (which must have FieldTraits).
template <class T>
const FieldType& FieldTypeOf();

// ---- enums ---------------------------------------------------------------------------

/// Names of an enum's values; specialised by ENGINE_ENUM.
template <class E>
struct EnumNames {
    static constexpr bool known = false;
};

/// One named enum value.
struct EnumEntry {
    int value;
    std::string name;
};
/// Splits "A, B = 3, C" style text into names (values come from the real enumerators).
std::vector<std::string> SplitEnumNames(const char* text);

/// Declares the value names of enum E for content files: ENGINE_ENUM(GameState, Playing, Paused)
#define ENGINE_ENUM(E, ...)                                                              \
    template <>                                                                          \
    struct engine::EnumNames<E> {                                                        \
        static constexpr bool known = true;                                              \
        static const std::vector<engine::EnumEntry>& Entries() {                         \
            static const std::vector<engine::EnumEntry> entries = [] {                   \
                using enum E;                                                            \
                const E values[] = {__VA_ARGS__};                                        \
                auto names = engine::SplitEnumNames(#__VA_ARGS__);                       \
                std::vector<engine::EnumEntry> out;                                      \
                for (size_t i = 0; i < names.size(); ++i)                                \
                    out.push_back({static_cast<int>(values[i]), names[i]});              \
                return out;                                                              \
            }();                                                                         \
            return entries;                                                              \
        }                                                                                \
        static const char* TypeName() { return #E; }                                     \
    }

// ---- helpers shared by the traits ----------------------------------------------------

namespace detail {
/// "a number", "a string", ... for error messages.
std::string JsonKind(const Json& j);
/// Reads a finite number into `out`; false (with an error in `ctx`) otherwise.
bool ReadFloat(const Json& j, float& out, LoadContext& ctx);
/// Reads a list of minCount..maxCount finite numbers, described as `what` in errors.
bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, LoadContext& ctx,
                const char* what);
/// "[i]", a list entry's place in an error's field path. Appended piece by piece: GCC 12's
/// optimiser warns falsely (-Wrestrict) about the same built with "[" + std::to_string(i) + "]".
inline std::string IndexSegment(size_t i) {
    std::string s(1, '[');
    s += std::to_string(i);
    s += ']';
    return s;
}
}  // namespace detail

// ---- scalars -------------------------------------------------------------------------

/// bool: true or false.
template <>
struct FieldTraits<bool> {
    static std::string Name() { return "bool"; }
    static void Copy(const bool& s, bool& d, const CopyContext&) { d = s; }
    static Json Save(const bool& v, SaveContext&) { return v; }
    static void Load(const Json& j, bool& v, LoadContext& ctx) {
        if (!j.is_boolean()) return ctx.Error("expected true or false, got " + detail::JsonKind(j));
        v = j.get<bool>();
    }
};

/// int: a whole number in int range.
template <>
struct FieldTraits<int> {
    static std::string Name() { return "int"; }
    static void Copy(const int& s, int& d, const CopyContext&) { d = s; }
    static Json Save(const int& v, SaveContext&) { return v; }
    static void Load(const Json& j, int& v, LoadContext& ctx);
};

/// float: a finite number (saved as null when not finite).
template <>
struct FieldTraits<float> {
    static std::string Name() { return "float"; }
    static void Copy(const float& s, float& d, const CopyContext&) { d = s; }
    static Json Save(const float& v, SaveContext&) {
        if (!IsFinite(v)) return nullptr;  // JSON has no NaN; the dump shows null
        return v;
    }
    static void Load(const Json& j, float& v, LoadContext& ctx) {
        float f;
        if (detail::ReadFloat(j, f, ctx)) v = f;
    }
};

/// string: a JSON string.
template <>
struct FieldTraits<std::string> {
    static std::string Name() { return "string"; }
    static void Copy(const std::string& s, std::string& d, const CopyContext&) { d = s; }
    static Json Save(const std::string& v, SaveContext&) { return v; }
    static void Load(const Json& j, std::string& v, LoadContext& ctx) {
        if (!j.is_string()) return ctx.Error("expected a string, got " + detail::JsonKind(j));
        v = j.get<std::string>();
    }
};

/// An enum: a value name from ENGINE_ENUM, or a number.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string Name() {
        if constexpr (EnumNames<E>::known) return EnumNames<E>::TypeName();
        else return "enum";
    }
    static void Copy(const E& s, E& d, const CopyContext&) { d = s; }
    static Json Save(const E& v, SaveContext&) {
        if constexpr (EnumNames<E>::known) {
            for (const auto& e : EnumNames<E>::Entries())
                if (e.value == static_cast<int>(v)) return e.name;
        }
        return static_cast<int>(v);  // a value without a name is kept as its number
    }
    static void Load(const Json& j, E& v, LoadContext& ctx) {
        if (j.is_string()) {
            if constexpr (EnumNames<E>::known) {
                const auto s = j.get<std::string>();
                for (const auto& e : EnumNames<E>::Entries())
                    if (e.name == s) { v = static_cast<E>(e.value); return; }
                std::string names;
                for (const auto& e : EnumNames<E>::Entries()) names += (names.empty() ? "" : ", ") + e.name;
                return ctx.Error("unknown " + Name() + " value \"" + s + "\" (one of: " + names + ")");
            } else {
                return ctx.Error("this enum has no value names; write a number");
            }
        }
        int n = 0;
        LoadContext probe;
        probe.file = ctx.file;
        FieldTraits<int>::Load(j, n, probe);
        if (!probe.Ok()) return ctx.Error("expected a " + Name() + " name or number, got " + detail::JsonKind(j));
        v = static_cast<E>(n);
    }
};

// ---- maths ---------------------------------------------------------------------------

/// Vector2: [x, y].
template <>
struct FieldTraits<Vector2> {
    static std::string Name() { return "Vector2"; }
    static void Copy(const Vector2& s, Vector2& d, const CopyContext&) { d = s; }
    static Json Save(const Vector2& v, SaveContext&) { return Json::array({v.x, v.y}); }
    static void Load(const Json& j, Vector2& v, LoadContext& ctx) {
        float f[2];
        if (detail::ReadFloats(j, f, 2, 2, ctx, "[x, y]")) v = {f[0], f[1]};
    }
};

/// Vector3: [x, y] or [x, y, z].
template <>
struct FieldTraits<Vector3> {
    static std::string Name() { return "Vector3"; }
    static void Copy(const Vector3& s, Vector3& d, const CopyContext&) { d = s; }
    static Json Save(const Vector3& v, SaveContext&) { return Json::array({v.x, v.y, v.z}); }
    static void Load(const Json& j, Vector3& v, LoadContext& ctx) {
        float f[3] = {0, 0, 0};
        if (detail::ReadFloats(j, f, 2, 3, ctx, "[x, y] or [x, y, z]")) v = {f[0], f[1], f[2]};
    }
};

/// Rotations are written as degrees about z: 2D play never turns about x or y.
template <>
struct FieldTraits<Quaternion> {
    static std::string Name() { return "rotation"; }
    static void Copy(const Quaternion& s, Quaternion& d, const CopyContext&) { d = s; }
    static Json Save(const Quaternion& v, SaveContext&) { return v.EulerZ(); }
    static void Load(const Json& j, Quaternion& v, LoadContext& ctx) {
        float deg;
        if (detail::ReadFloat(j, deg, ctx)) v = Quaternion::FromZAngle(deg);
    }
};

/// Color: [r, g, b] or [r, g, b, a], channels 0..1.
template <>
struct FieldTraits<Color> {
    static std::string Name() { return "Color"; }
    static void Copy(const Color& s, Color& d, const CopyContext&) { d = s; }
    static Json Save(const Color& c, SaveContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void Load(const Json& j, Color& c, LoadContext& ctx) {
        float f[4] = {0, 0, 0, 1};
        if (detail::ReadFloats(j, f, 3, 4, ctx, "[r, g, b, a]")) c = {f[0], f[1], f[2], f[3]};
    }
};

/// Rect: [x, y, width, height].
template <>
struct FieldTraits<Rect> {
    static std::string Name() { return "Rect"; }
    static void Copy(const Rect& s, Rect& d, const CopyContext&) { d = s; }
    static Json Save(const Rect& r, SaveContext&) { return Json::array({r.x, r.y, r.width, r.height}); }
    static void Load(const Json& j, Rect& r, LoadContext& ctx) {
        float f[4];
        if (detail::ReadFloats(j, f, 4, 4, ctx, "[x, y, width, height]")) r = {f[0], f[1], f[2], f[3]};
    }
};

/// Curve: a list of keys [time, value] or [time, value, inTangent, outTangent], in time order.
template <>
struct FieldTraits<AnimationCurve> {
    static std::string Name() { return "Curve"; }
    static void Copy(const AnimationCurve& s, AnimationCurve& d, const CopyContext&) { d = s; }
    static Json Save(const AnimationCurve& c, SaveContext&);
    static void Load(const Json& j, AnimationCurve& c, LoadContext& ctx);
};

// ---- references ----------------------------------------------------------------------

/// Ref<T>: a reference as docs/content-format.md describes it; null for none. Copies point
/// at the copy of a target inside the copied hierarchy.
template <class T>
struct FieldTraits<Ref<T>> {
    static std::string Name();
    static void Copy(const Ref<T>& s, Ref<T>& d, const CopyContext& ctx) {
        if (!s.WasSet()) { d = Ref<T>(); return; }
        d = Ref<T>(static_cast<T*>(ctx.Remap(s.get())));
    }
    static Json Save(const Ref<T>& r, SaveContext& ctx) {
        const Object* o = r.get();
        if (!o) return nullptr;
        if (ctx.refToJson) return ctx.refToJson(o);
        return o->Id();
    }
    static void Load(const Json& j, Ref<T>& r, LoadContext& ctx);
};

// ---- containers ----------------------------------------------------------------------

/// List<T>: a JSON list; one bad item leaves the whole list unchanged.
template <class T>
struct FieldTraits<std::vector<T>> {
    static std::string Name() { return "List<" + FieldTraits<T>::Name() + ">"; }
    static void Copy(const std::vector<T>& s, std::vector<T>& d, const CopyContext& ctx) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(s[i], d[i], ctx);
    }
    static Json Save(const std::vector<T>& v, SaveContext& ctx) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldTraits<T>::Save(e, ctx));
        return a;
    }
    static void Load(const Json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) return ctx.Error("expected a list, got " + detail::JsonKind(j));
        std::vector<T> out(j.size());
        const size_t before = ctx.errors.size();
        for (size_t i = 0; i < j.size(); ++i) {
            FieldScope s(ctx, detail::IndexSegment(i));
            FieldTraits<T>::Load(j[i], out[i], ctx);
        }
        if (ctx.errors.size() == before) v = std::move(out);
    }
};

/// Array<T, N>: a list of exactly N; one bad item leaves the whole array unchanged.
template <class T, size_t N>
struct FieldTraits<std::array<T, N>> {
    static std::string Name() { return "Array<" + FieldTraits<T>::Name() + "," + std::to_string(N) + ">"; }
    static void Copy(const std::array<T, N>& s, std::array<T, N>& d, const CopyContext& ctx) {
        for (size_t i = 0; i < N; ++i) FieldTraits<T>::Copy(s[i], d[i], ctx);
    }
    static Json Save(const std::array<T, N>& v, SaveContext& ctx) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldTraits<T>::Save(e, ctx));
        return a;
    }
    static void Load(const Json& j, std::array<T, N>& v, LoadContext& ctx) {
        if (!j.is_array() || j.size() != N)
            return ctx.Error("expected a list of exactly " + std::to_string(N) + " values, got " +
                             detail::JsonKind(j));
        std::array<T, N> out = v;
        const size_t before = ctx.errors.size();
        for (size_t i = 0; i < N; ++i) {
            FieldScope s(ctx, detail::IndexSegment(i));
            FieldTraits<T>::Load(j[i], out[i], ctx);
        }
        if (ctx.errors.size() == before) v = std::move(out);
    }
};

// ---- records (plain structs with a static Describe) ----------------------------------

template <class T>
class Reflect;

/// A plain struct with a static Describe: not a scene object or component.
template <class T>
concept Record = requires(Reflect<T>& r) { T::Describe(r); } && !std::is_base_of_v<Object, T>;

/// The TypeInfo of record type T, built from T::Describe on first use.
template <Record T>
const TypeInfo& RecordType();

/// Copies, saves or loads every described field of a record (or component subobject).
void CopyFields(const TypeInfo& type, const void* src, void* dst, const CopyContext& ctx);
Json SaveFields(const TypeInfo& type, const void* self, SaveContext& ctx);
/// Reads the members of JSON object `j` into `self`; unknown members are errors.
/// `skip` names members the caller handles itself (e.g. "type").
void LoadFields(const TypeInfo& type, const Json& j, void* self, LoadContext& ctx,
                std::initializer_list<std::string_view> skip = {});

/// A record: an object of its fields; missing fields keep their values, unknown ones are errors.
template <Record T>
struct FieldTraits<T> {
    static std::string Name() { return RecordType<T>().name; }
    static void Copy(const T& s, T& d, const CopyContext& ctx) { CopyFields(RecordType<T>(), &s, &d, ctx); }
    static Json Save(const T& v, SaveContext& ctx) { return SaveFields(RecordType<T>(), &v, ctx); }
    static void Load(const Json& j, T& v, LoadContext& ctx) {
        if (!j.is_object()) return ctx.Error("expected an object {...}, got " + detail::JsonKind(j));
        T tmp = v;
        const size_t before = ctx.errors.size();
        LoadFields(RecordType<T>(), j, &tmp, ctx);
        if (ctx.errors.size() == before) v = std::move(tmp);
    }
};

// ---- the shared FieldType per T ------------------------------------------------------

/// FieldType over FieldTraits<T>; made once per T by FieldTypeOf.
template <class T>
class FieldTypeImpl final : public FieldType {
public:
    std::string Name() const override { return FieldTraits<T>::Name(); }
    void Copy(const void* s, void* d, const CopyContext& c) const override {
        FieldTraits<T>::Copy(*static_cast<const T*>(s), *static_cast<T*>(d), c);
    }
    Json Save(const void* v, SaveContext& c) const override { return FieldTraits<T>::Save(*static_cast<const T*>(v), c); }
    void Load(const Json& j, void* v, LoadContext& c) const override { FieldTraits<T>::Load(j, *static_cast<T*>(v), c); }
};

template <class T>
const FieldType& FieldTypeOf() {
    static const FieldTypeImpl<T> type;
    return type;
}

// ---- members of assets read by hand (controllers, mixers) ----------------------------

/// False with an error when `j` is not an object; otherwise true, with an error for each
/// member not in `allowed` (a member we do not know is a typo, and a typo is an error).
bool CheckMembers(const Json& j, std::initializer_list<std::string_view> allowed, LoadContext& ctx);

/// Reads member `key` of object `j` into `out` as its field traits read it; true when it
/// was there and read cleanly. A missing member is an error only when `required`.
template <class T>
bool ReadMember(const Json& j, const char* key, T& out, LoadContext& ctx, bool required) {
    auto it = j.find(key);
    FieldScope s(ctx, key);
    if (it == j.end()) {
        if (required) ctx.Error("missing");
        return false;
    }
    const size_t before = ctx.errors.size();
    FieldTraits<T>::Load(*it, out, ctx);
    return ctx.errors.size() == before;
}

/// When object `j` has member `key`: an error unless it is a list, else `each(item)` for
/// every item, with errors placed at key[index]. A missing member is no error.
template <class Each>
void ReadListMember(const Json& j, const char* key, LoadContext& ctx, Each&& each) {
    auto it = j.find(key);
    if (it == j.end()) return;
    FieldScope s(ctx, key);
    if (!it->is_array()) return ctx.Error("expected a list, got " + detail::JsonKind(*it));
    for (size_t i = 0; i < it->size(); ++i) {
        FieldScope is(ctx, detail::IndexSegment(i));
        each((*it)[i]);
    }
}

/// For a list object `j` must have at least one item in: an error when member `key` is
/// missing, not a list or empty ("expected a list of at least one `what`"), else
/// `each(item, index)` for every item, with errors placed at key[index].
template <class Each>
void ReadRequiredListMember(const Json& j, const char* key, const char* what, LoadContext& ctx, Each&& each) {
    auto it = j.find(key);
    FieldScope s(ctx, key);
    if (it == j.end()) return ctx.Error("missing");
    if (!it->is_array() || it->empty()) return ctx.Error(std::string("expected a list of at least one ") + what);
    for (size_t i = 0; i < it->size(); ++i) {
        FieldScope is(ctx, detail::IndexSegment(i));
        each((*it)[i], i);
    }
}

}  // namespace engine
