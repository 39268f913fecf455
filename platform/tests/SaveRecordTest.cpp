// Files saved together under a kill: the record a group save keeps while it renames, and putting the
// group right from it (finished, undone, or read around where the folder cannot be written).

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Assertions.h"
#include "Encoding.h"
#include "FileReplace.h"
#include "FileTestKit.h"
#include "SaveRecord.h"
#include "Streams.h"

using namespace qelta;
using namespace qelta::test;

namespace {

// The group of the tests: a and b replace old files, c is new. Its record is named after a.
const std::vector<std::string> kNames = {"a", "b", "c"};
const std::vector<std::string> kOld = {"A-old", "B-old", ""};
const std::vector<std::string> kNew = {"A-new", "B-new", "C-new"};
constexpr char kRecord[] = ".a.group";

// Saves the files (names under folder) with the contents as one group keeping its record; its result.
int SaveGroup(const std::string& folder, const std::vector<std::string>& names, const std::vector<std::string>& bytes) {
  TSaveGroup group;
  group.KeepRecord(SaveRecordName(Utf8ToString(folder + "/" + names[0])));
  std::vector<std::unique_ptr<TReplacingFileStream>> streams;
  for (std::size_t i = 0; i < names.size(); ++i) {
    streams.push_back(std::make_unique<TReplacingFileStream>(Utf8ToString(folder + "/" + names[i]), &group));
    streams.back()->WriteBuffer(bytes[i].data(), static_cast<int64_t>(bytes[i].size()));
    streams.back()->Commit();
  }
  return group.Commit();
}

int SaveGroup(const TempDir& dir) { return SaveGroup(dir.Native(), kNames, kNew); }

// The old files in place, nothing else.
void PutOld(const TempDir& dir) {
  for (const std::string& name : Entries(dir)) ::unlink(dir.NativeOf(name).c_str());
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (!kOld[i].empty()) dir.Put(kNames[i], kOld[i]);
}

bool Exists(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

// The contents of the group's files ("" for a missing one).
std::vector<std::string> Contents(const TempDir& dir) {
  std::vector<std::string> now;
  for (const std::string& name : kNames) now.push_back(dir.Get(name));
  return now;
}

// A child that saves the group from the old files and is killed at the moment, run by setup's layer.
void KilledSave(const TempDir& dir, const KillMoment& m, const std::function<void(FaultyOs&)>& setup) {
  PutOld(dir);
  const int status = InChild([&] {
    FaultyOs os;
    setup(os);
    os.KillAt(m.Call, m.Nth);
    SaveGroup(dir);
  });
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

int Settle(const TempDir& dir) {
  TSaveRecord record;
  const int e = record.Read(dir / kRecord);
  return e != 0 ? e : record.Settle();
}

// The temporaries of the file name that are not a second name of it (a link to the file itself).
std::vector<std::string> NewCopiesOf(const TempDir& dir, const std::string& name) {
  struct stat file{}, copy{};
  const bool exists = ::lstat(dir.NativeOf(name).c_str(), &file) == 0;
  std::vector<std::string> copies;
  for (const std::string& t : Temporaries(dir))
    if (t.rfind("." + name + ".", 0) == 0 && ::lstat(dir.NativeOf(t).c_str(), &copy) == 0 &&
        !(exists && copy.st_ino == file.st_ino))
      copies.push_back(t);
  return copies;
}

// A save killed after a was renamed, before b's old file got its second name: a is new (its old contents
// under a second name), b and c wait as temporaries; with dropNewB b's temporary is gone too.
void KilledAfterTheFirstRename(const TempDir& dir, bool dropNewB) {
  KilledSave(dir, {OsCall::Link, 2}, [](FaultyOs&) {});
  if (dropNewB)
    for (const std::string& t : NewCopiesOf(dir, "b")) ::unlink(dir.NativeOf(t).c_str());
}

// A file layer whose renames after the record's and the first file's fail: a group cannot put its first
// file back.
struct StuckOs : FaultyOs {
  int RenameReplacing(const std::string& from, const std::string& to) override {
    return ++renames >= 3 ? -EIO : FaultyOs::RenameReplacing(from, to);
  }
  int renames = 0;
};

}  // namespace

// [SECTION] a kill at every step

TEST(TSaveRecord, AGroupSurvivesAKillAtEveryStepOfItsCommit) {
  // Regression: a kill between two renames of a group left new files beside old ones for good.
  const struct {
    const char* Name;
    std::function<void(FaultyOs&)> Setup;
  } modes[] = {
      {"hard links", [](FaultyOs& os) { os.SkipFlush = true; }},
      {"no hard links: old files renamed aside", [](FaultyOs& os) { os.SkipFlush = true, os.LinkErrno = EPERM; }},
      {"no unnamed temporaries", [](FaultyOs& os) { os.SkipFlush = true, os.TmpFileErrno = EOPNOTSUPP; }},
  };
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.Name);
    TempDir dir;
    std::vector<KillMoment> moments;
    {
      PutOld(dir);
      FaultyOs ran;
      mode.Setup(ran);
      ASSERT_EQ(SaveGroup(dir), 0);
      moments = EveryKillMoment(ran);
    }
    for (const KillMoment& m : moments) {
      SCOPED_TRACE("killed at call " + std::to_string(m.Nth) + " of kind " + std::to_string(static_cast<int>(m.Call)));
      KilledSave(dir, m, mode.Setup);
      FaultyOs os;
      mode.Setup(os);
      EXPECT_EQ(Settle(dir), 0);
      const std::vector<std::string> now = Contents(dir);
      EXPECT_TRUE(now == kOld || now == kNew) << now[0] << " " << now[1] << " " << now[2];
      EXPECT_EQ(Exists(dir.NativeOf("c")), now == kNew);
      EXPECT_FALSE(Exists(dir.NativeOf(kRecord)));
      ASSERT_EQ(SaveGroup(dir), 0);
      EXPECT_EQ(Entries(dir), kNames) << "left behind by the kill";
    }
  }
}

