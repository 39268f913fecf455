#include "SaveRecord.h"

// The record is text, one item per line ('\n'), written under a temporary name, flushed, renamed into
// place and flushed with its folder before the group's first rename:
//   QeltaSaveRecord 2
//   file <target>                        per file of the group, in the order of its renames:
//   new <inode> <size> <digest> <temp>   where its new contents wait until renamed ("-" for no digest)
//   old <inode> <second name>            where its old contents are kept ("0 " and no name when it had none)
//   end
// Version 1 (written before digests) has "new <inode> <temp>"; it is read as a record without digests.
// In a name '%', CR and LF are written as %25, %0D, %0A. A target in the record's folder is its bare
// name, any other its absolute path; a temporary and a second name are bare names in their target's
// folder. Anything else at the record's name (not whole, not of this form, not a regular file) was not
// written by a group save: it is read past and never removed by a reader.
// The state of each file is told by inodes: its new contents are at the target once renamed, else at
// the temporary; its old contents at the target until renamed, else at the second name (a hard link
// made before the rename, or the old file renamed aside where links are refused). Where a folder was
// copied every inode differs: a file of the new size and digest then holds the new contents (inodes are
// compared first, digests only on a mismatch). Finishing renames every temporary still there over its
// target; undoing renames every second name back over a target that holds new contents or none. Both
// leave the record until the end, so a kill while settling leaves a record that settles the same way.
// The lock: open-file-description locks (fcntl F_OFD_SETLK) on two bytes of the lock file. Byte 1 is the
// files: shared by loads, held alone by a save. Byte 0 is the turn, which keeps a stream of loads from
// starving a save: a save takes it alone before it waits for the files, a load shares it only until it
// has the files, so no load starts while a save waits. A lock held by another is asked for again after
// pauses of 1 ms doubling to 64 ms, for 5 s in all.

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>

#include "Encoding.h"
#include "FileReplaceInternal.h"
#include "FileSys.h"
#include "OsLayer.h"
#include "Streams.h"

