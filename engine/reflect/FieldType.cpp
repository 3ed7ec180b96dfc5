/*
 * Converts described fields to and from JSON and copies them between objects. CopyFields,
 * SaveFields and LoadFields walk a TypeInfo and hand each value to its field type, while the
 * helpers in detail check kinds and ranges. Loading reports problems through LoadContext and
 * carries on with the next field, so one pass can gather many errors. FieldScope objects extend
 * the error path for as long as a nested value is being read.
 */
#include "engine/reflect/FieldType.h"

#include <algorithm>
#include <cctype>

namespace engine {

// Cuts enumerator text into bare names: "A, B = 3, C" gives A, B and C. Every comma ends a name,
// so a value must not contain one, and empty text gives a single empty name.
std::vector<std::string> SplitEnumNames(const char* text) {
    std::vector<std::string> out;
    std::string cur;
    bool skipping = false;  // after '=' until the next comma
    for (const char* p = text;; ++p) {
        const char c = *p;
        if (c == ',' || c == '\0') {
            out.push_back(cur);
            cur.clear();
            skipping = false;
            if (c == '\0') break;
        } else if (c == '=') {
            skipping = true;
        } else if (!skipping && !std::isspace(static_cast<unsigned char>(c))) {
            cur += c;
        }
    }
    return out;
}

// False means only that j is not an object. Unknown members are each recorded in ctx, yet the
// result is still true, so callers must check the context for those.
bool CheckMembers(const Json& j, std::initializer_list<std::string_view> allowed, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected an object {...}, got " + detail::JsonKind(j));
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
        FieldScope s(ctx, it.key());
        ctx.Error("unknown member");
    }
    return true;
}

namespace detail {

std::string JsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: {
            std::string s = j.get<std::string>();
            // Long strings are cut to keep the error line readable.
            if (s.size() > 40) s = s.substr(0, 40) + "...";
            return "the string \"" + s + "\"";
        }
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

bool ReadFloat(const Json& j, float& out, LoadContext& ctx) {
    if (!j.is_number()) {
        ctx.Error("expected a number, got " + JsonKind(j));
        return false;
    }
    const double d = j.get<double>();
    // The range is tested on the double, before narrowing, because a value such as 1e300 does not
    // fit a float.
    if (!std::isfinite(d) || d > std::numeric_limits<float>::max() || d < -std::numeric_limits<float>::max()) {
        ctx.Error("number out of range for a float");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, LoadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        ctx.Error(std::string("expected ") + what + ", got " + JsonKind(j));
        return false;
    }
    // Values gather here first, so out stays untouched if a later element is bad. maxCount must
    // not exceed 8, the size of this buffer.
    float tmp[8];
    for (size_t i = 0; i < j.size(); ++i) {
        FieldScope s(ctx, IndexSegment(i));
        if (!ReadFloat(j[i], tmp[i], ctx)) return false;
    }
    // Only the elements present are written; with fewer than maxCount the caller's remaining
    // entries keep their values.
    for (size_t i = 0; i < j.size(); ++i) out[i] = tmp[i];
    return true;
}

}  // namespace detail

void FieldTraits<int>::Load(const Json& j, int& v, LoadContext& ctx) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        // Unsigned values are compared as unsigned first, since a number above 2^63 would turn
        // negative if read as int64_t. 2147483648 is refused here, one past the largest int.
        if (j.is_number_unsigned()) {
            const auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return ctx.Error("integer out of range");
            v = static_cast<int>(u);
            return;
        }
        const auto i = j.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            return ctx.Error("integer out of range");
        v = static_cast<int>(i);
        return;
    }
    if (j.is_number_float()) {
        // 3.0 is a fine way to write 3; 3.5 is not an integer.
        const double d = j.get<double>();
        // The bounds are checked before the cast, because converting a double outside int's range
        // is undefined behaviour.
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max()) {
            v = static_cast<int>(d);
            return;
        }
        return ctx.Error("expected an integer, got " + detail::JsonKind(j));
    }
    ctx.Error("expected an integer, got " + detail::JsonKind(j));
}

Json FieldTraits<AnimationCurve>::Save(const AnimationCurve& c, SaveContext&) {
    Json a = Json::array();
    // All four numbers are written, even zero tangents, so the short two-number form appears only
    // in input from elsewhere.
    for (const auto& k : c.keys) a.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
    return a;
}

void FieldTraits<AnimationCurve>::Load(const Json& j, AnimationCurve& c, LoadContext& ctx) {
    // A curve is a list of keys, each [time, value] or [time, value, inTangent, outTangent].
    if (!j.is_array()) return ctx.Error("expected a list of keys [time, value, in, out], got " + detail::JsonKind(j));
    // Built aside and moved into c at the end, so any error leaves the old curve whole.
    AnimationCurve out;
    out.keys.clear();
    for (size_t i = 0; i < j.size(); ++i) {
        FieldScope s(ctx, detail::IndexSegment(i));
        // Tangents left out stay zero: [0.5, 1] becomes the key {0.5, 1, 0, 0}.
        float f[4] = {0, 0, 0, 0};
        if (!detail::ReadFloats(j[i], f, 2, 4, ctx, "[time, value, in, out]")) return;
        out.keys.push_back({f[0], f[1], f[2], f[3]});
    }
    // Equal times pass: 0, 1, 1 is accepted and 0, 1, 0.5 is not. Starting at 1 lets an empty or
    // one-key curve through.
    for (size_t i = 1; i < out.keys.size(); ++i)
        if (out.keys[i].time < out.keys[i - 1].time) return ctx.Error("curve keys must be in time order");
    c = std::move(out);
}

void CopyFields(const TypeInfo& type, const void* src, void* dst, const CopyContext& ctx) {
    // Takes the type's own fields, then those of each base in turn. Both src and dst must point to
    // objects of this type, since the addresses are worked out from it.
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const auto& f : t->fields) f.type->Copy(f.Address(src), f.Address(dst), ctx);
}

Json SaveFields(const TypeInfo& type, const void* self, SaveContext& ctx) {
    Json j = Json::object();
    // Values are keyed by field name, so two fields of the same name would leave only the later
    // one.
    type.ForEachField([&](const TypeInfo&, const FieldInfo& f) { j[f.name] = f.type->Save(f.Address(self), ctx); });
    return j;
}

// Driven by the members of j, not by the type: a field that j does not mention keeps its present
// value. j should be an object, because the iterator's key() is valid only there. Names in skip
// are passed over without an error, for members the caller handles itself.
void LoadFields(const TypeInfo& type, const Json& j, void* self, LoadContext& ctx,
                std::initializer_list<std::string_view> skip) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool skipped = false;
        for (auto s : skip) skipped |= (it.key() == s);
        if (skipped) continue;
        const FieldInfo* f = type.FindField(it.key());
        // Opened before the lookup so that an unknown name also appears in the error's path.
        FieldScope scope(ctx, it.key());
        if (!f) {
            ctx.Error("unknown field of " + type.name);
            continue;
        }
        f->type->Load(it.value(), f->Address(self), ctx);
    }
}

}  // namespace engine
