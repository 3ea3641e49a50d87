#include "engine/core/file_replace.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string osError(int err) { return std::system_category().message(err); }

// Makes the rename itself durable. Best effort: the new file is complete either way, and some
// file systems refuse fsync on a directory.
void syncDirectory(const fs::path& dir) {
    // A bare file name has an empty parent, which means the current directory.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

fs::path temporaryFor(const fs::path& path) { return fs::path(path).concat(".tmp"); }

// A file this program would have made: a regular file of this user with no other name, so
// removing or rewriting it touches nothing of anyone else's.
bool isOurs(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1; }

const char* whatIsThere(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return "a symbolic link";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (!S_ISREG(st.st_mode)) return "a device";
    if (st.st_uid != ::geteuid()) return "a file of another user";
    return "a file with another name elsewhere";
}

// True when nothing is at `path` any more.
bool removeStale(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    return isOurs(st) && (::unlink(path.c_str()) == 0 || errno == ENOENT);
}

// Makes `path` anew for writing (see the header): the descriptor, or -1 with `failure` saying why.
int createAnew(const fs::path& path, std::string& failure) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.c_str(), kFlags, 0644);
    if (fd < 0 && errno == EEXIST && removeStale(path)) fd = ::open(path.c_str(), kFlags, 0644);
    if (fd >= 0) return fd;
    const int err = errno;
    struct stat st {};
    if (err == EEXIST && ::lstat(path.c_str(), &st) == 0)
        failure = fmt::format("{} is {}, not a file of ours; it is left as it is", path.string(), whatIsThere(st));
    else
        failure = fmt::format("cannot create {}: {}", path.string(), osError(err));
    return -1;
}

}  // namespace

void removeStaleTemporary(const fs::path& path) { removeStale(temporaryFor(path)); }

bool probeWritable(const fs::path& probe, std::string& failure) {
    const int fd = createAnew(probe, failure);
    if (fd < 0) return false;
    constexpr std::string_view kBytes = "ok";
    bool ok = ::write(fd, kBytes.data(), kBytes.size()) == static_cast<ssize_t>(kBytes.size());
    if (!ok) failure = fmt::format("cannot write {}: {}", probe.string(), osError(errno));
    if (::close(fd) != 0 && ok) {
        failure = fmt::format("cannot close {}: {}", probe.string(), osError(errno));
        ok = false;
    }
    ::unlink(probe.c_str());
    return ok;
}

int openForWriting(const fs::path& path, std::string& failure) {
    // Not blocking, so a FIFO with no reader fails at once (ENXIO) instead of waiting for one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        const int err = errno;
        struct stat st {};
        if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
            failure = fmt::format("{} is a FIFO that no program reads", path.string());
        else
            failure = fmt::format("cannot open {}: {}", path.string(), osError(err));
        return -1;
    }
    // Writes wait as usual from here: a pipe's reader that falls behind slows the writer down
    // rather than losing lines.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        failure = fmt::format("cannot open {}: {}", path.string(), osError(errno));
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeDurably(int fd, const fs::path& path, std::string_view bytes, std::string& failure) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing would only be asked again forever.
        if (n <= 0) {
            failure = fmt::format("cannot write {}: {}", path.string(), n < 0 ? osError(errno) : "nothing was written");
            return false;
        }
        // A write may take only part: of 10000 bytes, one returning 4096 leaves 5904 for the next
        // round, starting where it stopped.
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        failure = fmt::format("cannot flush {}: {}", path.string(), osError(errno));
        return false;
    }
    return true;
}

bool replaceFile(const fs::path& path, std::string_view bytes, std::string& failure) {
    struct stat old {};
    const bool existed = ::stat(path.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) {
        failure = fmt::format("{} is not a regular file", path.string());
        return false;
    }
    const fs::path tmp = temporaryFor(path);
    const int fd = createAnew(tmp, failure);
    if (fd < 0) return false;
    bool ok = true;
    if (existed && ::fchmod(fd, old.st_mode & 07777) != 0) {
        failure = fmt::format("cannot give {} the permissions of {}: {}", tmp.string(), path.string(), osError(errno));
        ok = false;
    }
    ok = ok && writeDurably(fd, tmp, bytes, failure);
    if (::close(fd) != 0 && ok) {
        failure = fmt::format("cannot close {}: {}", tmp.string(), osError(errno));
        ok = false;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        failure = fmt::format("cannot rename {} over {}: {}", tmp.string(), path.string(), osError(errno));
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    syncDirectory(path.parent_path());
    return true;
}

}  // namespace engine
