#pragma once
// The program's own files, written so that nothing a player or another program puts in their
// place makes it hang or write somewhere else.
//
// Replacing a file whole: the bytes go to `<file>.tmp` in the same folder, every write, the
// flush to disk and the close are checked, and only then is the temporary renamed over the
// file. A full disk, a file-size limit or a crash so leaves either the old file or the new one,
// never a truncated one, and no temporary behind. The file keeps its permission bits; a new
// one gets the usual 0644 under the umask.
//
// The files this program makes for itself (the temporary, the data folder's write test) are
// always made anew: an open never follows a link, never waits on a FIFO and never writes into a
// file that has another name elsewhere. What a killed run of ours left there is cleared first;
// anything else (a link, a FIFO, another user's file) is refused at once and left as it is.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// False on any failure, with `failure` saying what failed and why (naming the path). A path
// that holds something other than a regular file (a device, a folder) is refused, never
// replaced; so is a temporary in the way that is not a stale one of ours (see above).
bool replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string& failure);

// Removes the temporary replaceFile(`path`) writes when it is a stale one of ours (a regular
// file of this user with no other name, as a save cut short by SIGKILL leaves it); leaves
// anything else there alone. For start-up, so such a file does not wait for the next save.
void removeStaleTemporary(const std::filesystem::path& path);

// Finds out whether new files can be made in a folder: makes `probe` there as the program's own
// files are made (above), writes to it and removes it. False with `failure` saying why.
bool probeWritable(const std::filesystem::path& probe, std::string& failure);

// Opens a file the user named for writing (truncating it), as they named it: links are
// followed, and a FIFO with a program reading it is written to as a pipe; but a FIFO that no
// program reads is refused at once rather than waited on. The descriptor, blocking as usual,
// or -1 with `failure` saying why (naming the path).
int openForWriting(const std::filesystem::path& path, std::string& failure);

// Writes all of `bytes` to the open file `fd` (named `path` in messages) and forces them to
// disk before returning, so whatever follows (a rename, the next report) never rests on bytes
// still only in the page cache. False with `failure` saying what failed, as above.
bool writeDurably(int fd, const std::filesystem::path& path, std::string_view bytes, std::string& failure);

}  // namespace engine
