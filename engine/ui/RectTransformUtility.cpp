/*
 * Converts points between the screen and UI rectangles, each step resting on a simpler one: the
 * containment test asks for the local point, which asks for the world point on the rectangle's z
 * plane. A conversion that fails passes up as false. The forced layout rebuild also lives here and
 * hands straight over to the rect.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Camera.h"

namespace engine {

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
    if (!camera) return Vector2(world);
    return Vector2(camera->WorldToScreenPoint(world));
}

bool RectTransformUtility::ScreenPointToWorldPoint(const Camera* camera, Vector2 screenPoint, float planeZ,
                                                   Vector3& world) {
    if (!camera) {
        world = {screenPoint.x, screenPoint.y, planeZ};
        return true;
    }
    // Orthographic: every screen point looks straight down z, so it meets the plane.
    const float camZ = camera->transform().position().z;
    // The camera takes a depth measured from itself, so a plane at z 10 seen from z -5 is 15 away.
    world = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, planeZ - camZ});
    // Pins z to the exact plane, so rounding in the round trip cannot shift it.
    world.z = planeZ;
    return IsFinite(world.x) && IsFinite(world.y);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    // Comes before the rect's position and transform are read, because both depend on its layout.
    rect.UpdateLayoutChain();
    Vector3 world;
    if (!ScreenPointToWorldPoint(camera, screenPoint, rect.position().z, world)) return false;
    localPoint = Vector2(rect.InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    return rect.rect().Contains(local);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) { rect.UpdateLayoutTree(); }

}  // namespace engine
