#include "engine/core/Object.h"

#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ASAN 1
#endif
#endif
#ifdef ENGINE_ASAN
#include <sanitizer/asan_interface.h>
#define ENGINE_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ENGINE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ENGINE_POISON(p, n) ((void)(p), (void)(n))
#define ENGINE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

namespace {
int64_t g_nextId = 1;  // ids only grow; the main thread alone creates objects

// The kept blocks of one thread. The lists hold the blocks' addresses rather than threading
// a link through them, so a kept block can stay poisoned as a whole.
class BlockCache {
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kClasses = 128;  // up to 2 KB
    // A scene unload frees thousands of objects at once; past this many blocks of a class
    // the rest go back to the heap rather than stay held for a burst that may never come.
    static constexpr std::size_t kKeptPerClass = 1024;

    ~BlockCache() {
        for (std::size_t c = 0; c < kClasses; ++c)
            for (void* p : free_[c]) {
                ENGINE_UNPOISON(p, BlockSize(c));
                ::operator delete(p);
            }
        gone_ = true;
    }

    void* Allocate(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) return ::operator new(size);
        std::vector<void*>& list = free_[c];
        if (list.empty()) {
            void* fresh = ::operator new(BlockSize(c));
            // The class's list is sized with its first block, while the heap is being asked
            // anyway, so the block's first return (often mid-fight) takes none. With no room
            // now, the first return tries again.
            Sized(list);
            return fresh;
        }
        void* p = list.back();
        list.pop_back();
        ENGINE_UNPOISON(p, size);
        return p;
    }

    void Free(void* p, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) return ::operator delete(p);
        std::vector<void*>& list = free_[c];
        if (list.size() >= kKeptPerClass) return ::operator delete(p);
        // The list was sized with its class's first block, so keeping a block never
        // allocates; only a list that could not be sized then is sized here.
        if (!Sized(list)) return ::operator delete(p);
        ENGINE_POISON(p, BlockSize(c));
        list.push_back(p);
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& list : free_) n += list.size();
        return n;
    }

    // Set once the thread's cache is torn down: blocks freed later (by objects that outlive
    // it at exit) go straight back to the heap.
    static thread_local bool gone_;

private:
    // Gives a class's list its whole room once; false when the heap has none.
    static bool Sized(std::vector<void*>& list) noexcept {
        if (list.capacity() != 0) return true;
        try {
            list.reserve(kKeptPerClass);
            return true;
        } catch (...) {
            return false;
        }
    }
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }
    static std::size_t BlockSize(std::size_t c) { return (c + 1) * kGranule; }
    std::vector<void*> free_[kClasses];
};

thread_local bool BlockCache::gone_ = false;

BlockCache& Cache() {
    thread_local BlockCache cache;
    return cache;
}
}  // namespace

void* ObjectBlocks::Allocate(std::size_t size) {
    if (BlockCache::gone_) return ::operator new(size);
    return Cache().Allocate(size);
}

void ObjectBlocks::Free(void* block, std::size_t size) noexcept {
    if (BlockCache::gone_) return ::operator delete(block);
    Cache().Free(block, size);
}

std::size_t ObjectBlocks::KeptCount() { return BlockCache::gone_ ? 0 : Cache().Count(); }

Object::Object() : id_(g_nextId++), token_(new LifeToken{this, 1}) {}

Object::~Object() {
    token_->target = nullptr;
    if (--token_->refs == 0) delete token_;
}

}  // namespace engine
