#pragma once
// Canvas: the root of a piece of UI. A screen-overlay canvas covers the screen and is
// drawn over the world; its rectangle is sized in reference pixels of a 1080x1920
// portrait screen and scaled to the real one. A world-space canvas is placed in the
// world like any object (health bars over characters) and sized by its RectTransform.
//
// Scaling rule (screen overlay): with w, h the screen and W, H the reference resolution,
//   scaleFactor = 2 ^ lerp(log2(w / W), log2(h / H), matchWidthOrHeight)
// so 0 keeps the reference width across the screen, 1 keeps its height, and values
// between blend the two. Either way a screen of the reference shape scales uniformly.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class RectTransform;
class Camera;

/// Drawn over everything at screen size, or placed in the world like any object (health bars).
enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Behaviour {
    ENGINE_COMPONENT(Canvas, Behaviour)
public:
    /// Describes its content fields: renderMode, sortingOrder, referenceResolution, matchWidthOrHeight, worldCamera.
    static void Describe(Reflect<Canvas>& r);

    /// How it is drawn.
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    /// Higher draws later (in front) and is ray-cast first, among canvases of the same mode.
    int sortingOrder = 0;
    /// The screen size its layout is authored for (1080x1920).
    Vector2 referenceResolution{1080, 1920};
    /// 0: match the width, 1: match the height (see the rule above).
    float matchWidthOrHeight = 0;
    /// World-space canvases: the camera that sees them (null: the main camera).
    Ref<Camera> worldCamera;

    /// Reference pixels to screen pixels (1 for world-space canvases).
    float scaleFactor() const;
    /// True when no ancestor holds a Canvas: only root canvases sort, draw and ray-cast.
    bool isRootCanvas() const;
    /// The root canvas this one draws into (itself when it is a root).
    Canvas& rootCanvas();
    /// Its object's RectTransform.
    RectTransform& rectTransform() const;
    /// Camera used to turn screen points into this canvas's world space (null for overlays).
    const Camera* eventCamera() const;

    /// Brings every enabled canvas's layout up to date now: root sizes from the screen,
    /// local positions from anchors, rect-changed hooks.
    static void ForceUpdateCanvases();
    /// Same as above for one canvas.
    void UpdateCanvas();

    /// Registers with and leaves the world's EventSystem as it becomes live and stops.
    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Gives its object a RectTransform when it has none.
    void OnAttached() override;
};

}  // namespace engine

ENGINE_ENUM(engine::CanvasRenderMode, ScreenSpaceOverlay, WorldSpace);
