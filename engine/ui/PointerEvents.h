#pragma once
// Pointer events and the handler interfaces behaviours implement to receive them.
// A behaviour gets an event when it is enabled on an active object (see EventSystem
// for which object each event goes to).
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class SceneObject;
class Graphic;
class Canvas;
class Camera;

/// One hit of a UI ray cast, front-most first in a hit list.
struct RaycastResult {
    Ref<SceneObject> object;  // the object holding the graphic
    Ref<Graphic> graphic;     // the graphic that was hit
    Canvas* canvas = nullptr; // its root canvas (valid during the frame of the cast)
    int depth = 0;            // draw order within the canvas; higher is drawn later (in front)
    Vector2 screenPosition;   // where the cast was made
};

/// What a handler learns about the pointer.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 delta;          // since the previous event of this pointer
    Vector2 pressPosition;  // where the pointer went down
    RaycastResult pointerCurrentRaycast;  // front-most hit under the pointer now (may be empty)
    RaycastResult pointerPressRaycast;    // front-most hit when it went down
    Ref<SceneObject> pointerPress;        // object that took the down (null once a drag took over)
    Ref<SceneObject> pointerDrag;         // object receiving drag events, if any
    bool dragging = false;
    bool eligibleForClick = false;
    /// The camera that converts this pointer for the canvas that was hit (null: screen overlay).
    const Camera* pressEventCamera = nullptr;
};

/// A UI behaviour that wants the pointer going down on it (the nearest handler at or above the hit).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    /// Input step: the pointer went down on it.
    virtual void OnPointerDown(PointerEventData& e) = 0;
};

/// A UI behaviour that wants the up of a pointer whose down it took, wherever the pointer is then.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    /// Input step: that pointer went up, or a drag of another object took it.
    virtual void OnPointerUp(PointerEventData& e) = 0;
};

/// Down and up on the same object without a drag taking the pointer away in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    /// Input step: a click, after the up.
    virtual void OnPointerClick(PointerEventData& e) = 0;
};

/// A UI behaviour that wants the moves of a pointer whose down it took.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    /// Input step: that pointer moved (past the threshold, unless it uses none).
    virtual void OnDrag(PointerEventData& e) = 0;
    /// False for controls that follow the finger at once (sliders); true waits until the
    /// pointer has moved EventSystem::kDragThreshold pixels, so a press can still be a click.
    virtual bool UsesDragThreshold() const { return true; }
};

/// A UI behaviour told when a drag of its pointer begins.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    /// Input step: the drag began, before its first OnDrag.
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};

/// A UI behaviour told when a drag of its pointer ends (the pointer went up).
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    /// Input step: the drag ended.
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace engine
