// Qelta_geomap: the map's image and calibration file as one pair beside other programs. A save publishes
// both through one group keeping a record (.<calibration>.group, SaveRecord.h) while it holds the pair's
// lock (.<calibration>.lock) alone; a load shares the lock while it reads, and takes it alone only to
// settle the record of a killed save. So a load never meets a save under way, and a save never finds
// another's record.
//
// A record settled or read around by a load is one of this pair only: it names no file but the
// calibration file being read and the image its calibration names (the new copy of the calibration, else
// the old, tells which: the image may lie in another folder). Any other record (a folder received from
// someone else, a shared folder) is read past and left alone, so that a load never renames or removes a
// file it was not asked to read; a save replaces it by its own record.
// Where no lock can be had (no lock file yet, a read-only folder, a lock held by others past the wait) a
// load reads without it and compares the record and the calibration file from before it reads the record,
// and the files the record names from before it reads them, with how they stand after: a change means a
// save ran meanwhile, and the pair is read again (a few times).
// New files are told by SHA-1 where their inode changed (a copied folder), see SaveRecord.h.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "Encoding.h"
#include "Exceptions.h"
#include "FileReplace.h"
#include "FileSys.h"
#include "OsLayer.h"
#include "Qelta_dstruct.h"
#include "Qelta_dstruct_files_internal.h"
#include "Qelta_geomap.h"
#include "Qelta_geomap_internal.h"
#include "Qelta_streams.h"
#include "SaveRecord.h"
#include "StrUtils.h"
#include "SysUtils.h"

