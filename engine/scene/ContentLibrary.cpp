/*
 * Turns JSON text into stored object hierarchies and copies those into the live scene on request.
 * Read looks a path up in files_, and on a miss runs a ContentFileBuilder over the parsed
 * document. The builder works in two passes: the first creates objects and components and queues
 * their fields, the second loads the queued fields once each object and id exists. A nested
 * template sends the builder back into Read, so the library's loading flags and loadingStack_ are
 * shared state that stops endless recursion. Errors gather in the builder's LoadContext, and one
 * error discards everything built from that document.
 */
#include "engine/scene/ContentLibrary.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {

// Keys outside this list are reported, so a key newly read by BuildObject or ApplyCommon must be
// added here and to the message in BuildObject.
constexpr const char* kObjectKeys[] = {"id",       "name",     "tag",   "layer",      "active",
                                       "position", "rotation", "scale", "components", "children"};
// An instance takes "set" where a plain object takes "components": it changes components the
// template already has and cannot add its own.
constexpr const char* kInstanceKeys[] = {"template", "id",       "name",  "tag", "layer",   "active",
                                         "position", "rotation", "scale", "set", "children"};
constexpr const char* kRefKeys[] = {"ref", "path", "component"};
// Counted in bytes: a 1000-byte error keeps its first 600 and gains "...", 603 in all.
constexpr size_t kMaxErrorLength = 600;

// N is deduced from the array, so a list can grow without a separate count to update.
template <size_t N>
bool Allowed(const char* const (&keys)[N], std::string_view key) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// The size test must come first: with a suffix longer than s the unsigned subtraction would wrap,
// and substr would throw.
bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Limits how much file text an error repeats: a 100-byte value becomes 80 bytes, "..." and two
// quotes, 85 bytes in total.
std::string Quote(std::string_view s) {
    std::string q(s.substr(0, 80));
    if (s.size() > 80) q += "...";
    return "\"" + q + "\"";
}

/// The object or component a reference value names once its object is found.
Object* PickTarget(SceneObject& obj, const TypeInfo* want, const Json* componentName, LoadContext& ctx) {
    // A null `want` means the field holds an object, otherwise it is the component type the field
    // accepts. A "component" name may only narrow that type to itself or one derived from it, so
    // the result always fits the field.
    if (componentName) {
        if (!componentName->is_string()) {
            ctx.Error("\"component\" must be a component type name");
            return nullptr;
        }
        const std::string name = componentName->get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(name);
        if (!type || !type->isComponent) {
            ctx.Error("unknown component type " + Quote(name));
            return nullptr;
        }
        if (!want) {
            ctx.Error("this field refers to an object; leave out \"component\"");
            return nullptr;
        }
        if (!type->IsA(*want)) {
            ctx.Error(name + " is not a " + want->name);
            return nullptr;
        }
        // From here the lookup asks for the narrower type, so an object that only has some other
        // component of the field's type is reported as broken.
        want = type;
    }
    if (!want) return &obj;
    Component* c = obj.GetComponent(*want);
    if (!c) ctx.Error("broken reference: " + Quote(obj.Path()) + " has no " + want->name + " component");
    return c;
}

}  // namespace

// ---- reading one file ------------------------------------------------------------------

class ContentFileBuilder {
public:
    // `entry` is null when the content comes from plain text; the roots are then listed only in
    // roots_, and nothing enters the library's cache.
    ContentFileBuilder(World& w, ContentLibrary& lib, std::string file, ContentLibrary::Entry* entry)
        : w_(w), lib_(lib), entry_(entry) {
        ctx_.file = std::move(file);
        // The callback captures `this`, so the builder has to stay at one address while ctx_ is in
        // use. Field loaders reach ids_ and holder_ through it without knowing the builder.
        ctx_.resolveRef = [this](const Json& v, const TypeInfo* want, LoadContext& c) { return ResolveRef(v, want, c); };
    }

    /// A template file: one object.
    bool BuildTemplate(const Json& doc) {
        if (!doc.is_object()) {
            ctx_.Error("a template file holds one object {...}, got " + detail::JsonKind(doc));
            return false;
        }
        BuildObject(doc, nullptr);
        // Fields load only after a clean first pass, since references need the complete set of
        // objects and ids. Mistakes in field values therefore show up only once the structural
        // ones are gone.
        if (ctx_.Ok()) LoadPending();
        return ctx_.Ok();
    }

