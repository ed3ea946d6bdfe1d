#pragma once
// A file read or written whole: a reader never waits on something that is not a plain
// file, and a writer never leaves a file half written.
#include <cstddef>
#include <string>

namespace shared {

// Reads at most `limit` bytes of the regular file at `path` into `text`. The file is
// opened without blocking, so a named pipe or a device is refused at once. False with
// the reason in `error` (ending in the system's own words where it gave any); `missing`
// tells a file that does not exist.
bool ReadRegularFile(const std::string& path, size_t limit, std::string& text, std::string* error,
                     bool* missing = nullptr);

// Writes `text` to a unique temporary file in the target's own folder, flushes it to the
// disk and only then renames it over the target, so a reader only ever sees the old file
// or the new one, and a full disk or a quota leaves the old file byte for byte (a new name
// leaves no file). A symbolic link is written through to its target; a read-only file, a
// folder or anything that is not a regular file is left alone and the write fails. With
// `make_folder` missing folders are made first. False with the reason in `error`.
bool WriteFileWhole(const std::string& path, const std::string& text, bool make_folder, std::string* error);

}  // namespace shared
