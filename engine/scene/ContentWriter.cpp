/*
 * Turns a set of object trees into JSON in two passes. The constructor flattens the trees depth
 * first, then saves their components once with a probe context whose output is thrown away, just
 * to learn which objects in the trees are referred to. Those get unique ids, and WriteOne then
 * walks a tree for real, with RefJson answering each reference from the finished id table. Both
 * passes go through SaveComponents, so the probe meets the same component references that are
 * written later.
 */
#include "engine/scene/ContentWriter.h"

#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/reflect/FieldType.h"
#include "engine/scene/ContentLibrary.h"

namespace engine {

namespace {

class Writer {
public:
    Writer(const std::vector<const SceneObject*>& roots, const ContentLibrary* lib) : roots_(roots), lib_(lib) {
        // Collecting must finish for every root before the probe runs, because a reference from
        // the first tree may point into the last one.
        for (const SceneObject* r : roots_) Collect(*r);
        // A first pass finds which objects are referred to, so they get ids before any is written.
        SaveContext probe;
        probe.refToJson = [this](const Object* o) {
            if (const SceneObject* obj = ObjectOf(o); obj && inTree_.count(obj)) referred_.insert(obj);
            return Json();
        };
        for (const SceneObject* o : order_) SaveComponents(*o, probe);
        std::set<std::string> used;
        // Walking order_ and not the pointer-sorted referred_ set makes the suffixes follow tree
        // order and not memory addresses.
        for (const SceneObject* o : order_) {
            if (!referred_.count(o)) continue;
            std::string id = o->name().empty() ? std::string("object") : o->name();
            // Three referred objects called "Crate" become "Crate", "Crate_2" and "Crate_3"; an id
            // already taken by an object really named "Crate_2" is stepped over too.
            for (int n = 2; used.count(id); ++n) id = o->name() + "_" + std::to_string(n);
            used.insert(id);
            ids_[o] = id;
        }
        save_.refToJson = [this](const Object* o) { return RefJson(o); };
    }

    Json WriteOne(const SceneObject& o) {
        Json j = Json::object();
        j["name"] = o.name();
        if (auto it = ids_.find(&o); it != ids_.end()) j["id"] = it->second;
        j["tag"] = o.tag();
        j["layer"] = o.layer();
        j["active"] = o.activeSelf();
        const Transform& t = o.transform();
        j["position"] = FieldTraits<Vector3>::Save(t.localPosition(), save_);
        j["rotation"] = FieldTraits<Quaternion>::Save(t.localRotation(), save_);
        j["scale"] = FieldTraits<Vector3>::Save(t.localScale(), save_);
        j["components"] = SaveComponents(o, save_);
        Json children = Json::array();
        for (const Transform* c : t.children()) children.push_back(WriteOne(c->object()));
        j["children"] = std::move(children);
        return j;
    }

private:
    // A reference to a component counts as one to its owning object, so the owner is what receives
    // the id.
    static const SceneObject* ObjectOf(const engine::Object* o) {
        if (auto* obj = dynamic_cast<const SceneObject*>(o)) return obj;
        if (auto* c = dynamic_cast<const Component*>(o)) return &c->object();
        return nullptr;
    }

    void Collect(const SceneObject& o) {
        inTree_.insert(&o);
        order_.push_back(&o);
        for (const Transform* c : o.transform().children()) Collect(c->object());
    }

    Json RefJson(const engine::Object* o) {
        const SceneObject* obj = ObjectOf(o);
        const auto* comp = dynamic_cast<const Component*>(o);
        // Tested before the template case, so a stored template that is itself being written
        // refers to its own parts by id and not by file path.
        if (obj && inTree_.count(obj)) {
            Json r = {{"ref", ids_[obj]}};
            if (comp) r["component"] = comp->TypeName();
            return r;
        }
        if (obj && obj->IsTemplate() && lib_) {
            const std::string path = lib_->TemplatePath(*obj);
            if (!path.empty()) return path;
        }
        return {{"outside", o->ContextPath()}};
    }

    static Json SaveComponents(const SceneObject& o, SaveContext& ctx) {
        Json list = Json::array();
        const auto& comps = o.components();
        for (size_t i = 0; i < comps.size(); ++i) {
            Component& c = *comps[i];
            const TypeInfo& type = c.Type();
            // A plain Transform is the object's position, rotation and scale.
            if (i == 0 && &type == &Transform::StaticType()) continue;
            Json j = Json::object();
            j["type"] = type.name;
            type.ForEachField([&](const TypeInfo& owner, const FieldInfo& f) {
                // Slot 0 holds the transform. A type derived from Transform still gets an entry,
                // but without the fields Transform itself declares, since WriteOne has written the
                // pose already.
                if (i == 0 && &owner == &Transform::StaticType()) return;
                j[f.name] = f.type->Save(f.Address(owner.fromComponent(&c)), ctx);
            });
            list.push_back(std::move(j));
        }
        return list;
    }

    const std::vector<const SceneObject*>& roots_;
    const ContentLibrary* lib_;
    std::set<const SceneObject*> inTree_;
    std::vector<const SceneObject*> order_;
    std::set<const SceneObject*> referred_;
    std::map<const SceneObject*, std::string> ids_;
    SaveContext save_;
};

}  // namespace

Json WriteObjectJson(const SceneObject& root, const ContentLibrary* library) {
    std::vector<const SceneObject*> roots{&root};
    Writer w(roots, library);
    return w.WriteOne(root);
}

Json WriteSceneJson(const std::vector<const SceneObject*>& roots, const ContentLibrary* library) {
    // One Writer serves all roots, which keeps ids unique across the scene and lets one root's
    // tree refer into another's.
    Writer w(roots, library);
    Json list = Json::array();
    for (const SceneObject* r : roots) list.push_back(w.WriteOne(*r));
    return {{"objects", std::move(list)}};
}

}  // namespace engine