    /// A scene file: {"objects": [root objects]}.
    bool BuildScene(const Json& doc) {
        if (!doc.is_object()) {
            ctx_.Error("a scene file holds {\"objects\": [...]}, got " + detail::JsonKind(doc));
            return false;
        }
        // Unknown keys are reported without stopping, so one reading can list several mistakes at
        // once.
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects") {
                FieldScope s(ctx_, it.key());
                ctx_.Error("unknown key (a scene file has \"objects\")");
            }
        auto objects = doc.find("objects");
        if (objects == doc.end() || !objects->is_array()) {
            FieldScope s(ctx_, "objects");
            ctx_.Error("a scene file needs \"objects\": [...]");
            return false;
        }
        for (size_t i = 0; i < objects->size(); ++i) {
            // The path still names the last object built for the previous root; without the reset,
            // an error about this list entry would be blamed on that object.
            ctx_.objectPath.clear();
            const Json& o = (*objects)[i];
            if (!o.is_object()) {
                FieldScope s(ctx_, "objects[" + std::to_string(i) + "]");
                ctx_.Error("expected an object {...}, got " + detail::JsonKind(o));
                continue;
            }
            BuildObject(o, nullptr);
        }
        if (ctx_.Ok()) LoadPending();
        return ctx_.Ok();
    }

    /// Removes everything built (after an error): stored objects go at the end of the frame.
    void DestroyBuilt() {
        // Only roots are recorded in roots_, so the objects below them are not destroyed one by
        // one here.
        for (SceneObject* r : roots_) w_.Destroy(*r);
        roots_.clear();
    }

    // Moves the list out of the context, so Ok() has to be asked before this call and not after
    // it.
    std::vector<std::string> TakeErrors() {
        for (auto& e : ctx_.errors)
            if (e.size() > kMaxErrorLength) e = e.substr(0, kMaxErrorLength) + "...";
        return std::move(ctx_.errors);
    }

    std::vector<SceneObject*> roots_;

