#include "SaveRecord.h"

// The record is text, one item per line ('\n'), written once and flushed with its folder before the
// group's first rename:
//   QeltaSaveRecord 1
//   file <target>              per file of the group, in the order of its renames:
//   new <inode> <temporary>    where its new contents wait until renamed
//   old <inode> <second name>  where its old contents are kept ("0 " and no name when it had none)
//   end
// In a name '%', CR and LF are written as %25, %0D, %0A. A target in the record's folder is its bare
// name, any other its absolute path; a temporary and a second name are bare names in their target's
// folder. A record without its last line was cut short by a kill before any rename; nothing of it is
// used.
// The state of each file is told by inodes: its new contents are at the target once renamed, else at
// the temporary; its old contents at the target until renamed, else at the second name (a hard link
// made before the rename, or the old file renamed aside where links are refused). Finishing renames
// every temporary still there over its target; undoing renames every second name back over a target
// that holds new contents or none. Both leave the record until the end, so a kill while settling
// leaves a record that settles the same way.

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "Encoding.h"
#include "FileReplaceInternal.h"
#include "FileSys.h"
#include "OsLayer.h"

namespace qelta {

using platform_detail::BaseName;
using platform_detail::FileId;
using platform_detail::FolderOf;
using platform_detail::TRecordedFile;

namespace {

constexpr std::string_view kHeader = "QeltaSaveRecord 1";
constexpr std::string_view kEnd = "end";
constexpr std::size_t kMaxRecordBytes = std::size_t(1) << 20;
constexpr std::size_t kMaxFiles = 64;
constexpr std::size_t kMaxName = 255;
constexpr std::string_view kRecordTail = ".group";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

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

// "<inode> <name>": the inode (decimal, no leading zero) and the rest.
bool SplitId(std::string_view rest, uint64_t& id, std::string_view& name) {
  const std::size_t blank = rest.find(' ');
  if (blank == std::string_view::npos || blank == 0 || blank > 20 || (rest[0] == '0' && blank > 1)) return false;
  id = 0;
  for (const char c : rest.substr(0, blank)) {
    if (c < '0' || c > '9' || id > (UINT64_MAX - 9) / 10) return false;
    id = id * 10 + static_cast<uint64_t>(c - '0');
  }
  name = rest.substr(blank + 1);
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
bool ParseFile(TLines& lines, const std::string& folder, TRecordedFile& file) {
  std::string_view rest, temp, backup;
  if (!lines.Next("file ", rest)) return false;
  std::optional<std::string> target = TargetPath(rest, folder, file.Local);
  if (!target || !lines.Next("new ", rest) || !SplitId(rest, file.NewId, temp) || file.NewId == 0) return false;
  if (!lines.Next("old ", rest) || !SplitId(rest, file.OldId, backup)) return false;
  std::optional<std::string> tempPath = CopyPath(temp, *target), backupPath = CopyPath(backup, *target);
  if (!tempPath || tempPath->empty() || !backupPath || (file.OldId == 0 && !backupPath->empty())) return false;
  file.Target = std::move(*target);
  file.Temp = std::move(*tempPath);
  file.Backup = std::move(*backupPath);
  return true;
}

// The files of a whole and sound record; false for one cut short or damaged.
bool ParseRecord(std::string_view text, const std::string& folder, std::vector<TRecordedFile>& files) {
  TLines lines(text);
  std::string_view rest;
  if (!lines.Next(kHeader, rest) || !rest.empty()) return false;
  while (!lines.Next(kEnd, rest)) {
    TRecordedFile file;
    if (files.size() == kMaxFiles || !ParseFile(lines, folder, file)) return false;
    files.push_back(std::move(file));
  }
  return rest.empty() && lines.AtEnd() && !files.empty();
}

// [SECTION] the files

// Where a file's new contents are: its target once renamed, else its temporary; none when gone.
std::optional<std::string> NewCopy(const TRecordedFile& f) {
  if (FileId(f.Target) == f.NewId) return f.Target;
  if (FileId(f.Temp) == f.NewId) return f.Temp;
  return std::nullopt;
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

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa{}, sb{};
  if (OsLayer().Stat(a, sa, true) == 0 && OsLayer().Stat(b, sb, true) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  const std::string absA = AbsolutePath(a), absB = AbsolutePath(b);
  return !absA.empty() && Lexical(absA) == Lexical(absB);
}

int Renamed(const std::string& from, const std::string& to) { return -OsLayer().RenameReplacing(from, to); }

// A target as the record names it: its bare name in the record's folder, else its absolute path ("" when
// the current folder is not known).
std::string RecordedTarget(const std::string& target, const std::string& folder) {
  return FolderOf(target) == folder ? BaseName(target) : AbsolutePath(target);
}

// The record's text of the files; "" when a target cannot be named.
std::string RecordText(const std::vector<TRecordedFile>& files, const std::string& folder) {
  std::string text = std::string(kHeader) + "\n";
  for (const TRecordedFile& f : files) {
    const std::string target = RecordedTarget(f.Target, folder);
    if (target.empty()) return std::string();
    text += "file " + Escaped(target) + "\n";
    text += "new " + std::to_string(f.NewId) + " " + Escaped(BaseName(f.Temp)) + "\n";
    text += "old " + std::to_string(f.OldId) + " " + Escaped(f.Backup.empty() ? f.Backup : BaseName(f.Backup)) + "\n";
  }
  return text + std::string(kEnd) + "\n";
}

int WriteText(const std::string& path, const std::string& text) {
  const int fd = OsLayer().Open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
  if (fd < 0) return -fd;
  int rc = platform_detail::WriteAll(fd, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (rc == 0) rc = OsLayer().Fsync(fd);
  const int closed = OsLayer().Close(fd);
  return -(rc != 0 ? rc : closed);
}

// The bytes of a regular file, at most limit + 1 of them; 0 or errno (ENOENT when there is none).
int ReadBounded(const std::string& path, std::size_t limit, std::string& text, bool& regular) {
  const int fd = OsLayer().Open(path, O_RDONLY | O_NONBLOCK, 0);  // a pipe in its place must not block
  if (fd < 0) return -fd;
  struct stat st{};
  regular = OsLayer().FStat(fd, st) == 0 && S_ISREG(st.st_mode);
  int64_t n = 1;
  char block[4096];
  while (regular && text.size() <= limit && (n = OsLayer().Read(fd, block, sizeof block)) > 0)
    text.append(block, static_cast<std::size_t>(n));
  OsLayer().Close(fd);
  return n < 0 ? static_cast<int>(-n) : 0;
}

}  // namespace

// [SECTION] writing

int platform_detail::WriteSaveRecord(const std::string& recordPath, const std::vector<TRecordedFile>& files) {
  const std::string text = RecordText(files, FolderOf(recordPath));
  int e = text.empty() ? ENOENT : WriteText(recordPath, text);
  if (e == 0) {
    std::size_t failed = 0;
    e = FlushFoldersOf({recordPath}, failed);
  }
  if (e != 0) OsLayer().Unlink(recordPath);
  return e;
}

String SaveRecordName(const String& fileName) {
  std::string name = StringToUtf8(ExtractFileName(fileName));
  const std::size_t room = kMaxName - 1 - kRecordTail.size();
  if (name.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return ExtractFilePath(fileName) + u"." + Utf8ToString(name) + Utf8ToString(kRecordTail);
}

// [SECTION] reading

int TSaveRecord::Read(const String& recordName) {
  *this = TSaveRecord();
  FName = recordName;
  FPath = NativePath(recordName);
  std::string text;
  bool regular = false;
  const int e = ReadBounded(FPath, kMaxRecordBytes, text, regular);
  if (e == ENOENT) return 0;
  FExists = true;
  FError = e;
  FComplete = e == 0 && regular && text.size() <= kMaxRecordBytes && ParseRecord(text, FolderOf(FPath), FFiles);
  if (!FComplete) FFiles.clear();
  return e;
}

std::vector<String> TSaveRecord::Files() const {
  std::vector<String> names;
  for (const TRecordedFile& f : FFiles) names.push_back(Utf8ToString(f.Target));
  return names;
}

bool TSaveRecord::Standing() const { return FExists && !FSettled; }

bool TSaveRecord::NewWhole() const {
  for (const TRecordedFile& f : FFiles)
    if (!NewCopy(f)) return false;
  return true;
}

bool TSaveRecord::OldWhole() const {
  for (const TRecordedFile& f : FFiles)
    if (!OldCopy(f)) return false;
  return true;
}

bool TSaveRecord::Whole() const { return !Standing() || (FError == 0 && (NewWhole() || OldWhole())); }

const TRecordedFile* TSaveRecord::MemberFor(const String& fileName) const {
  const std::string path = NativePath(fileName);
  for (const TRecordedFile& f : FFiles)
    if (SameFile(path, f.Target)) return &f;
  return nullptr;
}

String TSaveRecord::ReadCopy(const String& fileName) const {
  const TRecordedFile* f = Standing() && FError == 0 ? MemberFor(fileName) : nullptr;
  if (f == nullptr) return fileName;
  const std::optional<std::string> copy = NewWhole() ? NewCopy(*f) : OldCopy(*f);
  if (!copy || *copy == f->Target) return fileName;
  return Utf8ToString(*copy);
}

// [SECTION] putting right

int TSaveRecord::Settle() {
  if (!Standing()) return 0;
  FFailedFile = FName;
  int e = FError;
  if (e == 0 && FComplete) e = NewWhole() ? Finish() : OldWhole() ? Undo() : ENOTRECOVERABLE;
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
// file that had no old one (only in the record's own folder), flushes.
int TSaveRecord::Undo() {
  std::vector<std::string> targets;
  for (const TRecordedFile& f : FFiles) {
    targets.push_back(f.Target);
    FFailedFile = Utf8ToString(f.Target);
    const std::string old = *OldCopy(f);
    const uint64_t now = FileId(f.Target);
    int e = 0;
    if (!f.Backup.empty() && old == f.Backup && (now == f.NewId || now == 0)) e = Renamed(f.Backup, f.Target);
    else if (old.empty() && f.Local && now == f.NewId) e = -OsLayer().Unlink(f.Target);
    if (e != 0) return e;
    if (FileId(f.Temp) == f.NewId) OsLayer().Unlink(f.Temp);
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

}  // namespace qelta
