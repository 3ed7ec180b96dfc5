#pragma once
// VersionLabel: shows the game's version ("v0.1.0") in a text label, small on the home
// screen. The number is the build's, the same that --version prints.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"

class VersionLabel : public engine::Behaviour {
    ENGINE_COMPONENT(VersionLabel, engine::Behaviour)
public:
    /// The game's version, as the build sets it.
    static const char* Version();

    void OnCreate() override;

    static void Describe(engine::Reflect<VersionLabel>& r);

    /// Where the version is shown; the label on this object when not set.
    engine::Ref<engine::Text> label;
};