private:
    // A component's field values waiting for the second pass. `fields` points into the parsed
    // document, so the Json passed to BuildTemplate or BuildScene must outlive the builder's work
    // and must not be changed meanwhile.
    struct Pending {
        Component* component;  // null: the holder's Transform, looked up when the fields load
                               // (a UI component added later may swap it for a RectTransform)
        const Json* fields;
        SceneObject* holder;
        std::string prefix;  // "Enemy" or "set.Gun:Enemy"
        // Set for entries from "set", where "type" is looked up like any other field name; in a
        // component's own JSON it names the component and is skipped.
        bool isOverride;
    };

    // Called as soon as an object exists, before its children or fields. Objects with a parent are
    // ignored, because they are reached through their root.
    void AddBuilt(SceneObject& o, Transform* parent) {
        if (parent) return;
        roots_.push_back(&o);
        // Storing the root this early lets Template hand it out while the file is still being
        // read, which a reference from a template to itself depends on.
        if (entry_) entry_->roots.emplace_back(&o);
    }

    // Creates one object and, through BuildChildren, everything below it. Component fields are
    // only queued here, while name, tag, layer, active state and pose are applied at once.
    SceneObject* BuildObject(const Json& j, Transform* parent) {
        if (j.contains("template")) return BuildInstance(j, parent);
        std::string name = "Object";
        // A name of the wrong type is passed over here and the object is created as "Object";
        // ApplyCommon reports the mistake afterwards.
        if (auto it = j.find("name"); it != j.end() && it->is_string()) name = it->get<std::string>();
        SceneObject& o = parent ? w_.CreateObject(name, parent) : w_.CreateTemplate(name);
        AddBuilt(o, parent);
        ctx_.objectPath = o.Path();
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!Allowed(kObjectKeys, it.key())) {
                FieldScope s(ctx_, it.key());
                ctx_.Error("unknown key (an object has id, name, tag, layer, active, position, rotation, scale, "
                           "components, children)");
            }
        ApplyCommon(j, o);
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) {
                FieldScope s(ctx_, "components");
                ctx_.Error("expected a list of components, got " + detail::JsonKind(*it));
            } else {
                // Shared by all entries of this object's list, so that BuildComponent can refuse a
                // second Transform entry.
                bool transformGiven = false;
                for (size_t i = 0; i < it->size(); ++i) BuildComponent((*it)[i], o, i, transformGiven);
            }
        }
        if (auto it = j.find("children"); it != j.end()) BuildChildren(*it, o);
        return &o;
    }

    // Copies a template and then applies this instance's own values over the copy. Returns null
    // when the template cannot be used, in which case an error has already been recorded.
    SceneObject* BuildInstance(const Json& j, Transform* parent) {
        // No copy exists yet, so errors about the "template" value are placed at the parent, or at
        // no object for a root.
        ctx_.objectPath = parent ? parent->object().Path() : std::string();
        const Json& t = j["template"];
        if (!t.is_string()) {
            FieldScope s(ctx_, "template");
            ctx_.Error("expected a template path \"Templates/X.template.json\", got " + detail::JsonKind(t));
            return nullptr;
        }
        std::string why;
        // Passing true refuses a template that is still being read: a copy needs its finished
        // fields, while a reference only needs its address.
        SceneObject* source = Template(t.get<std::string>(), true, why);
        if (!source) {
            FieldScope s(ctx_, "template");
            ctx_.Error(why);
            return nullptr;
        }
        SceneObject* copy = CopyTrees(w_, {source}, parent, true).front();
        AddBuilt(*copy, parent);
        if (auto it = j.find("name"); it != j.end() && it->is_string()) copy->SetName(it->get<std::string>());
        ctx_.objectPath = copy->Path();
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!Allowed(kInstanceKeys, it.key())) {
                FieldScope s(ctx_, it.key());
                ctx_.Error("unknown key (a template instance has template, id, name, tag, layer, active, position, "
                           "rotation, scale, set, children)");
            }
        ApplyCommon(j, *copy);
        if (auto it = j.find("children"); it != j.end()) BuildChildren(*it, *copy);
        // Building the children moved the path on to them. "set" also has to follow "children", so
        // that its paths can reach objects this instance has just added.
        ctx_.objectPath = copy->Path();
        if (auto it = j.find("set"); it != j.end()) ApplySet(*it, *copy);
        return copy;
    }

    void BuildChildren(const Json& list, SceneObject& o) {
        if (!list.is_array()) {
            // An earlier step may have left the path on another object, so it is pointed back at
            // the parent that owns the list.
            ctx_.objectPath = o.Path();
            FieldScope s(ctx_, "children");
            ctx_.Error("expected a list of objects, got " + detail::JsonKind(list));
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            if (!c.is_object()) {
                ctx_.objectPath = o.Path();
                FieldScope s(ctx_, "children[" + std::to_string(i) + "]");
                ctx_.Error("expected an object {...}, got " + detail::JsonKind(c));
                continue;
            }
            BuildObject(c, &o.transform());
        }
    }

    // Adds the component now but leaves its fields for LoadPending, because a field may refer to
    // an object further down the file. The function returns void, so each `return ctx_.Error(...)`
    // simply records the error and leaves.
    void BuildComponent(const Json& c, SceneObject& o, size_t index, bool& transformGiven) {
        ctx_.objectPath = o.Path();
        FieldScope s(ctx_, "components[" + std::to_string(index) + "]");
        if (!c.is_object()) return ctx_.Error("expected a component {\"type\": ...}, got " + detail::JsonKind(c));
        auto t = c.find("type");
        if (t == c.end() || !t->is_string()) return ctx_.Error("a component needs \"type\": \"TypeName\"");
        const std::string name = t->get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(name);
        if (!type || !type->isComponent) return ctx_.Error("unknown component type " + Quote(name));
        if (!type->create) return ctx_.Error("component type " + name + " cannot be made (it is abstract)");
        Component* comp = nullptr;
        if (type->IsA(Transform::StaticType())) {
            if (transformGiven) return ctx_.Error("an object has one Transform");
            transformGiven = true;
            // A plain Transform entry just describes the one the object already has. A derived
            // type has to take its place, and the IsA test above is what makes the static_cast
            // valid.
            if (type != &Transform::StaticType()) {
                std::unique_ptr<Component> made = type->create();
                o.ReplaceTransform(std::unique_ptr<Transform>(static_cast<Transform*>(made.release())));
            }
            comp = nullptr;
        } else {
            comp = o.AddComponent(*type);
            if (!comp) return ctx_.Error("component type " + name + " cannot be made");
        }
        // For any kind of Transform `comp` is null here, which tells LoadPending to ask the holder
        // for its current one.
        pending_.push_back({comp, &c, &o, name, false});
    }

    // Queues overrides for components of a copied template. A bad entry is reported and skipped,
    // and the remaining entries are still checked.
    void ApplySet(const Json& set, SceneObject& root) {
        FieldScope s(ctx_, "set");
        if (!set.is_object())
            return ctx_.Error("expected {\"Type\": {\"field\": value}} or {\"child/path:Type\": {...}}, got " +
                              detail::JsonKind(set));
        for (auto it = set.begin(); it != set.end(); ++it) {
            const std::string& key = it.key();
            FieldScope k(ctx_, key);
            // The last colon splits the key: "Body/Gun:Enemy" gives path "Body/Gun" and type
            // "Enemy". A key without a colon, such as "Enemy", addresses the instance's root.
            const size_t colon = key.rfind(':');
            const std::string path = colon == std::string::npos ? std::string() : key.substr(0, colon);
            const std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
            SceneObject* target = &root;
            if (!path.empty()) {
                Transform* t = root.transform().Find(path);
                if (!t) {
                    ctx_.Error("the instance has no child " + Quote(path));
                    continue;
                }
                target = &t->object();
            }
            const TypeInfo* type = TypeRegistry::Find(typeName);
            if (!type || !type->isComponent) {
                ctx_.Error("unknown component type " + Quote(typeName));
                continue;
            }
            Component* comp = target->GetComponent(*type);
            if (comp && comp == &target->transform()) comp = nullptr;  // see Pending
            else if (!comp) {
                ctx_.Error(Quote(target->Path()) + " has no " + typeName + " component to set");
                continue;
            }
            if (!it->is_object()) {
                ctx_.Error("expected {\"field\": value, ...}, got " + detail::JsonKind(*it));
                continue;
            }
            // Entries load in the order they were queued. Nested instances under "children" queued
            // theirs earlier, so where both set the same field, this outer value is written last
            // and stays.
            pending_.push_back({comp, &*it, target, "set." + key, true});
        }
    }

    template <class V>
    bool ReadKey(const Json& j, const char* key, V& out) {
        auto it = j.find(key);
        if (it == j.end()) return false;
        FieldScope s(ctx_, key);
        const size_t before = ctx_.errors.size();
        FieldTraits<V>::Load(*it, out, ctx_);
        return ctx_.errors.size() == before;
    }

    // Applies the keys that plain objects and template instances share. An absent or faulty key
    // leaves the object's value alone, so an instance keeps what its template gave it.
    void ApplyCommon(const Json& j, SceneObject& o) {
        if (auto it = j.find("name"); it != j.end()) {
            FieldScope s(ctx_, "name");
            // The slash separates the steps of an object path, so a name containing one could not
            // be reached by a "path" reference.
            if (!it->is_string()) ctx_.Error("expected a string, got " + detail::JsonKind(*it));
            else if (it->get<std::string>().find('/') != std::string::npos) ctx_.Error("a name cannot contain \"/\"");
        }
        std::string id;
        // With a duplicate, emplace keeps the first object, and the error can therefore name the
        // one that already holds the id.
        if (ReadKey(j, "id", id)) {
            FieldScope s(ctx_, "id");
            if (id.empty()) ctx_.Error("an id cannot be empty");
            else if (auto [it, added] = ids_.emplace(id, &o); !added)
                ctx_.Error("duplicate id " + Quote(id) + " (also on " + Quote(it->second->Path()) + ")");
        }
        std::string tag;
        if (ReadKey(j, "tag", tag)) o.SetTag(tag);
        int layer = 0;
        if (auto it = j.find("layer"); it != j.end() && it->is_string()) {
            // Layers by the names of Data/layers.json read better than numbers.
            FieldScope s(ctx_, "layer");
            const int named = LayerMask::NameToLayer(it->get<std::string>());
            if (named < 0) ctx_.Error("unknown layer name " + Quote(it->get<std::string>()) + " (see Data/layers.json)");
            else o.SetLayer(named);
        } else if (ReadKey(j, "layer", layer)) {
            // Both ends are valid: 0 and 31 are accepted, -1 and 32 are reported and leave the
            // layer unchanged.
            if (layer < 0 || layer > 31) {
                FieldScope s(ctx_, "layer");
                ctx_.Error("layer " + std::to_string(layer) + " is outside 0..31");
            } else {
                o.SetLayer(layer);
            }
        }
        bool active = true;
        if (ReadKey(j, "active", active)) o.SetActive(active);
        // Starts from the current position, so a part the loader does not write keeps the object's
        // own value instead of a default.
        Vector3 p = o.transform().localPosition();
        if (ReadKey(j, "position", p)) o.transform().SetLocalPosition(p);
        Quaternion q;
        if (ReadKey(j, "rotation", q)) o.transform().SetLocalRotation(q);
        Vector3 sc = o.transform().localScale();
        if (ReadKey(j, "scale", sc)) {
            // On a copy whose template had scale [3, 3, 3], the value [2, 2] gives z = 1 and not
            // the template's 3.
            if (j["scale"].size() == 2) sc.z = 1;  // [x, y] leaves depth unscaled
            o.transform().SetLocalScale(sc);
        }
    }

    // The second pass. It runs after the whole document has been built, which is why a reference
    // may name an object that appears later in the file.
    void LoadPending() {
        for (const Pending& p : pending_) {
            // ResolveRef starts a "path" without "ref" from this object, so it must be set before
            // any field of the entry loads.
            holder_ = p.holder;
            ctx_.objectPath = p.holder->Path();
            FieldScope s(ctx_, p.prefix);
            Component* component = p.component ? p.component : &p.holder->transform();
            // The component's actual type is used and not the name in the file, so an entry
            // written for Transform can also fill fields of the derived transform that replaced
            // it.
            const TypeInfo& type = component->Type();
            for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                if (!p.isOverride && it.key() == "type") continue;
                const TypeInfo* owner = nullptr;
                const FieldInfo* field = nullptr;
                // Searches from the actual type towards its bases, so a derived field hides a base
                // field of the same name.
                for (const TypeInfo* t = &type; t && !field; t = t->base)
                    for (const auto& f : t->fields)
                        if (f.name == it.key()) {
                            field = &f;
                            owner = t;
                            break;
                        }
                FieldScope fs(ctx_, it.key());
                if (!field) {
                    ctx_.Error("unknown field of " + type.name);
                    continue;
                }
                // The field belongs to `owner`, which may be a base of the component's type, so
                // the component pointer is first converted to that type before the field's address
                // is taken.
                void* self = owner->fromComponent(component);
                field->type->Load(it.value(), field->Address(self), ctx_);
            }
            // A pose loaded into the fields went past the setters.
            if (auto* t = dynamic_cast<Transform*>(component)) t->ForgetWorldPose();
        }
        holder_ = nullptr;
    }

    // Finds the stored root of another template file, reading the file if needed. On failure it
    // returns null and puts the reason in `why`; the caller adds the error in its own field scope.
    SceneObject* Template(const std::string& path, bool forInstance, std::string& why) {
        if (!EndsWith(path, ".template.json")) {
            why = Quote(path) + " is not a template file (their names end in .template.json)";
            return nullptr;
        }
        auto it = lib_.files_.find(path);
        if (it != lib_.files_.end() && it->second.loading) {
            if (forInstance) {
                // The chain starts at the first reading of this path: with the stack [S, A, B] and
                // a request for A, the message is "A -> B -> A", leaving out S, which is not part
                // of the cycle.
                auto& stack = lib_.loadingStack_;
                auto from = std::find(stack.begin(), stack.end(), path);
                why = "template cycle: ";
                for (auto s = from; s != stack.end(); ++s) why += *s + " -> ";
                why += path;
                return nullptr;
            }
            // A template may refer to itself (a spawner of its own kind): the root exists already.
            if (!it->second.roots.empty() && it->second.roots.front()) return it->second.roots.front().get();
            why = Quote(path) + " is still being read";
            return nullptr;
        }
        // A path that leaves Assets/ (or holds a ':') is refused here, in this file's own
        // error: reported as a file of its own, it would read as a file name it is not.
        if (!AssetCache::IsSafePath(path)) {
            why = Quote(path) + " is not a path inside Assets/ (no \"..\", no leading \"/\", no \":\")";
            return nullptr;
        }
        // Remembered before Read adds an entry. The nested file's own errors are copied only when
        // it had none yet; otherwise just the short "did not load" line is given, so they are not
        // repeated for each use.
        const bool fresh = it == lib_.files_.end();
        std::vector<std::string> inner;
        ContentLibrary::Entry& e = lib_.Read(path, false, &inner);
        if (!e.errors.empty() || e.roots.empty() || !e.roots.front()) {
            if (fresh)
                for (auto& line : inner) ctx_.errors.push_back(std::move(line));
            why = "template " + Quote(path) + " did not load";
            return nullptr;
        }
        return e.roots.front().get();
    }

    // Resolves a reference in three steps: pick a starting object, walk "path" from it, then
    // choose the object or one of its components. A plain string skips the first two and names a
    // template file.
    Object* ResolveRef(const Json& v, const TypeInfo* want, LoadContext& ctx) {
        static const char* kForms =
            "a reference is {\"ref\": \"id\"}, {\"path\": \"child/path\"}, either with \"component\", or a "
            "template path \"Templates/X.template.json\"";
        if (v.is_string()) {
            std::string why;
            SceneObject* t = Template(v.get<std::string>(), false, why);
            if (!t) {
                // A string without the template ending is probably another kind of mistake, so the
                // accepted forms are listed instead of a loading error.
                ctx.Error(EndsWith(v.get<std::string>(), ".template.json") ? "broken reference: " + why : kForms);
                return nullptr;
            }
            return PickTarget(*t, want, nullptr, ctx);
        }
        if (!v.is_object()) {
            ctx.Error(std::string(kForms) + "; got " + detail::JsonKind(v));
            return nullptr;
        }
        for (auto it = v.begin(); it != v.end(); ++it)
            if (!Allowed(kRefKeys, it.key())) {
                ctx.Error("unknown key " + Quote(it.key()) + " in a reference (it has ref, path, component)");
                return nullptr;
            }
        // "ref" replaces this start, and both keys can be combined: {"ref": "boss", "path":
        // "Gun/Muzzle"} begins at the object with id "boss" and goes down to Gun, then Muzzle.
        SceneObject* base = holder_;
        auto ref = v.find("ref");
        if (ref != v.end()) {
            if (!ref->is_string()) {
                ctx.Error("\"ref\" must be an id string");
                return nullptr;
            }
            auto found = ids_.find(ref->get<std::string>());
            if (found == ids_.end()) {
                ctx.Error("broken reference: no object with id " + Quote(ref->get<std::string>()) + " in this file");
                return nullptr;
            }
            base = found->second;
        } else if (!v.contains("path")) {
            ctx.Error(kForms);
            return nullptr;
        }
        if (auto path = v.find("path"); path != v.end()) {
            if (!path->is_string()) {
                ctx.Error("\"path\" must be a string such as \"../Sibling/Child\"");
                return nullptr;
            }
            const std::string p = path->get<std::string>();
            size_t start = 0;
            // For "../Gun", 6 characters long, the segments are ".." at 0 and "Gun" at 3; start
            // then becomes 7 and the loop ends. An empty path gives one empty segment and stays at
            // the starting object.
            while (base && start <= p.size()) {
                size_t end = p.find('/', start);
                if (end == std::string::npos) end = p.size();
                const std::string seg = p.substr(start, end - start);
                // Advances before any `continue`, otherwise an empty or "." segment would loop
                // forever. Skipping empty ones also makes "A//B" equal to "A/B", and a leading "/"
                // does not mean the root.
                start = end + 1;
                if (seg.empty() || seg == ".") continue;
                if (seg == "..") {
                    Transform* up = base->transform().parent();
                    if (!up) {
                        ctx.Error("broken reference: path " + Quote(p) + " climbs above " + Quote(base->Path()));
                        return nullptr;
                    }
                    base = &up->object();
                    continue;
                }
                Transform* child = base->transform().Find(seg);
                if (!child) {
                    ctx.Error("broken reference: " + Quote(base->Path()) + " has no child " + Quote(seg));
                    return nullptr;
                }
                base = &child->object();
            }
        }
        // Happens when no "ref" was given and no entry is being loaded, so there is no object to
        // start from.
        if (!base) {
            ctx.Error("broken reference");
            return nullptr;
        }
        auto comp = v.find("component");
        return PickTarget(*base, want, comp == v.end() ? nullptr : &*comp, ctx);
    }

    World& w_;
    ContentLibrary& lib_;
    ContentLibrary::Entry* entry_;
    LoadContext ctx_;
    // Ids belong to this one document: those inside an instanced template file are in another
    // builder's map and cannot be named from here.
    std::map<std::string, SceneObject*, std::less<>> ids_;
    std::vector<Pending> pending_;
    SceneObject* holder_ = nullptr;
};

