#include "support/TestWorld.h"

#include <cmath>
#include <cstdlib>
#include <random>

#include "engine/platform/Storage.h"
#include "engine/scene/Asset.h"
#include "engine/scene/ContentLibrary.h"

namespace engine::testing {

TestWorld::TestWorld(uint64_t seed) : log_(false) {
    std::random_device rd;
    dataDir_ = std::filesystem::temp_directory_path() /
               ("peekshot-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dataDir_);
    world_ = std::make_unique<World>();
    world_->SetFixedFrameTime(kFrame);
    // Game code under test saves into the scratch dir, never a real player's.
    world_->System<Storage>().SetDataDir(dataDir_.string());
    // The game's assets, read the way the game finds them.
    const std::string shipped = std::string(PEEKSHOT_SOURCE_DIR) + "/Assets";
    AssetStore& assets = world_->System<AssetStore>();
    assets.SetRoot(FindAssetsRoot(std::getenv("PEEKSHOT_ASSETS_DIR"), shipped));
    assets.SetShippedRoot(shipped);
    ContentLibrary::UseContentScenes(*world_);
    world_->random().Seed(seed);
}

TestWorld::~TestWorld() {
    world_.reset();  // its assets go with it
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
