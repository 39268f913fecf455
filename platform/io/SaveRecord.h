#pragma once
// The record of a group save: what makes files saved together (TSaveGroup, FileReplace.h) survive a
// process killed between two of the group's renames.
// What: a group that keeps a record writes, before its first rename, a small file that lists for each
// file the temporary holding its new contents and the second name of its old contents, each with its
// inode; the record is removed once every rename is done and flushed. TSaveRecord reads such a record
// and puts the group right: it makes the renames not yet made where every new file is still there
// (finishes), else puts every old file back where all of them are still there (undoes). Where neither
// can be done to the files (a read-only folder), it answers the copies of a whole group for reading
// and leaves the record for a later try.
// How: which copy holds what is told by the inodes, so a record is read the same at any moment of a
// kill, also of a kill while settling it. A record cut short (a kill while it was written, before any
// rename) or damaged stands for a group whose renames never began.
// Names: the record of a file's group is ".<name>.group" beside it (SaveRecordName). Inside, a file in
// the record's folder is named by its bare name and any other by its absolute path, so a record means
// the same from any current folder and in a folder that was moved. A record can never rename or remove
// any other file: its temporaries and second names must be temporaries of their file in its folder
// (".<name>.<host>.<pid>.<random>.tmp"), and only a file in the record's own folder is removed.
// Limits: a record is a regular file of at most 1 MiB and 64 files; anything else is taken as damaged.
// A new file that is changed in place after it was published no longer counts as the group's. Every
// OS call goes through the seam of OsLayer.h.

#include <cstdint>
#include <string>
#include <vector>

#include "Types.h"
#include "Visibility.h"

QELTA_PUBLIC_BEGIN

namespace qelta {

namespace platform_detail {
/// Not part of the public interface: one file of a group as its record holds it (native paths; the
/// ids are inode numbers, OldId 0 when there was no old file).
struct TRecordedFile {
  std::string Target;
  std::string Temp;
  std::string Backup;  ///< "" when the old contents keep no second name (the last file, a new file)
  uint64_t NewId = 0;
  uint64_t OldId = 0;
  bool Local = false;  ///< the file is in the record's own folder
};
}  // namespace platform_detail

/// The record a group save left, read without changing anything; Settle puts the group right.
class TSaveRecord {
 public:
  // [reading]
  /// Reads the record file recordName (a platform path): 0 when it was read or there is none, else
  /// the errno of the failed read (the record then counts as present and unreadable).
  int Read(const String& recordName);
  /// A record was found (whole, cut short or unreadable).
  bool Exists() const { return FExists; }

  // [putting right]
  /// Finishes the group, or undoes it where a new file is gone, then removes the record. 0 when done
  /// or there is no record; else the errno of the step that failed (FailedFile names its file), or
  /// ENOTRECOVERABLE when neither the new nor the old files are whole; the record then stays.
  int Settle();
  /// Removes the record without touching the files it names (for a save that writes them anew).
  int Discard();
  /// The file whose step failed in the last Settle or Discard.
  const String& FailedFile() const { return FFailedFile; }

  // [reading around a record that stays]
  /// The group's files as named through the record's name (platform paths), in the order saved.
  std::vector<String> Files() const;
  /// Whether a whole group can be read: there is no record, it was settled or cut short, or every
  /// new (else every old) file is there.
  bool Whole() const;
  /// The file to read for fileName while the record stands unsettled: the copy of that file in the
  /// whole group (new when whole, else old; "" when the old group had no such file); fileName itself
  /// for a file outside the group, or when there is nothing to read around.
  String ReadCopy(const String& fileName) const;
  /// The record's name as given to Read.
  const String& Name() const { return FName; }

 private:
  int Finish();
  int Undo();
  int Remove();
  bool Standing() const;
  bool NewWhole() const;
  bool OldWhole() const;
  const platform_detail::TRecordedFile* MemberFor(const String& fileName) const;

  String FName;
  std::string FPath;  ///< native path of the record
  std::vector<platform_detail::TRecordedFile> FFiles;
  String FFailedFile;
  int FError = 0;           ///< the record could not be read
  bool FExists = false;
  bool FComplete = false;   ///< read whole and sound
  bool FSettled = false;
};

/// The name of the record kept by a group save named after fileName: ".<name>.group" beside it (a long
/// name cut to fit the file system's limit).
String SaveRecordName(const String& fileName);

}  // namespace qelta

QELTA_PUBLIC_END
