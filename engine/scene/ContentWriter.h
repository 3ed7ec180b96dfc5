#pragma once
// ContentWriter: writes live or stored objects in the content file format, for
// `peekshot --dump` and for tools and tests that save what they built. References to
// objects inside what is written become {"ref": id} (the target gets an "id"), refs to
// stored templates their file path, and refs to anything else {"outside": "Scene/Path#id"},
// which shows where they point but is not read back.
#include <vector>

#include "engine/core/TypeInfo.h"

namespace engine {

class ContentLibrary;
class SceneObject;

/// One object and its subtree, as a template file holds it. `library` (may be null)
/// names the files of stored templates that refs point at.
Json WriteObjectJson(const SceneObject& root, const ContentLibrary* library = nullptr);

/// Several root objects as a scene file: {"objects": [...]}.
Json WriteSceneJson(const std::vector<const SceneObject*>& roots, const ContentLibrary* library = nullptr);

}  // namespace engine
