#include "support/TestWorld.h"

#include <cmath>
#include <random>

#include "engine/core/Random.h"

namespace engine::testing {

TestWorld::TestWorld(uint64_t seed) : log_(false) {
    std::random_device rd;
    dataDir_ = std::filesystem::temp_directory_path() /
               ("peekshot-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dataDir_);
    world_ = std::make_unique<World>();
    world_->SetFixedFrameTime(kFrame);
    Random::InitState(seed);
}

TestWorld::~TestWorld() {
    world_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) world_->Frame();
}

void TestWorld::StepSeconds(float seconds) {
    const int frames = static_cast<int>(std::ceil(seconds / kFrame - 1e-4));
    Step(frames);
}

}  // namespace engine::testing
