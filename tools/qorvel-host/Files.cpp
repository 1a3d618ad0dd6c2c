#include "Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

/// The signals by which a user stops the command: while a temporary file (or a new file made in
/// place) is written, each of them removes it before the command ends.
constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGTERM};

/// The path of the temporary file (or of the new file made in place) being written, or null; the
/// signal handler reads it, so it is an atomic that needs no lock.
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

/// Holds the stop signals back for the life of the object: one that comes meanwhile acts once it
/// ends, so that what is done meanwhile is not cut short.
class StopSignalsHeld {
 public:
  StopSignalsHeld() {
    sigset_t stops;
    sigemptyset(&stops);
    for (int stop : kStopSignals) sigaddset(&stops, stop);
    ::sigprocmask(SIG_BLOCK, &stops, &previous_);
  }
  ~StopSignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  StopSignalsHeld(const StopSignalsHeld &) = delete;

 private:
  sigset_t previous_;
};

/// Makes a file by `create`, which answers its descriptor or -1 with errno set, and records its
/// name `path` for removeTemporaryAndStop; the stop signals wait meanwhile, so that no file is made
/// unrecorded. The record is for the caller to clear once the file is renamed or removed.
template <typename Create>
int createRemovedOnStop(const std::string &path, const Create &create) {
  removeTemporaryOnStop();
  int fd, error;
  {
    StopSignalsHeld held;
    fd = create();
    error = errno;
    if (fd >= 0) temporaryBeingWritten.store(path.c_str());
  }
  errno = error;
  return fd;
}

/// Creates the temporary file from `pattern` as mkstemp does, removed on a stop signal.
int createTemporary(std::string &pattern) {
  return createRemovedOnStop(pattern, [&] { return ::mkstemp(pattern.data()); });
}

mode_t creationMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

