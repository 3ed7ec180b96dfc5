#pragma once
// FPSCounter: a development readout of the frame rate in the top-left part of the screen.
// It outlives scene loads; only the first one of a run stays, so reloading its scene does
// not stack up readouts.
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class FPSCounter : public engine::Behaviour {
    ENGINE_COMPONENT(FPSCounter, engine::Behaviour)
public:
    /// The readout of this run, or null.
    static FPSCounter* Instance();

    /// What the readout shows now: "FPS : " and the rate rounded to a whole number.
    std::string ReadoutText() const;

    void OnCreate() override;
    void OnUpdate() override;
    void OnOverlay(engine::Overlay& overlay) override;

    static void Describe(engine::Reflect<FPSCounter>& r);

    /// Seconds between refreshes of the shown rate.
    float updateInterval = 0.5f;
    /// Size of the readout's text, in pixels.
    int fontSize = 24;
    /// Real seconds and frames counted since the last refresh.
    float elapsed = 0;
    int frames = 0;
    /// The rate shown, in frames per second.
    float fps = 0;
};
