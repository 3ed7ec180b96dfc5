/*
 * Polls the blocks-touches flag of the object's UI group once per update and logs a warning when
 * it differs from the remembered value.
 */
#include "Dev/CanvasGroupWatch.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

using namespace engine;

void CanvasGroupWatch::OnCreate() {
    cg = GetComponent<CanvasGroup>();
    if (!cg) {
        Log::Warning("[CanvasGroupWatch] No CanvasGroup on " + object().name() + ": nothing to watch", this);
        return;
    }
    // The starting value is the baseline, so a group that begins with the flag on is not reported
    // as changed.
    last = cg->blocksRaycasts;
}

void CanvasGroupWatch::OnUpdate() {
    if (!cg || cg->blocksRaycasts == last) return;
    // Where the change was seen, so the code that made it can be found.
    Log::Warning(fmt::format("[CanvasGroupWatch] {0} blocksRaycasts {1} -> {2}\n{3}", object().name(), last,
                             cg->blocksRaycasts, Log::CallStack()),
                 this);
    last = cg->blocksRaycasts;
}

ENGINE_REGISTER(CanvasGroupWatch);
