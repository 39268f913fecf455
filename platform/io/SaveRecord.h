#pragma once
// The record of a group save and the lock of its files: what makes files saved together (TSaveGroup,
// FileReplace.h) survive a process killed between two of the group's renames, and a second program
// that saves or loads them at the same time.
// What: a group that keeps a record writes, before its first rename, a small file that lists for each
// file the temporary holding its new contents (with its inode, size and digest) and the second name of
// its old contents (with its inode); the record is removed once every rename is done and flushed.
// TSaveRecord reads such a record and puts the group right: it makes the renames not yet made where
// every new file is still there (finishes), else puts every old file back where all of them are still
// there (undoes). Where neither can be done to the files (a read-only folder), it answers the copies of
// a whole group for reading and leaves the record for a later try. TSaveLock keeps the saves and loads
// of one group apart: a save holds it alone from before its record until the record is gone, loads
// share it while they read, and a load takes it alone to settle a record.
// How: which copy holds what is told by the inodes, so a record is read the same at any moment of a
// kill, also of a kill while settling it; where an inode differs (a folder copied, restored or moved to
// another disk) a new file is told by its size and digest. A record is written under a temporary name
// and renamed into place, so a record is always whole. The lock is a lock on bytes of a lock file held
// by its open file (not by the process), which the kernel drops when the process dies: a kill needs no
// guess at whether its owner lives.
// Names: the record of a file's group is ".<name>.group" beside it (SaveRecordName), the lock file
// ".<name>.lock" (SaveLockName), never removed. Inside a record, a file in the record's folder is named by
// its bare name and any other by its absolute path, so a record means the same from any current folder
// and in a folder that was moved. A record can never rename or remove any file but those it names and
// their temporaries (".<name>.<host>.<pid>.<random>.tmp" in their folder); only a file in the record's
// own folder is removed. A reader that did not write the record (it may come with a folder received from
// someone else) checks with OfFiles that it names only the files it reads before it settles it.
// Limits: a record is a regular file of at most 1 MiB and 64 files; anything else is no record. A new
// file that is changed in place after it was published no longer counts as the group's. The lock waits
// about 5 s for another holder, then gives up. Every OS call goes through the seam of OsLayer.h.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Types.h"
#include "Visibility.h"

QELTA_PUBLIC_BEGIN

namespace qelta {

class TStream;

/// The digest of a stream's bytes from its position to its end, as letters and digits ("" when none can
/// be taken): how a record tells a new file by its contents where its inode changed. The map's saves use
/// SHA-1. Called only for a regular file of the size recorded.
using TContentDigest = std::function<std::string(TStream& contents)>;

namespace platform_detail {
/// Not part of the public interface: one file of a group as its record holds it (native paths; the
/// ids are inode numbers, OldId 0 when there was no old file).
struct TRecordedFile {
  std::string Target;
  std::string Temp;
  std::string Backup;     ///< "" when the old contents keep no second name (the last file, a new file)
  uint64_t NewId = 0;
  uint64_t OldId = 0;
  int64_t NewSize = -1;   ///< bytes of the new contents; -1 when not recorded
  std::string NewDigest;  ///< digest of the new contents; "" when none was taken
  bool Local = false;     ///< the file is in the record's own folder
};
}  // namespace platform_detail

/// The record a group save left, read without changing anything; Settle puts the group right.
class TSaveRecord {
 public:
  // [reading]
  /// Reads the record file recordName (a platform path), telling new files by digest where their inode
  /// differs. 0 when it was read or there is none (nor any regular file in its place), else the errno of
  /// the failed read (the record then counts as present and unreadable).
  int Read(const String& recordName, TContentDigest digest = {});
  /// A regular file stands at the record's name (a record, sound or not).
  bool Exists() const { return FExists; }
  /// The record is whole and of the form a group save writes. Any other file at its name is no record:
  /// it is read past and settled as nothing.
  bool Sound() const { return FComplete; }
  /// The record is sound and names no file but these (platform paths; each named once at most): a file
  /// of the list and a file of the record are the same when they are one entry of one folder, after
  /// following symbolic links as a save does.
  bool OfFiles(const std::vector<String>& files) const;