TEST(TSaveRecord, AKillWhileSettlingLeavesARecordThatSettlesTheSameWay) {
  // Renames: the record's, then a's, b's and c's.
  const KillMoment states[] = {{OsCall::Link, 2}, {OsCall::Rename, 3}, {OsCall::Rename, 4}};
  const auto setup = [](FaultyOs& os) { os.SkipFlush = true; };
  TempDir dir;
  for (const KillMoment& state : states) {
    SCOPED_TRACE("the save killed at call " + std::to_string(state.Nth) + " of kind " +
                 std::to_string(static_cast<int>(state.Call)));
    std::vector<KillMoment> moments;
    {
      KilledSave(dir, state, setup);
      FaultyOs ran;
      ASSERT_EQ(Settle(dir), 0);
      moments = EveryKillMoment(ran);
    }
    for (const KillMoment& m : moments) {
      KilledSave(dir, state, setup);
      const int status = InChild([&] {
        FaultyOs os;
        os.KillAt(m.Call, m.Nth);
        Settle(dir);
      });
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      EXPECT_EQ(Settle(dir), 0);
      EXPECT_EQ(Contents(dir), kNew);
      EXPECT_EQ(Entries(dir), kNames);
    }
  }
}

// [SECTION] what is lost, and a folder that cannot be written

