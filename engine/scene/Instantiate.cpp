#include "engine/scene/Instantiate.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"

namespace engine {

namespace {
/// Copies every described field of a component, base types first, through the right
/// subobject of each type in its chain.
void CopyComponentFields(const Component& src, Component& dst, const CopyContext& ctx) {
    for (const TypeInfo* t = &src.Type(); t; t = t->base) {
        if (t->fields.empty()) continue;
        const void* s = t->fromComponent(const_cast<Component*>(&src));
        void* d = t->fromComponent(&dst);
        for (const auto& f : t->fields) f.type->Copy(f.Address(s), f.Address(d), ctx);
    }
}

struct CopyJob {
    const Component* src;
    Component* dst;
};

/// Copies one object and its components (fields come later, once every copy exists). A root
/// copy (no parent) is a stored template when `asTemplate`; under a parent it is whatever the
/// parent is.
SceneObject& CopyObject(World& w, const SceneObject& src, Transform* parent, bool asTemplate, CopyContext& ctx,
                        std::vector<CopyJob>& jobs) {
    SceneObject& dst = !parent && asTemplate ? w.CreateTemplate(src.name()) : w.CreateObject(src.name(), parent);
    dst.SetTag(src.tag());
    dst.SetLayer(src.layer());
    const TypeInfo& tt = src.transform().Type();
    if (&tt != &Transform::StaticType() && tt.create) {
        std::unique_ptr<Component> made = tt.create();
        dst.ReplaceTransform(std::unique_ptr<Transform>(static_cast<Transform*>(made.release())));
    }
    ctx.map[&src] = &dst;
    ctx.map[&src.transform()] = &dst.transform();
    jobs.push_back({&src.transform(), &dst.transform()});
    const auto& comps = src.components();
    for (size_t i = 1; i < comps.size(); ++i) {
        const TypeInfo& type = comps[i]->Type();
        if (!type.create) {
            Log::Error("Instantiate: component " + type.name + " cannot be copied", &src);
            continue;
        }
        Component* made = dst.AddComponent(type);
        ctx.map[comps[i].get()] = made;
        jobs.push_back({comps[i].get(), made});
    }
    if (!src.activeSelf()) dst.SetActive(false);
    return dst;
}

struct SourceNode {
    const SceneObject* src;
    size_t parent;  // index in the list; kNoParent for a source's root
};
constexpr size_t kNoParent = static_cast<size_t>(-1);

void GatherTree(const SceneObject& o, size_t parent, std::vector<SourceNode>& out) {
    out.push_back({&o, parent});
    const size_t self = out.size() - 1;
    for (Transform* c : o.transform().children()) GatherTree(c->object(), self, out);
}

}  // namespace

std::vector<SceneObject*> CopyTrees(World& world, const std::vector<const SceneObject*>& sources, Transform* parent,
                                    bool asTemplates) {
    // Every subtree is listed before anything is made, so a copy placed inside an original
    // is not copied again.
    std::vector<SourceNode> nodes;
    for (const SceneObject* s : sources) GatherTree(*s, kNoParent, nodes);
    size_t mapped = 0;  // each object and each of its components
    for (const SourceNode& n : nodes) mapped += 1 + n.src->components().size();
    CopyContext ctx;
    std::vector<CopyJob> jobs;
    ctx.map.reserve(mapped);
    jobs.reserve(mapped);
    World::BuildScope scope(world);
    std::vector<SceneObject*> made(nodes.size());
    std::vector<SceneObject*> roots;
    roots.reserve(sources.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const bool root = nodes[i].parent == kNoParent;
        Transform* p = root ? parent : &made[nodes[i].parent]->transform();
        made[i] = &CopyObject(world, *nodes[i].src, p, asTemplates, ctx, jobs);
        if (root) roots.push_back(made[i]);
    }
    for (const CopyJob& j : jobs) CopyComponentFields(*j.src, *j.dst, ctx);
    // The poses were written past the setters: nothing read before the copy may be kept.
    for (SceneObject* r : roots) r->transform().ForgetWorldPose();
    return roots;
}

SceneObject& Instantiate(World& world, const SceneObject& original, Transform* parent) {
    if (parent && parent->object().IsTemplate()) parent = nullptr;
    return *CopyTrees(world, {&original}, parent, false).front();
}

SceneObject& Instantiate(World& world, const SceneObject& original, Transform* parent, Vector3 position,
                         Quaternion rotation) {
    if (parent && parent->object().IsTemplate()) parent = nullptr;
    World::BuildScope scope(world);
    SceneObject& root = *CopyTrees(world, {&original}, parent, false).front();
    root.transform().SetPosition(position);
    root.transform().SetRotation(rotation);
    return root;
}

namespace {
bool TemplatePresent(const Ref<SceneObject>& original) {
    if (original) return true;
    Log::Error(original.WasSet() ? "Instantiate: the template was destroyed; nothing was made"
                                 : "Instantiate: no template was given (the reference is empty); nothing was made");
    return false;
}
}  // namespace

SceneObject* Instantiate(World& world, const Ref<SceneObject>& original, Transform* parent) {
    return TemplatePresent(original) ? &Instantiate(world, *original, parent) : nullptr;
}

SceneObject* Instantiate(World& world, const Ref<SceneObject>& original, Transform* parent, Vector3 position,
                         Quaternion rotation) {
    return TemplatePresent(original) ? &Instantiate(world, *original, parent, position, rotation) : nullptr;
}

}  // namespace engine
