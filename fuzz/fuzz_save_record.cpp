// The record of a group save: any bytes are read as a record (whole and sound, or anything else), asked what a
// load asks of it, and settled in a scratch folder of their own. The folder holds files of every kind (two files
// with their new contents and a second name, the user's notes with a shipped temporary beside them, a link, a
// folder, a pipe); in the input "#0".."#9" stand for the inodes of those files, "@0".."@9" for their size and
// digest, "$D" for the folder. Settling may rename or remove only the files the record names and their
// temporaries: every other file must come out as it went in, and a record that is not sound changes nothing.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "FuzzDriver.h"
#include "OsLayer.h"
#include "SaveRecord.h"
#include "Streams.h"
#include "SweepKit.h"

namespace {

// Flushes reach no disk: the target settles thousands of records.
struct TNoFlushLayer : qelta::TOsLayer {
  int Fsync(int) override { return 0; }
};

// The files of the scratch folder, by the placeholder's digit.
const char* const kFiles[] = {"a", "b", ".a.h.1.000000000001.tmp", ".b.h.1.000000000002.tmp", ".a.h.1.000000000003.tmp",
                              "notes", ".notes.h.1.000000000004.tmp", "link", "sub", "fifo"};

// The scratch folder of this process, made once and removed at exit.
const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = qelta::fuzz::ScratchFile() + "-dir-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return folder;
}

void Remove(const std::string& path) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    ::unlink(path.c_str());
    return;
  }
  if (DIR* d = ::opendir(path.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") Remove(path + "/" + e->d_name);
    ::closedir(d);
  }
  ::rmdir(path.c_str());
}

void Put(const std::string& name, const std::string& bytes) {
  const int fd = ::open((Folder() + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  ::close(fd);
}

// The folder as every run starts with it.
void MakeFolderAnew() {
  Remove(Folder());
  ::mkdir(Folder().c_str(), 0700);
  Put("a", "A-old");
  Put("b", "B-old");
  Put(kFiles[2], "A-new");
  Put(kFiles[3], "B-new");
  ::link((Folder() + "/a").c_str(), (Folder() + "/" + kFiles[4]).c_str());
  Put("notes", "the user's notes");
  Put(kFiles[6], "shipped");
  ::symlink("notes", (Folder() + "/link").c_str());
  ::mkdir((Folder() + "/sub").c_str(), 0700);
  Put("sub/x", "inside");
  ::mkfifo((Folder() + "/fifo").c_str(), 0600);
}

std::string Hex(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char c : bytes) (text += kHex[c >> 4]) += kHex[c & 15];
  return text;
}

// The first 64 bytes of a regular file.
std::string Bytes(const std::string& path) {
  std::string bytes(64, '\0');
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  bytes.resize(fd < 0 ? 0 : static_cast<std::size_t>(std::max<ssize_t>(::read(fd, bytes.data(), 64), 0)));
  if (fd >= 0) ::close(fd);
  return bytes;
}

// The digest of the scratch files: their bytes in hex (they are a few bytes each).
std::string Digest(qelta::TStream& s) {
  std::string bytes(64, '\0');
  const int64_t n = s.Read(bytes.data(), 64);
  bytes.resize(static_cast<std::size_t>(std::max<int64_t>(n, 0)));
  return Hex(bytes);
}

// An entry as the check sees it: kind, inode, size, bytes of a regular file, a link's target.
std::string Seen(const std::string& path) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return "gone";
  std::string text = std::to_string(st.st_mode & S_IFMT) + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_size);
  char buffer[256] = {};
  if (S_ISLNK(st.st_mode)) text.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(::readlink(path.c_str(), buffer, sizeof buffer), 0)));
  return S_ISREG(st.st_mode) ? text + " " + Bytes(path) : text;
}

// Every entry of the folder (and its sub-folder) by name.
std::map<std::string, std::string> Listing() {
  std::map<std::string, std::string> entries;
  for (const char* name : {"", "sub/"})
    if (DIR* d = ::opendir((Folder() + "/" + name).c_str())) {
      while (const dirent* e = ::readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
          entries[name + std::string(e->d_name)] = Seen(Folder() + "/" + name + e->d_name);
      ::closedir(d);
    }
  return entries;
}

// The folder as every run starts with it, made anew only where the last run changed it.
void MakeFolder() {
  static std::map<std::string, std::string> pristine;
  ::unlink((Folder() + "/.a.group").c_str());
  if (!pristine.empty() && Listing() == pristine) return;
  MakeFolderAnew();
  pristine = Listing();
}

// What "#k" or "@k" stands for: the inode, or the size and digest, of file k; "" where there is none.
std::string Placeholder(char kind, char digit) {
  struct stat st{};
  const std::string file = Folder() + "/" + kFiles[digit - '0'];
  if (::lstat(file.c_str(), &st) != 0) return std::string();
  if (kind == '#') return std::to_string(st.st_ino);
  return std::to_string(st.st_size) + " " + (S_ISREG(st.st_mode) ? Hex(Bytes(file)) : "-");
}

// The input with its placeholders filled in.
std::string Filled(const uint8_t* data, size_t size) {
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]), next = i + 1 < size ? static_cast<char>(data[i + 1]) : '\0';
    const bool number = (c == '#' || c == '@') && next >= '0' && next <= '9';
    const std::string value = number ? Placeholder(c, next) : c == '$' && next == 'D' ? Folder() : std::string();
    if (value.empty()) {
      text += c;
    } else {
      text += value;
      ++i;
    }
  }
  return text;
}