TEST(TSaveRecord, FinishesUndoesOrReadsAroundWhatIsThere) {
  // Killed after a was renamed, before b's old file got its second name: a is new (its old contents
  // under a second name), b and c wait as temporaries.
  const struct {
    const char* Name;
    bool DropNewB;   // the temporary of b is gone
    bool DropOldA;   // the second name of a is gone
    int Settled;     // Settle's result where the folder can be written
    std::vector<std::string> Read;  // what ReadCopy gives to read, and the files after Settle
  } cases[] = {
      {"every copy there: finished", false, false, 0, kNew},
      {"a new file gone: undone", true, false, 0, kOld},
      {"a new and an old file gone: neither", true, true, ENOTRECOVERABLE, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    KilledAfterTheFirstRename(dir, c.DropNewB);
    if (c.DropOldA)
      for (const std::string& t : Temporaries(dir))
        if (t.rfind(".a.", 0) == 0) ::unlink(dir.NativeOf(t).c_str());
    const std::vector<std::string> left = Entries(dir), before = Contents(dir);
    TSaveRecord record;
    ASSERT_EQ(record.Read(dir / kRecord), 0);
    EXPECT_EQ(record.Files(), (std::vector<String>{dir / "a", dir / "b", dir / "c"}));
    {
      ReadOnlyOs os;
      EXPECT_EQ(record.Settle(), c.Settled == 0 ? EROFS : c.Settled);
      EXPECT_EQ(record.Whole(), !c.Read.empty());
      for (std::size_t i = 0; i < kNames.size() && !c.Read.empty(); ++i) {
        const String copy = record.ReadCopy(dir / kNames[i]);
        EXPECT_EQ(copy.empty() ? "" : dir.Get(StringToUtf8(copy).substr(dir.Native().size() + 1)), c.Read[i]);
      }
      EXPECT_EQ(record.ReadCopy(dir / "other"), dir / "other");
    }
    EXPECT_EQ(Entries(dir), left) << "nothing is removed where the folder cannot be written";
    TSaveRecord again;
    ASSERT_EQ(again.Read(dir / kRecord), 0);
    EXPECT_EQ(again.Settle(), c.Settled);
    EXPECT_EQ(Contents(dir), c.Read.empty() ? before : c.Read);
    EXPECT_EQ(Exists(dir.NativeOf(kRecord)), c.Settled != 0);
    if (c.Settled == 0) continue;
    EXPECT_EQ(again.Discard(), 0);
    EXPECT_FALSE(Exists(dir.NativeOf(kRecord)));
    EXPECT_EQ(Contents(dir), before) << "a discarded record touches no file";
  }
}

TEST(TSaveRecord, NamesItsFilesFromItsOwnFolderWhateverTheyHold) {
  // The names hold every character a record separates or escapes; the folder is moved after the kill.
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.NativeOf("before").c_str(), 0700), 0);
  const std::vector<std::string> names = {"a b%25\n.xml", "tab\t\rcr%", "\xC3\xBC.group", "file\nold 0 x"};
  const std::vector<std::string> old = {"1", "2", "3", "4"}, fresh = {"one", "two", "three", "four"};
  for (std::size_t i = 0; i < names.size(); ++i) dir.Put("before/" + names[i], old[i]);
  const int status = InChild([&] {
    FaultyOs os;
    os.KillAt(OsCall::Rename, 3);  // after the record's rename and the first file's
    SaveGroup(dir.NativeOf("before"), names, fresh);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(::rename(dir.NativeOf("before").c_str(), dir.NativeOf("after").c_str()), 0);
  TSaveRecord record;
  ASSERT_EQ(record.Read(SaveRecordName(dir / ("after/" + names[0]))), 0);
  ASSERT_EQ(record.Files().size(), names.size());
  EXPECT_EQ(record.Files()[1], dir / ("after/" + names[1]));
  EXPECT_EQ(record.Settle(), 0);
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(dir.Get("after/" + names[i]), fresh[i]);
}

// [SECTION] records cut short, damaged or hostile

TEST(TSaveRecord, ARecordCutShortOrDamagedIsLeftAloneAndTouchesNoFile) {
  // A group save renames its record into place whole: any other text at its name was not written by one,
  // and a reader neither follows nor removes it (a save's own record replaces it).
  TempDir dir;
  const std::string temp = ".a.host.123.0123456789ab.tmp";
  const auto inode = [&](const std::string& name) {
    struct stat st{};
    ::lstat(dir.NativeOf(name).c_str(), &st);
    return std::to_string(st.st_ino);
  };
  const auto reset = [&] {
    PutOld(dir);
    dir.Put(temp, "A-new");
  };
  reset();
  // The files are made anew for every case: the inodes of the sound record are of the last ones.
  const auto soundRecord = [&] { return "QeltaSaveRecord 1\nfile a\nnew " + inode(temp) + " " + temp + "\nold " + inode("a") + " \nend\n"; };
  const std::string head = "QeltaSaveRecord 1\nfile a\n", tail = "old " + inode("a") + " \nend\n";
  const std::string sound = soundRecord();
  std::string many = "QeltaSaveRecord 1\n";
  for (int i = 0; i < 65; ++i) many += "file a\nnew " + inode(temp) + " " + temp + "\n" + tail.substr(0, tail.size() - 4);
  const std::vector<std::pair<const char*, std::string>> damaged = {
      {"a target in another folder by a relative name", "QeltaSaveRecord 1\nfile sub/a\nnew 1 " + temp + "\n" + tail},
      {"a target that is a folder", "QeltaSaveRecord 1\nfile ..\nnew 1 " + temp + "\n" + tail},
      {"a temporary that is none of its file", head + "new " + inode(temp) + " evil\n" + tail},
      {"a temporary in another folder", head + "new " + inode(temp) + " ../" + temp + "\n" + tail},
      {"a second name of another file", head + "new 1 " + temp + "\nold 1 .b.host.1.0123456789ab.tmp\nend\n"},
      {"a second name without an old file", head + "new 1 " + temp + "\nold 0 " + temp + "\nend\n"},
      {"a bad escape", "QeltaSaveRecord 1\nfile a%G1\nnew 1 " + temp + "\n" + tail},
      {"a NUL", "QeltaSaveRecord 1\nfile a%00\nnew 1 " + temp + "\n" + tail},
      {"an inode with a leading zero", head + "new 0" + inode(temp) + " " + temp + "\n" + tail},
      {"an inode past 64 bits", head + "new 18446744073709551616 " + temp + "\n" + tail},
      {"no new contents", head + "new 0 " + temp + "\n" + tail},
      {"lines after the end", sound + "file a\n"},
      {"another version", "QeltaSaveRecord 3\n" + sound.substr(18)},
      {"version 2 without size and digest", "QeltaSaveRecord 2\n" + sound.substr(18)},
      {"a digest of other characters", head + "new " + inode(temp) + " 5 ab+c " + temp + "\n" + tail},
      {"a size past 63 bits", head + "new " + inode(temp) + " 9223372036854775808 - " + temp + "\n" + tail},
      {"no file", "QeltaSaveRecord 1\nend\n"},
      {"65 files", many + "end\n"},
      {"2 MiB of one byte", std::string(2 << 20, 'a')},
  };
  std::vector<std::pair<std::string, std::string>> cases;
  for (std::size_t cut = 0; cut < sound.size(); ++cut) cases.emplace_back("cut short at " + std::to_string(cut), sound.substr(0, cut));
  for (const auto& [name, text] : damaged) cases.emplace_back(name, text);
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    reset();
    dir.Put(kRecord, text);
    TSaveRecord record;
    ASSERT_EQ(record.Read(dir / kRecord), 0);
    EXPECT_TRUE(record.Exists());
    EXPECT_FALSE(record.Sound());
    EXPECT_TRUE(record.Files().empty());
    EXPECT_TRUE(record.Whole());
    EXPECT_EQ(record.ReadCopy(dir / "a"), dir / "a");
    EXPECT_EQ(record.Settle(), 0);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{kRecord, temp, "a", "b"}));
    EXPECT_EQ(dir.Get("a"), "A-old");
    EXPECT_EQ(dir.Get(kRecord), text);
  }
  reset();
  dir.Put(kRecord, soundRecord());
  EXPECT_EQ(Settle(dir), 0);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"a", "b"})) << "the sound record (of version 1) is finished";
  EXPECT_EQ(dir.Get("a"), "A-new");
}

