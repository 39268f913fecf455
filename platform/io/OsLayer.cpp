/*
 * Forwards each file, name and process call of TOsLayer to the POSIX function of the same job and
 * turns a failure into a negative errno, so callers test one sign instead of reading errno. Calls
 * that a signal can cut short (open, read, write, ftruncate, fsync, the lock) are repeated on
 * EINTR through Retry before the result is converted. OsLayer() answers the layer that SetOsLayer
 * last installed, the built-in POSIX one by default. NativePath and OsErrorMessage translate
 * platform paths and errno values for these calls and their callers.
 */
#include "OsLayer.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Encoding.h"
#include "FileSys.h"

namespace qelta {
namespace {

// errno is read here, right after the failed call, before any other call can overwrite it;
// non-negative results such as a handle or a byte count pass unchanged.
int Result(int rc) { return rc < 0 ? -errno : rc; }
int64_t Result64(int64_t rc) { return rc < 0 ? -static_cast<int64_t>(errno) : rc; }

// Retries a call interrupted by a signal; every other outcome is passed on.
template <typename F>
auto Retry(F call) {
  // The result type follows the wrapped call: int for open, ssize_t for read and write.
  decltype(call()) rc;
  do rc = call();
  while (rc < 0 && errno == EINTR);
  return rc;
}

// Whole seconds only: tv_usec stays 0, so both times get no fraction.
timeval Seconds(int64_t unixSeconds) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(unixSeconds);
  return tv;
}

TOsLayer gPosixLayer;
TOsLayer* gLayer = &gPosixLayer;

}  // namespace

int TOsLayer::Open(const std::string& path, int flags, int mode) {
  // O_CLOEXEC is added to every open, so a handle is never inherited by a program started with
  // exec.
  return Result(Retry([&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); }));
}

int64_t TOsLayer::Read(int fd, void* buffer, std::size_t count) {
  return Result64(Retry([&] { return ::read(fd, buffer, count); }));
}

int64_t TOsLayer::Write(int fd, const void* buffer, std::size_t count) {
  return Result64(Retry([&] { return ::write(fd, buffer, count); }));
}

int64_t TOsLayer::Seek(int fd, int64_t offset, int whence) { return Result64(::lseek(fd, offset, whence)); }

int TOsLayer::Truncate(int fd, int64_t size) { return Result(Retry([&] { return ::ftruncate(fd, size); })); }

int TOsLayer::Close(int fd) { return Result(::close(fd)); }

int TOsLayer::FStat(int fd, struct stat& st) { return Result(::fstat(fd, &st)); }

int TOsLayer::FSetTime(int fd, int64_t unixSeconds) {
  const timeval times[2] = {Seconds(unixSeconds), Seconds(unixSeconds)};
  return Result(::futimes(fd, times));
}

int TOsLayer::Fsync(int fd) { return Result(Retry([&] { return ::fsync(fd); })); }

int TOsLayer::FChMod(int fd, int mode) { return Result(::fchmod(fd, static_cast<mode_t>(mode))); }

int TOsLayer::LinkHandle(int fd, const std::string& newPath) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  // AT_SYMLINK_FOLLOW makes linkat link the open file behind the /proc entry rather than the /proc
  // entry itself.
  return Result(::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, newPath.c_str(), AT_SYMLINK_FOLLOW));
}

int TOsLayer::LockByte(int fd, int64_t offset, int type) {
  struct flock lock{};
  lock.l_type = static_cast<short>(type);
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  // Exactly one byte is locked: offset 5 covers byte 5 alone, so locks on different offsets of one
  // file never conflict.
  lock.l_len = 1;
  const int rc = Retry([&] { return ::fcntl(fd, F_OFD_SETLK, &lock); });
  return rc < 0 && (errno == EACCES || errno == EWOULDBLOCK) ? -EAGAIN : Result(rc);  // both mean "held"
}

int TOsLayer::Stat(const std::string& path, struct stat& st, bool followLinks) {
  return Result(followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st));
}

int TOsLayer::Unlink(const std::string& path) { return Result(::unlink(path.c_str())); }

int TOsLayer::Rename(const std::string& from, const std::string& to) {
  const int rc = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  // Any other error, EEXIST included, is the answer; only a file system or kernel that rejects the
  // flag reaches the fallback.
  if (rc == 0 || (errno != EINVAL && errno != ENOSYS)) return Result(rc);
  // File systems without the no-replace flag: check first (not atomic, but never replaces knowingly).
  struct stat st{};
  // lstat, so a symbolic link at `to`, even a dangling one, counts as an existing target.
  if (::lstat(to.c_str(), &st) == 0) return -EEXIST;
  return Result(::rename(from.c_str(), to.c_str()));
}

