#pragma once
// UIRectSanitizer: one NaN or infinity in a UI rectangle's geometry makes it, and all that
// sits inside it, vanish or breaks the layout. After every frame update this repairs such
// values in the UI subtree it sits on, and says which rectangle it fixed. A healthy UI
// costs reads only: nothing is written back that was not broken, and a rectangle is read
// again only once something wrote to it (Transform::writeCount).
#include <vector>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

class UIRectSanitizer : public engine::Behaviour {
    ENGINE_COMPONENT(UIRectSanitizer, engine::Behaviour)
public:
    void OnLateUpdate() override;

    /// Repairs one rectangle; true when something was changed (and reported).
    bool Sanitize(engine::RectTransform& rect) const;

    static void Describe(engine::Reflect<UIRectSanitizer>& r);

    /// Also repair rectangles under inactive objects.
    bool includeInactive = true;
    /// Also put every scale that is not (1, 1, 1) back to it.
    bool fixScaleToOne = false;

private:
    // The rectangles under this object, collected again only when the world says the UI
    // tree may have changed (World::treeEpoch) or includeInactive did.
    std::vector<engine::RectTransform*> rects_;
    std::vector<uint32_t> checked_;  // each one's write count when it was last looked at
    uint64_t rectsEpoch_ = 0;
    bool checkedScale_ = false;      // fixScaleToOne when they were
    bool rectsInactive_ = false;
    bool rectsKnown_ = false;
};
