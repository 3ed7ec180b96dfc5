/*
 * Makes one pass over the UI rectangles at start, using the scanner's IsBroken test, and logs a
 * warning for each broken one.
 */
#include "Dev/RectNaNCheckOnce.h"

#include "Dev/RectTransformNaNScanner.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

using namespace engine;

void RectNaNCheckOnce::OnStart() {
    for (RectTransform* rect : world().FindObjectsByType<RectTransform>())
        if (RectTransformNaNScanner::IsBroken(*rect)) Log::Warning("[NaN DETECTED] " + rect->object().name(), rect);
}

ENGINE_REGISTER(RectNaNCheckOnce);
