#include "engine/render/SpriteWarmer.h"

#include <SDL.h>

#include "engine/render/Sprite.h"
#include "engine/scene/Asset.h"

namespace engine {

bool SpriteWarmer::Available() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#else
    return true;
#endif
}

SpriteWarmer::~SpriteWarmer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SpriteWarmer::Look(const AssetStore& store) {
    if (!Available()) return;
    const auto& kept = store.kept();
    if (kept.size() == lookedAtSize_) return;
    lookedAtSize_ = kept.size();
    bool handed = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [path, asset] : kept) {
            const auto* sprite = dynamic_cast<const Sprite*>(asset.get());
            if (!sprite || !sprite->texture().pending()) continue;
            if (!queued_.insert(sprite->texture().id()).second) continue;
            queue_.emplace_back(sprite->sharedTexture());
            handed = true;
        }
    }
    if (!handed) return;
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    wake_.notify_one();
}

void SpriteWarmer::Drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return stop_ || (queue_.empty() && !busy_); });
}

void SpriteWarmer::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) break;
        std::weak_ptr<const SpriteTexture> next = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        // A texture its sprite let go of meanwhile is skipped; one held is kept alive while
        // its pixels are made.
        if (std::shared_ptr<const SpriteTexture> texture = next.lock()) texture->Prepare();
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
    lock.unlock();
    // SDL keeps the error text a failed picture left (its own per-thread storage) until the
    // thread tells it that it is done; threads SDL did not start must say so themselves.
    SDL_TLSCleanup();
}

}  // namespace engine
