/*
 * Swaps a file's contents through a sibling temporary and a rename, which POSIX makes atomic.
 * replaceFile carries an `ok` flag from permissions through writing, closing and renaming, so a
 * failed step skips the later ones yet still reaches the close and the unlink. writeDurably works
 * on a descriptor its caller owns and leaves it open.
 */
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

}  // namespace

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
    const fs::path tmp = fs::path(path).concat(".tmp");
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = fmt::format("cannot create {}: {}", tmp.string(), osError(errno));
        return false;
    }
    bool ok = true;
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type; unlike
    // the mode given to open, fchmod ignores the umask.
    if (existed && ::fchmod(fd, old.st_mode & 07777) != 0) {
        failure = fmt::format("cannot give {} the permissions of {}: {}", tmp.string(), path.string(), osError(errno));
        ok = false;
    }
    ok = ok && writeDurably(fd, tmp, bytes, failure);
    // Runs after a failure too, so the descriptor does not leak; testing `ok` keeps the earlier
    // failure's message.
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