// ---- the library ---------------------------------------------------------------------------

ContentLibrary::ContentLibrary(World& world) : Subsystem(world) {}
ContentLibrary::~ContentLibrary() = default;

// Returns the entry for a path, reading the file when there is none. A failed file keeps its entry
// with the errors, so it is not read again until Forget removes it.
ContentLibrary::Entry& ContentLibrary::Read(std::string_view assetPath, bool isScene, std::vector<std::string>* errors) {
    if (auto it = files_.find(assetPath); it != files_.end()) {
        Entry& e = it->second;
        // One dead root is enough to make the whole entry stale, also for a scene with several
        // roots.
        bool gone = false;
        for (auto& r : e.roots) gone |= !r;
        // A stored root destroyed by game code is read again rather than handed out dead.
        if (e.loading || !e.errors.empty() || !gone) {
            // Known errors are handed to a caller that collects them but not logged again, which
            // keeps the log to one report per file.
            if (errors) errors->insert(errors->end(), e.errors.begin(), e.errors.end());
            return e;
        }
        files_.erase(it);
    }
    const std::string path(assetPath);
    // Nested reads add entries to the same map while `e` is in use. That works because inserting
    // into a std::map leaves references to its other elements valid.
    Entry& e = files_[path];
    e.loading = true;
    e.isScene = isScene;
    // The push here and the pop below must enclose all of the building, since nested reads use the
    // stack to describe a cycle.
    loadingStack_.push_back(path);
    Json doc;
    std::string why;
    if (!AssetCache::IsSafePath(path)) {
        e.errors.push_back(path + ": content paths stay inside Assets/ (no \"..\", no leading \"/\", no \":\")");
    } else if (!ReadJsonFile(AssetCache::Root() + "/" + path, doc, why)) {
        e.errors.push_back(path + ": " + why);
    } else {
        ContentFileBuilder b(world(), *this, path, &e);
        const bool ok = isScene ? b.BuildScene(doc) : b.BuildTemplate(doc);
        if (!ok) {
            // The entry stays but loses its roots, so later loads see the errors and never the
            // half-built objects.
            e.errors = b.TakeErrors();
            b.DestroyBuilt();
            e.roots.clear();
        }
    }
    loadingStack_.pop_back();
    e.loading = false;
    if (errors) errors->insert(errors->end(), e.errors.begin(), e.errors.end());
    else
        for (const auto& line : e.errors) Log::Error(line);
    return e;
}

