/*
 * Keeps one running total of heap allocations that tests read before and after a stretch of code
 * to compare. Depending on the build, either a sanitizer hook or the replaced operator new raises
 * the total. Frees never lower it, so allocating and freeing one block still adds one.
 */
#include "support/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PEEKSHOT_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PEEKSHOT_TEST_ASAN 1
#endif
#endif

namespace {
// Constant-initialized, so allocations made by other files' static constructors already find a
// valid counter.
std::atomic<size_t> g_allocations{0};
}

#ifdef PEEKSHOT_TEST_ASAN
// The sanitizer runtime's hook for every allocation (its header does not ship with every
// compiler, the function does).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {
void CountMalloc(const volatile void*, size_t) { g_allocations.fetch_add(1, std::memory_order_relaxed); }
void IgnoreFree(const volatile void*) {}
}  // namespace

size_t engine::testing::AllocationCount() {
    // The static installs the hooks once, on the first call. Counting starts there, so take a
    // baseline reading first.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(CountMalloc, IgnoreFree) != 0;
    (void)installed;
    return g_allocations.load(std::memory_order_relaxed);
}
#else
// One replaced operator new for the whole test program: it counts, then takes from malloc.
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhaustion here; a zero-size request
    // therefore takes one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Forwards without counting, so new int[4] adds one, not two.
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
// Blocks come from malloc above, so every delete form must end in free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

size_t engine::testing::AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
#endif
