#include "Dev/NaNInfScanner.h"

#include <fmt/format.h>

#include "Dev/RectTransformNaNScanner.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

std::string NaNInfScanner::GetPath(const SceneObject& object) { return RectTransformNaNScanner::GetPath(object); }

void NaNInfScanner::ScanNow() {
    int badRects = 0, badTransforms = 0, badRenderers = 0;
    auto report = [](const char* kind, const Component& c) {
        Log::Warning(std::string("[NaN/Inf]") + kind + " " + GetPath(c.object()), &c);
    };

    // UI rectangles: placement, size, scale and anchors (the pivot is not looked at here).
    for (RectTransform* rect : world().FindObjectsByType<RectTransform>(true)) {
        if (IsFinite(rect->anchoredPosition3D()) && IsFinite(rect->sizeDelta()) && IsFinite(rect->localScale()) &&
            IsFinite(rect->anchorMin()) && IsFinite(rect->anchorMax()))
            continue;
        ++badRects;
        report("[RectTransform]", *rect);
    }

    // Every transform, UI rectangles included: where it is in the world and in its parent, and its scale.
    for (Transform* t : world().FindObjectsByType<Transform>(true)) {
        if (IsFinite(t->position()) && IsFinite(t->localPosition()) && IsFinite(t->localScale())) continue;
        ++badTransforms;
        report("[Transform]", *t);
    }

    // Every renderer: the box around what it draws.
    for (Renderer* r : world().FindObjectsByType<Renderer>(true)) {
        const Bounds b = r->bounds();
        if (IsFinite(b.center) && IsFinite(b.extents)) continue;
        ++badRenderers;
        report("[Renderer.bounds]", *r);
    }

    // The counts.
    Log::Info(fmt::format("Scan Done ▶ RectTransform bad={0}, Transform bad={1}, Renderer bad={2}", badRects,
                          badTransforms, badRenderers));
}

void NaNInfScanner::Describe(Reflect<NaNInfScanner>& r) { r.Method("ScanNow", &NaNInfScanner::ScanNow); }

ENGINE_REGISTER(NaNInfScanner);
