#include "Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "tavrin/raw_ostream.h"

namespace qorvel_host {
namespace {

/// Says on standard error what could not be done to `name`: a quoted path, or a standard stream.
bool fail(std::string_view what, std::string_view name, int error) {
  tavrin::errs() << "qorvel-host: cannot " << what << " " << name << ": " << std::strerror(error)
                 << "\n";
  return false;
}

std::string quoted(std::string_view path) {
  // Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict) about "'" + std::string(path).
  std::string out;
  out.reserve(path.size() + 2);
  out += '\'';
  out += path;
  out += '\'';
  return out;
}

}  // namespace

bool readAll(int fd, InputText &text) {
  // Reads straight into the buffer, which grows when it is full: a regular file is sized before,
  // so that its one read fills it and the next finds the end.
  constexpr size_t kChunk = 1 << 16;
  for (;;) {
    if (text.size_ == text.capacity_) {
      size_t capacity = std::max(text.capacity_ * 2, text.size_ + kChunk);
      std::unique_ptr<char[]> grown(new char[capacity]);
      if (text.size_) std::memcpy(grown.get(), text.data_.get(), text.size_);
      text.data_ = std::move(grown);
      text.capacity_ = capacity;
    }
    ssize_t n = ::read(fd, text.data_.get() + text.size_, text.capacity_ - text.size_);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.size_ += size_t(n);
  }
}

namespace {

/// The signals by which a user stops the command: while a temporary file is written, each of them
/// removes it before the command ends.
constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGTERM};

/// The path of the temporary file being written, or null; the signal handler reads it, so it is
/// an atomic that needs no lock.
std::atomic<const char *> temporaryBeingWritten{nullptr};
static_assert(std::atomic<const char *>::is_always_lock_free);

/// Removes the temporary file, then ends the process by the same signal with its default action
/// (the handler is installed with SA_RESETHAND), so that the exit status is the signal's. Calls
/// only async-signal-safe functions.
void removeTemporaryAndStop(int stop) {
  if (const char *path = temporaryBeingWritten.load()) ::unlink(path);
  ::raise(stop);
}

/// Installs removeTemporaryAndStop for kStopSignals, once. A signal that the command was started
/// with ignored (as nohup does for SIGHUP) stays ignored.
void removeTemporaryOnStop() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int stop : kStopSignals) {
    struct sigaction action;
    if (::sigaction(stop, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
    action = {};
    action.sa_handler = removeTemporaryAndStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(stop, &action, nullptr);
  }
}

/// Creates the temporary file from `pattern` as mkstemp does, and records it for
/// removeTemporaryAndStop; the stop signals wait meanwhile, so that no file is made unrecorded.
int createTemporary(std::string &pattern) {
  removeTemporaryOnStop();
  sigset_t stops, previous;
  sigemptyset(&stops);
  for (int stop : kStopSignals) sigaddset(&stops, stop);
  ::sigprocmask(SIG_BLOCK, &stops, &previous);
  int fd = ::mkstemp(pattern.data());
  int error = errno;
  if (fd >= 0) temporaryBeingWritten.store(pattern.c_str());
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return fd;
}

mode_t creationMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

/// Writes a temporary file beside `target`, makes it durable, then renames it over `target`, so
/// that a reader sees the old file or the new one and never a part of either. Errors name `shown`.
bool replaceFile(const std::string &target, const std::string &shown, mode_t mode,
                 const OutputWriter &write) {
  std::string temporary = target + ".tmp.XXXXXX";
  int fd = createTemporary(temporary);
  if (fd < 0) return fail("create a file beside", quoted(shown), errno);
  bool ok = ::fchmod(fd, mode) == 0 && write(fd) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) ::unlink(temporary.c_str());
  // Forgotten only after the rename or the unlink: a signal in between finds no file of that name.
  temporaryBeingWritten.store(nullptr);
  if (!ok) return fail("write", quoted(shown), error);
  // The rename itself is durable only once the directory is.
  size_t slash = target.rfind('/');
  std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

bool writeInPlace(const std::string &path, const OutputWriter &write) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return fail("open", quoted(path), errno);
  bool ok = write(fd);
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  return ok || fail("write", quoted(path), error);
}

}  // namespace

bool isStandardStream(std::string_view path) { return path.empty() || path == "-"; }

bool readInput(const std::string &path, InputText &out) {
  std::string name = isStandardStream(path) ? "standard input" : quoted(path);
  int fd = isStandardStream(path) ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail("open", name, errno);
  struct stat info;
  bool ok = true;
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    ok = false;
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    ok = false;
    error = EISDIR;
  } else {
    if (S_ISREG(info.st_mode)) {
      // One byte more than the file, where the read that finds the end goes.
      out.capacity_ = size_t(info.st_size) + 1;
      out.data_.reset(new char[out.capacity_]);
    }
    ok = readAll(fd, out);
    error = errno;
  }
  if (fd != STDIN_FILENO) ::close(fd);
  return ok || fail("read", name, error);
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(size_t(n));
  }
  return true;
}

bool writeOutput(const std::string &path, std::string_view data) {
  return writeOutput(path, [data](int fd) { return writeAll(fd, data); });
}

bool writeOutput(const std::string &path, const OutputWriter &write) {
  if (isStandardStream(path))
    return write(STDOUT_FILENO) || fail("write", "standard output", errno);
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return fail("write", quoted(path), errno);
    return replaceFile(path, path, creationMode(), write);
  }
  if (!S_ISREG(info.st_mode)) return writeInPlace(path, write);
  // Through a symbolic link, the file it names is replaced and the link stays.
  char resolved[PATH_MAX];
  if (!::realpath(path.c_str(), resolved)) return fail("write", quoted(path), errno);
  return replaceFile(resolved, path, info.st_mode & 07777, write);
}

}  // namespace qorvel_host
