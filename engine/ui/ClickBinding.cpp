/*
 * Runs, copies, saves and loads the click actions that content describes by name. Load checks each
 * action against the type registry, so a wrong component, method or argument kind is reported with
 * its place in the content, and it replaces the old list only when no error was added. Invoke
 * looks the names up again at click time, because actions can also be added from code and
 * components can change after loading. Save writes the same keys that Load accepts.
 */
#include "engine/ui/ClickBinding.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
// The numbers are the positions of the alternatives in MethodArg, since Invoke passes
// argument.index(); Load's switch on argKind follows the same numbering.
const char* ArgKindName(int kind) {
    switch (kind) {
        case 0: return "no argument";
        case 1: return "a bool";
        case 2: return "an int";
        case 3: return "a float";
        case 4: return "a string";
        default: return "an unknown argument";
    }
}
}  // namespace

void ClickBinding::Invoke() const {
    // A call may change this binding (a panel that rewires its buttons): run from copies.
    const std::vector<ClickAction> actions = actions_;
    const UiEvent<> listeners = listeners_;
    for (const ClickAction& a : actions) {
        SceneObject* target = a.target.get();
        if (!target) continue;
        // The component is found anew for each call, so an earlier action may add or remove it. A
        // failed lookup is logged and the loop goes on, so one broken action does not stop the
        // later ones or the listeners.
        const TypeInfo* type = TypeRegistry::Find(a.component);
        Component* c = type && type->isComponent ? target->GetComponent(*type) : nullptr;
        if (!c) {
            Log::Error("Click: " + target->Path() + " has no " + a.component + " component to call " + a.method, target);
            continue;
        }
        if (!CallMethod(*c, a.method, a.argument))
            Log::Error("Click: " + a.component + " has no method \"" + a.method + "\" taking " +
                           ArgKindName(static_cast<int>(a.argument.index())),
                       c);
    }
    listeners.Invoke();
}

void FieldTraits<ClickBinding>::Copy(const ClickBinding& s, ClickBinding& d, const CopyContext& ctx) {
    // The destination is emptied before the source is read, so the two must be different bindings.
    // Listeners already on the destination stay.
    d.actions_.clear();
    for (const ClickAction& a : s.actions_) {
        ClickAction c = a;
        FieldTraits<Ref<SceneObject>>::Copy(a.target, c.target, ctx);
        d.actions_.push_back(std::move(c));
    }
}

Json FieldTraits<ClickBinding>::Save(const ClickBinding& b, SaveContext& ctx) {
    Json list = Json::array();
    for (const ClickAction& a : b.actions_) {
        Json j = Json::object();
        j["target"] = FieldTraits<Ref<SceneObject>>::Save(a.target, ctx);
        j["component"] = a.component;
        j["method"] = a.method;
        std::visit(
            [&](const auto& v) {
                // An action without an argument gets no "argument" key at all, which is what Load
                // requires for a method that takes none.
                if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) j["argument"] = v;
            },
            a.argument);
        list.push_back(std::move(j));
    }
    return list;
}

void FieldTraits<ClickBinding>::Load(const Json& j, ClickBinding& b, LoadContext& ctx) {
    if (!j.is_array()) return ctx.Error("expected a list of {target, component, method, argument}, got " + detail::JsonKind(j));
    std::vector<ClickAction> out;
    const size_t before = ctx.errors.size();
    for (size_t i = 0; i < j.size(); ++i) {
        FieldScope s(ctx, detail::IndexSegment(i));
        const Json& e = j[i];
        if (!e.is_object()) {
            ctx.Error("expected {\"target\": ..., \"component\": ..., \"method\": ...}, got " + detail::JsonKind(e));
            continue;
        }
        // Collects the verdict for this entry, so all its unknown and absent keys are reported in
        // one load instead of one per attempt.
        bool ok = true;
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "argument") {
                FieldScope k(ctx, it.key());
                ctx.Error("unknown key (a click action has target, component, method, argument)");
                ok = false;
            }
        // Returns a pointer into the entry, or reports the key and clears ok. Passing the ok check
        // below therefore guarantees that both comp and method are non-null.
        auto need = [&](const char* key) -> const Json* {
            auto it = e.find(key);
            if (it != e.end() && it->is_string()) return &*it;
            FieldScope k(ctx, key);
            ctx.Error(std::string("a click action needs \"") + key + "\" (a string)");
            ok = false;
            return nullptr;
        };
        if (!e.contains("target")) {
            FieldScope k(ctx, "target");
            ctx.Error("a click action needs \"target\" (a reference)");
            ok = false;
        }
        const Json* comp = need("component");
        const Json* method = need("method");
        if (!ok) continue;
        ClickAction a;
        a.component = comp->get<std::string>();
        a.method = method->get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(a.component);
        if (!type || !type->isComponent) {
            FieldScope k(ctx, "component");
            ctx.Error("unknown component type \"" + a.component + "\"");
            continue;
        }
        const MethodInfo* m = type->FindMethod(a.method);
        if (!m) {
            FieldScope k(ctx, "method");
            ctx.Error(a.component + " has no method \"" + a.method + "\"");
            continue;
        }
        {
            // The inner block closes the "target" scope before the "argument" scope opens, so
            // errors carry the right key.
            FieldScope k(ctx, "target");
            const size_t mark = ctx.errors.size();
            FieldTraits<Ref<SceneObject>>::Load(e["target"], a.target, ctx);
            // Comparing error counts tells whether the reference failed to load. A target that is
            // empty without an error is accepted, and Invoke skips it.
            if (ctx.errors.size() != mark) continue;
            if (a.target && !a.target->GetComponent(*type)) {
                ctx.Error("broken reference: \"" + a.target->Path() + "\" has no " + a.component + " component");
                continue;
            }
        }
        auto arg = e.find("argument");
        FieldScope k(ctx, "argument");
        const bool has = arg != e.end();
        switch (m->argKind) {
            case 0:
                if (has) ctx.Error(a.method + " takes no argument");
                break;
            case 1:
                // Asking for the exact type selects the matching alternative of MethodArg, so the
                // stored index agrees with argKind when Invoke makes the call.
                if (has && arg->is_boolean()) a.argument = arg->get<bool>();
                else ctx.Error(a.method + " takes a bool");
                break;
            case 2: {
                int v = 0;
                if (!has) ctx.Error(a.method + " takes an int");
                else {
                    const size_t mark = ctx.errors.size();
                    FieldTraits<int>::Load(*arg, v, ctx);
                    if (ctx.errors.size() == mark) a.argument = v;
                }
                break;
            }
            case 3: {
                float v = 0;
                if (!has) ctx.Error(a.method + " takes a float");
                else if (detail::ReadFloat(*arg, v, ctx)) a.argument = v;
                break;
            }
            case 4:
                if (has && arg->is_string()) a.argument = arg->get<std::string>();
                else ctx.Error(a.method + " takes a string");
                break;
            default: ctx.Error(a.method + " cannot be called from content"); break;
        }
        // An action whose argument failed is still added here; the error count below discards the
        // whole list in that case.
        out.push_back(std::move(a));
    }
    // All or nothing: with three actions of which one is bad, the binding keeps the list it had
    // before. An empty array is valid and clears the actions.
    if (ctx.errors.size() == before) b.actions_ = std::move(out);
}

}  // namespace engine
