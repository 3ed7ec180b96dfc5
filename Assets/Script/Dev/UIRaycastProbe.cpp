#include "Dev/UIRaycastProbe.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"

using namespace engine;

std::vector<RaycastResult> UIRaycastProbe::results;

namespace {
const char* YesNo(bool b) { return b ? "true" : "false"; }
const char* ModeName(CanvasRenderMode mode) {
    return mode == CanvasRenderMode::WorldSpace ? "WorldSpace" : "ScreenSpaceOverlay";
}

// The primary pointer went down this frame: mouse button 0 or the first touch.
bool PrimaryDown(Vector2& where) {
    if (Input::TouchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began) {
        where = Input::GetTouch(0).position;
        return true;
    }
    if (Input::GetMouseButtonDown(0)) {
        where = Input::MousePosition();
        return true;
    }
    return false;
}
}  // namespace

void UIRaycastProbe::OnUpdate() {
    Vector2 where;
    if (!PrimaryDown(where)) return;

    // The press was seen.
    Log::Info("Mouse Down Detected", this);

    // Without an event system no touch reaches the UI at all.
    EventSystem* events = world().FindSystem<EventSystem>();
    if (!events) {
        Log::Error("[UIRaycastProbe] No EventSystem: no touch can reach the UI", this);
        return;
    }

    // What can take touches, once per probe.
    if (!printedDiag) {
        printedDiag = true;
        LogInventory();
    }

    // Everything under the finger.
    results.clear();
    events->RaycastAll(where, results);
    Log::Info(fmt::format("Raycast count = {0}", results.size()), this);

    // The front-most hits, in the event system's order.
    const size_t listed = std::min(results.size(), static_cast<size_t>(kListedHits));
    for (size_t i = 0; i < listed; ++i) {
        const RaycastResult& hit = results[i];
        const std::string name = hit.object ? hit.object->name() : std::string("(destroyed)");
        const Graphic* graphic = hit.object ? hit.object->GetComponent<Graphic>() : nullptr;
        const std::string what =
            graphic ? fmt::format("{} raycastTarget:{}", graphic->TypeName(), YesNo(graphic->raycastTarget))
                    : std::string("Graphic:none");
        Log::Info(fmt::format("[Raycast #{0}] {1} ({2})", i, name, what), this);
    }
}

void UIRaycastProbe::LogInventory() {
    // 3.1 The ray casters: a canvas without an enabled one takes no touch.
    const auto casters = world().FindObjectsByType<GraphicRaycaster>();
    Log::Info(fmt::format("[UIRaycastProbe] Raycasters: {0}", casters.size()), this);
    for (const GraphicRaycaster* c : casters)
        Log::Info(fmt::format("[UIRaycastProbe]   {0} on {1} enabled:{2} active:{3}", c->TypeName(), c->object().name(),
                              YesNo(c->enabled()), YesNo(c->object().activeInHierarchy())),
                  c);

    // 3.2 The canvases, with the camera their touches are read through.
    const auto canvases = world().FindObjectsByType<Canvas>();
    Log::Info(fmt::format("[UIRaycastProbe] Canvases: {0}", canvases.size()), this);
    for (const Canvas* c : canvases) {
        const Camera* camera = c->eventCamera();
        const GraphicRaycaster* caster = c->object().GetComponent<GraphicRaycaster>();
        Log::Info(fmt::format("[UIRaycastProbe]   {0} mode:{1} worldCam:{2} GraphicRaycaster:{3} enabled:{4} active:{5}",
                              c->object().name(), ModeName(c->renderMode),
                              camera ? camera->object().name() : std::string("NULL"), YesNo(caster != nullptr),
                              YesNo(caster && caster->enabled()), YesNo(c->object().activeInHierarchy())),
                  c);
    }

    // 3.3 Graphics that the ray cast can hit, and those it passes through.
    int targets = 0, passThrough = 0;
    for (const Graphic* g : world().FindObjectsByType<Graphic>()) (g->raycastTarget ? targets : passThrough)++;
    Log::Info(fmt::format("[UIRaycastProbe] Graphics: raycastTarget on {0}, off {1}", targets, passThrough), this);

    // 3.4 The UI groups: one that does not block lets touches through everything below it.
    const auto groups = world().FindObjectsByType<CanvasGroup>();
    Log::Info(fmt::format("[UIRaycastProbe] CanvasGroups: {0}", groups.size()), this);
    for (const CanvasGroup* g : groups) {
        if (!g->object().activeInHierarchy()) continue;
        Log::Info(fmt::format("[UIRaycastProbe]   {0} interactable:{1} blocksRaycasts:{2} alpha:{3}", g->object().name(),
                              YesNo(g->interactable), YesNo(g->blocksRaycasts), g->alpha),
                  g);
    }
}

void UIRaycastProbe::Describe(Reflect<UIRaycastProbe>& r) { r.Field("printedDiag", &UIRaycastProbe::printedDiag); }

ENGINE_REGISTER(UIRaycastProbe);
