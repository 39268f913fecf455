// A map's image and calibration file as one pair beside a second program that saves or loads them, beside a
// record of a save that the library did not write, and in a folder copied while a record was pending.
// Programs are child processes: each holds its own lock, as two programs do.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Assertions.h"
#include "FileTestKit.h"
#include "GeoMapTestKit.h"
#include "Qelta_dstruct.h"
#include "Qelta_geomap.h"
#include "SaveRecord.h"

using namespace qelta;
using namespace qelta::test;

namespace {

constexpr int kPixelsPerDegree = 20;
constexpr int kTorn = 250;  // a program's answer for a torn pair

// Version n of the pair: an image 20 + n pixels wide, and a calibration whose east edge is 11 + n / 20.
void SaveVersion(TGeoMap& map, const String& folder, int n) {
  map.SetMapBitMap(Quadrants(kPixelsPerDegree + n, 30).get());
  CalibrateEquiRect(map, kPixelsPerDegree);
  map.SaveMap(folder + u"/area.tif", u"v");
}

// The versions of image and calibration a load gave (-1 for no image).
struct Versions {
  int Image = -1, Calibration = -1;
  bool Whole() const { return Image >= 0 && Image == Calibration; }
  bool operator==(const Versions&) const = default;
};

Versions VersionsOf(const TGeoMap& map) {
  const int image = map.MapImgWidth() > 0 ? map.MapImgWidth() - kPixelsPerDegree : -1;
  return {image, static_cast<int>(std::lround((map.CalibData().Corners[3].Longit - 11) * kPixelsPerDegree))};
}

Versions Load(const std::string& folder) {
  TProbeMap map;
  map.LoadCalDataFromXML(Utf8ToString(folder + "/area.xml"), u"");
  return VersionsOf(map);
}

// What a child answers for a load: the version of a whole pair (below kTorn), else kTorn.
int Answer(const Versions& v) { return v.Whole() && v.Image < kTorn ? v.Image : kTorn; }

// A save of version n in a program: 0 when it answered (no exception), else kRaisedExit.
int SaveIn(const std::string& folder, int n, const std::function<void(FaultyOs&)>& setup) {
  FaultyOs os;
  os.SkipFlush = true;
  setup(os);
  TProbeMap map;
  SaveVersion(map, Utf8ToString(folder), n);
  return 0;
}

int LoadIn(const std::string& folder, const std::function<void(FaultyOs&)>& setup) {
  FaultyOs os;
  setup(os);
  return Answer(Load(folder));
}

}  // namespace

// [SECTION] a second program

TEST(GeoMapPair, ASaveAndALoadAtOnceNeverTearThePairInEitherOrder) {
  // Regression: a load met the record of a save under way, took it for one a kill left and finished that
  // save's group while the saver stood between its renames; the saver's next rename failed, it put back the
  // old calibration beside the new image and reported failure: every later load read a torn pair.
  // Each case holds one program at a moment, starts the other, lets the first go once the second has found
  // the lock taken, and expects both to end as if they had run one after the other.
  struct Case {
    const char* Name;
    bool KilledSaveFirst;  // a save of version 2 killed after its record and calibration were renamed
    std::function<void(FaultyOs&, const Signal& held, const Signal& release)> Hold;
    bool LoadHeld;  // else the save is held and the load runs meanwhile
    int Loaded;     // the version the load reads
  };
  const Case cases[] = {
      {"a save held before its second rename, a load meanwhile", false,
       [](FaultyOs& os, const Signal& held, const Signal& release) {
         os.HoldAt(OsCall::Rename, 3, held.Writer(), release.Reader());  // the record's, the calibration's, the image's
       },
       false, 3},
      {"a load held while it reads the image, a save meanwhile", false,
       [](FaultyOs& os, const Signal& held, const Signal& release) {
         os.HoldAtOpening("/area.jpg", held.Writer(), release.Reader());
       },
       true, 1},
      {"a load held in its first unlink while it settles a killed save, a save meanwhile", true,
       [](FaultyOs& os, const Signal& held, const Signal& release) {
         os.HoldAt(OsCall::Unlink, 1, held.Writer(), release.Reader());
       },
       true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    TProbeMap map;
    SaveVersion(map, Utf8ToString(dir.Native()), 1);
    if (c.KilledSaveFirst) {
      const int status = InChild([&] { SaveIn(dir.Native(), 2, [](FaultyOs& os) { os.KillAt(OsCall::Rename, 3); }); });
      ASSERT_TRUE(WIFSIGNALED(status));
    }
    const Signal held, release, refused;
    const auto holding = [&](FaultyOs& os) { c.Hold(os, held, release); };
    const auto waiting = [&](FaultyOs& os) { os.TellRefusedLock = refused.Writer(); };
    const auto save = [&](const std::function<void(FaultyOs&)>& setup) { return SaveIn(dir.Native(), 3, setup); };
    const auto load = [&](const std::function<void(FaultyOs&)>& setup) { return LoadIn(dir.Native(), setup); };
    const pid_t first = Started([&] { return c.LoadHeld ? load(holding) : save(holding); });
    ASSERT_TRUE(held.Received());
    const pid_t second = Started([&] { return c.LoadHeld ? save(waiting) : load(waiting); });
    EXPECT_TRUE(refused.Received()) << "the second program finds the lock taken";
    release.Send();
    const int firstResult = Ended(first), secondResult = Ended(second);
    EXPECT_EQ(c.LoadHeld ? secondResult : firstResult, 0) << "the save answers: its pair was published";
    EXPECT_EQ(c.LoadHeld ? firstResult : secondResult, c.Loaded) << "the load reads one whole pair";
    EXPECT_EQ(Load(dir.Native()), (Versions{3, 3}));
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{".area.xml.lock", "area.jpg", "area.xml"}));
  }
}

