#pragma once
// Test helpers of the file services: a temporary directory that cleans up after itself, and an OS
// layer that injects failures (failed opens, short reads, full disks, the n-th write, flush or rename
// failing, a kill or a hold at a chosen call, a file system without unnamed temporaries) into the real
// POSIX one, saves killed at random moments in child processes, second programs and the pipes by which they
// tell each other where they stand, a real pipe fed by a thread, and a host's stream that only goes forward.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Encoding.h"
#include "Exceptions.h"
#include "OsLayer.h"
#include "Streams.h"
#include "TextFiles.h"

/// Runs stmt and expects EInOutError with the code and the message.
#define EXPECT_IO_ERROR_WITH(stmt, code, message)                                     \
  do {                                                                                \
    try {                                                                             \
      stmt;                                                                           \
      ADD_FAILURE() << "no EInOutError from " #stmt;                                  \
    } catch (const qelta::EInOutError& e) {                                           \
      EXPECT_EQ(e.ErrorCode, code);                                                   \
      EXPECT_EQ(qelta::StringToUtf8(e.Message()), qelta::StringToUtf8(message));      \
    }                                                                                 \
  } while (0)

/// Runs stmt and expects EInOutError with the runtime code and its message.
#define EXPECT_IO_ERROR(stmt, code) EXPECT_IO_ERROR_WITH(stmt, code, qelta::InOutErrorMessage(code))
/// The same for an error that names the file it concerns: the runtime's message, then `: "<file>"`.
#define EXPECT_IO_ERROR_IN(stmt, code, file) \
  EXPECT_IO_ERROR_WITH(stmt, code, qelta::InOutErrorMessage(code) + u": \"" + qelta::String(file) + u"\"")

namespace qelta::test {

/// Fresh directory under the temporary folder (mkdtemp), removed with its contents at the end.
class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qelta-test-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() { RemoveTree(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Native() const { return path_; }
  /// Path of a name inside the directory, as platform text.
  qelta::String operator/(const std::string& name) const { return qelta::Utf8ToString(path_ + "/" + name); }
  std::string NativeOf(const std::string& name) const { return path_ + "/" + name; }

  /// Writes raw bytes to a file inside the directory.
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(NativeOf(name), std::ios::binary) << bytes;
  }
  /// Raw bytes of a file inside the directory ("" when missing).
  std::string Get(const std::string& name) const {
    std::ifstream in(NativeOf(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  // Removes a tree without following symbolic links (they are unlinked, never entered).
  static void RemoveTree(const std::string& path) {
    if (path.empty()) return;
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
      ::chmod(path.c_str(), 0700);
      if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
          const std::string name = e->d_name;
          if (name != "." && name != "..") RemoveTree(path + "/" + name);
        }
        ::closedir(dir);
      }
      ::rmdir(path.c_str());
    } else {
      ::unlink(path.c_str());
    }
  }
  std::string path_;
};

/// A real pipe that a thread of its own fills with bytes in pieces of uneven size, as a command's output
/// comes; Path() names its read end for TFileStream and AssignFile. The write end is closed once all bytes
/// are in. Destruction reads what nobody read, so that the feeding thread ends.
class PipeFeed {
 public:
  explicit PipeFeed(std::string bytes) : bytes_(std::move(bytes)) {
    int fds[2] = {-1, -1};
    if (::pipe(fds) != 0) return;
    read_ = fds[0];
    feeder_ = std::thread([this, to = fds[1]] { Feed(to); });
  }
  ~PipeFeed() {
    char sink[4096];
    while (read_ >= 0 && ::read(read_, sink, sizeof sink) > 0) {
    }
    if (feeder_.joinable()) feeder_.join();
    if (read_ >= 0) ::close(read_);
  }
  PipeFeed(const PipeFeed&) = delete;
  PipeFeed& operator=(const PipeFeed&) = delete;

  qelta::String Path() const { return qelta::Utf8ToString("/dev/fd/" + std::to_string(read_)); }

