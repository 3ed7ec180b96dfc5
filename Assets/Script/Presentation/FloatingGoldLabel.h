#pragma once
// FloatingGoldLabel: the gold a kill pays ("+25"), rising from where the enemy fell and fading.
// The label is screen UI placed over a point of the level each frame, so it stays with the spot
// in the world at the size of the rest of the interface. The spawner makes its few labels when
// the level starts (switched off, so a kill in the fight instantiates nothing) and reuses them,
// oldest first.
#include <vector>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class FloatingGoldLabel : public engine::Behaviour {
    ENGINE_COMPONENT(FloatingGoldLabel, engine::Behaviour)
public:
    /// A label to copy for each kill; its copies go under this object (a screen canvas's rectangle).
    engine::Ref<engine::SceneObject> labelPrefab;
    /// World units the label rises, and the seconds it shows.
    float rise = 1.2f;
    float duration = 0.9f;
    /// At most this many at once; the oldest gives way.
    int32_t maxLabels = 6;

    /// Shows "+gold" rising from `worldPos` on the scene's spawner, if there is one.
    static void Spawn(int32_t gold, engine::Vector3 worldPos);
    void ShowAt(int32_t gold, engine::Vector3 worldPos);

    /// The labels showing now (for the screen and for tests).
    std::vector<const engine::Text*> Showing() const;

    void OnStart() override;
    void OnLateUpdate() override;

    static void Describe(engine::Reflect<FloatingGoldLabel>& r);

private:
    struct Label {
        engine::Ref<engine::SceneObject> object;
        engine::Ref<engine::Text> text;
        engine::Vector3 from;
        float age = 0;
        bool live = false;
    };
    void Place(Label& label);
    /// A switched-off copy of the template under this object, or false when it cannot be made.
    bool MakeLabel();
    // Every label made so far; the first `inUse_` have been shown at least once (the rest wait,
    // made ahead, and are taken in order).
    std::vector<Label> labels_;
    size_t inUse_ = 0;
};
