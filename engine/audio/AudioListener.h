#pragma once
// AudioListener: the ears of the scene, usually on the camera. Spatial sources are
// heard by their distance from the first enabled listener; with none, they are heard
// as if at the listener (a warning says so once).
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class AudioListener : public Behaviour {
    ENGINE_COMPONENT(AudioListener, Behaviour)
public:
    /// Describes no content fields.
    static void Describe(Reflect<AudioListener>&) {}

protected:
    /// Joins and leaves the world's AudioSystem as it becomes live, stops, or goes away.
    void OnEnable() override;
    void OnDisable() override;
    void OnDetaching() override;
};

}  // namespace engine
