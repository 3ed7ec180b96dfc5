#pragma once
// NaNInfScanner: the full on-demand scan, for a developer ("Scan Now"): every UI rectangle,
// transform and renderer of the loaded scenes, inactive ones included, is checked for NaN or
// infinite geometry. Each broken object is reported with its path, then the three counts.
// It repairs nothing; the game never calls it.
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class NaNInfScanner : public engine::Behaviour {
    ENGINE_COMPONENT(NaNInfScanner, engine::Behaviour)
public:
    /// The scan (reflected, so a button can run it).
    void ScanNow();
    /// The object's name after the names of all its ancestors, root first, joined by "/".
    static std::string GetPath(const engine::SceneObject& object);

    static void Describe(engine::Reflect<NaNInfScanner>& r);
};
