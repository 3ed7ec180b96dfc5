#pragma once
// SpriteWarmer: makes the pixels of sprites that are loaded but not yet drawn, on a thread
// of its own, so a picture first shown mid-game (a result panel, a hit flash, a pause menu)
// is ready when its moment comes instead of costing that frame its rasterising. Start-up
// stays as fast as before: nothing waits for the warmer, and a sprite the frame needs before
// the warmer reached it is drawn on the spot as ever (the two never draw one texture twice).
// Where the platform has no threads (a browser build without them), it does nothing.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace engine {

class AssetStore;
class SpriteTexture;

class SpriteWarmer {
public:
    SpriteWarmer() = default;
    /// Waits for the picture being made, if any, and stops the thread.
    ~SpriteWarmer();
    SpriteWarmer(const SpriteWarmer&) = delete;
    SpriteWarmer& operator=(const SpriteWarmer&) = delete;

    /// True where a thread can be started; otherwise Look() does nothing.
    static bool Available();

    /// Hands the thread every sprite `store` holds whose pixels are still to be made. Cheap
    /// when the store has not grown since the last look, so it can run every drawn frame.
    void Look(const AssetStore& store);
    /// Blocks until every texture handed over so far has its pixels (tests, benchmarks).
    void Drain();
    /// Textures handed over so far.
    size_t handedOver() const { return queued_.size(); }

private:
    void Run();

    size_t lookedAtSize_ = 0;               // the store's size at the last look
    std::unordered_set<uint64_t> queued_;   // texture ids handed over, so none goes twice
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::weak_ptr<const SpriteTexture>> queue_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace engine