namespace qelta::map_detail {

namespace {

constexpr int kInUseCode = 32;      // the runtime's code of a file in use by another program
constexpr int kReadTries = 10;      // readings without the lock before the last one counts as it is
constexpr int64_t kReadPauseMicros = 10000;

std::string ContentSha1(TStream& contents) { return StringToUtf8(SHA1DigestToHex(SHA1FromStream(contents))); }

[[noreturn]] void RaiseCalibrationError(int e, const String& file) {
  const int code = InOutErrorCode(e, true);
  throw core_detail::NamingFile(EInOutError(InOutErrorMessage(code), code), file);
}

// A lock file that cannot be used is named where it exists; where there is none, the calibration file
// (its folder is missing or cannot be written: the calibration's own save would fail alike).
[[noreturn]] void RaiseLockError(int e, const TSaveLock& lock, const String& CalName) {
  if (e == EWOULDBLOCK) throw EInOutError(u"File in use by another program: \"" + CalName + u"\"", kInUseCode);
  struct stat st{};
  RaiseCalibrationError(e, OsLayer().Stat(NativePath(lock.Name()), st, false) == 0 ? lock.Name() : CalName);
}

// [SECTION] the pair a record names

// The image the calibration file CalFile names, as the map's reader finds it (a bare name beside the
// calibration file, its A-Z case looked up where the stored lower-cased name is missing); also the name as
// written where no such file exists yet. None when it names no image or cannot be read.
std::vector<String> ImageNamedIn(const String& CalFile, const String& Folder) {
  String line;
  try {
    TextFile f;
    if (!OpenForReading(f, CalFile)) return {};
    TTagReader source(f);
    if (!FindStartLine(source, u"<geomap", String(), line)) return {};
  } catch (const EInOutError&) {
    return {};
  }
  const String lower = LowerCase(line), written = AttributeAfter(line, lower, u"map=\"");
  if (written.empty()) return {};
  const auto placed = [&Folder](const String& name) { return ExtractFilePath(name).empty() ? Folder + name : name; };
  const String found = ExistingFileName(placed(AttributeAfter(lower, lower, u"map=\"")));
  if (FileExists(found)) return {found};
  return {found, placed(written)};
}

// Group is a sound record of CalName's pair: it names no file but the calibration file and the image its
// copy in the record names (the new copy, else the old).
bool OfThePair(const TSaveRecord& Group, const String& CalName) {
  String copy = Group.CopyOf(CalName, true);
  if (copy.empty()) copy = Group.CopyOf(CalName, false);
  std::vector<String> files = {CalName};
  if (!copy.empty())
    for (const String& image : ImageNamedIn(copy, ExtractFilePath(CalName))) files.push_back(image);
  return Group.OfFiles(files);
}

// Reads the record beside CalName: true when it is a record of the pair. A record that cannot be read
// raises where the calibration file exists (a missing one reads as false anyway).
bool ReadPairRecord(const String& CalName, TSaveRecord& Group, const String& Prefix) {
  if (Group.Read(SaveRecordName(CalName), ContentSha1) != 0) {
    if (!FileExists(CalName)) return false;
    throw EQeltaGeoMapError(Prefix + UnfinishedSaveText(Group));
  }
  return OfThePair(Group, CalName);
}

void SettleBeforeSave(const String& CalName) {
  TSaveRecord record;
  int e = record.Read(SaveRecordName(CalName), ContentSha1);
  if (e != 0) RaiseCalibrationError(e, record.Name());
  if (!OfThePair(record, CalName)) return;  // the save's own record replaces it
  e = record.Settle();
  if (e == ENOTRECOVERABLE) e = record.Discard();  // neither pair is whole: the save writes the files anew
  if (e != 0) RaiseCalibrationError(e, record.FailedFile());
}

// [SECTION] reading

// Settles a standing record of the pair where the lock can be had alone: from a shared lock, or from none
// for want of a lock file; never while others hold it (a save under way). Where it cannot, the record
// stays to be read around, under the shared lock again where that can be had.
void SettleAlone(const String& CalName, int Shared, TSaveLock& Lock, TSaveRecord& Group, bool& Ours,
                 const String& Prefix) {
  if (!Ours || (Shared != 0 && Shared != ENOENT)) return;
  Lock.Release();
  if (Lock.TakeAlone(CalName) != 0) Lock.Share(CalName);  // either leaves no lock held when it fails
  Ours = ReadPairRecord(CalName, Group, Prefix);  // as it stands now that the lock is held (or not)
  if (Ours && Lock.Alone()) Group.Settle();       // a failure leaves it to be read around
}

// How a file looked to a load that holds no lock.
struct TSeen {
  int Error = 0;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  int64_t Seconds = 0, Nanoseconds = 0;
  bool operator==(const TSeen&) const = default;
};

// The record, the calibration file and the files a record of the pair names, as they are now.
std::vector<TSeen> Seen(const String& CalName, const TSaveRecord* Group) {
  std::vector<String> files = {SaveRecordName(CalName), CalName};
  if (Group != nullptr)
    for (const String& file : Group->Files()) files.push_back(file);
  std::vector<TSeen> seen;
  for (const String& file : files) {
    struct stat st{};
    const int rc = OsLayer().Stat(NativePath(file), st, false);
    seen.push_back(rc < 0 ? TSeen{rc} : TSeen{0, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec});
  }
  return seen;
}

// Opens the calibration file (its copy in the whole pair where the record stands) and reads it.
bool ReadOpened(const String& CalName, const TSaveRecord* Group, const TCalibrationRead& Read) {
  TextFile f;
  if (!OpenForReading(f, Group != nullptr ? Group->ReadCopy(CalName) : CalName)) return false;
  const bool found = Read(f, Group);
  CloseFile(f);
  return found;
}

}  // namespace

// [SECTION] the pair's lock, saving and reading

void SaveUnderLock(const String& CalName, const std::function<void()>& save) {
  TSaveLock lock;
  if (const int e = lock.TakeAlone(CalName)) RaiseLockError(e, lock, CalName);
  SettleBeforeSave(CalName);
  save();
}

void SaveImageAndCalibration(const TGraphic& Image, const String& ImageName, const String& CalName,
                             const std::function<void(TextFile&)>& writeCal) {
  SaveUnderLock(CalName, [&] {
    TSaveGroup group;
    group.KeepRecord(SaveRecordName(CalName), ContentSha1);
    core_detail::OnFile(CalName, [&] { SaveTextFile(CalName, writeCal, &group); });
    SaveWholeFile(ImageName, [&Image](TStream& s) { Image.SaveToStream(s); }, &group);
    const int e = group.Commit();
    if (e == 0) return;
    // The flush or rename that failed is reported as that file's own writer reports it.
    if (group.FailedFile() == CalName) RaiseCalibrationError(e, CalName);
    throw EWriteError(SaveFailureText(group.FailedFile(), e));
  });
}

bool ReadCalibration(const String& FileName, const String& Prefix, const TCalibrationRead& read) {
  const String name = FileExists(FileName) ? FileName : ExistingFileName(FileName);
  bool mayLock = true;
  for (int attempt = 1;; ++attempt) {
    TSaveLock lock;
    TSaveRecord group;
    const int shared = mayLock ? lock.Share(name) : EWOULDBLOCK;
    mayLock = shared != EWOULDBLOCK;  // others held it all through the wait: do not wait again
    const std::vector<TSeen> unread = Seen(name, nullptr);  // a save may begin while the record is read
    bool ours = ReadPairRecord(name, group, Prefix);
    SettleAlone(name, shared, lock, group, ours, Prefix);
    if (ours && !group.Whole()) throw EQeltaGeoMapError(Prefix + UnfinishedSaveText(group));
    const TSaveRecord* around = ours ? &group : nullptr;
    const std::vector<TSeen> before = lock.Held() ? std::vector<TSeen>() : Seen(name, around);
    const auto unchanged = [&] {
      return Seen(name, around) == before && std::equal(unread.begin(), unread.end(), before.begin());
    };
    const auto counts = [&] { return lock.Held() || attempt == kReadTries || unchanged(); };
    try {
      const bool found = ReadOpened(name, around, read);
      if (counts()) return found;
    } catch (const Exception&) {
      if (counts()) throw;
    }
    OsLayer().Sleep(kReadPauseMicros);
  }
}

String UnfinishedSaveText(const TSaveRecord& Group) {
  const std::vector<String> files = Group.Files();
  if (files.empty()) return u"the record \"" + Group.Name() + u"\" of an unfinished save cannot be read";
  String names;
  for (const String& file : files) names += (names.empty() ? u"\"" : u" and \"") + file + u"\"";
  return u"a save of " + names + u" did not finish, and neither the old nor the new files are whole";
}

}  // namespace qelta::map_detail