TEST(GeoMapPair, ALoadWithoutTheLockThatASaveOvertakesReadsAWholePair) {
  // Regression: a load of a pair that had no lock file yet found no record, then a save wrote its record and
  // renamed the calibration; the load took the files as they then stood for its "before", read the new
  // calibration beside the old image and answered it. The load is held before each of its first three looks
  // at the record's name while the save runs to between its two renames.
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    TempDir dir;
    TProbeMap map;
    SaveVersion(map, Utf8ToString(dir.Native()), 1);
    ASSERT_EQ(::unlink(dir.NativeOf(".area.xml.lock").c_str()), 0);  // a pair saved before it had a lock
    const Signal loadHeld, loadGo, saveHeld, saveGo;
    const pid_t load = Started([&] {
      return LoadIn(dir.Native(), [&](FaultyOs& os) {
        os.SkipSleep = true;  // the lock the held save keeps is given up on at once
        os.HoldAtStat("/.area.xml.group", n, loadHeld.Writer(), loadGo.Reader());
      });
    });
    ASSERT_TRUE(loadHeld.Received());
    const pid_t save = Started([&] {
      return SaveIn(dir.Native(), 3,
                    [&](FaultyOs& os) { os.HoldAt(OsCall::Rename, 3, saveHeld.Writer(), saveGo.Reader()); });
    });
    ASSERT_TRUE(saveHeld.Received());  // the record and the calibration renamed, the image not yet
    loadGo.Send();
    const int loaded = Ended(load);
    saveGo.Send();
    EXPECT_EQ(Ended(save), 0);
    EXPECT_EQ(loaded, 3) << "the load reads the pair the save is publishing, whole";
    EXPECT_EQ(Load(dir.Native()), (Versions{3, 3}));
  }
}

TEST(GeoMapPair, ASaveThatCannotHaveTheLockInTimeChangesNothingAndALoadReadsThePairItFinds) {
  TempDir dir;
  const String folder = Utf8ToString(dir.Native());
  TProbeMap map;
  SaveVersion(map, folder, 1);
  const std::string image = dir.Get("area.jpg"), calibration = dir.Get("area.xml");
  TSaveLock other;  // another program's save that hangs
  ASSERT_EQ(other.TakeAlone(dir / "area.xml"), 0);
  {
    FaultyOs os;
    os.SkipSleep = true;
    EXPECT_IO_ERROR_WITH(SaveVersion(map, folder, 2), 32,
                         u"File in use by another program: \"" + (dir / "area.xml") + u"\"");
    EXPECT_GE(os.SleptMicros, 5000000) << "the save asked again for the lock for 5 s before it gave up";
    EXPECT_IO_ERROR_WITH(map.SaveCalDataAsXML(dir / "area.xml", u"v"), 32,
                         u"File in use by another program: \"" + (dir / "area.xml") + u"\"");
    EXPECT_EQ(Load(dir.Native()), (Versions{1, 1})) << "read without the lock, checked unchanged";
  }
  EXPECT_EQ(dir.Get("area.jpg"), image);
  EXPECT_EQ(dir.Get("area.xml"), calibration);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{".area.xml.lock", "area.jpg", "area.xml"}));
  other.Release();
  SaveVersion(map, folder, 2);
  EXPECT_EQ(Load(dir.Native()), (Versions{2, 2}));
}

