/*
 * Tests a string list's indexing, searching, sorting, text and comma-text conversion, name=value
 * access, change notification, object ownership and loading and saving. Each test builds its own
 * TStringList, drives it through public methods and compares its items with expected vectors or
 * texts. Items makes whole lists comparable, and errors are checked by exception type and exact
 * message. File and stream tests use temporary directories, pipe feeds and forward-only streams
 * from the test kit, and one test measures the heap peak of a load. No state is shared between
 * tests.
 */
#include "StringLists.h"

#include <gtest/gtest.h>

#include <vector>

#include "Assertions.h"
#include "FileTestKit.h"
#include "HeapPeak.h"
#include "SysUtils.h"

using namespace qelta;
using qelta::test::TempDir;

namespace {

// Copies the strings of any TStrings in index order, so that whole lists can be compared with
// EXPECT_EQ and printed when a test fails.
std::vector<String> Items(const TStrings& list) {
  std::vector<String> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

// Counts its own destructions, for OwnsObjects.
struct Counted : TObject {
  // The counter is borrowed, not owned, so it must outlive every Counted that points to it.
  explicit Counted(int* counter) : n(counter) {}
  ~Counted() override { ++*n; }
  int* n;
};

}  // namespace

TEST(TStringList, IndexErrorsNameTheIndex) {
  TStringList list;
  list.Add(u"a");
  EXPECT_THROW_MSG(list.Strings(1), EListError, "List index out of bounds (1)");
  EXPECT_THROW_MSG(list.Delete(-1), EListError, "List index out of bounds (-1)");
  // Count is 1 here, so Insert accepts indexes 0 through 1 and refuses 2.
  EXPECT_THROW_MSG(list.Insert(2, u"x"), EListError, "List index out of bounds (2)");
  EXPECT_THROW_MSG(list.SetObjects(5, nullptr), EListError, "List index out of bounds (5)");
  list.Insert(1, u"b");  // Insert at Count appends
  EXPECT_EQ(Items(list), (std::vector<String>{u"a", u"b"}));
}

TEST(TStringList, IndexOfIgnoresCaseOfAToZUnlessCaseSensitive) {
  TStringList list;
  list.Add(u"Alpha");
  list.Add(U8("Ärger"));
  EXPECT_EQ(list.IndexOf(u"ALPHA"), 0);
  EXPECT_EQ(list.IndexOf(U8("ärger")), -1);  // only A-Z are folded
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf(u"ALPHA"), -1);
  EXPECT_EQ(list.IndexOf(u"Alpha"), 0);
}

TEST(TStringList, SortedListKeepsOrderAndAppliesDuplicates) {
  TStringList list;
  list.SetSorted(true);
  // The default comparison ignores case, so "apple" counts as a duplicate of "Apple", and the
  // sorted order is Apple, fig, pear.
  for (const char16_t* s : {u"pear", u"Apple", u"fig", u"apple"}) list.Add(s);
  EXPECT_EQ(Items(list), (std::vector<String>{u"Apple", u"fig", u"pear"}));  // dupIgnore dropped "apple"
  list.SetDuplicates(dupAccept);
  // Add returns the index where the string landed; APPLE ties with Apple and goes first.
  EXPECT_EQ(list.Add(u"APPLE"), 0);
  EXPECT_EQ(list.Count(), 4);
  list.SetDuplicates(dupError);
  EXPECT_THROW_MSG(list.Add(u"Fig"), EListError, "String list does not allow duplicates");
  EXPECT_THROW_MSG(list.Insert(0, u"x"), EListError, "Operation not allowed on sorted list");
  int index = -1;
  EXPECT_FALSE(list.Find(u"grape", index));
  // The list is now APPLE, Apple, fig, pear, and grape falls between fig and pear, so the miss
  // reports insertion point 3.
  EXPECT_EQ(index, 3);
  EXPECT_TRUE(list.Find(u"PEAR", index));
  EXPECT_EQ(index, 3);
}