 private:
  void Feed(int to) {
    std::size_t at = 0;
    for (std::size_t piece = 1; at < bytes_.size(); piece = piece * 7 % 4099 + 1) {
      const ssize_t n = ::write(to, bytes_.data() + at, std::min(piece, bytes_.size() - at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::close(to);
  }

  std::string bytes_;
  int read_ = -1;
  std::thread feeder_;
};

/// A host's stream that only goes forward, as a socket's does: it hands out its bytes in pieces of uneven
/// size, refuses every seek (even one that only asks where it stands) with an exception of its own, and
/// fails its reads from failAt on.
class TForwardOnlyStream : public qelta::TStream {
 public:
  explicit TForwardOnlyStream(std::string bytes, std::size_t failAt = std::string::npos)
      : FBytes(std::move(bytes)), FFailAt(failAt) {}
  int64_t Read(void* buffer, int64_t count) override {
    if (FAt >= FFailAt) throw std::runtime_error("connection lost");
    const std::size_t n = std::min({static_cast<std::size_t>(std::max<int64_t>(count, 0)), FBytes.size() - FAt, FPiece});
    std::memcpy(buffer, FBytes.data() + FAt, n);
    FAt += n;
    FPiece = FPiece * 7 % 509 + 1;
    return static_cast<int64_t>(n);
  }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t, qelta::TSeekOrigin) override { throw std::logic_error("this stream only goes forward"); }
  void SetSize(int64_t) override { throw std::logic_error("this stream only goes forward"); }

 private:
  std::string FBytes;
  std::size_t FFailAt;
  std::size_t FAt = 0, FPiece = 1;
};

/// Every byte a stream still gives, read until a read returns nothing.
inline std::string RestOf(qelta::TStream& s) {
  std::string rest;
  char block[4096];
  for (int64_t n; (n = s.Read(block, sizeof block)) > 0;) rest.append(block, static_cast<std::size_t>(n));
  return rest;
}

/// Kinds of OS calls that FaultyOs counts and can fail one of (Rename: both kinds of rename; LinkHandle:
/// naming an unnamed temporary; Lock: a lock on a byte taken, changed or dropped).
enum class OsCall { Open, Write, Fsync, Rename, Link, FChMod, Close, Unlink, LinkHandle, Lock, Count };

/// The POSIX layer with failures switched on by the test; installed for the object's lifetime.
class FaultyOs : public qelta::TOsLayer {
 public:
  FaultyOs() { previous_ = qelta::SetOsLayer(this); }
  ~FaultyOs() override { qelta::SetOsLayer(previous_); }

  /// The n-th call of that kind from now on (1 = the next) fails with err; the others succeed.
  void FailNth(OsCall call, int n, int err) { plan_[Slot(call)] = {calls_[Slot(call)] + n, err, false}; }
  /// The process kills itself with SIGKILL at the n-th call of that kind from now on, before it is made
  /// (for a child process that shows what a kill at that moment leaves).
  void KillAt(OsCall call, int n) { plan_[Slot(call)] = {calls_[Slot(call)] + n, 0, true}; }
  /// At the n-th call of that kind from now on the process writes a byte to `tell` and waits for one from
  /// `wait` before it makes the call: a program held at a chosen moment while a test runs another.
  void HoldAt(OsCall call, int n, int tell, int wait) { plan_[Slot(call)] = {calls_[Slot(call)] + n, 0, false, tell, wait}; }
  /// The same at the first opening of a path that ends with nameTail.
  void HoldAtOpening(const std::string& nameTail, int tell, int wait) { holdOpen_ = {nameTail, {1, 0, false, tell, wait}}; }
  /// The same at the n-th stat (or lstat) of a path that ends with nameTail.
  void HoldAtStat(const std::string& nameTail, int n, int tell, int wait) { holdStat_ = {nameTail, {n, 0, false, tell, wait}}; }
  /// Calls of that kind made since this layer was installed.
  int Calls(OsCall call) const { return calls_[Slot(call)]; }

  int OpenErrno = 0;            ///< opens fail with this errno when set
  std::size_t ReadChunk = 0;    ///< a read transfers at most this many bytes when set
  int ReadErrno = 0;            ///< reads fail with this errno when set
  int64_t WriteBudget = -1;     ///< bytes writable before the disk is full (-1: unlimited)
  int StatErrno = 0;            ///< stat calls fail with this errno when set
  int ListErrno = 0;            ///< directory listings fail with this errno when set
  int TmpFileErrno = 0;         ///< opens of unnamed files (O_TMPFILE) fail with this errno when set
  int LinkHandleErrno = 0;      ///< naming an open file through /proc fails with this errno when set
  int LinkErrno = 0;            ///< hard links are refused with this errno when set (a file system without them)
  std::string Host;             ///< the host name answered when set
  bool SkipFlush = false;       ///< flushes succeed at once without reaching the disk (tests of many saves)
  bool SkipSleep = false;       ///< pauses end at once: a wait for a lock others hold ends after its last try
  int TellRefusedLock = -1;     ///< each lock refused because another holds it writes a byte here when set
  int64_t SleptMicros = 0;      ///< the pauses asked for, in all

  int Open(const std::string& path, int flags, int mode) override {
    HoldIfNamed(holdOpen_, path);
    if (const int e = Planned(OsCall::Open)) return e;
    if (OpenErrno) return -OpenErrno;
    if (TmpFileErrno && (flags & O_TMPFILE) == O_TMPFILE) return -TmpFileErrno;
    return TOsLayer::Open(path, flags, mode);
  }
  int LinkHandle(int fd, const std::string& newPath) override {
    if (const int e = Planned(OsCall::LinkHandle)) return e;
    if (LinkHandleErrno) return -LinkHandleErrno;
    return TOsLayer::LinkHandle(fd, newPath);
  }
  int HostName(std::string& name) override {
    if (Host.empty()) return TOsLayer::HostName(name);
    name = Host;
    return 0;
  }
  int64_t Read(int fd, void* buffer, std::size_t count) override {
    if (ReadErrno) return -ReadErrno;
    if (ReadChunk && count > ReadChunk) count = ReadChunk;
    return TOsLayer::Read(fd, buffer, count);
  }
  int64_t Write(int fd, const void* buffer, std::size_t count) override {
    if (const int e = Planned(OsCall::Write)) return e;
    if (WriteBudget == 0) return -ENOSPC;
    if (WriteBudget > 0 && static_cast<int64_t>(count) > WriteBudget) count = static_cast<std::size_t>(WriteBudget);
    const int64_t n = TOsLayer::Write(fd, buffer, count);
    if (WriteBudget > 0 && n > 0) WriteBudget -= n;
    return n;
  }
  int Stat(const std::string& path, struct stat& st, bool followLinks) override {
    HoldIfNamed(holdStat_, path);
    if (StatErrno) return -StatErrno;
    return TOsLayer::Stat(path, st, followLinks);
  }
  int ListDir(const std::string& path, std::vector<std::string>& names) override {
    if (ListErrno) return -ListErrno;
    return TOsLayer::ListDir(path, names);
  }
  int Fsync(int fd) override {
    if (const int e = Planned(OsCall::Fsync)) return e;
    return SkipFlush ? 0 : TOsLayer::Fsync(fd);
  }
  int FChMod(int fd, int mode) override {
    if (const int e = Planned(OsCall::FChMod)) return e;
    return TOsLayer::FChMod(fd, mode);
  }
  int Close(int fd) override {
    const int e = Planned(OsCall::Close);
    const int rc = TOsLayer::Close(fd);  // the handle is gone either way, as with close(2)
    return e ? e : rc;
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (const int e = Planned(OsCall::Rename)) return e;
    return TOsLayer::Rename(from, to);
  }
  int RenameReplacing(const std::string& from, const std::string& to) override {
    if (const int e = Planned(OsCall::Rename)) return e;
    return TOsLayer::RenameReplacing(from, to);
  }
  int Link(const std::string& path, const std::string& newPath) override {
    if (const int e = Planned(OsCall::Link)) return e;
    if (LinkErrno) return -LinkErrno;
    return TOsLayer::Link(path, newPath);
  }
  int Unlink(const std::string& path) override {
    if (const int e = Planned(OsCall::Unlink)) return e;
    return TOsLayer::Unlink(path);
  }
  int LockByte(int fd, int64_t offset, int type) override {
    if (const int e = Planned(OsCall::Lock)) return e;
    const int rc = TOsLayer::LockByte(fd, offset, type);
    if (rc == -EAGAIN && TellRefusedLock >= 0) Tell(TellRefusedLock);
    return rc;
  }
  void Sleep(int64_t microseconds) override {
    SleptMicros += microseconds;
    if (!SkipSleep) TOsLayer::Sleep(microseconds);
  }

 private:
  struct Plan {
    int At = 0;  ///< the call number that fails, 0 for none
    int Errno = 0;
    bool Kill = false;
    int Tell = -1, Wait = -1;  ///< a hold: told, then waited for
  };
  /// A hold at the calls on paths that end with Tail: the one where At counts down to 0.
  struct NamedHold {
    std::string Tail;
    Plan At;
  };
  static std::size_t Slot(OsCall call) { return static_cast<std::size_t>(call); }
  static void Tell(int fd) {
    const char byte = 1;
    while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
  }
  static void Hold(const Plan& plan) {
    Tell(plan.Tell);
    char byte = 0;
    while (::read(plan.Wait, &byte, 1) < 0 && errno == EINTR) {
    }
  }
  static void HoldIfNamed(NamedHold& hold, const std::string& path) {
    if (hold.Tail.empty() || !path.ends_with(hold.Tail) || --hold.At.At != 0) return;
    hold.Tail.clear();
    Hold(hold.At);
  }
  // Counts the call; answers -errno when the plan makes this one fail (kills or holds when planned so).
  int Planned(OsCall call) {
    const std::size_t slot = Slot(call);
    if (++calls_[slot] != plan_[slot].At) return 0;
    if (plan_[slot].Kill) ::kill(::getpid(), SIGKILL);
    if (plan_[slot].Tell >= 0) Hold(plan_[slot]);
    return -plan_[slot].Errno;
  }

  std::array<int, static_cast<std::size_t>(OsCall::Count)> calls_{};
  std::array<Plan, static_cast<std::size_t>(OsCall::Count)> plan_{};
  NamedHold holdOpen_, holdStat_;
  qelta::TOsLayer* previous_ = nullptr;
};

/// A folder that may be read only (a read-only mount): every call that would change a name or open a
/// file for writing is refused with EROFS.
class ReadOnlyOs : public FaultyOs {
 public:
  int Open(const std::string& path, int flags, int mode) override {
    if ((flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0) return -EROFS;
    return FaultyOs::Open(path, flags, mode);
  }
  int Rename(const std::string&, const std::string&) override { return -EROFS; }
  int RenameReplacing(const std::string&, const std::string&) override { return -EROFS; }
  int Link(const std::string&, const std::string&) override { return -EROFS; }
  int Unlink(const std::string&) override { return -EROFS; }
};

/// A step of a save that a test makes fail, for tables of writers.
struct SaveFault {
  const char* Name;
  OsCall Call;
  int Nth;
  int Errno;
};

/// The failures every whole-file writer survives with the old file intact: the first write (full disk,
/// I/O error), the flush of the temporary (I/O error, full disk), its permission bits, the rename.
inline const std::vector<SaveFault>& SaveFaults() {
  static const std::vector<SaveFault> faults = {
      {"full disk at the first write", OsCall::Write, 1, ENOSPC}, {"I/O error at the first write", OsCall::Write, 1, EIO},
      {"I/O error at the flush", OsCall::Fsync, 1, EIO},        {"full disk at the flush", OsCall::Fsync, 1, ENOSPC},
      {"refused permission bits", OsCall::FChMod, 1, EPERM},     {"I/O error at the rename", OsCall::Rename, 1, EIO},
  };
  return faults;
}

/// Names of everything in the directory but "." and "..", sorted.
inline std::vector<std::string> Entries(const TempDir& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.Native().c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

/// Names of the temporaries of saves left in the directory (".<name>. ... .tmp").
inline std::vector<std::string> Temporaries(const TempDir& dir) {
  std::vector<std::string> names;
  for (const std::string& name : Entries(dir))
    if (name.size() > 5 && name[0] == '.' && name.compare(name.size() - 4, 4, ".tmp") == 0) names.push_back(name);
  return names;
}

/// Runs `save` once per fault of SaveFaults with the bytes `old` in the file `name` of dir, and expects
/// the old file to survive byte for byte with no temporary left. `save(fault)` makes the writer save
/// that file and checks the writer's own report of the failure.
template <typename Save>
void ExpectFailedSavesKeepTheOldFile(const TempDir& dir, const std::string& name, const std::string& old, Save save) {
  for (const SaveFault& fault : SaveFaults()) {
    SCOPED_TRACE(fault.Name);
    dir.Put(name, old);
    {
      FaultyOs os;
      os.FailNth(fault.Call, fault.Nth, fault.Errno);
      save(fault);
      EXPECT_GE(os.Calls(fault.Call), fault.Nth) << "the save never reached the failing call";
    }
    EXPECT_EQ(dir.Get(name), old);
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>());
  }
}

/// Runs body in a child process and answers how it ended (the wait status): for saves killed part way.
inline int InChild(const std::function<void()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    try {
      body();
    } catch (...) {  // the child never goes on with the parent's tests
      ::_exit(2);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

/// The exit code of a program started by Started whose body raised.
inline constexpr int kRaisedExit = 251;

/// A second program, started now (a child process), that answers body's result as its exit code (kRaisedExit
/// for an exception); Ended waits for it.
inline pid_t Started(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  int code = kRaisedExit;
  try {
    code = body();
  } catch (...) {
  }
  ::_exit(code);
}

/// The exit code of a program started by Started, -1 when it did not exit.
inline int Ended(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// A pipe by which one program tells another that it stands at a moment (FaultyOs::HoldAt, TellRefusedLock).
class Signal {
 public:
  Signal() {
    if (::pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~Signal() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  int Writer() const { return fds_[1]; }
  int Reader() const { return fds_[0]; }
  void Send() const { EXPECT_EQ(::write(fds_[1], "!", 1), 1); }
  /// Waits for a byte, at most 20 s (a test that went wrong never hangs); false when none came.
  bool Received() const {
    pollfd p{fds_[0], POLLIN, 0};
    char byte = 0;
    return ::poll(&p, 1, 20000) == 1 && ::read(fds_[0], &byte, 1) == 1;
  }

 private:
  int fds_[2] = {-1, -1};
};

/// The identifier of a process that has ended (a child that exits at once, waited for).
inline int EndedProcessId() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return static_cast<int>(pid);
}

/// The moment of a kill: the nth call of a kind.
struct KillMoment {
  OsCall Call;
  int Nth;
};

/// `count` moments drawn with a fixed seed among the calls counted by `ran` (a layer that watched one
/// whole run): first a kind of call the run made, then one of its calls, so that a rename comes up as
/// often as one of many writes.
inline std::vector<KillMoment> RandomKillMoments(const FaultyOs& ran, int count, uint32_t seed) {
  std::vector<OsCall> made;
  for (int k = 0; k < static_cast<int>(OsCall::Count); ++k)
    if (ran.Calls(static_cast<OsCall>(k)) > 0) made.push_back(static_cast<OsCall>(k));
  std::mt19937 random(seed);
  std::vector<KillMoment> moments;
  for (int i = 0; i < count && !made.empty(); ++i) {
    const OsCall call = made[random() % made.size()];
    moments.push_back({call, static_cast<int>(random() % static_cast<uint32_t>(ran.Calls(call))) + 1});
  }
  return moments;
}

/// Every moment of a run: each call of each kind that `ran` (a layer that watched the whole run) counted.
inline std::vector<KillMoment> EveryKillMoment(const FaultyOs& ran) {
  std::vector<KillMoment> moments;
  for (int k = 0; k < static_cast<int>(OsCall::Count); ++k)
    for (int n = 1; n <= ran.Calls(static_cast<OsCall>(k)); ++n) moments.push_back({static_cast<OsCall>(k), n});
  return moments;
}

/// Runs `run` in a child process per moment, with a FaultyOs made ready by `setup` that kills the
/// child at that moment (counted from the end of setup); expects every child killed and calls `check`
/// after each.
inline void KillAtMoments(const std::vector<KillMoment>& moments, const std::function<void(FaultyOs&)>& setup,
                          const std::function<void()>& run, const std::function<void()>& check) {
  for (const KillMoment& m : moments) {
    SCOPED_TRACE("killed at call " + std::to_string(m.Nth) + " of kind " + std::to_string(static_cast<int>(m.Call)));
    const int status = InChild([&] {
      FaultyOs os;
      setup(os);
      os.KillAt(m.Call, m.Nth);
      run();
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    check();
  }
}

}  // namespace qelta::test
