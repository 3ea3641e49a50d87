#pragma once
// Replacing a file whole: the bytes go to `<file>.tmp` in the same folder, every write, the
// flush to disk and the close are checked, and only then is the temporary renamed over the
// file. A full disk, a file-size limit or a crash so leaves either the old file or the new one,
// never a truncated one, and no temporary behind. The file keeps its permission bits; a new
// one gets the usual 0644 under the umask.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// False on any failure, with `failure` saying what failed and why (naming the path). A path
// that holds something other than a regular file (a device, a folder) is refused, never
// replaced.
bool replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string& failure);

// Writes all of `bytes` to the open file `fd` (named `path` in messages) and forces them to
// disk before returning, so whatever follows (a rename, the next report) never rests on bytes
// still only in the page cache. False with `failure` saying what failed, as above.
bool writeDurably(int fd, const std::filesystem::path& path, std::string_view bytes, std::string& failure);

}  // namespace engine
