#include "FileReplace.h"

// A save is: Begin (resolve links, check the old file may be written, remove what killed saves of the
// file left, create the temporary), writes by the caller, Prepare (name the temporary, permission bits,
// fsync, close), rename over the target, fsync of the folder. The old file is never opened for
// truncation, so nothing before the rename can harm it.
// The temporary is made without a name (O_TMPFILE) where the file system allows it, so a kill while it
// is written leaves nothing; it is named only for the rename, by a link through /proc/self/fd (a copy
// into a named temporary where that link is refused). Elsewhere it is created by name with O_EXCL. A
// named temporary is ".<name>.<host>.<pid>.<random>.tmp": a save removes those of its target whose
// process has ended on this host (kill(pid, 0) answers ESRCH), never a live process's nor another
// host's, as the folder may be shared. Names without host and process (from earlier versions) cannot be
// told apart from someone else's files and are left alone.
// A group keeps the old contents of every target but the last under a second name (a hard link, or the
// old file renamed aside where the file system has no links) until all renames have succeeded; a failed
// rename puts the earlier targets back from those names. The names are chosen before the first rename,
// so that a group keeping a record (SaveRecord.cpp) writes them into it, with the temporaries, before
// it renames anything; the record goes once the renames are flushed.

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string_view>
#include <utility>

#include "FileReplaceInternal.h"
#include "OsLayer.h"

namespace qelta {

using platform_detail::BaseName;
using platform_detail::CreateNamedTemp;
using platform_detail::FileId;
using platform_detail::FolderOf;
using platform_detail::RemoveStaleTemps;
using platform_detail::ResolveLinks;
using platform_detail::TempNameFor;
using platform_detail::WriteAll;

namespace {

constexpr int kMaxLinks = 40;       // as the kernel's own limit of links followed in one path
constexpr int kMaxNameTries = 100;  // temporaries whose random name is taken before giving up
constexpr std::size_t kMaxName = 255;
constexpr std::size_t kMaxHost = 64;  // as the kernel's own limit of a host name
constexpr std::size_t kRandomDigits = 12;
// ".", ".", the host, ".", the pid (10 digits at most), ".", the random part, ".tmp"
constexpr std::size_t kNameOverhead = 1 + 1 + kMaxHost + 1 + 10 + 1 + kRandomDigits + 4;
constexpr char kUnknownHost[] = "_";  // no sanitised host name holds a '_': nothing is ever swept for it
constexpr std::size_t kCopyBlock = 1 << 16;
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::string_view kHostChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-";

// [SECTION] names

std::string RandomPart() {
  static uint64_t counter = 0;
  uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits))
    bits = (static_cast<uint64_t>(::getpid()) << 32) ^ static_cast<uint64_t>(::time(nullptr));
  bits ^= ++counter * 0x9E3779B97F4A7C15ull;  // two names of one process never repeat
  std::string text;
  for (std::size_t i = 0; i < kRandomDigits; ++i, bits >>= 4) text.push_back(kHexDigits[bits & 15]);
  return text;
}

// This host's name as a file name may hold it: letters, digits and '-', anything else a '-'; bounded.
std::string HostPart() {
  std::string host;
  if (OsLayer().HostName(host) < 0 || host.empty()) return kUnknownHost;
  if (host.size() > kMaxHost) host.resize(kMaxHost);
  for (char& c : host)
    if (kHostChars.find(c) == std::string_view::npos) c = '-';
  return host;
}

// ".<name>." of every temporary of the file name; a long name is cut (at a UTF-8 character) to fit.
std::string TempPrefix(std::string name) {
  if (name.size() > kMaxName - kNameOverhead) {
    std::size_t cut = kMaxName - kNameOverhead;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return "." + name + ".";
}

bool OnlyOf(std::string_view text, std::string_view chars) {
  return !text.empty() && text.find_first_not_of(chars) == std::string_view::npos;
}

// The host and process in the name of entry, when entry is a temporary of prefix's file; false otherwise.
bool ParseTempName(std::string_view entry, const std::string& prefix, std::string_view& host, int& pid) {
  const std::string_view tail = ".tmp";
  if (entry.size() <= prefix.size() + tail.size() || entry.substr(0, prefix.size()) != prefix ||
      entry.substr(entry.size() - tail.size()) != tail)
    return false;
  std::string_view rest = entry.substr(prefix.size(), entry.size() - prefix.size() - tail.size());
  const std::size_t random = rest.rfind('.');
  if (random == std::string_view::npos || rest.size() - random - 1 != kRandomDigits ||
      !OnlyOf(rest.substr(random + 1), kHexDigits))
    return false;
  rest = rest.substr(0, random);
  const std::size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos) return false;
  host = rest.substr(0, dot);
  const std::string_view digits = rest.substr(dot + 1);
  if (digits.size() > 9 || !OnlyOf(digits, kDigits) || digits[0] == '0') return false;
  pid = std::stoi(std::string(digits));
  return OnlyOf(host, kHostChars) || host == kUnknownHost;
}