  // [putting right]
  /// Finishes the group, or undoes it where a new file is gone, then removes the record. 0 when done,
  /// when there is no record or what stands there is not sound (left as it is); else the errno of the
  /// step that failed (FailedFile names its file), or ENOTRECOVERABLE when neither the new nor the old
  /// files are whole; the record then stays.
  int Settle();
  /// Removes whatever regular file stands at the record's name without touching the files it names (for
  /// a save that writes them anew).
  int Discard();
  /// The file whose step failed in the last Settle or Discard.
  const String& FailedFile() const { return FFailedFile; }

  // [reading around a record that stays]
  /// The group's files as named through the record's name (platform paths), in the order saved.
  std::vector<String> Files() const;
  /// Whether a whole group can be read: there is no sound record, it was settled, or every new (else
  /// every old) file is there.
  bool Whole() const;
  /// The file to read for fileName while the record stands unsettled: the copy of that file in the
  /// whole group (new when whole, else old; "" when the old group had no such file); fileName itself
  /// for a file outside the group, or when there is nothing to read around.
  String ReadCopy(const String& fileName) const;
  /// Where the new (fresh) or old contents of fileName, a file of the group, are now: its name, its
  /// temporary or its second name; "" when they are gone, the file had none, or is not of the group.
  String CopyOf(const String& fileName, bool fresh) const;
  /// The record's name as given to Read.
  const String& Name() const { return FName; }

 private:
  int Finish();
  int Undo();
  int Remove();
  bool Standing() const;
  bool NewWhole() const;
  bool OldWhole() const;
  bool HoldsNew(const std::string& path, const platform_detail::TRecordedFile& f) const;
  std::string NewCopy(const platform_detail::TRecordedFile& f) const;
  const platform_detail::TRecordedFile* MemberFor(const String& fileName) const;

  String FName;
  std::string FPath;  ///< native path of the record
  std::vector<platform_detail::TRecordedFile> FFiles;
  TContentDigest FDigest;
  String FFailedFile;
  int FError = 0;           ///< the record could not be read
  bool FExists = false;
  bool FComplete = false;   ///< read whole and sound
  bool FSettled = false;
};

/// The lock of the files a record keeps together, named after the first of them (the record's namesake).
/// Not copied; destruction gives the lock up.
class TSaveLock {
 public:
  TSaveLock() = default;
  ~TSaveLock() { Release(); }
  TSaveLock(const TSaveLock&) = delete;
  TSaveLock& operator=(const TSaveLock&) = delete;

  /// Takes the lock of fileName's files alone (a save, or a load that settles a record), making the lock
  /// file where there is none. 0, or the errno: EWOULDBLOCK when other programs held it all through the
  /// wait; else why the lock file could not be made, opened for writing (EACCES, EROFS, ...) or locked
  /// (ENOLCK for anything but a regular file at its name).
  int TakeAlone(const String& fileName);
  /// Shares the lock for a load; never makes the lock file, and takes one that cannot be written for
  /// reading. 0, or the errno: ENOENT where there is no lock file, EWOULDBLOCK as for TakeAlone, ...
  int Share(const String& fileName);
  /// Gives the lock up (Held() is false afterwards); safe at any time.
  void Release();
  /// The lock is held, shared or alone.
  bool Held() const { return FHandle >= 0; }
  /// The lock is held alone.
  bool Alone() const { return FHandle >= 0 && FAlone; }
  /// The lock file's name (a platform path) of the last TakeAlone or Share.
  const String& Name() const { return FName; }

 private:
  int Open(const String& fileName, bool create);

  String FName;
  int FHandle = -1;
  bool FAlone = false;
};

/// The name of the record kept by a group save named after fileName: ".<name>.group" beside it (a long
/// name cut to fit the file system's limit).
String SaveRecordName(const String& fileName);
/// The name of the lock file of that group: ".<name>.lock" beside fileName (cut alike).
String SaveLockName(const String& fileName);

}  // namespace qelta

QELTA_PUBLIC_END