SceneObject* ContentLibrary::LoadTemplate(std::string_view assetPath, std::vector<std::string>* errors) {
    // Checked before Read, so that a wrong file name does not leave an entry in the cache.
    if (!EndsWith(assetPath, ".template.json")) {
        std::string msg = std::string(assetPath) + ": not a template file (their names end in .template.json)";
        if (errors) errors->push_back(msg);
        else Log::Error(msg);
        return nullptr;
    }
    Entry& e = Read(assetPath, false, errors);
    if (!e.errors.empty() || e.roots.empty()) return nullptr;
    return e.roots.front().get();
}

bool ContentLibrary::PrepareScene(std::string_view assetPath, std::vector<std::string>* errors) {
    Entry& e = Read(assetPath, true, errors);
    // A scene that is still being read has no errors yet, so the loading flag is needed to keep it
    // from counting as ready.
    return e.errors.empty() && !e.loading;
}

bool ContentLibrary::BuildScene(std::string_view assetPath) {
    if (!PrepareScene(assetPath)) return false;
    // The lookup cannot miss: PrepareScene has just succeeded, and Read leaves an entry behind for
    // each path it handles.
    const Entry& e = files_.find(assetPath)->second;
    std::vector<const SceneObject*> sources;
    for (const auto& r : e.roots) sources.push_back(r.get());
    // Opened before the copying, so that hooks wait until all roots of the scene exist.
    World::BuildScope scope(world());
    CopyTrees(world(), sources, nullptr, false);
    return true;
}