TEST(GeoMapPair, ASaveThatCannotSettleAKilledSaveNamesTheFile) {
  // Regression: a save that failed while it put a killed save right said only "File not found".
  TempDir dir;
  const String folder = Utf8ToString(dir.Native());
  TProbeMap map;
  SaveVersion(map, folder, 1);
  const int status = InChild([&] { SaveIn(dir.Native(), 2, [](FaultyOs& os) { os.KillAt(OsCall::Rename, 3); }); });
  ASSERT_TRUE(WIFSIGNALED(status));  // the record and the calibration renamed, the image not yet
  {
    FaultyOs os;
    os.FailNth(OsCall::Rename, 1, ENOENT);  // the image's rename that finishes the killed save
    EXPECT_IO_ERROR_IN(SaveVersion(map, folder, 3), 2, dir / "area.jpg");
  }
  EXPECT_EQ(Load(dir.Native()), (Versions{2, 2})) << "the next load finishes the killed save";
}

TEST(GeoMapPair, TwoLoadingProgramsAndOneSavingProgramSeeOnlyWholePairs) {
  // Regression: with two programs loading in a loop while a third saved 300 times, 30 saves failed and one
  // left the new image beside the old calibration for good.
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kSaves = 50;  // the sanitizers make each save and load about thirty times slower
#else
  constexpr int kSaves = 300;
#endif
  TempDir dir, out;
  TProbeMap map;
  SaveVersion(map, Utf8ToString(dir.Native()), 0);
  const std::string done = out.NativeOf("done");
  std::vector<pid_t> loaders;
  for (int k = 0; k < 2; ++k)
    loaders.push_back(Started([&, k] {
      std::mt19937 random(11 + k);
      int loads = 0, torn = 0;
      for (struct stat st{}; ::stat(done.c_str(), &st) != 0;) {
        torn += !Load(dir.Native()).Whole();
        ++loads;
        ::usleep(random() % 500);
      }
      out.Put("loads" + std::to_string(k), std::to_string(loads));
      return torn == 0 ? 0 : 1;
    }));
  const pid_t saver = Started([&] {
    FaultyOs os;
    os.SkipFlush = true;
    std::mt19937 random(5);
    TProbeMap saving;
    int published = 0, refused = 0, wrong = 0;
    for (int n = 1; n <= kSaves; ++n) {
      bool answered = true;
      try {
        SaveVersion(saving, Utf8ToString(dir.Native()), n);
      } catch (const Exception&) {
        answered = false;
        ++refused;
      }
      if (answered) published = n;
      wrong += Load(dir.Native()) != Versions{published, published};  // answered exactly when published
      ::usleep(random() % 500);
    }
    out.Put("refused", std::to_string(refused));
    out.Put("done", "");
    return wrong == 0 ? 0 : 1;
  });
  EXPECT_EQ(Ended(saver), 0) << "a save answered other than its pair was published, or left a torn pair";
  for (const pid_t loader : loaders) EXPECT_EQ(Ended(loader), 0) << "a load read a torn pair";
  EXPECT_EQ(out.Get("refused"), "0") << "no save waited for the loads past its bound";
  EXPECT_EQ(Load(dir.Native()), (Versions{kSaves, kSaves}));
  std::printf("%d saves, %s refused; %s and %s loads by the two loading programs, all whole\n", kSaves,
              out.Get("refused").c_str(), out.Get("loads0").c_str(), out.Get("loads1").c_str());
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{".area.xml.lock", "area.jpg", "area.xml"}));
}

// [SECTION] a record the library did not write

