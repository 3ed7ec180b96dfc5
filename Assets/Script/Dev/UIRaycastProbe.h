#pragma once
// UIRaycastProbe: explains why a touch does or does not reach the UI. At the first press it
// lists what can take touches (ray casters, canvases, graphics that are targets or not, UI
// groups and their flags); at every press it lists what the UI ray cast hits under the finger.
#include <vector>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/PointerEvents.h"

class UIRaycastProbe : public engine::Behaviour {
    ENGINE_COMPONENT(UIRaycastProbe, engine::Behaviour)
public:
    /// How many hits a press lists at most (the count reports all of them).
    static constexpr int kListedHits = 10;

    void OnUpdate() override;

    static void Describe(engine::Reflect<UIRaycastProbe>& r);

    /// The hits of the latest press, one list shared by every probe.
    static std::vector<engine::RaycastResult> results;
    /// True once this probe has logged its inventory.
    bool printedDiag = false;

private:
    void LogInventory();
};