TEST(TSaveRecord, APipeInItsPlaceIsNotWaitedFor) {
  // A record is a regular file: a pipe with nobody writing would block a reader for ever. It is no record,
  // and not the reader's to remove.
  TempDir dir;
  PutOld(dir);
  ASSERT_EQ(::mkfifo(dir.NativeOf(kRecord).c_str(), 0600), 0);
  TSaveRecord record;
  ASSERT_EQ(record.Read(dir / kRecord), 0);
  EXPECT_FALSE(record.Exists());
  EXPECT_TRUE(record.Files().empty());
  EXPECT_EQ(record.Settle(), 0);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{kRecord, "a", "b"}));
}

// [SECTION] the commit that writes the record

TEST(TSaveRecord, AFailedCommitLeavesTheOldFilesAndNoRecord) {
  // Flushes: the three temporaries, the record, its folder; writes: the three files, the record; renames:
  // the record, then the files.
  const struct {
    const char* Name;
    OsCall Call;
    int Nth;
    int Errno;
    const char* Failed;
  } cases[] = {
      {"full disk at the record", OsCall::Write, 4, ENOSPC, kRecord}, {"the record's flush", OsCall::Fsync, 4, EIO, kRecord},
      {"its folder's flush", OsCall::Fsync, 5, EIO, kRecord},       {"the record's rename", OsCall::Rename, 1, EIO, kRecord},
      {"the second file's rename", OsCall::Rename, 3, EIO, "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    PutOld(dir);
    TSaveGroup group;
    group.KeepRecord(dir / kRecord);
    int result = 0;
    {
      FaultyOs os;
      os.FailNth(c.Call, c.Nth, c.Errno);
      std::vector<std::unique_ptr<TReplacingFileStream>> streams;
      for (std::size_t i = 0; i < kNames.size(); ++i) {
        streams.push_back(std::make_unique<TReplacingFileStream>(dir / kNames[i], &group));
        streams.back()->WriteBuffer(kNew[i].data(), static_cast<int64_t>(kNew[i].size()));
        streams.back()->Commit();
      }
      result = group.Commit();
    }
    EXPECT_EQ(result, c.Errno);
    EXPECT_EQ(group.FailedFile(), dir / c.Failed);
    EXPECT_EQ(Contents(dir), kOld);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"a", "b"}));
  }
}

