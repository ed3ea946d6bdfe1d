/*
 * Reads a file whole without waiting on anything that is not a regular file, and writes a file
 * whole so the old content stays until the new content has reached the disk. A write first follows
 * symbolic links and checks the target's kind, permission and mode. It then fills a hidden
 * temporary file in the same folder, flushes it and renames it over the target. The small helpers
 * make folders, split off a path's folder, follow links and build the error text.
 */
#include "WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace shared {

namespace {

// Makes the missing folders from the outermost inward by recursing on the part before the last
// slash; an existing path that is not a folder fails. EEXIST also counts as success, since another
// process may make the folder between the stat and the mkdir.
bool MakeDirs(const std::string& dir) {
  if (dir.empty()) return true;
  struct stat st{};
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash))) return false;
  return mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

// "a/b" gives "a", "/x" gives "/" and "x" gives ".", so a caller can always append "/" and a name.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links to the file they name (which may not exist yet).
bool ResolveLinks(std::string& path, std::string* error) {
  // The 40-hop bound turns a loop of links into a failure. A name that does not exist or is not a
  // link ends the walk with `path` naming it.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string target(static_cast<size_t>(PATH_MAX), '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    // A result that fills the whole buffer may be cut short, so it is treated as unreadable.
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) break;
    target.resize(static_cast<size_t>(n));
    // A relative target is taken from the link's own folder: a link "/d/l" pointing to "t" gives
    // "/d/t".
    path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
  }
  if (error) *error = "its symbolic link cannot be followed";
  return false;
}

void SetError(std::string* error, const std::string& what, int code) {
  if (error) *error = what + ": " + std::strerror(code);
}

}  // namespace

bool ReadRegularFile(const std::string& path, size_t limit, std::string& text, std::string* error, bool* missing) {
  text.clear();
  if (missing) *missing = false;
  // With O_NONBLOCK, opening a named pipe that has no writer returns at once; the fstat below then
  // refuses it.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (missing) *missing = errno == ENOENT;
    SetError(error, "it cannot be opened", errno);
    return false;
  }
  struct stat st{};
  bool ok = fstat(fd, &st) == 0;
  if (!ok) {
    SetError(error, "it cannot be read", errno);
  } else if (S_ISDIR(st.st_mode)) {
    ok = false;
    if (error) *error = "it is a folder";
  } else if (!S_ISREG(st.st_mode)) {
    ok = false;
    if (error) *error = "it is not a regular file";
  } else {
    // The buffer is sized to `limit` and filled until end of file or until it is full. With a
    // limit of 0 nothing is read, and the result is true with empty text.
    text.resize(limit);
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = read(fd, text.data() + done, text.size() - done);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        SetError(error, "it cannot be read", errno);
        ok = false;
        break;
      }
      done += static_cast<size_t>(n);
    }
    // On a read error the text is emptied, so a caller never sees part of a file.
    text.resize(ok ? done : 0);
  }
  close(fd);
  return ok;
}

bool WriteFileWhole(const std::string& path, const std::string& text, bool make_folder, std::string* error) {
  std::string target = path;
  if (!ResolveLinks(target, error)) return false;
  struct stat st{};
  // A new file gets 0644; an existing one keeps its own permission bits.
  mode_t mode = 0644;
  if (stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      if (error) *error = "it is a folder";
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      if (error) *error = "it is not a regular file";
      return false;
    }
    // Not writable for its owner (even when we could replace it, as root can): the user
    // made it read-only, so it stays as it is.
    if ((st.st_mode & S_IWUSR) == 0 || access(target.c_str(), W_OK) != 0) {
      if (error) *error = "the file is read-only";
      return false;
    }
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    SetError(error, "it cannot be reached", errno);
    return false;
  }
  const std::string folder = FolderOf(target);
  if (make_folder && !MakeDirs(folder)) {
    SetError(error, "its folder cannot be made", errno);
    return false;
  }
  const size_t slash = target.find_last_of('/');
  // The temporary file is hidden and sits beside the target: "/d/f.txt" gives "/d/.f.txt.XXXXXX".
  // Being on the same file system lets the rename replace the target in one step.
  std::string tmp = folder + "/." + target.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
  const int fd = mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    SetError(error, "no temporary file can be made beside it", errno);
    return false;
  }
  auto fail = [&](const char* what, int code) {
    SetError(error, what, code);
    close(fd);
    unlink(tmp.c_str());
    return false;
  };
  // mkostemp creates the file as 0600, so the target's mode is set before any data is written.
  if (fchmod(fd, mode) != 0) return fail("the temporary file cannot be set up", errno);
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 makes no progress, so it is reported as a full disk rather than
    // retried.
    if (n <= 0) return fail("it cannot be written", n < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(n);
  }
  // A quota or a disk error may show only when the data reaches the disk.
  if (fsync(fd) != 0) return fail("it cannot be written", errno);
  // close can report a delayed write error. The descriptor is gone after close, so `fail` is not
  // used here.
  if (close(fd) != 0) {
    SetError(error, "it cannot be written", errno);
    unlink(tmp.c_str());
    return false;
  }
  if (rename(tmp.c_str(), target.c_str()) != 0) {
    SetError(error, "it cannot be replaced", errno);
    unlink(tmp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    // A failed folder flush is ignored, because the new file is already in place.
    fsync(dir);
    close(dir);
  }
  return true;
}

}  // namespace shared