namespace {
// Reads `text` as a content file of either kind: its roots on success, else its errors.
bool BuildFromText(World& w, ContentLibrary& lib, std::string_view text, const std::string& label, bool isScene,
                   std::vector<SceneObject*>& roots, std::vector<std::string>* errors);
}  // namespace

SceneObject* ContentLibrary::LoadTemplateText(std::string_view text, const std::string& label,
                                              std::vector<std::string>* errors) {
    std::vector<SceneObject*> roots;
    if (!BuildFromText(world(), *this, text, label, false, roots, errors)) return nullptr;
    // A successful template reading has exactly one root: each way of failing to create it records
    // an error, and that makes BuildFromText return false.
    return roots.front();
}

bool ContentLibrary::LoadSceneText(std::string_view text, const std::string& label, std::vector<SceneObject*>& roots,
                                   std::vector<std::string>* errors) {
    return BuildFromText(world(), *this, text, label, true, roots, errors);
}

namespace {
// `label` only names the text in errors. The builder gets no entry, so on success the caller's
// list is what leads to the stored roots, and on failure `roots` is left untouched.
bool BuildFromText(World& w, ContentLibrary& lib, std::string_view text, const std::string& label, bool isScene,
                   std::vector<SceneObject*>& roots, std::vector<std::string>* errors) {
    std::vector<std::string> found;
    Json doc;
    std::string why;
    bool ok = false;
    if (!ParseJson(text, doc, why)) {
        found.push_back(label + ": " + why);
    } else {
        ContentFileBuilder b(w, lib, label, nullptr);
        if (isScene ? b.BuildScene(doc) : b.BuildTemplate(doc)) {
            roots = b.roots_;
            ok = true;
        } else {
            found = b.TakeErrors();
            b.DestroyBuilt();
        }
    }
    if (errors) errors->insert(errors->end(), found.begin(), found.end());
    else
        for (const auto& line : found) Log::Error(line);
    return ok;
}
}  // namespace

