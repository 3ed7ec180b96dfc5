#pragma once
// CanvasGroup: fades and locks a whole subtree of UI. Alpha multiplies the colours of
// every graphic below; interactable false makes every control below ignore the pointer;
// blocksRaycasts false makes the graphics below invisible to the ray cast, so what is
// behind receives the pointer. Groups nest: values combine with the groups above
// unless ignoreParentGroups is set. A disabled group has no effect.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class SceneObject;

class CanvasGroup final : public Behaviour {
    ENGINE_COMPONENT(CanvasGroup, Behaviour)
public:
    /// Describes its content fields: alpha, interactable, blocksRaycasts, ignoreParentGroups.
    static void Describe(Reflect<CanvasGroup>& r);

    /// Multiplies the alpha of everything drawn below it.
    float alpha = 1;
    /// False: controls below it ignore the pointer and show as disabled.
    bool interactable = true;
    /// False: the pointer passes through everything below it.
    bool blocksRaycasts = true;
    /// True: the groups above it do not count below it.
    bool ignoreParentGroups = false;

    /// What the groups on `object` and above allow, combined.
    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    /// The combined state of every enabled group at or above `object`.
    static State Of(const SceneObject& object);
    /// `above` combined with the enabled groups on `object` itself (for walks down a tree).
    static State Combine(State above, const SceneObject& object);

    /// Behaviour hooks: the selectables' tints watch the groups that are live (SelectableTints).
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
