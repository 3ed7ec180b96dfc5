/*
 * Shows a message band that holds, fades and then deactivates itself. Show finds the existing
 * notice or builds its canvas, band, edge and text in code, then resets text and alpha and
 * restarts the timing. ShowThenFade runs from OnStart for a new notice and from Show for one that
 * has already started.
 */
#include "Persistence/SaveFailureNotice.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

ENGINE_REGISTER(SaveFailureNotice);

namespace {
// The level title's band: dark slate, a gold edge, gold bold text.
constexpr Color kBand{0.114f, 0.141f, 0.188f, 0.9f};
constexpr Color kGold{0.949f, 0.757f, 0.306f, 1};

RectTransform& Place(SceneObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 size, Vector2 pos) {
    RectTransform& rt = RectTransform::Ensure(o);
    rt.SetAnchorMin(anchorMin);
    rt.SetAnchorMax(anchorMax);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
}
}  // namespace

void SaveFailureNotice::Describe(Reflect<SaveFailureNotice>& r) {
    r.Field("group", &SaveFailureNotice::group);
    r.Field("label", &SaveFailureNotice::label);
    r.Field("holdTime", &SaveFailureNotice::holdTime);
    r.Field("fadeDuration", &SaveFailureNotice::fadeDuration);
}

void SaveFailureNotice::Show(const std::string& message) {
    World& world = World::Current();
    // A finished notice is inactive, so the search has to cover inactive objects or a second band
    // would be built.
    SaveFailureNotice* notice = world.FindFirstObjectByType<SaveFailureNotice>(true);
    if (!notice) {
        SceneObject& root = world.CreateObject("SaveFailureNotice");
        Canvas& canvas = root.AddComponent<Canvas>();
        canvas.sortingOrder = kSortingOrder;
        // Under the top bar, clear of a notch: the reference canvas is 1920 tall.
        SceneObject& band = world.CreateObject("Band", &root.transform());
        // Stretched across the full width with its pivot on the top edge: it spans 300 to 450
        // units below the top of the canvas.
        Place(band, {0, 1}, {1, 1}, {0.5f, 1}, {0, 150}, {0, -300});
        Image& back = band.AddComponent<Image>();
        back.color = kBand;
        back.raycastTarget = false;
        SceneObject& edge = world.CreateObject("Edge", &band.transform());
        Place(edge, {0, 1}, {1, 1}, {0.5f, 1}, {0, 8}, {0, 0});
        Image& line = edge.AddComponent<Image>();
        line.color = kGold;
        line.raycastTarget = false;
        SceneObject& textObject = world.CreateObject("Message", &band.transform());
        // Fills the band less 30 units at each side; the 4 down centres the text in what the
        // 8-unit edge leaves free.
        Place(textObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-60, 0}, {0, -4});
        Text& text = textObject.AddComponent<Text>();
        text.fontSize = 44;
        text.fontStyle = FontStyle::Bold;
        text.alignment = TextAnchor::MiddleCenter;
        text.color = kGold;
        text.raycastTarget = false;
        CanvasGroup& g = band.AddComponent<CanvasGroup>();
        g.interactable = false;
        g.blocksRaycasts = false;
        notice = &root.AddComponent<SaveFailureNotice>();
        notice->group = &g;
        notice->label = &text;
        world.KeepAcrossScenes(root);
    }
    if (notice->label) notice->label->text = message;
    if (notice->group) notice->group->alpha = 1;
    notice->object().SetActive(true);
    // Ends a hold or fade still running, which would otherwise dim the new message early.
    notice->StopAllRoutines();
    // A notice that has not started gets its routine from OnStart; starting one here too would run
    // two at once.
    if (notice->HasStarted()) notice->StartRoutine(notice->ShowThenFade());
}

void SaveFailureNotice::OnStart() { StartRoutine(ShowThenFade()); }

Routine SaveFailureNotice::ShowThenFade() {
    co_await WaitRealSeconds(holdTime);
    // With a fadeDuration of 1, alpha is 0.75 at t = 0.25. A duration of 0 skips the loop, so
    // nothing is divided by zero.
    for (float t = 0; t < fadeDuration; t += Time::UnscaledDeltaTime()) {
        if (group) group->alpha = 1 - std::clamp(t / fadeDuration, 0.0f, 1.0f);
        co_await NextFrame();
    }
    if (group) group->alpha = 0;
    object().SetActive(false);
}
