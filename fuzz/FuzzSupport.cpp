#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace fuzz {

engine::testing::TestWorld& SharedWorld() {
    static std::unique_ptr<engine::testing::TestWorld> world = [] {
        // Saves flush to disk; in memory that flush is free, and a run writes millions of them.
        std::error_code ec;
        if (std::filesystem::is_directory("/dev/shm", ec)) ::setenv("TMPDIR", "/dev/shm", 0);
        return std::make_unique<engine::testing::TestWorld>();
    }();
    world->log().Clear();
    return *world;
}

void Fail(const char* file, int line, const char* check, std::string_view detail) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n  %.*s\n", file, line, check, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

}  // namespace fuzz
