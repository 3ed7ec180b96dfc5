#pragma once
// TemplateRef: a template named by its file and read the first time something asks for it.
// A list of the game's levels names forty templates, but a run plays one of them: reading
// them all (and rasterising every level's art) when the list loads would spend most of a
// level's start on levels nobody plays. The content check reads every template file, so a
// broken one is still caught before it ships.
//
// In content it is written as a template path ("Templates/X.template.json"), checked to be
// a file when the field loads, or as any other reference (read at once, as Ref<SceneObject>).
#include <cstddef>
#include <string>

#include "engine/core/Object.h"
#include "engine/reflect/FieldType.h"

namespace engine {

class SceneObject;

class TemplateRef;
template <>
struct FieldTraits<TemplateRef>;

class TemplateRef {
public:
    /// Names nothing.
    TemplateRef() = default;
    TemplateRef(std::nullptr_t) {}
    /// A template already read (or any object, in code and tests).
    TemplateRef(SceneObject* root);
    TemplateRef(const Ref<SceneObject>& root) : root_(root) {}
    /// The template file at `assetPath` (under Assets/), read on first use.
    static TemplateRef FromPath(std::string assetPath);

    /// The template's root, reading its file through the current world's content library
    /// the first time (errors are logged, once per file). Null when it names nothing, its
    /// file did not load, or the object is gone.
    SceneObject* get() const;
    SceneObject* operator->() const;
    SceneObject& operator*() const { return *operator->(); }
    /// True when it names a template that has not failed to load: a path not read yet
    /// counts, so asking whether a level exists reads no file.
    explicit operator bool() const;

    /// The template file it names; empty when it was given an object.
    const std::string& path() const { return path_; }
    /// True once the object it names is known (given, or its file read).
    bool IsResolved() const { return resolved_; }

private:
    friend struct FieldTraits<TemplateRef>;
    std::string path_;
    mutable Ref<SceneObject> root_;
    mutable bool resolved_ = false;  // root_ is the answer (set, read, or failed to read)
};

template <>
struct FieldTraits<TemplateRef> {
    static std::string Name() { return "TemplateRef"; }
    static void Copy(const TemplateRef& s, TemplateRef& d, const CopyContext& ctx);
    static Json Save(const TemplateRef& r, SaveContext& ctx);
    static void Load(const Json& j, TemplateRef& r, LoadContext& ctx);
};

}  // namespace engine
