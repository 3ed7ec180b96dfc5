#pragma once
// SceneMusic: the music of a scene. When the scene starts it asks the audio manager, which
// lives across scenes, to crossfade to this scene's track, unless that track is already the
// one playing (a restarted level keeps its music running).
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class SceneMusic : public engine::Behaviour {
    ENGINE_COMPONENT(SceneMusic, engine::Behaviour)
public:
    /// The scene's track; none plays nothing new.
    std::shared_ptr<engine::AudioClip> music;
    /// Length of the crossfade in seconds; negative takes the audio manager's default.
    float fadeDuration = -1;
    bool loop = true;

    void OnStart() override;

    static void Describe(engine::Reflect<SceneMusic>& r);
};
