/*
 * Tests UI rectangles for non-finite geometry and logs the broken ones with their hierarchy path,
 * then a summary. The path builder and the test are static, so they can be called without a
 * scanner in the scene.
 */
#include "Dev/RectTransformNaNScanner.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"

using namespace engine;

std::string RectTransformNaNScanner::GetPath(const SceneObject& object) {
    std::string path = object.name();
    // Climbs from the parent to the root, putting each name in front: for C under B under A, the
    // path grows from "C" to "B/C" to "A/B/C". An object without a parent keeps just its name.
    for (const Transform* t = object.transform().parent(); t; t = t->parent()) path = t->object().name() + "/" + path;
    return path;
}

bool RectTransformNaNScanner::IsBroken(const RectTransform& rect) {
    return !IsFinite(rect.anchoredPosition3D()) || !IsFinite(rect.localScale()) || !IsFinite(rect.sizeDelta()) ||
           !IsFinite(rect.anchorMin()) || !IsFinite(rect.anchorMax()) || !IsFinite(rect.pivot());
}

void RectTransformNaNScanner::Scan() {
    struct {
        int bad = 0;
        int total = 0;
    } result;
    // Every rectangle of the loaded scenes, inactive ones included.
    for (RectTransform* rect : world().FindObjectsByType<RectTransform>(true)) {
        // Counted before the test, so the total includes the sound rectangles too.
        ++result.total;
        if (!IsBroken(*rect)) continue;
        // Each broken one, with where to find it.
        ++result.bad;
        Log::Error("[NaNRect] " + rect->object().name() + "  path=" + GetPath(rect->object()), rect);
    }
    // The count.
    Log::Info(fmt::format("[NaNRect] Scan done. bad={0} / total={1}", result.bad, result.total));
}

void RectTransformNaNScanner::Describe(Reflect<RectTransformNaNScanner>& r) {
    r.Method("Scan", &RectTransformNaNScanner::Scan);
}

ENGINE_REGISTER(RectTransformNaNScanner);