// Compares addresses over all entries, so the cost grows with the number of files read. A copy of
// a template is a different object and gives an empty string.
std::string ContentLibrary::TemplatePath(const SceneObject& root) const {
    for (const auto& [path, e] : files_)
        if (!e.isScene && !e.roots.empty() && e.roots.front().get() == &root) return path;
    return {};
}

void ContentLibrary::Forget(std::string_view assetPath) {
    auto it = files_.find(assetPath);
    // A file being read is left alone, because Read still holds a reference to its entry and would
    // go on using it after the erase.
    if (it == files_.end() || it->second.loading) return;
    for (auto& r : it->second.roots)
        if (SceneObject* o = r.get()) world().Destroy(*o);
    files_.erase(it);
}

// Only letters, digits, "_", "-", space and "." are accepted, so a name cannot contain a separator
// and step into another folder. "Level 1" gives "Scenes/Level 1.scene.json", while "a/b" gives an
// empty string.
std::string ContentLibrary::ScenePath(std::string_view name) {
    if (name.empty() || name.size() > 128 || name == "." || name == "..") return {};
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == ' ' || c == '.';
        if (!ok) return {};
    }
    return "Scenes/" + std::string(name) + ".scene.json";
}

void ContentLibrary::UseContentScenes(World& world) {
    World* w = &world;
    // The source answers with a builder only for a scene that can be built; nullopt covers a bad
    // name, an absent file and a file with errors.
    world.System<SceneManager>().SetSource([w](const std::string& name) -> std::optional<SceneManager::Builder> {
        const std::string path = ScenePath(name);
        if (path.empty()) {
            Log::Error("Scene name " + Quote(name) + " is not a plain file name");
            return std::nullopt;
        }
        // No file: an unknown scene, which the scene manager reports itself.
        std::error_code ec;
        // With an error_code argument, exists returns false when the file system fails instead of
        // throwing.
        if (!std::filesystem::exists(AssetCache::Root() + "/" + path, ec)) return std::nullopt;
        // Read and check the whole file before anything unloads.
        if (!w->System<ContentLibrary>().PrepareScene(path)) return std::nullopt;
        // Runs later, so the path is captured by value. BuildScene prepares the scene again, which
        // normally just finds the entry cached a moment ago.
        return SceneManager::Builder([path](World& built) { built.System<ContentLibrary>().BuildScene(path); });
    });
}

