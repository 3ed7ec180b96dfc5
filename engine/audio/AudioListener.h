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
    static void Describe(Reflect<AudioListener>&) {}

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDetaching() override;
};

}  // namespace engine
