#include "Presentation/ScreenFader.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

ENGINE_REGISTER(ScreenFader);

namespace {
Ref<ScreenFader> instance;

// Physics runs at 50 steps a second of game time.
constexpr float kPhysicsStep = 0.02f;
// Below this the layer counts as clear and lets touches through.
constexpr float kClearAlpha = 0.001f;
}  // namespace

ScreenFader* ScreenFader::Instance() { return instance.get(); }

void ScreenFader::Describe(Reflect<ScreenFader>& r) {
    r.Field("canvasGroup", &ScreenFader::canvasGroup);
    r.Field("fadeDuration", &ScreenFader::fadeDuration);
    r.Field("isFading", &ScreenFader::isFading);
}

// ---- lifecycle ----------------------------------------------------------------------------

void ScreenFader::OnCreate() {
    // One fader serves the whole run; the copy every scene brings removes itself.
    if (instance && instance.get() != this) {
        Destroy(object());
        return;
    }
    instance = this;
    KeepAcrossScenes(object());

    if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
    if (canvasGroup) {
        canvasGroup->interactable = false;
        canvasGroup->blocksRaycasts = false;
    }
}

void ScreenFader::OnStart() {
    // A scene's own copy is on its way out: it must not darken the screen meanwhile.
    if (instance.get() != this) return;

    // The game opens with a fade from black.
    if (!canvasGroup) return;
    canvasGroup->alpha = 1;
    fadeCo = StartRoutine(Fade(1, 0));
}

// ---- transitions --------------------------------------------------------------------------

void ScreenFader::FadeAndLoadScene(const std::string& sceneName) {
    // Routines need an active object.
    if (!object().activeInHierarchy()) object().SetActive(true);

    // One transition at a time; a second press is dropped, not queued.
    if (isFading) return;

    // Fade out, load, fade back in.
    StartRoutine(FadeAndLoadSceneRoutine(sceneName));
}

Routine ScreenFader::FadeAndLoadSceneRoutine(std::string sceneName) {
    // Busy until the new scene is in view: later requests are dropped.
    isFading = true;

    // The opening fade-in may still run on the same layer: it would let touches through
    // while the screen darkens, so the fade to black takes over from it.
    if (fadeCo.IsRunning()) StopRoutine(fadeCo);
    fadeCo = StartRoutine(Fade(0, 1));
    co_await fadeCo;

    // The next scene starts at full speed, whatever froze this one.
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(kPhysicsStep);

    // The new scene replaces the old one; the fader itself lives on.
    co_await SceneManager::LoadSceneAsync(sceneName);

    // The new scene's first frames run behind the layer as it clears.
    fadeCo = StartRoutine(Fade(1, 0));
    co_await fadeCo;

    // Ready for the next transition.
    isFading = false;
}

Routine ScreenFader::Fade(float from, float to) {
    // Nothing to fade without the layer.
    if (!canvasGroup) co_return;

    // Touches stop at the layer while it moves.
    canvasGroup->blocksRaycasts = true;
    canvasGroup->interactable = false;
    float t = 0;
    canvasGroup->alpha = from;

    // Real time: the fade runs while the game is paused or frozen.
    while (t < fadeDuration) {
        t += Time::UnscaledDeltaTime();
        canvasGroup->alpha = from + (to - from) * Mathf::Clamp01(t / fadeDuration);
        co_await NextFrame();
        if (!canvasGroup) co_return;
    }

    // A clear layer lets touches through again.
    canvasGroup->alpha = to;
    canvasGroup->blocksRaycasts = to > kClearAlpha;
    canvasGroup->interactable = false;
}
