#include "engine/platform/AtomicFile.h"

#include "engine/platform/BrowserStorage.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {
bool Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what) + ": " + std::strerror(errno);
    return false;
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Writes `bytes` to `tmp` (opened with `openFlags`), flushes it and renames it over `path`.
bool ReplaceThrough(const std::string& path, std::string_view bytes, const std::string& tmp, int openFlags,
                    std::string* error) {
    const int fd = ::open(tmp.c_str(), openFlags | O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot create " + tmp);
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = saved;
        return Fail(error, "cannot write " + tmp);
    }
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return Fail(error, "cannot write " + tmp);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return Fail(error, "cannot replace " + path);
    }
    // The rename itself lives in the directory; flush it too so it survives a power cut.
    // (Its name is cut from the path on the stack: a save at every kill takes no heap. The
    // rename has just taken the whole path, so the name is shorter than PATH_MAX.)
    const size_t slash = path.find_last_of('/');
    char dirBuffer[PATH_MAX];
    const char* dir = ".";
    if (slash == 0) {
        dir = "/";
    } else if (slash != std::string::npos && slash < sizeof dirBuffer) {
        path.copy(dirBuffer, slash);
        dirBuffer[slash] = '\0';
        dir = dirBuffer;
    }
    const int dfd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // In a browser the file is in memory until the page copies it to the browser's storage.
    RequestStorageFlush();
    return true;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    static unsigned counter = 0;
    const std::string tmp =
        (dir / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)))
            .string();
    return ReplaceThrough(path, bytes, tmp, O_EXCL, error);
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, const std::string& tempPath,
                     std::string* error) {
    return ReplaceThrough(path, bytes, tempPath, O_TRUNC, error);
}

}  // namespace engine
