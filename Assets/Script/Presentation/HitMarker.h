#pragma once
// HitMarker: the short mark at the gunman's crosshair that tells him his shot landed: white
// ticks for a hit, longer red ones for a kill. It follows the crosshair while it shows and
// fades on real time, so the last kill's mark still shows through the clear's slow motion.
#include <memory>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

class HitMarker : public engine::Behaviour {
    ENGINE_COMPONENT(HitMarker, engine::Behaviour)
public:
    /// Draws the mark; switched off between hits.
    engine::Ref<engine::SpriteRenderer> marker;
    std::shared_ptr<engine::Sprite> hitSprite;
    std::shared_ptr<engine::Sprite> killSprite;
    /// Where the mark sits; the gunman's crosshair when left empty.
    engine::Ref<engine::Transform> anchor;
    /// Real seconds a hit's and a kill's mark show.
    float hitDuration = 0.14f;
    float killDuration = 0.3f;

    /// Shows the scene's mark, if there is one.
    static void Show(bool kill);
    void ShowMark(bool kill);
    bool Showing() const { return remaining_ > 0; }
    bool ShowingKill() const { return Showing() && kill_; }

    void OnCreate() override;
    void OnLateUpdate() override;

    static void Describe(engine::Reflect<HitMarker>& r);

private:
    void FindAnchor();
    float remaining_ = 0;
    float length_ = 0;
    bool kill_ = false;
};