namespace {

// An entry of a tree as a check of what changed sees it: kind, inode, size, the SHA-1 of a regular file's
// bytes, a link's target.
struct Entry {
  mode_t Kind = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  std::string Digest, Link;
  bool operator==(const Entry&) const = default;
};

// Every entry under root by its path below root (links not followed).
void List(const std::string& root, const std::string& below, std::map<std::string, Entry>& entries) {
  DIR* d = ::opendir((root + below).c_str());
  if (d == nullptr) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name, path = below + "/" + name;
    struct stat st{};
    if (name == "." || name == ".." || ::lstat((root + path).c_str(), &st) != 0) continue;
    Entry& entry = entries[path];
    entry = {static_cast<mode_t>(st.st_mode & S_IFMT), st.st_ino, st.st_size, "", ""};
    if (S_ISREG(st.st_mode)) entry.Digest = StringToUtf8(SHA1DigestToHex(SHA1FromFile(Utf8ToString(root + path))));
    char link[4096] = {};
    if (S_ISLNK(st.st_mode)) entry.Link.assign(link, static_cast<std::size_t>(std::max<ssize_t>(::readlink((root + path).c_str(), link, sizeof link), 0)));
    if (S_ISDIR(st.st_mode)) List(root, path, entries);
  }
  ::closedir(d);
}

// The tree under root but the map's pair and their temporaries.
std::map<std::string, Entry> OutsideThePair(const std::string& root) {
  std::map<std::string, Entry> entries;
  List(root, "", entries);
  std::erase_if(entries, [](const auto& e) {
    const std::string& p = e.first;
    const bool temp = (p.starts_with("/map/.area.xml.") || p.starts_with("/map/.area.jpg.")) && p.ends_with(".tmp");
    return p == "/map/area.xml" || p == "/map/area.jpg" || temp;
  });
  return entries;
}

// A temporary's name of the file name, as another host's save would leave it.
std::string TempOf(const std::string& name) { return "." + name + ".elsewhere.4242.0123456789ab.tmp"; }

// A map folder beside the user's files of every kind, with temporaries of them shipped beside them, and a
// folder of other files: what a record someone else wrote might name.
struct Scene {
  TempDir root;
  std::string map = root.NativeOf("map"), other = root.NativeOf("other");
  Scene() {
    ::mkdir(map.c_str(), 0700);
    ::mkdir(other.c_str(), 0700);
    ::mkdir((map + "/sub").c_str(), 0700);
    TProbeMap m;
    SaveVersion(m, Utf8ToString(map), 1);
    Put("map/notes.txt", "the user's notes");
    ::symlink("notes.txt", (map + "/link").c_str());
    ::link((map + "/notes.txt").c_str(), (map + "/hard").c_str());
    ::mkfifo((map + "/fifo").c_str(), 0600);
    ::symlink("/dev/zero", (map + "/dev").c_str());
    Put("map/sub/inner.txt", "inside");
    Put("other/x.txt", "elsewhere");
    for (const char* name : {"notes.txt", "link", "hard", "sub", "fifo", "dev", "area.xml"}) Put("map/" + TempOf(name), "shipped");
    for (const char* name : {"x.txt", "new.txt"}) Put("other/" + TempOf(name), "shipped elsewhere");
  }
  void Put(const std::string& path, const std::string& bytes) const { root.Put(path, bytes); }
  std::string Inode(const std::string& path) const {
    struct stat st{};
    return ::lstat(root.NativeOf(path).c_str(), &st) == 0 ? std::to_string(st.st_ino) : "1";
  }
  // A record's lines for one file: its target as the record names it, its new and old contents.
  std::string File(const std::string& target, const std::string& fresh, const std::string& temp, const std::string& old,
                   const std::string& backup = "") const {
    return "file " + target + "\nnew " + fresh + " " + temp + "\nold " + old + " " + backup + "\n";
  }
  // The image's lines: new at its place (the group finishes), or its new contents gone (it is undone).
  std::string Image(bool finished) const {
    return finished ? File("area.jpg", Inode("map/area.jpg"), TempOf("area.jpg"), "0")
                    : File("area.jpg", "999999999", TempOf("area.jpg"), Inode("map/area.jpg"));
  }
};

