#pragma once
// FullDisk: while one lives, no file this process writes may grow past a few bytes, as on a
// disk with no room left (a write past the limit fails with EFBIG). Reading is unaffected,
// so the old save still loads. The tests run as root, where a read-only folder is no obstacle.
#include <csignal>

#include <sys/resource.h>

namespace engine::testing {

class FullDisk {
public:
    explicit FullDisk(rlim_t bytes = 16) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
        rlimit now = old_;
        now.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &now);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

}  // namespace engine::testing
