// Content files as a designer might break them: the same bytes read as a template file and
// as a scene file. Each read either builds the whole file or refuses it with errors that
// name the file, never half of it; what it builds writes back out and reads in again the
// same, and a live copy of it survives a frame of the game.
#include "FuzzSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Json.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/ContentWriter.h"
#include "engine/scene/Instantiate.h"

namespace {

using namespace engine;

constexpr const char* kTemplateLabel = "Templates/Fuzz.template.json";
constexpr const char* kSceneLabel = "Scenes/Fuzz.scene.json";

// Every error starts with the content file it is about (the one read, or one it names).
void CheckErrorsNameAFile(const std::vector<std::string>& errors) {
    for (const std::string& e : errors) {
        const std::string file = e.substr(0, e.find(": "));
        FUZZ_CHECK(file.size() > 5 && file.compare(file.size() - 5, 5, ".json") == 0, e);
    }
}

void ReadAsTemplate(World& world, ContentLibrary& lib, std::string_view text) {
    std::vector<std::string> errors;
    SceneObject* root = lib.LoadTemplateText(text, kTemplateLabel, &errors);
    FUZZ_CHECK((root != nullptr) == errors.empty(), errors.empty() ? "nothing built, nothing said" : errors.front());
    CheckErrorsNameAFile(errors);
    if (!root) return;

    // Written out and read again, it is the same object tree.
    const std::string written = WriteJson(WriteObjectJson(*root, &lib));
    SceneObject* again = lib.LoadTemplateText(written, kTemplateLabel, &errors);
    FUZZ_CHECK(again != nullptr, errors.empty() ? written : errors.front() + "\n" + written);
    FUZZ_CHECK(WriteJson(WriteObjectJson(*again, &lib)) == written, written);

    // A live copy wakes its behaviours and runs one frame.
    SceneObject& live = Instantiate(world, *root);
    world.Frame();
    world.Destroy(live);
    world.Destroy(*root);
    world.Destroy(*again);
}

void ReadAsScene(World& world, ContentLibrary& lib, std::string_view text) {
    std::vector<std::string> errors;
    std::vector<SceneObject*> roots;
    const bool ok = lib.LoadSceneText(text, kSceneLabel, roots, &errors);
    FUZZ_CHECK(ok == errors.empty(), errors.empty() ? "nothing built, nothing said" : errors.front());
    CheckErrorsNameAFile(errors);
    if (!ok) return;
    std::vector<const SceneObject*> sources(roots.begin(), roots.end());
    const std::string written = WriteJson(WriteSceneJson(sources, &lib));
    std::vector<SceneObject*> again;
    FUZZ_CHECK(lib.LoadSceneText(written, kSceneLabel, again, &errors),
               errors.empty() ? written : errors.front() + "\n" + written);
    std::vector<const SceneObject*> againSources(again.begin(), again.end());
    FUZZ_CHECK(WriteJson(WriteSceneJson(againSources, &lib)) == written, written);
    for (SceneObject* r : roots) world.Destroy(*r);
    for (SceneObject* r : again) world.Destroy(*r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& world = fuzz::SharedWorld().world();
    ContentLibrary& lib = world.System<ContentLibrary>();
    const std::string_view text = fuzz::AsText(data, size);
    ReadAsTemplate(world, lib, text);
    ReadAsScene(world, lib, text);
    // Whatever this input built goes before the next one.
    world.UnloadSceneObjects();
    world.ProcessDestruction();
    return 0;
}