int TOsLayer::RenameReplacing(const std::string& from, const std::string& to) {
  return Result(::rename(from.c_str(), to.c_str()));
}

int TOsLayer::Link(const std::string& path, const std::string& newPath) {
  return Result(::link(path.c_str(), newPath.c_str()));
}

int TOsLayer::ReadLink(const std::string& path, std::string& target) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return -errno;
    // readlink neither terminates nor reports truncation; a result that fills the buffer may be
    // cut, so the buffer doubles and the call repeats: 256, 512, ... up to 2 MiB, where a
    // still-full buffer gives ENAMETOOLONG.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      target.assign(buffer.data(), static_cast<std::size_t>(n));
      return 0;
    }
    if (buffer.size() > (1u << 20)) return -ENAMETOOLONG;
    buffer.resize(buffer.size() * 2);
  }
}

int TOsLayer::MkDir(const std::string& path, int mode) {
  return Result(::mkdir(path.c_str(), static_cast<mode_t>(mode)));
}

int TOsLayer::RmDir(const std::string& path) { return Result(::rmdir(path.c_str())); }

int TOsLayer::ChMod(const std::string& path, int mode) {
  return Result(::chmod(path.c_str(), static_cast<mode_t>(mode)));
}

int TOsLayer::SetTime(const std::string& path, int64_t unixSeconds) {
  const timeval times[2] = {Seconds(unixSeconds), Seconds(unixSeconds)};
  return Result(::utimes(path.c_str(), times));
}

int TOsLayer::ListDir(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return -errno;
  // readdir answers null both at the end and on an error; errno cleared beforehand is how the two
  // are told apart.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  // Taken before closedir, which may change errno.
  const int err = errno;
  ::closedir(dir);
  return err ? -err : 0;
}

int TOsLayer::GetCwd(std::string& path) {
  std::vector<char> buffer(4096);
  // Only ERANGE (buffer too small) grows the buffer, from 4096 bytes doubling; any other error is
  // answered at once.
  while (!::getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return -errno;
    buffer.resize(buffer.size() * 2);
  }
  path = buffer.data();
  return 0;
}

int TOsLayer::ChDir(const std::string& path) { return Result(::chdir(path.c_str())); }

int TOsLayer::StatVfs(const std::string& path, struct statvfs& st) { return Result(::statvfs(path.c_str(), &st)); }

int TOsLayer::HostName(std::string& name) {
  // gethostname may fill HOST_NAME_MAX bytes without a terminator; the extra zeroed byte keeps the
  // string terminated.
  char buffer[HOST_NAME_MAX + 1] = {};
  if (::gethostname(buffer, HOST_NAME_MAX) < 0) return -errno;
  name = buffer;
  return 0;
}

int TOsLayer::Kill(int pid, int signal) { return Result(::kill(static_cast<pid_t>(pid), signal)); }

void TOsLayer::Sleep(int64_t microseconds) {
  // 1500000 microseconds become 1 s and 500000000 ns; after a signal nanosleep stores the time
  // left in `left`, and the loop sleeps again with it.
  timespec left{static_cast<time_t>(microseconds / 1000000), static_cast<long>(microseconds % 1000000 * 1000)};
  while (microseconds > 0 && ::nanosleep(&left, &left) < 0 && errno == EINTR) {
  }
}

TOsLayer& OsLayer() { return *gLayer; }

TOsLayer* SetOsLayer(TOsLayer* layer) {
  // The previous layer is answered so a test can put it back when it ends.
  TOsLayer* previous = gLayer;
  gLayer = layer ? layer : &gPosixLayer;
  return previous;
}

std::string NativePath(const String& path) {
  String p = path;
  for (Char& c : p)
    if (c == u'\\') c = u'/';
  // Only a letter followed by ':' counts as a drive, and only "X:" alone or "X:/..." is mapped;
  // "C:name" and a drive with no mount point stay as written.
  const bool drive = p.size() >= 2 && p[1] == u':' && ((p[0] >= u'A' && p[0] <= u'Z') || (p[0] >= u'a' && p[0] <= u'z'));
  if (drive && (p.size() == 2 || p[2] == u'/')) {
    String root = DriveMountPoint(p[0]);
    if (!root.empty()) {
      String rest = p.substr(2);
      while (!root.empty() && root.back() == u'/' && !rest.empty()) root.pop_back();
      p = root + rest;
      if (p.empty()) p.push_back(u'/');
    }
  }
  return StringToUtf8(p);
}

String OsErrorMessage(int errnoValue) {
  char buffer[256] = {};
  // GNU strerror_r answers a pointer that may or may not be the buffer.
  const char* text = ::strerror_r(errnoValue, buffer, sizeof buffer);
  return Utf8ToString(text ? text : "Unknown error");
}

}  // namespace qelta