namespace qelta {

using platform_detail::BaseName;
using platform_detail::FileId;
using platform_detail::FolderOf;
using platform_detail::TRecordedFile;

namespace {

constexpr std::string_view kHeader = "QeltaSaveRecord ";
constexpr std::string_view kEnd = "end";
constexpr std::size_t kMaxRecordBytes = std::size_t(1) << 20;
constexpr std::size_t kMaxFiles = 64;
constexpr std::size_t kMaxName = 255;
constexpr std::size_t kMaxDigest = 128;
constexpr std::string_view kRecordTail = ".group";
constexpr std::string_view kLockTail = ".lock";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr std::string_view kDigestChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int64_t kTurnByte = 0, kFilesByte = 1;
constexpr int64_t kLockWaitMicros = 5000000, kFirstPauseMicros = 1000, kLongestPauseMicros = 64000;

// [SECTION] the text

std::string Escaped(std::string_view name) {
  std::string text;
  for (const char c : name) {
    if (c == '%' || c == '\n' || c == '\r') {
      text += '%';
      text += kHexDigits[static_cast<unsigned char>(c) >> 4];
      text += kHexDigits[static_cast<unsigned char>(c) & 15];
    } else {
      text += c;
    }
  }
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The name an escaped text stands for; none for a bad escape or a NUL.
std::optional<std::string> Unescaped(std::string_view text) {
  std::string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      const int hi = i + 2 < text.size() ? HexValue(text[i + 1]) : -1, lo = hi < 0 ? -1 : HexValue(text[i + 2]);
      if (lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    if (c == '\0') return std::nullopt;
    name += c;
  }
  return name;
}

bool IsDigestText(std::string_view text) {
  return !text.empty() && text.size() <= kMaxDigest && text.find_first_not_of(kDigestChars) == std::string_view::npos;
}

// The lines of a record, one at a time.
class TLines {
 public:
  explicit TLines(std::string_view text) : FText(text) {}
  // The next line when it starts with key and a blank (the rest of the line in rest).
  bool Next(std::string_view key, std::string_view& rest) {
    const std::size_t end = FText.find('\n', FAt);
    if (end == std::string_view::npos) return false;
    const std::string_view line = FText.substr(FAt, end - FAt);
    if (line.size() < key.size() || line.substr(0, key.size()) != key) return false;
    rest = line.substr(key.size());
    FAt = end + 1;
    return true;
  }
  bool AtEnd() const { return FAt == FText.size(); }

 private:
  std::string_view FText;
  std::size_t FAt = 0;
};

// "<number> <rest>": the number (decimal, no leading zero, at most max) and the rest.
bool SplitNumber(std::string_view text, uint64_t max, uint64_t& value, std::string_view& rest) {
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos || blank == 0 || blank > 20 || (text[0] == '0' && blank > 1)) return false;
  value = 0;
  for (const char c : text.substr(0, blank)) {
    if (c < '0' || c > '9' || value > (max - static_cast<uint64_t>(c - '0')) / 10) return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  rest = text.substr(blank + 1);
  return true;
}

// Version 2's "<size> <digest> " before the temporary; the digest "-" stands for none.
bool SplitContents(std::string_view text, TRecordedFile& file, std::string_view& rest) {
  uint64_t size = 0;
  if (!SplitNumber(text, INT64_MAX, size, rest)) return false;
  const std::size_t blank = rest.find(' ');
  const std::string_view digest = rest.substr(0, blank);
  if (blank == std::string_view::npos || (digest != "-" && !IsDigestText(digest))) return false;
  file.NewSize = static_cast<int64_t>(size);
  file.NewDigest = digest == "-" ? std::string() : std::string(digest);
  rest = rest.substr(blank + 1);
  return true;
}

// A target as the record names it, reached from the record's folder.
std::optional<std::string> TargetPath(std::string_view text, const std::string& folder, bool& local) {
  std::optional<std::string> name = Unescaped(text);
  if (!name || name->empty() || *name == "." || *name == "..") return std::nullopt;
  local = name->find('/') == std::string::npos;
  if (local) return folder + "/" + *name;
  return (*name)[0] == '/' ? name : std::nullopt;
}

// A temporary of target as the record names it ("" stays ""); none for anything but a temporary's name.
std::optional<std::string> CopyPath(std::string_view text, const std::string& target) {
  std::optional<std::string> name = Unescaped(text);
  if (!name || name->empty()) return name;
  if (!platform_detail::IsTemporaryOf(*name, BaseName(target))) return std::nullopt;
  return FolderOf(target) + "/" + *name;
}

// One file's three lines.
bool ParseFile(TLines& lines, const std::string& folder, int version, TRecordedFile& file) {
  std::string_view rest, temp, backup;
  if (!lines.Next("file ", rest)) return false;
  std::optional<std::string> target = TargetPath(rest, folder, file.Local);
  if (!target || !lines.Next("new ", rest) || !SplitNumber(rest, UINT64_MAX, file.NewId, temp) || file.NewId == 0)
    return false;
  if (version == 2 && !SplitContents(temp, file, temp)) return false;
  if (!lines.Next("old ", rest) || !SplitNumber(rest, UINT64_MAX, file.OldId, backup)) return false;
  std::optional<std::string> tempPath = CopyPath(temp, *target), backupPath = CopyPath(backup, *target);
  if (!tempPath || tempPath->empty() || !backupPath || (file.OldId == 0 && !backupPath->empty())) return false;
  file.Target = std::move(*target);
  file.Temp = std::move(*tempPath);
  file.Backup = std::move(*backupPath);
  return true;
}

// The files of a whole and sound record; false for any other text.
bool ParseRecord(std::string_view text, const std::string& folder, std::vector<TRecordedFile>& files) {
  TLines lines(text);
  std::string_view rest;
  if (!lines.Next(kHeader, rest) || (rest != "1" && rest != "2")) return false;
  const int version = rest[0] - '0';
  while (!lines.Next(kEnd, rest)) {
    TRecordedFile file;
    if (files.size() == kMaxFiles || !ParseFile(lines, folder, version, file)) return false;
    files.push_back(std::move(file));
  }
  return rest.empty() && lines.AtEnd() && !files.empty();
}

// [SECTION] the files

// A regular file opened for reading, never through a link nor waiting on a pipe; -1 for anything else.
int OpenRegular(const std::string& path, struct stat& st) {
  const int fd = OsLayer().Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0);
  if (fd < 0) return fd;
  if (OsLayer().FStat(fd, st) == 0 && S_ISREG(st.st_mode)) return fd;
  OsLayer().Close(fd);
  return -ENOENT;
}

// A stream over a handle opened here, which it closes.
class THandleStream : public TFileStream {
 public:
  THandleStream(const std::string& path, int handle) : TFileStream(Utf8ToString(path)) { SetHandle(handle); }
};

// The digest of the regular file at path when it has size bytes (any size for -1); "" otherwise.
std::string DigestOf(const std::string& path, int64_t size, const TContentDigest& digest) {
  struct stat st{};
  const int fd = digest ? OpenRegular(path, st) : -1;
  if (fd < 0) return std::string();
  THandleStream contents(path, fd);
  if (size >= 0 && st.st_size != size) return std::string();
  try {
    const std::string text = digest(contents);
    return IsDigestText(text) ? text : std::string();
  } catch (...) {  // a read that failed: no digest
    return std::string();
  }
}

// Where its old contents are: the target, else the second name; "" when it had none; none when gone.
std::optional<std::string> OldCopy(const TRecordedFile& f) {
  if (f.OldId == 0) return std::string();
  if (FileId(f.Target) == f.OldId) return f.Target;
  if (FileId(f.Backup) == f.OldId) return f.Backup;
  return std::nullopt;
}

std::string AbsolutePath(const std::string& path) {
  std::string cwd;
  if (!path.empty() && path[0] == '/') return path;
  return OsLayer().GetCwd(cwd) < 0 ? std::string() : cwd + "/" + path;
}

// The path with empty and "." components dropped (".." is kept: a link may stand before it).
std::string Lexical(const std::string& path) {
  std::string out;
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string_view part = std::string_view(path).substr(at, end - at);
    if (!part.empty() && part != ".") (out += '/') += part;
    at = end + 1;
  }
  return out;
}

// Two paths name one entry of one folder: the same last name in the same folder, the folders told by
// identity (any path to a folder counts). Two names of one file (links) are two entries.
bool SameEntry(const std::string& a, const std::string& b) {
  if (BaseName(a) != BaseName(b)) return false;
  struct stat sa{}, sb{};
  const std::string folderA = FolderOf(a), folderB = FolderOf(b);
  if (OsLayer().Stat(folderA, sa, true) == 0 && OsLayer().Stat(folderB, sb, true) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  const std::string absA = AbsolutePath(folderA), absB = AbsolutePath(folderB);
  return !absA.empty() && Lexical(absA) == Lexical(absB);
}

// The file a save of fileName replaces: symbolic links followed.
std::string SavedPath(const String& fileName) {
  std::string path = NativePath(fileName), resolved;
  return platform_detail::ResolveLinks(path, resolved) == 0 ? resolved : path;
}

int Renamed(const std::string& from, const std::string& to) { return -OsLayer().RenameReplacing(from, to); }

// A target as the record names it: its bare name in the record's folder, else its absolute path ("" when
// the current folder is not known).
std::string RecordedTarget(const std::string& target, const std::string& folder) {
  return FolderOf(target) == folder ? BaseName(target) : AbsolutePath(target);
}

// The record's text of the files; "" when a target cannot be named.
std::string RecordText(const std::vector<TRecordedFile>& files, const std::string& folder) {
  std::string text = std::string(kHeader) + "2\n";
  for (const TRecordedFile& f : files) {
    const std::string target = RecordedTarget(f.Target, folder);
    if (target.empty()) return std::string();
    const std::string digest = f.NewDigest.empty() ? "-" : f.NewDigest;
    text += "file " + Escaped(target) + "\n";
    text += "new " + std::to_string(f.NewId) + " " + std::to_string(f.NewSize) + " " + digest + " " +
            Escaped(BaseName(f.Temp)) + "\n";
    text += "old " + std::to_string(f.OldId) + " " + Escaped(f.Backup.empty() ? f.Backup : BaseName(f.Backup)) + "\n";
  }
  return text + std::string(kEnd) + "\n";
}

// Writes text to a new temporary of path, flushed and closed; its name in temp. 0 or errno.
int WriteTemp(const std::string& path, const std::string& text, std::string& temp) {
  const int fd = platform_detail::CreateNamedTemp(path, 0666, temp);
  if (fd < 0) return -fd;
  int rc = platform_detail::WriteAll(fd, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (rc == 0) rc = OsLayer().Fsync(fd);
  const int closed = OsLayer().Close(fd);
  if (rc == 0) rc = closed;
  if (rc != 0) OsLayer().Unlink(temp);
  return -rc;
}

// The bytes of a regular file, at most limit + 1 of them; 0 or errno (ENOENT when there is none, or
// anything but a regular file stands there: a link, a pipe, a device, a folder).
int ReadBounded(const std::string& path, std::size_t limit, std::string& text) {
  struct stat st{};
  if (const int rc = OsLayer().Stat(path, st, false); rc < 0) return -rc;
  const int fd = S_ISREG(st.st_mode) ? OpenRegular(path, st) : -ENOENT;
  if (fd < 0) return fd == -ELOOP ? ENOENT : -fd;  // a link put in its place since
  int64_t n = 1;
  char block[4096];
  while (text.size() <= limit && (n = OsLayer().Read(fd, block, sizeof block)) > 0)
    text.append(block, static_cast<std::size_t>(n));
  OsLayer().Close(fd);
  return n < 0 ? static_cast<int>(-n) : 0;
}

// Takes the lock of one byte, asking again after longer and longer pauses; 0 or the errno (EWOULDBLOCK
// when others held it all through the wait).
int LockByte(int fd, int64_t offset, int type) {
  int64_t waited = 0, pause = kFirstPauseMicros;
  for (;;) {
    const int rc = OsLayer().LockByte(fd, offset, type);
    if (rc != -EAGAIN) return -rc;
    if (waited >= kLockWaitMicros) return EWOULDBLOCK;
    OsLayer().Sleep(pause);
    waited += pause;
    pause = std::min(pause * 2, kLongestPauseMicros);
  }
}

// ".<name><tail>" beside fileName, the name cut (at a UTF-8 character) to fit the file system.
String HiddenBeside(const String& fileName, std::string_view tail) {
  std::string name = StringToUtf8(ExtractFileName(fileName));
  const std::size_t room = kMaxName - 1 - tail.size();
  if (name.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return ExtractFilePath(fileName) + u"." + Utf8ToString(name) + Utf8ToString(tail);
}

}  // namespace

// [SECTION] writing

int platform_detail::RecordNewContents(TRecordedFile& f, const TContentDigest& digest) {
  struct stat st{};
  f.NewId = FileId(f.Temp);
  if (f.NewId == 0 || OsLayer().Stat(f.Temp, st, false) < 0) return EIO;
  f.NewSize = static_cast<int64_t>(st.st_size);
  f.NewDigest = DigestOf(f.Temp, f.NewSize, digest);
  return 0;
}

int platform_detail::WriteSaveRecord(const std::string& recordPath, const std::vector<TRecordedFile>& files) {
  const std::string text = RecordText(files, FolderOf(recordPath));
  if (text.empty()) return ENOENT;
  RemoveStaleTemps(recordPath);  // what writers of records killed before their rename left
  std::string temp;
  int e = WriteTemp(recordPath, text, temp);
  if (e != 0) return e;
  if ((e = Renamed(temp, recordPath)) != 0) {
    OsLayer().Unlink(temp);
    return e;
  }
  std::size_t failed = 0;
  if ((e = FlushFoldersOf({recordPath}, failed)) != 0) OsLayer().Unlink(recordPath);
  return e;
}

String SaveRecordName(const String& fileName) { return HiddenBeside(fileName, kRecordTail); }

String SaveLockName(const String& fileName) { return HiddenBeside(fileName, kLockTail); }

// [SECTION] reading

int TSaveRecord::Read(const String& recordName, TContentDigest digest) {
  *this = TSaveRecord();
  FName = recordName;
  FPath = NativePath(recordName);
  FDigest = std::move(digest);
  std::string text;
  const int e = ReadBounded(FPath, kMaxRecordBytes, text);
  if (e == ENOENT) return 0;
  FExists = true;
  FError = e;
  FComplete = e == 0 && text.size() <= kMaxRecordBytes && ParseRecord(text, FolderOf(FPath), FFiles);
  if (!FComplete) FFiles.clear();
  return e;
}

bool TSaveRecord::OfFiles(const std::vector<String>& files) const {
  if (!FComplete) return false;
  std::vector<std::string> paths;
  for (const String& file : files) paths.push_back(SavedPath(file));
  for (std::size_t i = 0; i < FFiles.size(); ++i) {
    const std::string& target = FFiles[i].Target;
    const auto listed = [&](const std::string& path) { return SameEntry(target, path); };
    if (std::none_of(paths.begin(), paths.end(), listed)) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (SameEntry(target, FFiles[j].Target)) return false;
  }
  return true;
}

std::vector<String> TSaveRecord::Files() const {
  std::vector<String> names;
  for (const TRecordedFile& f : FFiles) names.push_back(Utf8ToString(f.Target));
  return names;
}

bool TSaveRecord::Standing() const { return FExists && !FSettled; }

bool TSaveRecord::HoldsNew(const std::string& path, const TRecordedFile& f) const {
  if (FileId(path) == f.NewId) return true;
  return !f.NewDigest.empty() && DigestOf(path, f.NewSize, FDigest) == f.NewDigest;
}

// Where a file's new contents are: its target once renamed, else its temporary (inodes first, then
// digests); "" when gone.
std::string TSaveRecord::NewCopy(const TRecordedFile& f) const {
  if (FileId(f.Target) == f.NewId) return f.Target;
  if (FileId(f.Temp) == f.NewId) return f.Temp;
  if (HoldsNew(f.Target, f)) return f.Target;
  return HoldsNew(f.Temp, f) ? f.Temp : std::string();
}

bool TSaveRecord::NewWhole() const {
  return std::all_of(FFiles.begin(), FFiles.end(), [this](const TRecordedFile& f) { return !NewCopy(f).empty(); });
}

bool TSaveRecord::OldWhole() const {
  return std::all_of(FFiles.begin(), FFiles.end(), [](const TRecordedFile& f) { return OldCopy(f).has_value(); });
}

bool TSaveRecord::Whole() const {
  return !Standing() || (FError == 0 && (!FComplete || NewWhole() || OldWhole()));
}

const TRecordedFile* TSaveRecord::MemberFor(const String& fileName) const {
  if (!Standing() || FError != 0) return nullptr;
  const std::string path = SavedPath(fileName);
  for (const TRecordedFile& f : FFiles)
    if (SameEntry(path, f.Target)) return &f;
  return nullptr;
}

String TSaveRecord::ReadCopy(const String& fileName) const {
  const TRecordedFile* f = MemberFor(fileName);
  if (f == nullptr) return fileName;
  const std::optional<std::string> copy = NewWhole() ? NewCopy(*f) : OldCopy(*f);
  if (!copy || *copy == f->Target) return fileName;
  return Utf8ToString(*copy);
}

String TSaveRecord::CopyOf(const String& fileName, bool fresh) const {
  const TRecordedFile* f = MemberFor(fileName);
  if (f == nullptr) return String();
  return Utf8ToString(fresh ? NewCopy(*f) : OldCopy(*f).value_or(std::string()));
}

// [SECTION] putting right

int TSaveRecord::Settle() {
  if (!Standing() || (FError == 0 && !FComplete)) return 0;
  FFailedFile = FName;
  int e = FError;
  if (e == 0) e = NewWhole() ? Finish() : OldWhole() ? Undo() : ENOTRECOVERABLE;
  if (e == 0) e = Remove();
  if (e == 0) FFailedFile.clear();
  FSettled = e == 0;
  return e;
}

int TSaveRecord::Discard() {
  FFailedFile = FName;
  const int e = Standing() ? Remove() : 0;
  if (e == 0) FFailedFile.clear();
  FSettled = e == 0;
  return e;
}

int TSaveRecord::Remove() {
  const int rc = OsLayer().Unlink(FPath);
  return rc < 0 && rc != -ENOENT ? -rc : 0;
}

// Renames every temporary still there over its target, flushes, removes the second names.
int TSaveRecord::Finish() {
  std::vector<std::string> targets;
  for (const TRecordedFile& f : FFiles) {
    targets.push_back(f.Target);
    if (NewCopy(f) != f.Temp) continue;
    FFailedFile = Utf8ToString(f.Target);
    if (const int e = Renamed(f.Temp, f.Target)) return e;
  }
  std::size_t failed = 0;
  if (const int e = platform_detail::FlushFoldersOf(targets, failed)) {
    FFailedFile = Utf8ToString(targets[failed]);
    return e;
  }
  for (const TRecordedFile& f : FFiles)
    if (f.OldId != 0 && FileId(f.Backup) == f.OldId) OsLayer().Unlink(f.Backup);
  FFailedFile = FName;
  return 0;
}

// Puts every old file back over its target where that holds the new contents or nothing, removes a new
// file that had no old one (only in the record's own folder, and only the very file the save made: a
// file of the same bytes may be a copy someone else owns), flushes.
int TSaveRecord::Undo() {
  std::vector<std::string> targets;
  for (const TRecordedFile& f : FFiles) {
    targets.push_back(f.Target);
    FFailedFile = Utf8ToString(f.Target);
    const std::string old = *OldCopy(f);
    const bool freshOrNone = FileId(f.Target) == 0 || HoldsNew(f.Target, f);
    int e = 0;
    if (!f.Backup.empty() && old == f.Backup && freshOrNone) e = Renamed(f.Backup, f.Target);
    else if (old.empty() && f.Local && FileId(f.Target) == f.NewId) e = -OsLayer().Unlink(f.Target);  // never by digest
    if (e != 0) return e;
    if (HoldsNew(f.Temp, f)) OsLayer().Unlink(f.Temp);
    if (f.OldId != 0 && FileId(f.Backup) == f.OldId) OsLayer().Unlink(f.Backup);  // a link beside the old file
  }
  std::size_t failed = 0;
  if (const int e = platform_detail::FlushFoldersOf(targets, failed)) {
    FFailedFile = Utf8ToString(targets[failed]);
    return e;
  }
  FFailedFile = FName;
  return 0;
}

// [SECTION] the lock

int TSaveLock::Open(const String& fileName, bool create) {
  Release();
  FName = SaveLockName(fileName);
  const std::string path = NativePath(FName);
  const int flags = O_NOFOLLOW | O_NONBLOCK;  // a pipe in its place must not block
  int fd = OsLayer().Open(path, O_RDWR | flags | (create ? O_CREAT : 0), 0666);
  if (!create && (fd == -EACCES || fd == -EROFS || fd == -EPERM)) fd = OsLayer().Open(path, O_RDONLY | flags, 0);
  if (fd < 0) return -fd;
  struct stat st{};
  if (OsLayer().FStat(fd, st) < 0 || !S_ISREG(st.st_mode)) {
    OsLayer().Close(fd);
    return ENOLCK;
  }
  FHandle = fd;
  return 0;
}

int TSaveLock::TakeAlone(const String& fileName) {
  int e = Open(fileName, true);
  if (e == 0) e = LockByte(FHandle, kTurnByte, F_WRLCK);
  if (e == 0) e = LockByte(FHandle, kFilesByte, F_WRLCK);
  if (e != 0) Release();
  FAlone = e == 0;
  return e;
}

int TSaveLock::Share(const String& fileName) {
  int e = Open(fileName, false);
  if (e == 0) e = LockByte(FHandle, kTurnByte, F_RDLCK);
  if (e == 0) e = LockByte(FHandle, kFilesByte, F_RDLCK);
  if (e == 0) e = -OsLayer().LockByte(FHandle, kTurnByte, F_UNLCK);  // a save may take its turn now
  if (e != 0) Release();
  return e;
}

void TSaveLock::Release() {
  if (FHandle >= 0) OsLayer().Close(std::exchange(FHandle, -1));
  FAlone = false;
}

}  // namespace qelta