SceneObject* LoadTemplate(std::string_view assetPath) {
    return World::Current().System<ContentLibrary>().LoadTemplate(assetPath);
}

// Used where there is no surrounding file whose ids or paths could be meant, so just the template
// form is accepted. It asks for the world with CurrentOrNull so that a missing one becomes an
// error in `ctx`.
Object* ResolveTemplateOnlyRef(const Json& value, const TypeInfo* want, LoadContext& ctx) {
    if (!value.is_string() || !EndsWith(value.get<std::string>(), ".template.json")) {
        ctx.Error("only template paths (\"Templates/X.template.json\") can be referred to here");
        return nullptr;
    }
    World* w = World::CurrentOrNull();
    if (!w) {
        ctx.Error("templates can only be referred to while a world exists");
        return nullptr;
    }
    // Collecting the errors keeps LoadTemplate from logging them; they are added to `ctx` after
    // the line that says which reference failed.
    std::vector<std::string> errors;
    SceneObject* t = w->System<ContentLibrary>().LoadTemplate(value.get<std::string>(), &errors);
    if (!t) {
        ctx.Error("broken reference: template " + Quote(value.get<std::string>()) + " did not load");
        for (auto& e : errors) ctx.errors.push_back(std::move(e));
        return nullptr;
    }
    return PickTarget(*t, want, nullptr, ctx);
}

}  // namespace engine