TEST(TSaveRecord, AGroupThatCannotPutItsFilesBackKeepsThemAndItsRecord) {
  // Regression: when the rename that put a file back failed too, its old contents were removed with
  // their second name and the group's record, and the new file stayed beside the old ones.
  TempDir dir;
  PutOld(dir);
  {
    StuckOs os;
    EXPECT_EQ(SaveGroup(dir), EIO);
  }
  EXPECT_EQ(dir.Get("a"), "A-new") << "its putting back failed";
  EXPECT_EQ(Settle(dir), 0);
  EXPECT_EQ(Contents(dir), kOld);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"a", "b"}));
}

TEST(TSaveGroup, ARecordKeptForALaterReaderOutlivesTheGroupsNextCommit) {
  // Regression: the group still took the kept record for its own, and a next commit that wrote every file
  // in place (and so no record) removed it, leaving the new file beside the old ones for good.
  TempDir dir;
  PutOld(dir);
  ASSERT_EQ(::mkfifo(dir.NativeOf("pipe").c_str(), 0600), 0);
  const int reader = ::open(dir.NativeOf("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  TSaveGroup group;
  group.KeepRecord(dir / kRecord);
  {
    StuckOs os;
    std::vector<std::unique_ptr<TReplacingFileStream>> streams;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      streams.push_back(std::make_unique<TReplacingFileStream>(dir / kNames[i], &group));
      streams.back()->WriteBuffer(kNew[i].data(), static_cast<int64_t>(kNew[i].size()));
      streams.back()->Commit();
    }
    EXPECT_EQ(group.Commit(), EIO);
  }
  {
    TReplacingFileStream pipe(dir / "pipe", &group);
    pipe.WriteBuffer("P", 1);
    pipe.Commit();
    EXPECT_EQ(group.Commit(), 0);
  }
  ::close(reader);
  EXPECT_TRUE(Exists(dir.NativeOf(kRecord)));
  EXPECT_EQ(Settle(dir), 0);
  EXPECT_EQ(Contents(dir), kOld);
}

// A failed flush while settling names the file whose folder it was, not the file touched last.
TEST(TSaveRecord, AFailedFlushWhileSettlingNamesItsFile) {
  const struct {
    const char* Name;
    bool DropNewB;  // the temporary of b is gone: the group is undone, else finished
  } cases[] = {{"finishing", false}, {"undoing", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    KilledAfterTheFirstRename(dir, c.DropNewB);
    TSaveRecord record;
    ASSERT_EQ(record.Read(dir / kRecord), 0);
    FaultyOs os;
    os.FailNth(OsCall::Fsync, 1, EIO);
    EXPECT_EQ(record.Settle(), EIO);
    EXPECT_EQ(record.FailedFile(), dir / "a");
  }
}

TEST(TSaveGroup, AFileWrittenInPlaceStaysWhenALaterRenameFails) {
  // Regression: putting a failed group back removed every earlier file that had no second name, also
  // a pipe the group had written in place.
  TempDir dir;
  dir.Put("b", "B-old");
  ASSERT_EQ(::mkfifo(dir.NativeOf("pipe").c_str(), 0600), 0);
  const int reader = ::open(dir.NativeOf("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    FaultyOs os;
    os.FailNth(OsCall::Rename, 1, EIO);
    TSaveGroup group;
    TReplacingFileStream pipe(dir / "pipe", &group), b(dir / "b", &group);
    pipe.WriteBuffer("P", 1);
    b.WriteBuffer("B-new", 5);
    pipe.Commit();
    b.Commit();
    EXPECT_EQ(group.Commit(), EIO);
  }
  ::close(reader);
  struct stat st{};
  EXPECT_TRUE(::lstat(dir.NativeOf("pipe").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_EQ(dir.Get("b"), "B-old");
}

TEST(SaveRecordName, IsBesideTheFileAndFitsTheFileSystem) {
  EXPECT_EQ(SaveRecordName(u"maps/area.xml"), u"maps/.area.xml.group");
  EXPECT_EQ(SaveRecordName(u"area.xml"), u".area.xml.group");
  EXPECT_EQ(SaveRecordName(u"C:\\maps\\area.xml"), u"C:\\maps\\.area.xml.group");
  EXPECT_EQ(StringToUtf8(SaveRecordName(Utf8ToString(std::string(300, 'n')))), "." + std::string(248, 'n') + ".group");
  std::string wide = "x";
  for (int i = 0; i < 150; ++i) wide += "\xC3\xBC";  // two bytes each: byte 248 is the second of one
  EXPECT_EQ(StringToUtf8(SaveRecordName(Utf8ToString(wide))), "." + wide.substr(0, 247) + ".group");
}

// [SECTION] the lock of a group's files

TEST(TSaveLock, LoadsShareItASaveHoldsItAloneAndNeitherWaitsWithoutBound) {
  TempDir dir;
  const String file = dir / "a";
  TSaveLock first, second, save;
  EXPECT_EQ(first.Share(file), ENOENT) << "a load makes no lock file";
  EXPECT_TRUE(Entries(dir).empty());
  ASSERT_EQ(save.TakeAlone(file), 0);
  EXPECT_EQ(save.Name(), dir / ".a.lock");
  {
    FaultyOs os;
    os.SkipSleep = true;
    EXPECT_EQ(first.Share(file), EWOULDBLOCK);
    EXPECT_EQ(second.TakeAlone(file), EWOULDBLOCK);
    EXPECT_FALSE(first.Held() || second.Held());
    EXPECT_NEAR(static_cast<double>(os.SleptMicros), 2 * 5e6, 2 * 64e3) << "each asked again for about 5 s";
  }
  save.Release();
  EXPECT_EQ(first.Share(file), 0);
  EXPECT_EQ(second.Share(file), 0);
  EXPECT_FALSE(first.Alone());
  {
    FaultyOs os;
    os.SkipSleep = true;
    EXPECT_EQ(save.TakeAlone(file), EWOULDBLOCK);
  }
  first.Release();
  second.Release();
  EXPECT_EQ(save.TakeAlone(file), 0);
  EXPECT_TRUE(save.Alone());
  save.Release();
  EXPECT_EQ(Entries(dir), std::vector<std::string>{".a.lock"}) << "the lock file is never removed";
}

TEST(TSaveLock, NoLoadStartsWhileASaveWaits) {
  // Loads that overlap one another could otherwise keep the lock shared for ever and a save out of it.
  TempDir dir;
  const String file = dir / "a";
  ASSERT_EQ(TSaveLock().TakeAlone(file), 0);  // makes the lock file
  const Signal go, refused;
  const pid_t save = Started([&] {  // started before the load's lock: a child shares its parent's open files
    FaultyOs os;
    os.TellRefusedLock = refused.Writer();
    return go.Received() ? TSaveLock().TakeAlone(file) : -1;
  });
  TSaveLock load;
  ASSERT_EQ(load.Share(file), 0);
  go.Send();
  ASSERT_TRUE(refused.Received()) << "the save waits for the load";
  {
    FaultyOs os;
    os.SkipSleep = true;
    EXPECT_EQ(TSaveLock().Share(file), EWOULDBLOCK) << "a load that comes later waits for the save";
  }
  load.Release();
  EXPECT_EQ(Ended(save), 0);
}

TEST(TSaveLock, AnythingButAWritableRegularFileAtItsName) {
  const struct {
    const char* Name;
    std::function<void(const TempDir&)> Make;
    bool ReadOnly;  // the folder is mounted read-only
    int Shared, Alone;
  } cases[] = {
      {"a read-only folder", [](const TempDir& dir) { ASSERT_EQ(TSaveLock().TakeAlone(dir / "a"), 0); }, true, 0, EROFS},
      {"a pipe (never waited for)", [](const TempDir& dir) { ::mkfifo(dir.NativeOf(".a.lock").c_str(), 0600); }, false,
       ENOLCK, ENOLCK},
      {"a link to a file elsewhere (never made)",
       [](const TempDir& dir) { ::symlink(dir.NativeOf("elsewhere").c_str(), dir.NativeOf(".a.lock").c_str()); }, false,
       ELOOP, ELOOP},
      {"a folder", [](const TempDir& dir) { ::mkdir(dir.NativeOf(".a.lock").c_str(), 0700); }, false, EISDIR, EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    c.Make(dir);
    const std::vector<std::string> made = Entries(dir);
    std::unique_ptr<FaultyOs> os = c.ReadOnly ? std::make_unique<ReadOnlyOs>() : std::make_unique<FaultyOs>();
    TSaveLock lock;
    EXPECT_EQ(lock.Share(dir / "a"), c.Shared);
    EXPECT_EQ(lock.Held(), c.Shared == 0);
    EXPECT_EQ(lock.TakeAlone(dir / "a"), c.Alone);
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(Entries(dir), made);
  }
}
