#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"

namespace engine {

ENGINE_REGISTER(CanvasGroup);

void CanvasGroup::Describe(Reflect<CanvasGroup>& r) {
    r.Field("alpha", &CanvasGroup::alpha);
    r.Field("interactable", &CanvasGroup::interactable);
    r.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    r.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

CanvasGroup::State CanvasGroup::Combine(State above, const SceneObject& object) {
    for (const auto& c : object.components()) {
        auto* g = dynamic_cast<CanvasGroup*>(c.get());
        if (!g || !g->enabled()) continue;
        if (g->ignoreParentGroups) above = State{};
        above.alpha *= Mathf::Clamp01(g->alpha);
        above.interactable = above.interactable && g->interactable;
        above.blocksRaycasts = above.blocksRaycasts && g->blocksRaycasts;
    }
    return above;
}

CanvasGroup::State CanvasGroup::Of(const SceneObject& object) {
    // Walk up to the nearest group that ignores its parents (or the root), then back down.
    std::vector<const SceneObject*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const SceneObject& o = t->object();
        chain.push_back(&o);
        bool stops = false;
        for (const auto& c : o.components())
            if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->enabled() && g->ignoreParentGroups) stops = true;
        if (stops) break;
    }
    State s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = Combine(s, **it);
    return s;
}

}  // namespace engine
