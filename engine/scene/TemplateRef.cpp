#include "engine/scene/TemplateRef.h"

#include <filesystem>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Asset.h"
#include "engine/scene/ContentLibrary.h"

namespace engine {

namespace {
bool NamesTemplateFile(const std::string& s) {
    constexpr std::string_view suffix = ".template.json";
    return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

TemplateRef::TemplateRef(SceneObject* root) : root_(root), resolved_(true) {}

TemplateRef TemplateRef::FromPath(std::string assetPath) {
    TemplateRef r;
    r.path_ = std::move(assetPath);
    return r;
}

SceneObject* TemplateRef::get() const {
    if (!resolved_ && !path_.empty()) {
        // Without a world there is no library to read into; a later call tries again.
        if (!World::CurrentOrNull()) return nullptr;
        root_ = LoadTemplate(path_);
        resolved_ = true;
    }
    return root_.get();
}

SceneObject* TemplateRef::operator->() const {
    SceneObject* p = get();
    assert(p && "TemplateRef used when it names no template that loads");
    return p;
}

TemplateRef::operator bool() const {
    if (!resolved_ && !path_.empty()) return true;
    return root_.get() != nullptr;
}

void FieldTraits<TemplateRef>::Copy(const TemplateRef& s, TemplateRef& d, const CopyContext& ctx) {
    // A template lives outside any copied hierarchy, so a copy names the same one; an object
    // given in code is remapped as a Ref would be.
    d.path_ = s.path_;
    d.resolved_ = s.resolved_;
    d.root_ = s.root_.WasSet() ? Ref<SceneObject>(static_cast<SceneObject*>(ctx.Remap(s.root_.get()))) : Ref<SceneObject>();
}

Json FieldTraits<TemplateRef>::Save(const TemplateRef& r, SaveContext& ctx) {
    if (!r.path().empty()) return r.path();
    Ref<SceneObject> root(r.get());
    return FieldTraits<Ref<SceneObject>>::Save(root, ctx);
}

void FieldTraits<TemplateRef>::Load(const Json& j, TemplateRef& r, LoadContext& ctx) {
    if (j.is_string() && NamesTemplateFile(j.get_ref<const std::string&>())) {
        const std::string& path = j.get_ref<const std::string&>();
        // Only the file's presence is checked now; what is inside is read when it is played
        // (and by the content check, which reads every template file).
        std::error_code ec;
        if (!AssetCache::IsSafePath(path) ||
            !std::filesystem::is_regular_file(std::filesystem::path(AssetCache::Root()) / path, ec))
            return ctx.Error("broken reference: template \"" + path + "\" is not a file");
        r = TemplateRef::FromPath(path);
        return;
    }
    Ref<SceneObject> root;
    const size_t errorsBefore = ctx.errors.size();
    FieldTraits<Ref<SceneObject>>::Load(j, root, ctx);
    if (ctx.errors.size() == errorsBefore) r = TemplateRef(root);
}

}  // namespace engine