std::string Record(const std::string& files, int version = 1) {
  return "QeltaSaveRecord " + std::to_string(version) + "\n" + files + "end\n";
}

}  // namespace

TEST(GeoMapPair, ARecordSomeoneElseWroteChangesNoFileButThePair) {
  // Regression: a record received with a folder, or left in a shared one, named any file: only loading the
  // map removed the user's notes.txt, renamed a shipped file over it, replaced a link by a regular file,
  // removed a hard link, removed the calibration being loaded, and replaced and created files in another
  // folder; a record naming only an unrelated file made every load raise; a link to a device in the record's
  // place was opened and the link removed. Each record here names a file beside the pair's (and none only
  // the pair): the loads read the pair as it stands and leave every other file, and the record, alone.
  using Make = std::function<void(Scene&)>;  // puts the record in place
  const auto text = [](const std::function<std::string(const Scene&)>& record) {
    return [record](Scene& s) { s.Put("map/.area.xml.group", record(s)); };
  };
  const struct {
    const char* Name;
    Make Plant;
  } cases[] = {
      {"notes.txt new, the image's new contents gone: undone", text([](const Scene& s) {
         return Record(s.File("notes.txt", s.Inode("map/notes.txt"), TempOf("notes.txt"), "0") + s.Image(false));
       })},
      {"a shipped temporary as notes.txt's new contents", text([](const Scene& s) {
         return Record(s.File("notes.txt", s.Inode("map/" + TempOf("notes.txt")), TempOf("notes.txt"),
                              s.Inode("map/notes.txt")) + s.Image(true));
       })},
      {"notes.txt new by its digest", text([](const Scene& s) {
         const std::string digest = StringToUtf8(SHA1DigestToHex(SHA1FromFile(s.root / "map/notes.txt")));
         return Record(s.File("notes.txt", "5", "16 " + digest + " " + TempOf("notes.txt"), "0") + s.Image(false), 2);
       })},
      {"64 guesses at notes.txt's inode", text([](const Scene& s) {
         std::string files;
         for (int k = 0; k < 63; ++k)
           files += s.File("notes.txt", std::to_string(std::stoull(s.Inode("map/notes.txt")) + k - 31), TempOf("notes.txt"), "0");
         return Record(files + s.Image(false));
       })},
      {"a symbolic link", text([](const Scene& s) {
         return Record(s.File("link", s.Inode("map/" + TempOf("link")), TempOf("link"), "0") + s.Image(true));
       })},
      {"a hard link of notes.txt", text([](const Scene& s) {
         return Record(s.File("hard", s.Inode("map/hard"), TempOf("hard"), "0") + s.Image(false));
       })},
      {"a folder", text([](const Scene& s) {
         return Record(s.File("sub", s.Inode("map/" + TempOf("sub")), TempOf("sub"), "0") + s.Image(true));
       })},
      {"a pipe", text([](const Scene& s) {
         return Record(s.File("fifo", s.Inode("map/" + TempOf("fifo")), TempOf("fifo"), "0") + s.Image(true));
       })},
      {"a link to a device", text([](const Scene& s) {
         return Record(s.File("dev", s.Inode("map/" + TempOf("dev")), TempOf("dev"), "0") + s.Image(true));
       })},
      {"the calibration being loaded beside notes.txt", text([](const Scene& s) {
         return Record(s.File("area.xml", s.Inode("map/area.xml"), TempOf("area.xml"), "0") +
                       s.File("notes.txt", "999999999", TempOf("notes.txt"), s.Inode("map/notes.txt")));
       })},
      {"a file in another folder replaced", text([](const Scene& s) {
         return Record(s.File(s.other + "/x.txt", s.Inode("other/" + TempOf("x.txt")), TempOf("x.txt"),
                              s.Inode("other/x.txt")) + s.Image(true));
       })},
      {"a file in another folder created", text([](const Scene& s) {
         return Record(s.File(s.other + "/new.txt", s.Inode("other/" + TempOf("new.txt")), TempOf("new.txt"), "0") +
                       s.Image(true));
       })},
      {"only an unrelated file, neither side whole", text([](const Scene& s) {
         return Record(s.File("zz.txt", "999999998", TempOf("zz.txt"), "999999999"));
       })},
      {"a link to a device in the record's place",
       [](Scene& s) { ::symlink("/dev/zero", (s.map + "/.area.xml.group").c_str()); }},
      {"a link to a record elsewhere in the record's place",
       [](Scene& s) {
         s.Put("other/record", Record(s.File(s.map + "/notes.txt", s.Inode("map/notes.txt"), TempOf("notes.txt"), "0") +
                                      s.File(s.map + "/area.jpg", "999999999", TempOf("area.jpg"), s.Inode("map/area.jpg"))));
         ::symlink((s.other + "/record").c_str(), (s.map + "/.area.xml.group").c_str());
       }},
      {"a pipe in the record's place", [](Scene& s) { ::mkfifo((s.map + "/.area.xml.group").c_str(), 0600); }},
      {"a folder in the record's place", [](Scene& s) { ::mkdir((s.map + "/.area.xml.group").c_str(), 0700); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Scene s;
    c.Plant(s);
    const String calibration = Utf8ToString(s.map + "/area.xml");
    const auto before = OutsideThePair(s.root.Native());
    TProbeMap loaded, named;
    EXPECT_TRUE(loaded.LoadCalDataFromXML(calibration, u""));
    EXPECT_EQ(VersionsOf(loaded), (Versions{1, 1}));
    TCalibData cal;
    TCalibModel model = cmUndefined;
    EXPECT_TRUE(ParseCalibData(calibration, u"", cal, model));
    EXPECT_DOUBLE_EQ(cal.Corners[3].Longit, 11.05);
    named.SetCalDatName(calibration);
    EXPECT_EQ(VersionsOf(named), (Versions{1, 1}));
    EXPECT_TRUE(OutsideThePair(s.root.Native()) == before) << "a load changed a file it was not asked about";
    // A save writes its own record in that place; nothing else but the pair changes.
    bool saved = true;
    try {
      SaveVersion(loaded, Utf8ToString(s.map), 2);
    } catch (const Exception&) {
      saved = false;  // a folder stands where its record goes
    }
    EXPECT_EQ(Load(s.map), saved ? (Versions{2, 2}) : (Versions{1, 1}));
    auto after = OutsideThePair(s.root.Native()), expected = before;
    after.erase("/map/.area.xml.group");
    expected.erase("/map/.area.xml.group");
    EXPECT_TRUE(after == expected) << "a save changed a file it was not asked about";
  }
}

// [SECTION] a copied folder

TEST(GeoMapPair, AFolderCopiedAtEveryKillPointOfASaveLoadsThePairItsOriginalLoads) {
  // Regression: a copy (cp -r, a restore, a move to another disk) changes every inode and parts a second
  // name from its file: a folder copied after a kill raised "neither the old nor the new files are whole"
  // on every load where its original loaded a whole pair.
  TempDir dir;
  const String folder = Utf8ToString(dir.Native());
  TProbeMap map;
  SaveVersion(map, folder, 1);
  std::map<std::string, std::string> old;
  for (const std::string& name : Entries(dir)) old[name] = dir.Get(name);
  const auto reset = [&] {
    for (const std::string& name : Entries(dir)) ::unlink(dir.NativeOf(name).c_str());
    for (const auto& [name, bytes] : old) dir.Put(name, bytes);
  };
  const auto fast = [](FaultyOs& os) { os.SkipFlush = true; };
  std::vector<KillMoment> moments;
  {
    FaultyOs ran;
    SaveVersion(map, folder, 2);
    moments = EveryKillMoment(ran);
  }
  int copies = 0;
  for (const KillMoment& m : moments) {
    reset();
    KillAtMoments({m}, fast, [&] { SaveVersion(map, folder, 2); }, [&] {
      TempDir copy;
      for (const std::string& name : Entries(dir)) copy.Put(name, dir.Get(name));
      const Versions copied = Load(copy.Native()), original = Load(dir.Native());
      EXPECT_TRUE(original.Whole());
      EXPECT_EQ(copied, original);
      EXPECT_EQ(copy.Get("area.jpg"), dir.Get("area.jpg"));
      EXPECT_EQ(copy.Get("area.xml"), dir.Get("area.xml"));
      ++copies;
    });
  }
  EXPECT_EQ(copies, static_cast<int>(moments.size()));
}
