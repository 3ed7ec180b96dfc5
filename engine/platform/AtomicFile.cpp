#include "engine/platform/AtomicFile.h"

#include "engine/platform/BrowserStorage.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {
bool Fail(std::string* error, int* errorCode, std::string what, int code) {
    if (error) *error = std::move(what) + ": " + std::strerror(code);
    if (errorCode) *errorCode = code;
    errno = code;
    return false;
}

// The directory part of `path`, on the stack: a save at every kill takes no heap. False
// when the path is too long to hold (the caller then skips what needed it).
bool DirectoryOf(const std::string& path, char (&buffer)[PATH_MAX], const char*& dir) {
    const size_t slash = path.find_last_of('/');
    dir = ".";
    if (slash == 0) {
        dir = "/";
    } else if (slash != std::string::npos) {
        if (slash >= sizeof buffer) return false;
        path.copy(buffer, slash);
        buffer[slash] = '\0';
        dir = buffer;
    }
    return true;
}

// A fresh temporary name beside `path`: ".<name>.tmp-<pid>-<n>".
std::string FreshTempName(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    static unsigned counter = 0;
    return (dir / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                   std::to_string(++counter)))
        .string();
}

// Only a regular file (or a link, which rename replaces) may be replaced. Anything else at
// the path (a folder, a device such as /dev/full, a pipe) is refused with its own reason.
bool TargetReplaceable(const std::string& path, std::string* error, int* errorCode) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return true;  // nothing there yet (or the open says why)
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return true;
    const bool folder = S_ISDIR(st.st_mode);
    if (error) *error = "cannot replace " + path + (folder ? ": a folder is there" : ": not a regular file");
    if (errorCode) *errorCode = folder ? EISDIR : EINVAL;
    return false;
}

// Creates `tmp` new: never through a link, never over what is there.
int CreateNew(const std::string& tmp) {
    return ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Creates the temporary file for `path`: `fixedTemp` when given (a leftover of an earlier
// run removed first), else a fresh name made in `fresh`. `tmp` points at the name used: the
// fixed name itself, not a copy, so a save under its usual name takes no heap for it.
int CreateTemp(const std::string& path, const std::string* fixedTemp, std::string& fresh, const std::string*& tmp) {
    if (fixedTemp) {
        tmp = fixedTemp;
        int fd = CreateNew(*tmp);
        if (fd >= 0 || errno != EEXIST) return fd;
        // What an interrupted write left, or anything else at the name: unlink removes a file,
        // a link (not what it points at) or a pipe. A folder stays; a fresh name goes round it.
        if (::unlink(tmp->c_str()) == 0) {
            fd = CreateNew(*tmp);
            if (fd >= 0 || errno != EEXIST) return fd;
        }
    }
    fresh = FreshTempName(path);
    tmp = &fresh;
    return CreateNew(fresh);
}

// Flushes `fd`, closes it and renames `tmp` over `path`; on failure removes `tmp`.
bool Commit(int fd, const std::string& tmp, const std::string& path, std::string* error, int* errorCode) {
    if (::fsync(fd) != 0 && errno != EINVAL) {  // EINVAL: a file system that cannot sync
        const int saved = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return Fail(error, errorCode, "cannot write " + path, saved);
    }
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(tmp.c_str());
        return Fail(error, errorCode, "cannot write " + path, saved);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(tmp.c_str());
        return Fail(error, errorCode, "cannot replace " + path, saved);
    }
    // The rename itself lives in the directory; flush it too so it survives a power cut.
    char dirBuffer[PATH_MAX];
    const char* dir = nullptr;
    if (DirectoryOf(path, dirBuffer, dir)) {
        const int dfd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    // In a browser the file is in memory until the page copies it to the browser's storage.
    RequestStorageFlush();
    return true;
}

bool Replace(const std::string& path, std::string_view bytes, const std::string* fixedTemp, std::string* error,
             int* errorCode) {
    if (!TargetReplaceable(path, error, errorCode)) return false;
    std::string fresh;
    const std::string* tmp = nullptr;
    const int fd = CreateTemp(path, fixedTemp, fresh, tmp);
    if (fd < 0) return Fail(error, errorCode, "cannot write " + path, errno);
    if (!WriteAllBytes(fd, bytes)) {
        const int saved = errno;
        ::close(fd);
        ::unlink(tmp->c_str());
        return Fail(error, errorCode, "cannot write " + path, saved);
    }
    return Commit(fd, *tmp, path, error, errorCode);
}

}  // namespace

bool WriteAllBytes(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error, int* errorCode) {
    return Replace(path, bytes, nullptr, error, errorCode);
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, const std::string& tempPath,
                     std::string* error, int* errorCode) {
    return Replace(path, bytes, &tempPath, error, errorCode);
}

int CreateReplacingFile(const std::string& path, std::string* error) {
    if (!TargetReplaceable(path, error, nullptr)) return -1;
    std::string tmp;
    const std::string* used = nullptr;
    const int fd = CreateTemp(path, nullptr, tmp, used);
    if (fd < 0) {
        Fail(error, nullptr, "cannot write " + path, errno);
        return -1;
    }
    // Empty, so there is nothing to flush first: the file is in place from the start, and a
    // run that ends badly leaves what it wrote up to then.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        Fail(error, nullptr, "cannot replace " + path, saved);
        return -1;
    }
    return fd;
}

}  // namespace engine
