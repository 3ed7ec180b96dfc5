#pragma once
// ScreenFader: the full-screen black layer over everything, alive for the whole run. It
// fades the game in when it first appears, and on request fades to black, loads a scene
// and fades back in. While the screen is dark or darkening it swallows every touch. Its
// fades run on real time, so they work while the game is paused or frozen under a result view.
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/CanvasGroup.h"

class ScreenFader : public engine::Behaviour {
    ENGINE_COMPONENT(ScreenFader, engine::Behaviour)
public:
    /// The fader, or null (one whose object was destroyed counts as none).
    static ScreenFader* Instance();

    /// Fades to black, loads `sceneName` as the only scene, and fades back in. A request
    /// while a transition runs is ignored (not queued).
    void FadeAndLoadScene(const std::string& sceneName);

    void OnCreate() override;
    void OnStart() override;

    static void Describe(engine::Reflect<ScreenFader>& r);

    /// The black layer; its alpha is the darkness. Unset: the group on this object.
    engine::Ref<engine::CanvasGroup> canvasGroup;
    /// Length of one fade (to black, or back), in real seconds.
    float fadeDuration = 0.5f;
    /// True from the start of a fade-and-load until its fade back in has ended.
    bool isFading = false;

private:
    engine::Routine Fade(float from, float to);
    engine::Routine FadeAndLoadSceneRoutine(std::string sceneName);

    // The running fade, so that a transition can take over from the opening fade-in.
    engine::RoutineHandle fadeCo;
};