/// The folder part of `path` as a prefix to put a name after: "" or up to the last '/'.
std::string folderPrefix(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// The folder of `path` as a message names it.
std::string folderName(const std::string &path) {
  std::string prefix = folderPrefix(path);
  if (prefix.empty()) return ".";
  if (prefix.size() > 1) prefix.pop_back();
  return prefix;
}

constexpr std::string_view kTemporarySuffix = ".tmp.XXXXXX";

/// The mkstemp pattern of the temporary file beside `target`. Its name is the target's followed by
/// kTemporarySuffix, with the target's name cut short where the whole would be longer than the
/// folder takes; mkstemp's O_EXCL keeps it unique all the same.
std::string temporaryPattern(const std::string &target) {
  std::string prefix = folderPrefix(target);
  std::string_view name = std::string_view(target).substr(prefix.size());
  long nameMax = ::pathconf(prefix.empty() ? "." : prefix.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  size_t room =
      size_t(nameMax) > kTemporarySuffix.size() ? size_t(nameMax) - kTemporarySuffix.size() : 0;
  if (name.size() > room) {
    // Cut at the start of a character, so that a UTF-8 name stays one.
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name = name.substr(0, cut);
  }
  std::string pattern = prefix;
  pattern += name;
  pattern += kTemporarySuffix;
  return pattern;
}

/// Makes the directory entry of a rename in the folder of `path` durable.
void syncFolder(const std::string &path) {
  std::string prefix = folderPrefix(path);
  int dirFd = ::open(prefix.empty() ? "." : prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

/// Says that bytecode is not written to the terminal `name`.
bool refuseTerminal(std::string_view name) {
  tavrin::errs() << "qorvel-host: bytecode is not written to a terminal, and " << name
                 << " is one; write it to a file, or into a pipe\n";
  return false;
}

/// Rewrites the regular file open as `fd` in place with what `write` gives, for where no file can
/// be made beside it. The output is made whole in memory first, so that a writer that fails leaves
/// the file as it was, and its room on the disk is taken before the first byte is written over.
/// Errors name `shown`.
bool rewriteInPlace(int fd, const std::string &shown, const OutputWriter &write) {
  int memory = ::memfd_create("qorvel-host output", MFD_CLOEXEC);
  if (memory < 0) return fail("hold in memory the output for", quoted(shown), errno);
  bool ok = write(memory);
  int error = errno;
  struct stat info;
  if (ok && ::fstat(memory, &info) != 0) {
    ok = false;
    error = errno;
  }
  size_t size = ok ? size_t(info.st_size) : 0;
  void *data = nullptr;
  if (ok && size > 0) {
    data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, memory, 0);
    if (data == MAP_FAILED) {
      data = nullptr;
      ok = false;
      error = errno;
    }
  }
  ::close(memory);
  if (!ok) return fail("write", quoted(shown), error);
  // Where the file system cannot reserve room, the writes below may still find the disk full.
  if (size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    error = errno;
    ::munmap(data, size);
    return fail("write", quoted(shown), error);
  }
  {
    StopSignalsHeld held;
    ok = writeAll(fd, std::string_view(static_cast<const char *>(data), size)) &&
         ::ftruncate(fd, off_t(size)) == 0 && ::fsync(fd) == 0;
    error = errno;
  }
  if (data) ::munmap(data, size);
  return ok || fail("write", quoted(shown), error);
}

/// Rewrites the regular file open as `fd` in place, as rewriteInPlace does, and closes it.
bool rewriteAndClose(int fd, const std::string &shown, const OutputWriter &write) {
  bool ok = rewriteInPlace(fd, shown, write);
  int closeError = ::close(fd) == 0 ? 0 : errno;
  return ok && (closeError == 0 || fail("write", quoted(shown), closeError));
}

/// True for a failure to make or rename a file in a folder that the user may not change.
bool folderIsShut(int error) { return error == EACCES || error == EPERM || error == EROFS; }

enum class Terminal { Allowed, Refused };

/// Makes the new file `target` in place and writes it, for where no temporary file can be made
/// beside it: a file that was not there has no content to lose. O_EXCL keeps a file made meanwhile
/// from being written over, and until the file is written whole it is removed when the write fails
/// or a stop signal comes, so that a failure leaves nothing. A failure to create it names
/// `target`, the file that could not be made; a failure to write it names `shown`.
bool createInPlace(const std::string &target, const std::string &shown, const OutputWriter &write) {
  int fd = createRemovedOnStop(target, [&] {
    return ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  });
  if (fd < 0) return fail("create", quoted(target), errno);
  bool ok = write(fd) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) ::unlink(target.c_str());
  temporaryBeingWritten.store(nullptr);
  if (!ok) return fail("write", quoted(shown), error);
  syncFolder(target);
  return true;
}

/// Writes a temporary file beside `target`, makes it durable, then renames it over `target`, so
/// that a reader sees the old file or the new one and never a part of either. Where the folder
/// lets the user neither make a file nor rename one over the target, but the target may be
/// written, as in a folder without write permission or in a sticky one such as /tmp for another
/// user's file, the target is rewritten in place instead. `existing` is the target's status, null
/// when there is no target yet, which is then made (in place where the path leaves no room for
/// the temporary's name). Errors name `shown`.
bool replaceFile(const std::string &target, const std::string &shown, const struct stat *existing,
                 const OutputWriter &write) {
  std::string temporary = temporaryPattern(target);
  int fd = createTemporary(temporary);
  if (fd < 0) {
    int error = errno;
    // A path within the limit whose temporary beside it would not be is written in place too: a
    // new file is made there, an existing one rewritten as in a closed folder.
    if (!existing && error == ENAMETOOLONG) return createInPlace(target, shown, write);
    if (existing && (folderIsShut(error) || error == ENAMETOOLONG)) {
      int targetFd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (targetFd >= 0) return rewriteAndClose(targetFd, shown, write);
    }
    return fail("make a temporary file in " + quoted(folderName(target)) + " to " +
                    (existing ? "replace" : "create"),
                quoted(target), error);
  }
  mode_t mode = existing ? existing->st_mode & 07777 : creationMode();
  bool ok = ::fchmod(fd, mode) == 0 && write(fd) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  bool renamed = false;
  if (ok) {
    renamed = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!renamed) error = errno;
  }
  if (!renamed) ::unlink(temporary.c_str());
  // Forgotten only after the rename or the unlink: a signal in between finds no file of that name.
  temporaryBeingWritten.store(nullptr);
  if (!ok) return fail("write", quoted(shown), error);
  if (!renamed) {
    if (existing && folderIsShut(error)) {
      int targetFd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (targetFd >= 0) return rewriteAndClose(targetFd, shown, write);
    }
    return fail("rename the temporary file onto", quoted(target), error);
  }
  // The rename itself is durable only once the folder is.
  syncFolder(target);
  return true;
}

/// Writes `path`, which is not a regular file, in place: a pipe or a device.
bool writeInPlace(const std::string &path, const OutputWriter &write, Terminal terminal) {
  int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail("open", quoted(path), errno);
  if (terminal == Terminal::Refused && ::isatty(fd)) {
    ::close(fd);
    return refuseTerminal(quoted(path));
  }
  bool ok = write(fd);
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  return ok || fail("write", quoted(path), error);
}

/// The most symbolic links followed from one name, as many as the kernel follows.
constexpr size_t kMaxLinks = 40;

/// A walk along the chain of symbolic links from a name, one link at a time, as opening the name
/// would: a link's relative target is taken from the link's folder, a link met again is a loop, and
/// no more than kMaxLinks links are followed.
class LinkWalk {
 public:
  explicit LinkWalk(std::string name) : name_(std::move(name)) {}

  /// Where the walk stands: the name it began with, or what the last link followed leads to.
  const std::string &name() const { return name_; }

  enum class Step {
    /// name() was a symbolic link, and is now the name it leads to.
    Followed,
    /// name() is no symbolic link (or names nothing): the chain ends there.
    End,
    /// name() is a link that the walk has met before.
    Loop,
    /// name() is a link beyond the kMaxLinks followed.
    TooLong,
    /// name() is a link whose text cannot be read, for the reason error() gives.
    Unreadable,
  };

  /// Where name() is a symbolic link, reads it and moves on to the name it leads to.
  Step next() {
    struct stat info;
    if (::lstat(name_.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return Step::End;
    std::pair<dev_t, ino_t> link{info.st_dev, info.st_ino};
    if (std::find(seen_.begin(), seen_.end(), link) != seen_.end()) return Step::Loop;
    if (seen_.size() == kMaxLinks) return Step::TooLong;
    seen_.push_back(link);
    char text[PATH_MAX];
    ssize_t size = ::readlink(name_.c_str(), text, sizeof text);
    if (size < 0 || size_t(size) == sizeof text) {
      error_ = size < 0 ? errno : ENAMETOOLONG;
      return Step::Unreadable;
    }
    std::string_view next(text, size_t(size));
    name_ = next.starts_with('/') ? std::string(next) : folderPrefix(name_) + std::string(next);
    return Step::Followed;
  }

  int error() const { return error_; }

 private:
  std::string name_;
  std::vector<std::pair<dev_t, ino_t>> seen_;
  int error_ = 0;
};

/// Follows the symbolic links from `path`, as opening it would, to the name of the file at the end
/// of the chain: `target`, which need not exist. On failure, says why on standard error and
/// returns false.
bool followLinks(const std::string &path, std::string &target) {
  LinkWalk walk(path);
  for (;;) {
    switch (walk.next()) {
      case LinkWalk::Step::Followed:
        continue;
      case LinkWalk::Step::End:
        target = walk.name();
        return true;
      case LinkWalk::Step::Loop:
        tavrin::errs() << "qorvel-host: cannot write " << quoted(path)
                       << ": its symbolic links form a loop\n";
        return false;
      case LinkWalk::Step::TooLong:
        return fail("follow the symbolic links of", quoted(path), ELOOP);
      case LinkWalk::Step::Unreadable:
        return fail("read the symbolic link", quoted(walk.name()), walk.error());
    }
  }
}

/// For a name in one of the folders that list this process's descriptors (/dev/fd/, /proc/self/fd/,
/// /proc/thread-self/fd/ and `own`, /proc/PID/fd/), the descriptor N that it names where that is
/// open for writing, or -1; nothing for a name in none of them.
std::optional<int> listedDescriptor(std::string_view name, std::string_view own) {
  for (std::string_view folder : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
                                  std::string_view("/proc/thread-self/fd/"), own}) {
    if (!name.starts_with(folder)) continue;
    std::string_view digits = name.substr(folder.size());
    int fd = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return -1;
    int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY ? fd : -1;
  }
  return std::nullopt;
}

/// The number N of one of this process's descriptors open for writing that `path` names, as
/// /dev/fd/N, /proc/self/fd/N or /proc/PID/fd/N do, itself or through symbolic links (/dev/stdout
/// leads to /proc/self/fd/1); -1 for any other name.
int namedDescriptor(const std::string &path) {
  std::string own = "/proc/";
  own.append(std::to_string(::getpid())).append("/fd/");
  LinkWalk walk(path);
  do {
    if (std::optional<int> fd = listedDescriptor(walk.name(), own)) return *fd;
  } while (walk.next() == LinkWalk::Step::Followed);
  return -1;
}

/// Writes through this process's descriptor `fd`, which `path` names, as standard output is
/// written: at the descriptor's place, so that what others wrote to it before and write after
/// stays.
bool writeDescriptor(int fd, const std::string &path, const OutputWriter &write,
                     Terminal terminal) {
  if (terminal == Terminal::Refused && ::isatty(fd)) return refuseTerminal(quoted(path));
  return write(fd) || fail("write", quoted(path), errno);
}

bool writeOutput(const std::string &path, const OutputWriter &write, Terminal terminal) {
  if (isStandardStream(path))
    return write(STDOUT_FILENO) || fail("write", "standard output", errno);
  // A descriptor's name is that descriptor: replacing the file behind it would leave the shell's
  // descriptor on the old file, and what it wrote there before and after would be lost.
  if (int fd = namedDescriptor(path); fd >= 0) return writeDescriptor(fd, path, write, terminal);
  struct stat info;
  int statError = ::stat(path.c_str(), &info) == 0 ? 0 : errno;
  // ENOENT for no file or a dangling link, ELOOP for a loop of links that followLinks names.
  if (statError != 0 && statError != ENOENT && statError != ELOOP)
    return fail("write", quoted(path), statError);
  if (statError == 0 && !S_ISREG(info.st_mode)) return writeInPlace(path, write, terminal);
  // Through a symbolic link the file it leads to is made or replaced, and the link stays.
  std::string target;
  if (!followLinks(path, target)) return false;
  struct stat targetInfo;
  bool targetFound = ::lstat(target.c_str(), &targetInfo) == 0;
  int targetError = errno;
  if (statError != 0) {
    if (targetFound) return fail("write", quoted(path), statError);
    if (targetError != ENOENT) return fail("write", quoted(target), targetError);
    return replaceFile(target, path, nullptr, write);
  }
  if (targetFound && targetInfo.st_dev == info.st_dev && targetInfo.st_ino == info.st_ino)
    return replaceFile(target, path, &info, write);
  // A link whose text is no path to the file, as for a deleted file open in /proc/self/fd: the
  // file is reached by opening the name alone.
  int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail("open", quoted(path), errno);
  return rewriteAndClose(fd, path, write);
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
  return writeOutput(
      path, [data](int fd) { return writeAll(fd, data); }, Terminal::Allowed);
}

bool writeOutput(const std::string &path, const OutputWriter &write) {
  return writeOutput(path, write, Terminal::Allowed);
}

bool writeBytecode(const std::string &path, std::string_view data) {
  return writeOutput(
      path, [data](int fd) { return writeAll(fd, data); }, Terminal::Refused);
}

}  // namespace qorvel_host