// Whether name (a path below the folder) is a target of the record or a temporary of one.
bool Named(const std::string& name, const std::vector<std::string>& targets) {
  const std::string base = name.substr(name.rfind('/') + 1), folder = name.substr(0, name.size() - base.size());
  for (const std::string& target : targets) {
    const std::string targetBase = target.substr(target.rfind('/') + 1);
    if (name == target) return true;
    if (folder == target.substr(0, target.size() - targetBase.size()) && base.starts_with("." + targetBase + ".") &&
        base.ends_with(".tmp"))
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TNoFlushLayer layer;
  static const bool installed = (qelta::SetOsLayer(&layer), true);
  (void)installed;
  MakeFolder();
  const std::string recordPath = Folder() + "/.a.group", text = Filled(data, size);
  Put(".a.group", text);
  qelta::TSaveRecord record;
  if (record.Read(qelta::Utf8ToString(recordPath), Digest) != 0 || !record.Exists()) std::abort();
  const std::vector<qelta::String> files = record.Files();
  if (files.size() > 64 || (!record.Sound() && !files.empty())) std::abort();
  std::vector<std::string> targets;
  for (const qelta::String& file : files) {
    const std::string path = qelta::StringToUtf8(file);
    if (!path.starts_with(Folder() + "/")) return 0;  // a file outside the scratch folder is never settled here
    targets.push_back(path.substr(Folder().size() + 1));
  }
  const bool whole = record.Whole();
  for (const char* name : kFiles) {
    const qelta::String file = qelta::Utf8ToString(Folder() + "/" + name);
    if (whole) record.ReadCopy(file);
    record.CopyOf(file, true);
  }
  record.OfFiles({qelta::Utf8ToString(Folder() + "/a"), qelta::Utf8ToString(Folder() + "/b")});
  std::map<std::string, std::string> before = Listing();
  record.Settle();
  std::map<std::string, std::string> after = Listing();
  for (const auto& [name, seen] : before) {
    if (name == ".a.group" && record.Sound()) continue;  // settled records go
    if (!Named(name, targets) && (!after.contains(name) || after[name] != seen)) std::abort();
  }
  for (const auto& [name, seen] : after)
    if (!before.contains(name) && !Named(name, targets)) std::abort();
  return 0;
}

namespace {

// A two-file record as a group's save leaves it (no writer makes one outside such a save), the first file named.
std::string Record(std::string_view file) {
  const std::string name(file);
  return "QeltaSaveRecord 1\nfile " + name + "\nnew 1234567 ." + name + ".host.4242.0123456789ab.tmp\nold 1234500 ." +
         name +
         ".host.4242.ba9876543210.tmp\nfile area.jpg\nnew 1234568 .area.jpg.host.4242.00112233aabb.tmp\n"
         "old 1234501 \nend\n";
}

std::vector<qelta::String> FilesOf(std::string_view record) {
  qelta::TSaveRecord r;
  r.Read(qelta::fuzz::ScratchOf(record));
  return r.Exists() ? r.Files() : std::vector<qelta::String>{qelta::String()};
}

}  // namespace

// The run as the name of the first file, and in the names of its copies. A name holds at most 255 bytes: the
// reader takes a name of the run's first 100 bytes there, and the record of the whole run as damaged.
QELTA_FUZZ_SWEEP(
        .Frame = [](std::string_view run) { return Record(run); },
        .Holds =
            [](std::string_view input, std::string_view run) {
              const std::vector<qelta::String> named = FilesOf(Record(run.substr(0, 100)));
              return named.size() == 2 && qelta::fuzz::HoldsRun(named[0], run, 100) && run.size() > 255 &&
                     FilesOf(input).empty();
            },
        // A name holds no '/' and no line end.
        .Unplaced = [](std::string_view pattern) { return qelta::fuzz::HasAny(pattern, "/\r\n"); })