// The process that made entry, when entry is a temporary of prefix's file made on host; 0 otherwise.
int TempOwner(std::string_view entry, const std::string& prefix, const std::string& host) {
  std::string_view madeOn;
  int pid = 0;
  return ParseTempName(entry, prefix, madeOn, pid) && madeOn == host ? pid : 0;
}

}  // namespace

// [SECTION] shared with the record of a group: links, temporaries

namespace platform_detail {

void RemoveStaleTemps(const std::string& target) {
  const std::string host = HostPart();
  std::vector<std::string> names;
  if (host == kUnknownHost || OsLayer().ListDir(FolderOf(target), names) < 0) return;
  const std::string prefix = TempPrefix(BaseName(target));
  for (const std::string& entry : names) {
    const int pid = TempOwner(entry, prefix, host);
    if (pid > 0 && OsLayer().Kill(pid, 0) == -ESRCH) OsLayer().Unlink(FolderOf(target) + "/" + entry);
  }
}

int ResolveLinks(std::string path, std::string& resolved) {
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat st{};
    if (OsLayer().Stat(path, st, false) < 0 || !S_ISLNK(st.st_mode)) {
      resolved = path;
      return 0;
    }
    std::string link;
    if (const int rc = OsLayer().ReadLink(path, link); rc < 0) return -rc;
    path = !link.empty() && link[0] == '/' ? link : FolderOf(path) + "/" + link;
  }
  return ELOOP;
}

int CreateNamedTemp(const std::string& target, int mode, std::string& temp) {
  for (int tries = 0; tries < kMaxNameTries; ++tries) {
    const std::string name = TempNameFor(target);
    const int fd = OsLayer().Open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    if (fd == -EEXIST) continue;
    if (fd >= 0) temp = name;
    return fd;
  }
  return -EEXIST;
}

}  // namespace platform_detail