TEST(TStringList, FindOnAnUnsortedListSearchesLinearly) {
  TStringList list;
  list.SetCommaText(u"c,a,b");
  int index = -1;
  EXPECT_TRUE(list.Find(u"b", index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(list.Find(u"z", index));
  // A miss on an unsorted list leaves the index at Count, here 3.
  EXPECT_EQ(index, 3);
}

TEST(TStrings, TextSplitsOnEveryLineEndAndJoinsWithCrLf) {
  struct Case { const char16_t* text; std::vector<String> items; };
  // CR LF, LF and CR each end a line, and a final line end adds no item. In "a\n\r\nb" the LF and
  // the following CR LF are two separate ends, which gives a, "", b.
  const Case cases[] = {
      {u"a\r\nb\r\n", {u"a", u"b"}}, {u"a\nb", {u"a", u"b"}},  {u"a\rb\r", {u"a", u"b"}},
      {u"a\n\nb", {u"a", u"", u"b"}}, {u"\r\n", {u""}},       {u"", {}},
      {u"a\n\r\nb", {u"a", u"", u"b"}},
  };
  TStringList list;
  for (const Case& c : cases) {
    list.SetText(c.text);
    EXPECT_EQ(Items(list), c.items) << StringToUtf8(c.text);
  }
  list.SetText(u"x\ny");
  // Text writes CR LF after every item, the last one included.
  EXPECT_EQ(list.Text(), u"x\r\ny\r\n");
}

TEST(TStrings, CommaTextQuotesWhatNeedsIt) {
  struct Case { std::vector<String> items; const char16_t* comma; };
  // Items holding a blank, a comma or a quote are quoted, with inner quotes doubled. A lone empty
  // item is written as "" so that it reads back, while empties among other items stay bare.
  const Case cases[] = {
      {{u"a", u"b c", u"d,e", u"say \"hi\""}, u"a,\"b c\",\"d,e\",\"say \"\"hi\"\"\""},
      {{u""}, u"\"\""},
      {{u"a", u"", u"b"}, u"a,,b"},
      {{}, u""},
  };
  for (const Case& c : cases) {
    TStringList list;
    for (const String& s : c.items) list.Add(s);
    EXPECT_EQ(list.CommaText(), c.comma);
    TStringList back;
    back.SetCommaText(c.comma);
    EXPECT_EQ(Items(back), c.items) << StringToUtf8(c.comma);
  }
}

TEST(TStrings, SetCommaTextSplitsOnBlanksAndKeepsATrailingEmptyItem) {
  struct Case { const char16_t* comma; std::vector<String> items; };
  // Unquoted blanks separate items like commas do, and blanks around commas are dropped. A leading
  // or trailing comma yields an empty item, text after a closing quote starts a new item, and an
  // unclosed quote takes the rest.
  const Case cases[] = {
      {u"a b", {u"a", u"b"}},           {u"  a , b  ", {u"a", u"b"}}, {u"a,", {u"a", u""}},
      {u"\"x y\"z", {u"x y", u"z"}},    {u"\"open", {u"open"}},       {u",a", {u"", u"a"}},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetCommaText(c.comma);
    EXPECT_EQ(Items(list), c.items) << StringToUtf8(c.comma);
  }
}

// A NUL character was neither blank nor part of an item, so SetCommaText added empty items forever.
TEST(TStrings, SetCommaTextKeepsANulCharacterInItsItem) {
  const String nul(1, u'\0');
  TStringList list;
  list.SetCommaText(u"a" + nul + u"b," + nul);
  EXPECT_EQ(Items(list), (std::vector<String>{u"a" + nul + u"b", nul}));
  TStringList back;
  back.SetCommaText(list.CommaText());
  EXPECT_EQ(Items(back), Items(list));
}

TEST(TStrings, NamesAndValues) {
  TStringList list;
  list.SetText(u"Width=10\nplain\nheight=a=b\n");
  EXPECT_EQ(list.Names(0), u"Width");
  // A line with no '=' has an empty name.
  EXPECT_EQ(list.Names(1), u"");
  EXPECT_EQ(list.Values(u"WIDTH"), u"10");
  // The value is everything after the first '=' only.
  EXPECT_EQ(list.Values(u"height"), u"a=b");
  EXPECT_EQ(list.Values(u"plain"), u"");
  list.SetValues(u"width", u"12");
  // The whole item is rewritten with the name as passed, so its case changes to "width".
  EXPECT_EQ(list.Strings(0), u"width=12");
  list.SetValues(u"depth", u"3");
  EXPECT_EQ(list.Strings(3), u"depth=3");
  // Setting an empty value deletes the item, which brings Count back to 3.
  list.SetValues(u"Height", u"");
  EXPECT_EQ(list.IndexOfName(u"height"), -1);
  EXPECT_EQ(list.Count(), 3);
}

TEST(TStringList, OnChangeFiresPerChangeOrOncePerUpdateBatch) {
  TStringList list;
  int changes = 0;
  list.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    ++changes;
  };
  list.Add(u"a");
  list.Add(u"b");
  EXPECT_EQ(changes, 2);
  list.BeginUpdate();
  // Updates nest, and notification waits for the outermost EndUpdate, which fires once.
  list.BeginUpdate();
  list.Delete(0);
  list.Add(u"c");
  list.EndUpdate();
  EXPECT_EQ(changes, 2);
  list.EndUpdate();
  EXPECT_EQ(changes, 3);
  // Replacing the text notifies once for the whole list, not once per line.
  list.SetText(u"x\ny\nz");
  EXPECT_EQ(changes, 4);
}

TEST(TStringList, OwnsObjectsFreesThemOnDeleteClearAndDestruction) {
  int freed = 0;
  {
    // Passing true makes the list own its objects and delete them.
    TStringList list(true);
    list.AddObject(u"a", new Counted(&freed));
    list.AddObject(u"b", new Counted(&freed));
    list.AddObject(u"c", new Counted(&freed));
    list.Delete(0);
    EXPECT_EQ(freed, 1);
    list.Clear();
    EXPECT_EQ(freed, 3);
    // This object is freed by the list's destructor at the end of the block, which brings freed to
    // 4.
    list.AddObject(u"d", new Counted(&freed));
  }
  EXPECT_EQ(freed, 4);
  Counted kept(&freed);
  {
    TStringList borrowed;
    borrowed.AddObject(u"k", &kept);
    EXPECT_EQ(borrowed.Objects(0), &kept);
  }
  EXPECT_EQ(freed, 4);
}

TEST(TStrings, FilesAndStreamsUseWindows1252AndCrLf) {
  TempDir dir;
  TStringList list;
  list.SetText(U8("Maß\n€5"));
  list.SaveToFile(dir / "l.txt");
  // Each character is stored as one code-page byte, and every line ends with CR LF.
  EXPECT_EQ(dir.Get("l.txt"), "Ma\xdf\r\n\x80\x35\r\n");
  dir.Put("m.txt", "one\rtwo\nthree");
  TStringList back;
  back.LoadFromFile(dir / "m.txt");
  EXPECT_EQ(Items(back), (std::vector<String>{u"one", u"two", u"three"}));
  TStringStream s(u"skip|a\r\nb");
  // Loading starts from the stream's current position, so position 5 skips "skip|".
  s.SetPosition(5);
  back.LoadFromStream(s);
  EXPECT_EQ(Items(back), (std::vector<String>{u"a", u"b"}));
  EXPECT_THROW(back.LoadFromFile(dir / "none"), EFOpenError);
}

// The load read as many bytes as Size() - Position() told: none from a pipe, whose size is 0, and an exception of
// a host's stream that refuses to tell where it stands. A text of many times the first read's room arrives whole.
TEST(TStrings, LoadsEveryLineFromStreamsThatCannotSeekBack) {
  std::string bytes;
  std::vector<String> lines;
  for (int i = 0; i < 40000; ++i) {
    lines.push_back(u"line " + IntToStr(i));
    // The line ends rotate through CR LF, LF and CR with i % 3, so every kind is exercised.
    bytes += "line " + std::to_string(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
  }
  test::PipeFeed forFile(bytes), forStream(bytes);
  TFileStream pipe(forStream.Path(), fmOpenRead);
  test::TForwardOnlyStream forward(bytes);
  TStringList fromFile, fromPipe, fromForward;
  fromFile.LoadFromFile(forFile.Path());
  fromPipe.LoadFromStream(pipe);
  fromForward.LoadFromStream(forward);
  EXPECT_EQ(Items(fromFile), lines);
  EXPECT_EQ(Items(fromPipe), lines);
  EXPECT_EQ(Items(fromForward), lines);
}

// A file of line ends alone is the most lines a file can hold: the list takes its room once, where growing
// it by doubling held half as much again while the strings moved.
TEST(TStrings, LoadingALongRunOfLineEndsKeepsTheReadersHeapBound) {
  constexpr std::size_t kBytes = 5'000'000;
  TempDir dir;
  dir.Put("lf.txt", std::string(kBytes, '\n'));
  TStringList list;
  const int64_t peak = test::HeapPeakOf([&] { list.LoadFromFile(dir / "lf.txt"); });
  // 5,000,000 LF bytes give exactly that many empty items, because the final line end adds none.
  EXPECT_EQ(list.Count(), int(kBytes));
  EXPECT_EQ(list.Strings(int(kBytes) - 1), u"");
  EXPECT_LE(peak, test::ReaderPeakBound(kBytes));
}

TEST(TStrings, AssignCopiesStringsAndObjects) {
  TStringList a, b;
  TObject marker;
  a.AddObject(u"x", &marker);
  a.Add(u"y");
  b.Add(u"old");
  // Assign replaces the old content entirely and copies the object pointers as they are.
  b.Assign(&a);
  EXPECT_EQ(Items(b), Items(a));
  EXPECT_EQ(b.Objects(0), &marker);
  TPersistent other;
  // A source that is a plain TPersistent rather than a string list is refused.
  EXPECT_THROW(b.Assign(&other), EConvertError);
}
