// File operations that velk-devd's state and port files share.
#pragma once
#include <string>

namespace devd {

std::string ErrnoText(int err);
std::string FolderOf(const std::string& path);
// The name of the temporary file that stands in for `path` until it is
// renamed over it: "PATH.tmp.PID".
std::string TempNameFor(const std::string& path);

// Creates TempNameFor(path) to write (and read back), never through a symlink nor into an
// existing file: whatever is at that name is not this process's (a stale
// file, or a planted link) and is removed first. A descriptor, or -1 with errno.
int CreateTemp(const std::string& path);

// Writes all of `text` at `offset`; an error text, empty on success.
std::string WriteAt(int fd, const std::string& text, long long offset);
// Reads the rest of `fd` into `text`; an error text, empty on success.
std::string ReadAll(int fd, std::string& text);
// Makes a rename in the folder of `path` durable.
void SyncFolderOf(const std::string& path);

// `path` with its symlinks followed (those of its folders as well), also
// when the last one points at nothing yet; an error text in `error` when
// that cannot be done.
std::string ResolvedPath(const std::string& path, std::string& error);

// Opens the regular file at `path` (not a symlink), to read and write if it
// may, else to read; a FIFO, a device or a folder there is refused without
// opening it. `fd` is -1 when there is no file; an error text.
std::string OpenRegular(const std::string& path, int& fd);

// Creates "BASE.SUFFIX-N" for the first N from 1 that is free, holding
// `text`, synced; `kept` is set to its name. An error text.
std::string KeepNew(const std::string& base, const std::string& suffix, const std::string& text, std::string& kept);

// Writes `text` to `path` through a temporary file; an error text, empty on success.
std::string ReplaceFile(const std::string& path, const std::string& text);

}  // namespace devd