namespace {

// [SECTION] OS steps (each answers 0 or an errno)

// The old file must be writable, as an in-place save would need; opening it changes nothing.
int CheckWritable(const std::string& target) {
  const int fd = OsLayer().Open(target, O_WRONLY, 0);
  if (fd < 0) return -fd;
  OsLayer().Close(fd);
  return 0;
}

// Creates a new temporary beside target, without a name where the file system allows it (unnamed set
// then, temp "" until it is named); answers its handle or -errno.
int CreateTemp(const std::string& target, int mode, std::string& temp, bool& unnamed) {
  const int fd = OsLayer().Open(FolderOf(target), O_RDWR | O_TMPFILE, mode);
  unnamed = fd >= 0;
  // Not offered by this file system (EOPNOTSUPP), or a kernel that takes the flag for O_DIRECTORY.
  if (fd == -EOPNOTSUPP || fd == -EISDIR || fd == -EINVAL) return CreateNamedTemp(target, mode, temp);
  return fd;
}

// Names the unnamed file fd as a temporary of target by a link through /proc; answers 0 or -errno.
int LinkTemp(int fd, const std::string& target, std::string& temp) {
  for (int tries = 0; tries < kMaxNameTries; ++tries) {
    const std::string name = TempNameFor(target);
    const int rc = OsLayer().LinkHandle(fd, name);
    if (rc == -EEXIST) continue;
    if (rc == 0) temp = name;
    return rc;
  }
  return -EEXIST;
}

// Copies the whole of from (an open file read from its start) to to; answers 0 or -errno.
int CopyAll(int from, int to) {
  if (const int64_t rc = OsLayer().Seek(from, 0, SEEK_SET); rc < 0) return static_cast<int>(rc);
  std::vector<uint8_t> block(kCopyBlock);
  for (;;) {
    const int64_t n = OsLayer().Read(from, block.data(), block.size());
    if (n <= 0) return static_cast<int>(n);
    if (const int rc = WriteAll(to, block.data(), static_cast<std::size_t>(n))) return rc;
  }
}

// Makes a rename in folder durable. A folder that cannot be opened for reading, or a file system that
// cannot flush folders (EINVAL), is passed over.
int FlushFolder(const std::string& folder) {
  const int fd = OsLayer().Open(folder, O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return 0;
  const int rc = OsLayer().Fsync(fd);
  OsLayer().Close(fd);
  return rc < 0 && rc != -EINVAL && rc != -ENOTSUP ? -rc : 0;
}

// A fresh second name for the old contents of target while a group is published; "" when there is no
// old file. Answers 0 or EEXIST when no free name was found.
int ChooseBackup(const std::string& target, std::string& backup) {
  struct stat st{};
  backup.clear();
  if (OsLayer().Stat(target, st, false) < 0) return 0;
  for (int tries = 0; tries < kMaxNameTries; ++tries) {
    std::string name = TempNameFor(target);
    if (OsLayer().Stat(name, st, false) != -ENOENT) continue;
    backup = std::move(name);
    return 0;
  }
  return EEXIST;
}

// Gives the old target the second name backup (a hard link; renamed aside where links are refused). On
// failure backup is cleared, so that nothing is ever put back from a name that is not the group's.
int KeepOld(const std::string& target, std::string& backup) {
  int rc = OsLayer().Link(target, backup);
  if (rc < 0 && rc != -EEXIST) rc = OsLayer().Rename(target, backup);
  if (rc < 0) backup.clear();
  return -rc;
}

}  // namespace

// [SECTION] TFileReplacement

TFileReplacement::~TFileReplacement() { Discard(); }

TFileReplacement::TFileReplacement(TFileReplacement&& other) noexcept { *this = std::move(other); }

TFileReplacement& TFileReplacement::operator=(TFileReplacement&& other) noexcept {
  if (this == &other) return *this;
  Discard();
  FFileName = std::move(other.FFileName);
  FTarget = std::move(other.FTarget);
  FTemp = std::exchange(other.FTemp, std::string());
  FHandle = std::exchange(other.FHandle, -1);
  FMode = other.FMode;
  FError = other.FError;
  FActive = std::exchange(other.FActive, false);
  FPrepared = std::exchange(other.FPrepared, false);
  FUnnamed = std::exchange(other.FUnnamed, false);
  return *this;
}

int TFileReplacement::Begin(const String& fileName) {
  Discard();
  FFileName = fileName;
  FError = 0;
  FMode = -1;
  if (fileName.empty()) return ENOENT;
  std::string target;
  if (const int e = ResolveLinks(NativePath(fileName), target)) return e;
  if (target.back() == '/') return EISDIR;
  struct stat st{};
  const bool exists = OsLayer().Stat(target, st, true) == 0;
  if (exists && S_ISDIR(st.st_mode)) return EISDIR;
  if (exists && !S_ISREG(st.st_mode)) {
    FHandle = OsLayer().Open(target, O_WRONLY | O_TRUNC, 0);  // a device or a pipe: nothing to keep
  } else {
    if (const int e = exists ? CheckWritable(target) : 0) return e;
    if (exists) FMode = static_cast<int>(st.st_mode & 07777);
    RemoveStaleTemps(target);
    FHandle = CreateTemp(target, exists ? 0600 : 0666, FTemp, FUnnamed);  // private until it has the old bits
  }
  if (FHandle < 0) return -std::exchange(FHandle, -1);
  FTarget = target;
  FActive = true;
  return 0;
}

void TFileReplacement::Fail(int errnoValue) {
  if (FError == 0) FError = errnoValue != 0 ? errnoValue : EIO;
}

int TFileReplacement::Prepare() {
  if (!FActive) return FError != 0 ? FError : EBADF;
  if (FPrepared) return 0;
  int rc = -FError;
  if (rc == 0 && FUnnamed) rc = GiveName();
  if (rc == 0 && FMode >= 0) rc = OsLayer().FChMod(FHandle, FMode);  // before the flush, which then keeps it
  if (rc == 0 && !FTemp.empty()) rc = OsLayer().Fsync(FHandle);
  const int closed = OsLayer().Close(std::exchange(FHandle, -1));
  if (rc == 0) rc = closed;
  if (rc < 0) {
    Discard();
    return -rc;
  }
  FPrepared = true;
  return 0;
}

// Names the unnamed temporary for the rename: a link through /proc, else a copy into a named temporary.
int TFileReplacement::GiveName() {
  FUnnamed = false;
  if (LinkTemp(FHandle, FTarget, FTemp) == 0) return 0;
  const int named = CreateNamedTemp(FTarget, FMode >= 0 ? 0600 : 0666, FTemp);
  if (named < 0) return named;
  const int unnamed = std::exchange(FHandle, named);
  const int rc = CopyAll(unnamed, named);
  OsLayer().Close(unnamed);
  return rc;
}

int TFileReplacement::Commit() {
  if (const int e = Prepare()) return e;
  if (FTemp.empty()) {
    FActive = false;  // written in place
    return 0;
  }
  if (const int e = Rename()) return e;
  return FlushFolder(FolderOf(FTarget));
}

int TFileReplacement::Rename() {
  if (const int rc = OsLayer().RenameReplacing(FTemp, FTarget); rc < 0) {
    Discard();
    return -rc;
  }
  FTemp.clear();
  FActive = false;
  return 0;
}

void TFileReplacement::Discard() {
  if (FHandle >= 0) OsLayer().Close(std::exchange(FHandle, -1));
  if (FActive && !FTemp.empty()) OsLayer().Unlink(FTemp);
  FTemp.clear();
  FActive = false;
  FPrepared = false;
  FUnnamed = false;
}

// [SECTION] TSaveGroup

TSaveGroup::~TSaveGroup() { Discard(); }

void TSaveGroup::Add(TFileReplacement&& file) { FFiles.push_back(std::move(file)); }

void TSaveGroup::Abandon(TFileReplacement&& file, int errnoValue) {
  file.Fail(errnoValue != 0 ? errnoValue : ECANCELED);
  FFiles.push_back(std::move(file));
}

void TSaveGroup::KeepRecord(const String& recordName, TContentDigest digest) {
  FRecordName = recordName;
  FDigest = std::move(digest);
}

int TSaveGroup::Commit() {
  FFailedFile.clear();
  for (std::size_t i = 0; i < FFiles.size(); ++i)
    if (const int e = FFiles[i].Prepare()) return Fail(i, e);
  return Publish();
}

void TSaveGroup::Discard() {
  for (TFileReplacement& file : FFiles) file.Discard();
  FFiles.clear();
}

int TSaveGroup::Fail(std::size_t index, int errnoValue) {
  FFailedFile = FFiles[index].FileName();
  Discard();
  return errnoValue;
}

// Second names for the old contents of every renamed file but the last, then the record, then the
// renames; the record goes once they are flushed.
int TSaveGroup::Publish() {
  std::vector<std::string> backups(FFiles.size());
  for (std::size_t i = 0; i + 1 < FFiles.size(); ++i)
    if (!FFiles[i].FTemp.empty())
      if (const int e = ChooseBackup(FFiles[i].FTarget, backups[i])) return Fail(i, e);
  if (const int e = WriteRecord(backups)) {
    Discard();
    FFailedFile = FRecordName;
    return e;
  }
  std::vector<bool> renamed(FFiles.size(), false);
  for (std::size_t i = 0; i < FFiles.size(); ++i) {
    const bool inPlace = FFiles[i].FTemp.empty();
    if (const int e = Rename(i, backups[i])) {
      if (PutBack(i, backups, renamed)) RemoveRecord();  // else the record lets a later reader undo the rest
      return Fail(i, e);
    }
    renamed[i] = !inPlace;
  }
  return Finish(backups);
}

// Sets the old file aside under its second name and renames the new one over it; 0 or the errno.
int TSaveGroup::Rename(std::size_t index, std::string& backup) {
  TFileReplacement& file = FFiles[index];
  if (file.FTemp.empty()) return 0;  // written in place
  const int kept = backup.empty() ? 0 : KeepOld(file.FTarget, backup);
  const int renamed = kept != 0 ? -kept : OsLayer().RenameReplacing(file.FTemp, file.FTarget);
  if (renamed < 0) return -renamed;
  file.FTemp.clear();
  file.FActive = false;
  return 0;
}

// Flushes the folders, then removes the second names and the record; the flush's failure is reported.
int TSaveGroup::Finish(const std::vector<std::string>& backups) {
  std::vector<std::string> targets;
  for (const TFileReplacement& file : FFiles) targets.push_back(file.FTarget);
  std::size_t failed = 0;
  const int flushed = platform_detail::FlushFoldersOf(targets, failed);
  if (flushed != 0) FFailedFile = FFiles[failed].FileName();
  for (const std::string& backup : backups)
    if (!backup.empty()) OsLayer().Unlink(backup);
  RemoveRecord();
  FFiles.clear();
  return flushed;
}

// Undoes the renames of the files before `failed` and the setting aside of file `failed`; false when a
// step failed. A file written in place has nothing to undo; one renamed without a second name had no old
// file.
bool TSaveGroup::PutBack(std::size_t failed, const std::vector<std::string>& backups, const std::vector<bool>& renamed) {
  bool whole = true;
  for (std::size_t k = 0; k <= failed; ++k) {
    const std::string& target = FFiles[k].FTarget;
    if (!backups[k].empty()) {
      // Two names of one file (the rename of a file not yet renamed) rename as nothing: the backup stays.
      const bool back = OsLayer().RenameReplacing(backups[k], target) == 0;
      if (back) OsLayer().Unlink(backups[k]);
      whole = whole && back;
    } else if (renamed[k]) {
      whole = OsLayer().Unlink(target) == 0 && whole;
    }
  }
  return whole;
}

// The record of the renames to come: each renamed file with its new and old contents.
int TSaveGroup::WriteRecord(const std::vector<std::string>& backups) {
  FRecorded = false;  // a record kept by an earlier commit is a later reader's, not this commit's
  if (FRecordName.empty()) return 0;
  std::vector<platform_detail::TRecordedFile> files;
  for (std::size_t i = 0; i < FFiles.size(); ++i) {
    const TFileReplacement& file = FFiles[i];
    if (file.FTemp.empty()) continue;  // written in place
    platform_detail::TRecordedFile f;
    f.Target = file.FTarget;
    f.Temp = file.FTemp;
    f.Backup = backups[i];
    f.OldId = FileId(file.FTarget);
    if (const int e = platform_detail::RecordNewContents(f, FDigest)) return e;
    files.push_back(std::move(f));
  }
  if (files.empty()) return 0;
  const int e = platform_detail::WriteSaveRecord(NativePath(FRecordName), files);
  FRecorded = e == 0;
  return e;
}

void TSaveGroup::RemoveRecord() {
  if (std::exchange(FRecorded, false)) OsLayer().Unlink(NativePath(FRecordName));
}

void RemoveStaleTemporaries(const String& fileName) {
  std::string target;
  if (!fileName.empty() && ResolveLinks(NativePath(fileName), target) == 0) RemoveStaleTemps(target);
}

String SaveFailureText(const String& fileName, int errnoValue) {
  return u"Cannot write file \"" + fileName + u"\". " + OsErrorMessage(errnoValue);
}

// [SECTION] shared with the record of a group

namespace platform_detail {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// ".<name>.<host>.<pid>.<random>.tmp" in the target's folder.
std::string TempNameFor(const std::string& target) {
  const std::string folder = target.substr(0, target.size() - BaseName(target).size());
  return folder + TempPrefix(BaseName(target)) + HostPart() + "." + std::to_string(::getpid()) + "." + RandomPart() +
         ".tmp";
}

bool IsTemporaryOf(const std::string& entry, const std::string& targetBase) {
  std::string_view host;
  int pid = 0;
  return ParseTempName(entry, TempPrefix(targetBase), host, pid);
}

uint64_t FileId(const std::string& path) {
  struct stat st{};
  return OsLayer().Stat(path, st, false) == 0 && S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_ino) : 0;
}

int FlushFoldersOf(const std::vector<std::string>& files, std::size_t& failed) {
  int first = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i > 0 && FolderOf(files[i]) == FolderOf(files[i - 1])) continue;  // flushed already
    const int rc = FlushFolder(FolderOf(files[i]));
    if (first == 0 && rc != 0) failed = i;
    if (first == 0) first = rc;
  }
  return first;
}

int WriteAll(int fd, const uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const int64_t n = OsLayer().Write(fd, bytes, count);
    if (n <= 0) return n < 0 ? static_cast<int>(n) : -EIO;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace platform_detail

}  // namespace qelta
