#pragma once
// TestWorld: a fresh, current world for one test, with fixed 1/60 s frames, a fixed
// seed, a log capture and a temporary data directory that is removed afterwards. Game
// code under test stores its files there (engine::Storage), scenes load from
// Assets/Scenes files, and its assets (read from the game's Assets/) go with it.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine::testing {

class TestWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit TestWorld(uint64_t seed = 1234);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    World& world() { return *world_; }
    World* operator->() { return world_.get(); }
    LogCapture& log() { return log_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    /// Runs `frames` whole frames.
    void Step(int frames = 1);
    /// Runs frames until at least `seconds` of unscaled time have passed.
    void StepSeconds(float seconds);

private:
    LogCapture log_;
    std::filesystem::path dataDir_;
    std::unique_ptr<World> world_;
};

}  // namespace engine::testing
