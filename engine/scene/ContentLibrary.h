#pragma once
// ContentLibrary: the content files of one world. Template files
// (Assets/Templates/*.template.json) and scene files (Assets/Scenes/<Name>.scene.json)
// are read once each into stored template hierarchies; scenes are then built live by
// copying them. A file with any error builds nothing: each error names the file, the
// object path and the field. The format is described in docs/content-format.md.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class SceneObject;
class Transform;
class World;

class ContentLibrary final : public Subsystem {
public:
    explicit ContentLibrary(World& world);
    ~ContentLibrary() override;

    /// The stored template root of a template file (path under Assets/), read on first
    /// use. Null when the file is missing or has errors: they are appended to `errors`
    /// when given, else logged (once per file).
    SceneObject* LoadTemplate(std::string_view assetPath, std::vector<std::string>* errors = nullptr);

    /// Reads a scene file (path under Assets/) on first use, building nothing live.
    /// False when it is missing or has errors (reported as for LoadTemplate).
    bool PrepareScene(std::string_view assetPath, std::vector<std::string>* errors = nullptr);

    /// Makes live copies of a prepared scene's root objects in the active scene. Hooks
    /// run when the caller's World::BuildScope closes (or at once without one).
    /// False, building nothing, when the scene does not prepare.
    bool BuildScene(std::string_view assetPath);

    /// Reads `text` as a template file named `label` (tests, tools); not cached. Null on errors.
    SceneObject* LoadTemplateText(std::string_view text, const std::string& label, std::vector<std::string>* errors);
    /// Reads `text` as a scene file named `label` into stored roots (tests, tools); not
    /// cached, nothing live. False, with nothing kept, on errors.
    bool LoadSceneText(std::string_view text, const std::string& label, std::vector<SceneObject*>& roots,
                       std::vector<std::string>* errors);

    /// The file a stored template root was read from; empty for other objects.
    std::string TemplatePath(const SceneObject& root) const;

    /// Forgets one file, so the next load reads it again. Its stored objects are
    /// destroyed at the end of the frame; copies already made stay.
    void Forget(std::string_view assetPath);

    /// The path of scene `name` under Assets/; empty when the name is not a plain file name.
    static std::string ScenePath(std::string_view name);

    /// Makes `world`'s scene manager read scenes not registered in code from
    /// Assets/Scenes/<Name>.scene.json. A broken scene logs its errors and loads nothing.
    static void UseContentScenes(World& world);

private:
    friend class ContentFileBuilder;

    struct Entry {
        std::vector<Ref<SceneObject>> roots;  // the stored roots (one for a template file)
        std::vector<std::string> errors;      // empty when the file loaded
        bool loading = false;                 // being read now (nested loads see this)
        bool isScene = false;
    };
    /// Reads a file into an entry (first use) and returns it.
    Entry& Read(std::string_view assetPath, bool isScene, std::vector<std::string>* errors);

    std::map<std::string, Entry, std::less<>> files_;
    std::vector<std::string> loadingStack_;  // files being read, outermost first (cycle check)
};

/// The stored template root of a template file in the current world, or null (logged).
SceneObject* LoadTemplate(std::string_view assetPath);

/// Engine use (data assets): resolves a reference value that may only name a template
/// file, through the current world's library; errors go to `ctx`.
Object* ResolveTemplateOnlyRef(const Json& value, const TypeInfo* want, LoadContext& ctx);

}  // namespace engine
