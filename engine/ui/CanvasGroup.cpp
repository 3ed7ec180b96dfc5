#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"
#include "engine/reflect/Reflect.h"

namespace engine {

ENGINE_REGISTER(CanvasGroup);

void CanvasGroup::Describe(Reflect<CanvasGroup>& r) {
    r.Field("alpha", &CanvasGroup::alpha);
    r.Field("interactable", &CanvasGroup::interactable);
    r.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    r.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void CanvasGroup::OnEnable() { world().System<SelectableTints>().AddGroup(*this); }
void CanvasGroup::OnDisable() { world().System<SelectableTints>().RemoveGroup(*this); }

CanvasGroup::State CanvasGroup::Combine(State above, const SceneObject& object) {
    for (const auto& c : object.components()) {
        auto* g = ComponentCast<CanvasGroup>(c.get());
        if (!g || !g->enabled()) continue;
        if (g->ignoreParentGroups) above = State{};
        above.alpha *= Mathf::Clamp01(g->alpha);
        above.interactable = above.interactable && g->interactable;
        above.blocksRaycasts = above.blocksRaycasts && g->blocksRaycasts;
    }
    return above;
}

CanvasGroup::State CanvasGroup::Of(const SceneObject& object) {
    // Up from the object to the nearest group that ignores its parents (or the root). The
    // groups multiply and AND together in any order; only the stopping object's own list
    // matters in order: a group there that ignores its parents also drops the ones before it.
    State s;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        State own;
        bool stops = false;
        for (const auto& c : t->object().components()) {
            // The class is final: comparing the exact type is the whole test, and much
            // cheaper than a cast, as every selectable asks each frame.
            if (&c->Type() != &CanvasGroup::StaticType()) continue;
            auto* g = static_cast<CanvasGroup*>(c.get());
            if (!g->enabled()) continue;
            if (g->ignoreParentGroups) {
                own = State{};
                stops = true;
            }
            own.alpha *= Mathf::Clamp01(g->alpha);
            own.interactable = own.interactable && g->interactable;
            own.blocksRaycasts = own.blocksRaycasts && g->blocksRaycasts;
        }
        s.alpha *= own.alpha;
        s.interactable = s.interactable && own.interactable;
        s.blocksRaycasts = s.blocksRaycasts && own.blocksRaycasts;
        if (stops) break;
    }
    return s;
}

}  // namespace engine
