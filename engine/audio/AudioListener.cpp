/*
 * Keeps the AudioSystem's listeners in step with this component's life; leaving looks the system
 * up with FindSystem and does nothing when none is found.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace engine {

ENGINE_REGISTER(AudioListener);

void AudioListener::OnEnable() { world().System<AudioSystem>().AddListener(*this); }

void AudioListener::OnDisable() {
    if (auto* s = world().FindSystem<AudioSystem>()) s->RemoveListener(*this);
}

void AudioListener::OnDetaching() {
    if (auto* s = world().FindSystem<AudioSystem>()) s->RemoveListener(*this);
}

}  // namespace engine
