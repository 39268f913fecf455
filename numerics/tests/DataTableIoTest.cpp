// TDataTable: the ASC and CSV files: byte images, round trips through files, streams and the
// clipboard, foreign files, and hostile files that answer codes and leave the table unchanged.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "Assertions.h"
#include "Clipbrd.h"
#include "DataTableTestKit.h"
#include "FileTestKit.h"
#include "HeapPeak.h"
#include "Qelta_datatable.h"
#include "Streams.h"

namespace qelta {
namespace {

using test::Fill;
using test::TScratchDir;
using test::TTableLog;

std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string StreamBytes(TMemoryStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

/// Everything a table holds as text, values as stored.
std::string Dump(const TDataTable& t) {
  std::ostringstream o;
  o.precision(17);
  o << t.NrOfColumns() << "x" << t.NrOfRows() << " [" << StringToUtf8(t.Comment()) << "] "
    << StringToUtf8(t.CRCofNamesAndAttributes()) << " " << StringToUtf8(t.CRCofCellStates()) << "\n";
  for (int c = 1; c <= t.NrOfColumns(); ++c) {
    o << t.GetColName(c) << "|" << int(t.GetColAttrib(c)) << "|" << int(t.GetMScaleType(c));
    for (int r = 1; r <= t.NrOfRows(); ++r) o << " " << t.NumericData->GetVal(c, r) << "/" << int(t.GetCellState(c, r));
    o << "\n";
  }
  for (int r = 1; r <= t.NrOfRows(); ++r) o << t.GetRowName(r) << "|" << int(t.GetRowAttrib(r)) << "\n";
  return o.str();
}

/// The small table of the byte images.
void SmallTable(TDataTable& t) {
  Fill(t, {{1.5, -2}, {0.25, 10}});
  t.SetColName(1, "x");
  t.SetColName(2, "say \"hi\"");
  t.SetRowName(2, "r2");
  t.SetRowAttrib(1, 3);
  t.SetColAttrib(1, 7);
  t.SetMScaleType(2, stNominal);
  t.SetNominalID(2, 1, "a");
  t.SetNominalID(2, 3, "c");
  t.SetCellState(2, 1, csEmpty);
  t.SetCellState(1, 2, csMarkA);
  t.SetFComment(u"Test");
}

/// A random table whose values read back exactly at 3 decimals.
void RandomTable(TDataTable& t, std::mt19937& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  t.Resize(1 + pick(5), 1 + pick(7));
  static const char* kNames[] = {"alpha", "with \"quotes\"", "tab\there", "semi;colon", "#hash", "", "\xC4\xE9\x80", "a,b"};
  for (int c = 1; c <= t.NrOfColumns(); ++c) {
    t.SetColName(c, kNames[pick(8)]);
    t.SetColAttrib(c, static_cast<uint8_t>(pick(256)));
    t.SetMScaleType(c, static_cast<TMScaleType>(pick(5)));
    t.SetNominalID(c, 1 + pick(25), "lab" + std::to_string(pick(100)));
    t.SetNominalID(c, 2, "\"q\"");
    for (int r = 1; r <= t.NrOfRows(); ++r) {
      t.NumericData->SetVal(c, r, (static_cast<int>(rng() % 2000001) - 1000000) / 1000.0);
      t.SetCellState(c, r, pick(3) == 0 ? static_cast<uint8_t>(pick(256)) : 0);
    }
  }
  for (int r = 1; r <= t.NrOfRows(); ++r) {
    t.SetRowName(r, kNames[pick(8)]);
    t.SetRowAttrib(r, static_cast<uint8_t>(pick(256)));
  }
  t.SetFComment(U8("comment \xE2\x82\xAC"));
}

// [SECTION] ASC

TEST(TDataTableAsc, TheExportIsPinnedByItsBytes) {
  TDataTable t(nullptr);
  SmallTable(t);
  TMemoryStream s;
  EXPECT_EQ(t.ExportAsASC(s, 2), u"");
  EXPECT_EQ(StreamBytes(s),
            "Test\r\n"
            "2\t;nr. of columns\r\n"
            "2\t;nr. of rows\r\n"
            "TRUE TRUE TRUE TRUE\t;row attributes, column names, row names, table setup\r\n"
            "\"x\"\t\"say \"\"hi\"\"\"\r\n"
            "3\t\"R-1\"\t1.50\t-2.00\r\n"
            "0\t\"r2\"\t0.25\t10.00\r\n"
            ";table setup: per column scale, attribute, number of labels, labels\r\n"
            "3\t7\t0\r\n"
            "1\t0\t3\t\"a\"\t\"\"\t\"c\"\r\n"
            "2\t;cell states: column, row, state\r\n"
            "1\t2\t64\r\n"
            "2\t1\t2\r\n");
}

TEST(TDataTableAsc, AnEmptyCommentNamesTheFileAndControlCharactersBecomeBlanks) {
  TScratchDir dir;
  TDataTable t(nullptr);
  EXPECT_EQ(t.ExportAsASC(dir.File("a.asc"), 0), u"");
  const std::string bytes = ReadBytes(dir.Utf8("a.asc"));
  EXPECT_EQ(bytes.substr(0, bytes.find('\r')), "Exported by Qelta TDataTable component: " + dir.Utf8("a.asc"));
  TMemoryStream s;
  t.ExportAsASC(s, 0);
  EXPECT_EQ(StreamBytes(s).substr(0, 42), "Exported by Qelta TDataTable component: \r\n");
}

// strff's two-digit exponent form writes '*' for an exponent beyond +-99: such a value would come
// back unreadable, so it is written in the four-digit form instead.
TEST(TDataTableAsc, ValuesBeyondTwoExponentDigitsAreNotLost) {
  TDataTable t(nullptr);
  Fill(t, {{1.5e200, 2.5e-300, 1234.5}});
  TMemoryStream s;
  t.ExportAsASC(s, -2);
  const std::string bytes = StreamBytes(s);
  EXPECT_NE(bytes.find("\t1.5E+0200\t"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\t2.5E-0300\t"), std::string::npos);
  EXPECT_NE(bytes.find("\t1.2345E+03\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find('*'), std::string::npos);
  TDataTable u(nullptr);
  s.SetPosition(0);
  EXPECT_EQ(u.ImportASC(s), 0);
  EXPECT_EQ(u.GetElem(1, 1), 1.5e200);
  EXPECT_EQ(u.GetElem(2, 1), 2.5e-300);
  EXPECT_EQ(u.GetElem(3, 1), 1234.5);
}

TEST(TDataTableAsc, RoundTripsThroughFileStreamAndClipboardRestoreEverything) {
  TScratchDir dir;
  std::mt19937 rng(17);
  for (int trial = 0; trial < 40; ++trial) {
    TDataTable t(nullptr);
    RandomTable(t, rng);
    const std::string want = Dump(t);
    const int p = trial % 3 == 0 ? 3 : -1 - trial % 2;  // -1 and -2: the shortest exact digits
    ASSERT_EQ(t.ExportAsASC(dir.File("t.asc"), p), u"");
    TDataTable fromFile(nullptr), fromStream(nullptr), fromClip(nullptr);
    ASSERT_EQ(fromFile.ImportASC(dir.File("t.asc")), 0);
    EXPECT_EQ(Dump(fromFile), want);
    TMemoryStream s;
    ASSERT_EQ(t.ExportAsASC(s, p), u"");
    s.SetPosition(0);
    ASSERT_EQ(fromStream.ImportASC(s), 0);
    EXPECT_EQ(Dump(fromStream), want);
    Clipboard()->SetAsText(AnsiToString(StreamBytes(s)));
    ASSERT_EQ(fromClip.ImportASC(Clipboard()), 0);
    EXPECT_EQ(Dump(fromClip), want);
  }
  Clipboard()->Clear();
}

TEST(TDataTableAsc, TheStreamIsLeftBehindTheLastItemRead) {
  TDataTable t(nullptr);
  SmallTable(t);
  TMemoryStream s;
  t.ExportAsASC(s, 2);
  s.WriteBuffer("TRAILER", 7);
  s.SetPosition(0);
  TDataTable u(nullptr);
  ASSERT_EQ(u.ImportASC(s), 0);
  EXPECT_EQ(StreamBytes(s).substr(static_cast<std::size_t>(s.Position())), "\r\nTRAILER");
}

// The import read as many bytes as Size() - Position() told: none from a pipe, whose size is 0, and an exception of
// a host's stream that refuses to tell where it stands. From either it reads what a file holds.
TEST(TDataTableAsc, ImportsFromStreamsThatCannotSeekBack) {
  std::mt19937 rng(5);
  TDataTable t(nullptr);
  RandomTable(t, rng);
  TMemoryStream s;
  ASSERT_EQ(t.ExportAsASC(s, 3), u"");
  const std::string bytes = StreamBytes(s);
  test::PipeFeed feed(bytes);
  TFileStream pipe(feed.Path(), fmOpenRead);
  test::TForwardOnlyStream forward(bytes);
  for (TStream* from : {static_cast<TStream*>(&pipe), static_cast<TStream*>(&forward)}) {
    TDataTable u(nullptr);
    ASSERT_EQ(u.ImportASC(*from), 0);
    EXPECT_EQ(Dump(u), Dump(t));
  }
}

TEST(TDataTableAsc, ImportFiresOnResizeThenTheFiveChangeEvents) {
  TDataTable t(nullptr);
  SmallTable(t);
  TMemoryStream s;
  t.ExportAsASC(s, 2);
  TDataTable u(nullptr);
  TTableLog log;
  log.Hook(u);
  s.SetPosition(0);
  ASSERT_EQ(u.ImportASC(s), 0);
  EXPECT_EQ(log.Take(), "Resize 1 1 2 2, Change, States, Setup, Names, Attrib");
  EXPECT_EQ(u.GetNominalID(2, 3), "c");
  EXPECT_EQ(u.Comment(), u"Test");
}

TEST(TDataTableAsc, TheCurveFittersFilesReadToo) {
  TDataTable t(nullptr);
  TStringStream s(u"Exported by Qelta TCurveFit component: pts.asc\r\n2\t;nr. of columns\r\n3\t;nr. of rows\r\n"
                  u"FALSE TRUE FALSE\t;row attributes, column names, row names\r\nx   y\r\n"
                  u"1.00\t2.00\r\n2.00\t4.50\r\n3.00\t-1.25\r\n");
  ASSERT_EQ(t.ImportASC(s), 0);
  EXPECT_EQ(t.NrOfColumns(), 2);
  EXPECT_EQ(t.NrOfRows(), 3);
  EXPECT_EQ(t.GetColName(1), "x");
  EXPECT_EQ(t.GetColName(2), "y");
  EXPECT_EQ(t.GetRowName(3), "R-3");
  EXPECT_EQ(t.GetElem(2, 3), -1.25);
  EXPECT_EQ(t.GetMScaleType(2), stInterval);
}

TEST(TDataTableAsc, LineFeedsASetupBlockAndSpecialValuesRead) {
  TStringStream s(u"lf only\n3\n1\nTRUE FALSE TRUE TRUE\n7 \"row\" 1.5E+0200 NAN -INF\n"
                  u"4 0 2 \"a\" \"b\"\n1 9 0\n3 0 0\n1 ;one state\n2 1 3\n");
  TDataTable t(nullptr);
  ASSERT_EQ(t.ImportASC(s), 0);
  EXPECT_EQ(t.NrOfColumns(), 3);
  EXPECT_EQ(t.NrOfRows(), 1);
  EXPECT_EQ(t.GetRowAttrib(1), 7);
  EXPECT_EQ(t.GetRowName(1), "row");
  EXPECT_EQ(t.GetColName(2), "C-2");
  EXPECT_EQ(t.GetElem(1, 1), 1.5e200);
  EXPECT_TRUE(std::isnan(t.NumericData->GetVal(2, 1)));
  EXPECT_EQ(t.GetElem(3, 1), -HUGE_VAL);
  EXPECT_EQ(t.GetMScaleType(1), stRatio);
  EXPECT_EQ(t.GetMScaleType(2), stNominal);
  EXPECT_EQ(t.GetColAttrib(2), 9);
  EXPECT_EQ(t.GetCellState(2, 1), 3);
  t.SetMScaleType(1, stOrdinal);  // labels kept in a numeric column come back with the scale
  EXPECT_EQ(t.GetNominalID(1, 2), "b");
}

// Regression: a refused file answered its code and said nothing of where. LastImportError now names
// the line and character column (from the stream's position), the text found there and why; the file
// forms put the file first.
TEST(TDataTableAsc, BadFilesAnswerCodesSayWhereAndLeaveTheTableAsItWas) {
  const std::string head = "c\r\n2\r\n2\r\nTRUE TRUE TRUE\r\n\"a\" \"b\"\r\n";
  const std::string ones(5000, '1');
  struct TCase {
    std::string bytes;
    int code;
    std::string why;
  };
  const TCase cases[] = {
      {"c\r\nx\r\n2\r\nTRUE TRUE TRUE\r\n", 255, "line 2, column 1: \"x\" is not a number of columns"},
      {"c\r\n2\r\n\r\nTRUE TRUE TRUE\r\n", 254, "line 3, column 1: \"\" is not a number of rows"},
      {"c\r\n -2\t;columns\r\n2\r\nTRUE TRUE TRUE\r\n", 255, "line 2, column 2: \"-2\" is not a number of columns"},
      {"c\r\n2\r\n-1\r\nTRUE TRUE TRUE\r\n", 254, "line 3, column 1: \"-1\" is not a number of rows"},
      {"c\r\n2\r\n2\r\nTRUE YES TRUE\r\n", 253, "line 4, column 6: \"YES\" is neither TRUE nor FALSE"},
      {"c\r\n2\r\n2\r\n", 253, "line 4, column 1: the data end before the flags"},
      {"", 255, "line 1, column 1: the data end before the number of columns"},
      {head + "1 \"r\" 1 2\r\n2.5 \"s\" 3 4\r\n", 251, "line 7, column 1: \"2.5\" is not a row attribute (0..255)"},
      {head + "1 \"r\" 1 2\r\n256 \"s\" 3 4\r\n", 251, "line 7, column 1: \"256\" is not a row attribute (0..255)"},
      {head + "1 \"r\" 1 two\r\n2 \"s\" 3 4\r\n", 250, "line 6, column 9: \"two\" is not a number"},
      {head + "1 \"r\" 1 2\r\n2 \"s\" 3\r\n", 250, "line 8, column 1: the data end before a value"},
      {head + "1 \"r\" 1 2\r\n2 \"unterminated 3 4\r\n", 250,
       "line 7, column 3: \"\"unterminated 3 4\" is a name without its closing quote"},
      {head + "1 \"r\" 1 " + ones + "\r\n2 \"s\" 3 4\r\n", 250,  // no number is that long
       "line 6, column 9: \"" + ones.substr(0, 40) + "\" is not a number"},
      {"c\r\n30000\r\n30000\r\nFALSE FALSE FALSE\r\n1 2 3\r\n", 250,  // more cells than bytes
       "line 5, column 1: the header announces 30000 columns by 30000 rows, more than the 7 bytes after it can hold"},
      {"c\r\n2\r\n1\r\nFALSE FALSE FALSE TRUE\r\n1 2\r\n5 0 0\r\n3 0 0 0\r\n", 250,
       "line 6, column 1: \"5\" is not a scale type (0..4)"},
      {"c\r\n2\r\n1\r\nFALSE FALSE FALSE TRUE\r\n1 2\r\n3 0 0\r\n3 0 0\r\n1 3 1 1\r\n", 250,
       "line 8, column 3: \"3\" is not a column of the table (1..2)"},
      {"c\r\n1\r\n1\r\nFALSE FALSE FALSE TRUE\r\n1\r\n3 0 2 \"a\"", 250,
       "line 6, column 10: the data end before a label"},
      {"c\r\n1\r\n1\r\nFALSE FALSE TRUE\r\n\"S\xFC\" two\r\n", 250,  // a byte is a character
       "line 5, column 6: \"two\" is not a number"},
  };
  TScratchDir dir;
  TDataTable t(nullptr);
  SmallTable(t);
  const std::string before = Dump(t);
  const std::string file = "\"" + dir.Utf8("bad.asc") + "\": ";
  for (const TCase& c : cases) {
    TStringStream s(AnsiToString(c.bytes));
    EXPECT_EQ(t.ImportASC(s), c.code) << c.bytes;
    EXPECT_EQ(StringToUtf8(t.LastImportError()), c.why);
    TStringStream again(AnsiToString(c.bytes));
    EXPECT_EQ(t.ReadFromASC(again, 2, 2, true), c.code);
    EXPECT_EQ(StringToUtf8(t.LastImportError()), c.why);
    WriteBytes(dir.Utf8("bad.asc"), c.bytes);
    EXPECT_EQ(t.ImportASC(dir.File("bad.asc")), c.code);
    EXPECT_EQ(StringToUtf8(t.LastImportError()), file + c.why);
    EXPECT_EQ(t.ReadFromASC(dir.File("bad.asc"), 1, 1, false), c.code);
    EXPECT_EQ(StringToUtf8(t.LastImportError()), file + c.why);
    Clipboard()->SetAsText(AnsiToString(c.bytes));
    EXPECT_EQ(t.ImportASC(Clipboard()), c.code);
    EXPECT_EQ(StringToUtf8(t.LastImportError()), c.why);
    EXPECT_EQ(t.ReadFromASC(Clipboard(), 1, 1, true), c.code);
    EXPECT_EQ(StringToUtf8(t.LastImportError()), c.why);
    EXPECT_EQ(Dump(t), before);
  }
  Clipboard()->Clear();
  EXPECT_EQ(t.ImportASC(static_cast<const TClipboard*>(nullptr)), 255);
  EXPECT_EQ(StringToUtf8(t.LastImportError()), "line 1, column 1: the data end before the number of columns");
  TMemoryStream good;
  t.ExportAsASC(good, 2);
  good.SetPosition(0);
  EXPECT_EQ(t.ReadFromASC(good, 1, 1, false), 0);
  EXPECT_EQ(t.LastImportError(), u"");
  EXPECT_THROW(t.ImportASC(dir.File("missing.asc")), EFOpenError);
  EXPECT_NE(t.ExportAsASC(dir.File("no/such/dir/x.asc"), 2), u"");
}

TEST(TDataTableAsc, ReadFromASCPlacesTheBlockAndGrowsTheTable) {
  TDataTable src(nullptr);
  SmallTable(src);
  TMemoryStream s;
  src.ExportAsASC(s, 2);
  for (bool replace : {false, true}) {
    TDataTable t(nullptr);
    Fill(t, {{9, 9}, {9, 9}});
    t.SetFComment(u"mine");
    TTableLog log;
    log.Hook(t);
    s.SetPosition(0);
    ASSERT_EQ(t.ReadFromASC(s, 2, 0, replace), 0);  // PosY below 1 counts as 1
    EXPECT_EQ(log.Take(), replace ? "Resize 2 2 3 2, Change, States, Setup, Names, Attrib" : "Resize 2 2 3 2, Change, States");
    EXPECT_EQ(t.NrOfColumns(), 3);
    EXPECT_EQ(t.GetElem(1, 1), 9.0);
    EXPECT_EQ(t.GetElem(2, 1), 1.5);
    EXPECT_EQ(t.GetElem(3, 2), 10.0);
    EXPECT_EQ(t.GetCellState(3, 1), csEmpty);
    EXPECT_EQ(t.Comment(), u"mine");
    EXPECT_EQ(t.GetColName(2), replace ? "x" : "C-2");
    EXPECT_EQ(t.GetRowName(2), replace ? "r2" : "R-2");
    EXPECT_EQ(t.GetRowAttrib(1), replace ? 3 : 0);
    EXPECT_EQ(t.GetMScaleType(3), replace ? stNominal : stInterval);
    EXPECT_EQ(t.GetColAttrib(2), replace ? 7 : 0);
  }
  TDataTable t(nullptr);
  Clipboard()->SetAsText(AnsiToString(StreamBytes(s)));
  ASSERT_EQ(t.ReadFromASC(Clipboard(), 1, 3, false), 0);
  EXPECT_EQ(t.NrOfRows(), 4);
  EXPECT_EQ(t.GetElem(1, 4), 0.25);
  Clipboard()->Clear();
}

// [SECTION] values through both formats

/// A value of any size: +-10^(-300..300), a subnormal, +-0 or an extreme.
double AnyValue(std::mt19937_64& rng) {
  static const double kEdges[] = {0.0, -0.0, DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, -DBL_TRUE_MIN, 0.0951, -0.1, 1.234e-20};
  switch (rng() % 6) {
    case 0:
      return std::ldexp(static_cast<double>(rng() >> 12), -1074) * (rng() % 2 ? -1 : 1);  // subnormal
    case 1:
      return kEdges[rng() % std::size(kEdges)];
    default:
      return std::pow(10.0, std::uniform_real_distribution<double>(-300, 300)(rng)) * (rng() % 2 ? -1 : 1);
  }
}

bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

/// True when back is v to p decimals or to min(p, 17) significant digits, whichever is closer (the
/// last binary digit aside), and bit for bit at a negative p and from p = 17 on; a zero keeps its sign.
bool KeptTo(double v, double back, int p) {
  if (p < 0 || p >= 17 || v == 0) return SameBits(v, back);
  const double bound = std::min(0.5 * std::pow(10.0, -p), 0.5 * std::pow(10.0, 1 - p) * std::abs(v));
  return std::abs(back - v) <= bound * (1 + 1e-12) + std::abs(std::nextafter(v, 0.0) - v);
}

// Regression: values were written with Precision fixed decimals, so with Precision 17 1.234e-20 was
// written 0.00000000000000000 and read back as 0, and with a large Precision the text outgrew what the
// ASC reader takes. A value that its decimals cannot keep is now written in the exponent form.
// Regression: a negative Precision wrote two significant digits (46357.333 came back as 46000, DBL_MAX
// as 1.8E+0308, which no reader takes, -0 as 0); it now writes the fewest that read back exactly.
TEST(TDataTableFiles, ValuesComeBackToTheirPrecisionThroughBothFormats) {
  qelta::test::FaultyOs os;  // saves skip the flush to the disk: many saves need not wait for it
  os.SkipFlush = true;
  TScratchDir dir;
  std::mt19937_64 rng(29);
  for (int p : {-2, -1, 2, 6, 17}) {
    for (int trial = 0; trial < 20; ++trial) {
      TDataTable t(nullptr);
      t.Resize(1 + static_cast<int>(rng() % 6), 1 + static_cast<int>(rng() % 6));
      for (int c = 1; c <= t.NrOfColumns(); ++c)
        for (int r = 1; r <= t.NrOfRows(); ++r) t.NumericData->SetVal(c, r, AnyValue(rng));
      TMemoryStream s;
      ASSERT_EQ(t.ExportAsASC(s, p), u"");
      ASSERT_EQ(t.ExportAsCSV(dir.File("t.csv"), p, csvComma, false, false), u"");
      TDataTable asc(nullptr), csv(nullptr);
      s.SetPosition(0);
      ASSERT_EQ(asc.ImportASC(s), 0);
      ASSERT_EQ(csv.ImportFromCSV(dir.File("t.csv"), csvComma, false, false), 0);
      for (int c = 1; c <= t.NrOfColumns(); ++c)
        for (int r = 1; r <= t.NrOfRows(); ++r) {
          const double v = t.NumericData->GetVal(c, r);
          EXPECT_TRUE(KeptTo(v, asc.NumericData->GetVal(c, r), p)) << v << " p " << p;
          EXPECT_TRUE(KeptTo(v, csv.NumericData->GetVal(c, r), p)) << v << " p " << p;
        }
      std::filesystem::remove(dir.Utf8("t.csv"));  // a save over an existing file waits for the disk
    }
  }
}

TEST(TDataTableFiles, AValueTakesTheExponentFormWhereItsDecimalsKeepTooLittle) {
  const struct {
    double Value;
    int Precision;
    const char* Text;
  } cases[] = {
      {0.25, 2, "0.25"},
      {-0.1, 2, "-0.10"},
      {0.0951, 2, "9.5E-0002"},
      {123.456, 2, "123.46"},
      {0.05, 3, "5.00E-0002"},
      {0.04, 0, "0"},
      {-0.0, 2, "-0.00"},
      {0.0, 17, "0.00000000000000000"},
      {1.5e-300, -1, "1.5E-0300"},  // negative precisions: the fewest digits that read back
      {1.5e-300, -2, "1.5E-0300"},  // four exponent digits where two do not suffice
      {46357.333, -1, "4.6357333E+0004"},
      {46357.333, -2, "4.6357333E+04"},
      {1.0 / 3, -2, "3.333333333333333E-01"},
      {1e99, -2, "1.0E+99"},
      {-1e100, -2, "-1.0E+0100"},
      {DBL_MAX, -2, "1.7976931348623157E+0308"},
      {DBL_TRUE_MIN, -1, "5.0E-0324"},
      {-0.0, -1, "-0.0E+0000"},
      {-0.0, -2, "-0.0E+00"},
      {0.0, -2, "0.0E+00"},
      {0.1, -3, "1.0E-0001"},  // below -2 as -1
      {-HUGE_VAL, -2, "-INF"},
      {std::nan(""), -1, "NAN"},
      {1.234e-20, 17, "1.2340000000000000E-0020"},
      {1.5, 5000, "1.5000000000000000E+0000"},  // 5002 fixed characters: more than a reader takes
  };
  for (const auto& c : cases) {
    TDataTable t(nullptr);
    t.SetElem(1, 1, c.Value);
    TMemoryStream s;
    ASSERT_EQ(t.ExportAsASC(s, c.Precision), u"");
    const std::string bytes = StreamBytes(s);
    EXPECT_NE(bytes.find(std::string("\"R-1\"\t") + c.Text + "\r\n"), std::string::npos) << c.Text;
    TDataTable u(nullptr);
    s.SetPosition(0);
    ASSERT_EQ(u.ImportASC(s), 0) << c.Text;
    const double back = u.NumericData->GetVal(1, 1);
    if (c.Precision < 0) {
      EXPECT_TRUE(SameBits(back, c.Value) || (std::isnan(back) && std::isnan(c.Value))) << c.Text;
    }
  }
}

// [SECTION] CSV

TEST(TDataTableCsv, TheExportIsPinnedByItsBytes) {
  TScratchDir dir;
  TDataTable t(nullptr);
  SmallTable(t);
  t.SetCellState(1, 2, csNotANumber);
  ASSERT_EQ(t.ExportAsCSV(dir.File("t.csv"), 1, csvSemicolon, true, true, true, true), u"");
  EXPECT_EQ(ReadBytes(dir.Utf8("t.csv")),
            "# Test\r\n"
            ";(attribute);x;\"say \"\"hi\"\"\"\r\n"
            "R-1;3;1.5;\r\n"
            "r2;0;NaN;10.0\r\n");
  ASSERT_EQ(t.ExportAsCSV(dir.File("u.csv"), 0, csvTab, false, false), u"");
  EXPECT_EQ(ReadBytes(dir.Utf8("u.csv")), "2\t\r\nNaN\t10\r\n");
  TDataTable one(nullptr);
  one.SetIsEmpty(1, 1, true);
  ASSERT_EQ(one.ExportAsCSV(dir.File("v.csv"), 0, csvComma, false, false), u"");
  EXPECT_EQ(ReadBytes(dir.Utf8("v.csv")), "\"\"\r\n");  // never an empty line
}

TEST(TDataTableCsv, RoundTripsWithEveryDelimiter) {
  TScratchDir dir;
  std::mt19937 rng(23);
  for (int trial = 0; trial < 50; ++trial) {
    TDataTable t(nullptr);
    RandomTable(t, rng);
    for (int c = 1; c <= t.NrOfColumns(); ++c)  // CSV keeps only empty and not-a-number
      for (int r = 1; r <= t.NrOfRows(); ++r) t.SetCellState(c, r, static_cast<uint8_t>(t.GetCellState(c, r) % 3));
    const TCSVDelimiters d = static_cast<TCSVDelimiters>(trial % 5);
    ASSERT_EQ(t.ExportAsCSV(dir.File("t.csv"), 3, d, true, true, true, true), u"");
    TDataTable u(nullptr);
    ASSERT_EQ(u.ImportFromCSV(dir.File("t.csv"), trial % 2 ? d : csvUnknown, true, true), 0) << trial;
    ASSERT_EQ(u.NrOfColumns(), t.NrOfColumns());
    ASSERT_EQ(u.NrOfRows(), t.NrOfRows());
    EXPECT_EQ(u.Comment(), t.Comment());
    for (int c = 1; c <= t.NrOfColumns(); ++c) {
      EXPECT_EQ(u.GetColName(c), t.GetColName(c));
      for (int r = 1; r <= t.NrOfRows(); ++r) {
        const uint8_t s = t.GetCellState(c, r);
        EXPECT_EQ(u.GetCellState(c, r), s);
        if (s == 0) {
          EXPECT_EQ(u.NumericData->GetVal(c, r), t.NumericData->GetVal(c, r));
        }
      }
    }
    for (int r = 1; r <= t.NrOfRows(); ++r) {
      EXPECT_EQ(u.GetRowName(r), t.GetRowName(r));
      EXPECT_EQ(u.GetRowAttrib(r), t.GetRowAttrib(r));
    }
  }
}

TEST(TDataTableCsv, ForeignFilesReadLeniently) {
  TScratchDir dir;
  TDataTable t(nullptr);
  WriteBytes(dir.Utf8("a.csv"), "a;b;c\n1;2\n\n4; 5 ;6;7\r3,5;NAN;inf");
  ASSERT_EQ(t.ImportFromCSV(dir.File("a.csv"), csvUnknown, true, false), 250);  // "3,5" is no number
  WriteBytes(dir.Utf8("a.csv"), "a;b;c\n1;2\n\n4; 5 ;6;7\r3;nan;inf");
  ASSERT_EQ(t.ImportFromCSV(dir.File("a.csv"), csvUnknown, true, false), 0);
  EXPECT_EQ(t.NrOfColumns(), 4);
  EXPECT_EQ(t.NrOfRows(), 3);
  EXPECT_EQ(t.GetColName(3), "c");
  EXPECT_EQ(t.GetColName(4), "C-4");
  EXPECT_EQ(t.GetCellState(3, 1), csEmpty);  // a short record is padded with empty cells
  EXPECT_EQ(t.GetElem(2, 2), 5.0);
  EXPECT_EQ(t.GetCellState(2, 3), csNotANumber);
  EXPECT_EQ(t.GetElem(3, 3), HUGE_VAL);
  EXPECT_TRUE(t.Comment().empty());
  WriteBytes(dir.Utf8("b.csv"), "\"r\",\"(attribute)\",x\n\"one\",300,1\n");
  EXPECT_EQ(t.ImportFromCSV(dir.File("b.csv"), csvComma, true, true), 251);
  EXPECT_EQ(t.NrOfColumns(), 4);  // unchanged
  WriteBytes(dir.Utf8("c.csv"), "");
  EXPECT_EQ(t.ImportFromCSV(dir.File("c.csv"), csvComma, true, true), 0);
  EXPECT_EQ(t.NrOfColumns(), 0);
  EXPECT_EQ(t.NrOfRows(), 0);
  // A first record of 2^13 fields over 2^12 one-field records asks for 2^25 cells it does not list.
  std::string ragged(1 << 13, ',');
  for (int i = 0; i < (1 << 12); ++i) ragged += "\n1";
  WriteBytes(dir.Utf8("d.csv"), ragged);
  EXPECT_EQ(t.ImportFromCSV(dir.File("d.csv"), csvComma, false, false), 250);
  EXPECT_EQ(StringToUtf8(t.LastImportError()), "\"" + dir.Utf8("d.csv") +
                                                   "\": line 1, field 8193: a table of 8193 columns by 4097 rows is "
                                                   "more than the file's 16384 bytes can fill");
  EXPECT_THROW(t.ImportFromCSV(dir.File("missing.csv"), csvComma, false, false), EFOpenError);
}

// Regression: a refused CSV file answered its code and said nothing of where. LastImportError now
// names the file, the line where the field starts, the field's number, the text found and why.
TEST(TDataTableCsv, AFailedImportSaysWhereAndWhy) {
  const struct {
    std::string Bytes;
    bool RowNames;
    int Code;
    std::string Why;
  } cases[] = {
      {"a;b;c\n1;2\n\n4; 5 ;6;7\r3,5;NAN;inf", false, 250, "line 5, field 1: \"3,5\" is not a number"},
      {"\"r\",\"(attribute)\",x\n\"one\",300,1\n", true, 251,
       "line 2, field 2: \"300\" is not a row attribute (0..255)"},
      {"x,y\r\n\"a\r\nb\",1,zz\r\n", true, 250, "line 3, field 3: \"zz\" is not a number"},  // a quoted line end
      {"# note\r\n1,2\r\n3," + std::string(60, 'z') + "\r\n", false, 250,
       "line 3, field 2: \"" + std::string(40, 'z') + "\" is not a number"},
      {"\xEF\xBB\xBF;\xC2\xB0" "C\r\nS\xC3\xBC" "d;x\xC2\xB0\r\n", true, 250,  // the mark: UTF-8
       "line 2, field 2: \"x\xC2\xB0\" is not a number"},
  };
  TScratchDir dir;
  const std::string file = "\"" + dir.Utf8("bad.csv") + "\": ";
  for (const auto& c : cases) {
    WriteBytes(dir.Utf8("bad.csv"), c.Bytes);
    TDataTable t(nullptr);
    EXPECT_EQ(t.ImportFromCSV(dir.File("bad.csv"), csvUnknown, true, c.RowNames), c.Code) << c.Bytes;
    EXPECT_EQ(StringToUtf8(t.LastImportError()), file + c.Why);
  }
  WriteBytes(dir.Utf8("good.csv"), "1,2\r\n");
  TDataTable t(nullptr);
  ASSERT_EQ(t.ImportFromCSV(dir.File("bad.csv"), csvUnknown, true, true), 250);
  ASSERT_EQ(t.ImportFromCSV(dir.File("good.csv"), csvUnknown, false, false), 0);
  EXPECT_EQ(t.LastImportError(), u"");
}

// Regression: a CSV table is as wide as its longest record, and the reader allowed 2^23 cells beyond
// those listed, so 12 KB holding one record of 4000 fields over 2000 one-field records made a table of
// 8 million cells (64 MB). Now the table may need no more than the file can fill plus a small allowance.
TEST(TDataTableCsv, ATableOfShortRecordsIsAsLargeAsTheFileCanFill) {
  TScratchDir dir;
  std::string csv;
  for (int c = 0; c < 4000; ++c) csv += c ? ",1" : "1";
  csv += "\n";
  for (int r = 0; r < 2000; ++r) csv += "2\n";
  std::ofstream(dir.Utf8("wide.csv"), std::ios::binary) << csv;
  TDataTable t(nullptr);
  int code = 0;
  const int64_t peak = test::HeapPeakOf([&] { code = t.ImportFromCSV(dir.File("wide.csv"), csvComma, false, false); });
  EXPECT_NE(code, 0);
  EXPECT_LE(peak, test::ReaderPeakBound(csv.size()));
}

// Regression: a CSV record of a million empty fields made a million columns, read aside into an image
// and copied into the table, with a state array of their own: some 170 bytes a column, so a 1 MB line
// held 172 MB of heap and a 2 MB one 344 MB. The table now takes the image over and keeps the states
// of all columns in one block.
TEST(TDataTableCsv, ALineOfEmptyFieldsTakesNoMoreHeapThanTheReaderBound) {
  const struct {
    char Name, Delimiter;
    int Fields;
    TCSVDelimiters Setting;
  } cases[] = {{'x', ',', 1000000, csvComma}, {'r', ';', 2000000, csvSemicolon}};
  TScratchDir dir;
  for (const auto& c : cases) {
    const std::string line = c.Name + std::string(static_cast<std::size_t>(c.Fields), c.Delimiter);
    WriteBytes(dir.Utf8("line.csv"), line);
    TDataTable t(nullptr);
    int code = -1;
    const int64_t peak =
        test::HeapPeakOf([&] { code = t.ImportFromCSV(dir.File("line.csv"), c.Setting, false, true); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(t.NrOfColumns(), c.Fields);
    EXPECT_EQ(t.GetRowName(1), std::string(1, c.Name));
    EXPECT_LE(peak, test::ReaderPeakBound(line.size())) << c.Delimiter;
  }
}

// Regression: the delimiter was the most frequent one in the first record alone, so a colon file of the
// earlier writer (which quoted only the chosen delimiter) whose column name held three TABs was split at
// the TABs. The delimiter found as often in every record now wins; a name's count varies.
TEST(TDataTableCsv, TheDelimiterIsTheOneEveryRecordHoldsAlike) {
  const struct {
    const char* Bytes;
    const char* Name2;
    const char* Row2;
  } cases[] = {
      {":a\t\t\tb:c\r\nR-1:1:2\r\nR-2:3:4\r\n", "c", "R-2"},
      {":x:y\r\nr,1,2,3:1:2\r\nr,4:3:4\r\n", "y", "r,4"},   // commas in the names
      {";x;y\r\n\"r\r\n:\";1;2\r\nr2;3;4\r\n", "y", "r2"},  // quoted line ends and colons
  };
  TScratchDir dir;
  for (const auto& c : cases) {
    WriteBytes(dir.Utf8("t.csv"), c.Bytes);
    TDataTable t(nullptr);
    ASSERT_EQ(t.ImportFromCSV(dir.File("t.csv"), csvUnknown, true, true), 0) << c.Bytes;
    EXPECT_EQ(t.NrOfColumns(), 2) << c.Bytes;
    EXPECT_EQ(t.NrOfRows(), 2) << c.Bytes;
    EXPECT_EQ(t.GetColName(2), c.Name2) << c.Bytes;
    EXPECT_EQ(t.GetRowName(2), c.Row2) << c.Bytes;
    EXPECT_EQ(t.GetElem(2, 2), 4.0) << c.Bytes;
  }
}

// Regression: an import into a table whose earlier import was wider kept the earlier capacity of its
// column arrays (names, scale records, attributes): a 1,000,000-column file and then a 2 x 2 one left
// 49 MB held.
TEST(TDataTableFiles, AnImportReleasesWhatAWiderOneBeforeItHeld) {
  std::string zeros;
  for (int c = 0; c < 1000000; ++c) zeros += "0 ";
  const struct {
    bool Csv;
    std::string Wide, Small;
  } cases[] = {
      {true, std::string(999999, ','), "1,2\r\n3,4\r\n"},
      {false, "w\r\n1000000\r\n1\r\nFALSE FALSE FALSE\r\n" + zeros, "s\r\n2\r\n2\r\nFALSE FALSE FALSE\r\n1 2 3 4\r\n"},
  };
  zeros = std::string();
  TScratchDir dir;
  for (const auto& c : cases) {
    WriteBytes(dir.Utf8("wide"), c.Wide);
    WriteBytes(dir.Utf8("small"), c.Small);
    const auto import = [&](TDataTable& t, const char* name) {
      return c.Csv ? t.ImportFromCSV(dir.File(name), csvComma, false, false) : t.ImportASC(dir.File(name));
    };
    const int64_t before = test::HeapLive();
    TDataTable t(nullptr);
    ASSERT_EQ(import(t, "wide"), 0);
    ASSERT_EQ(t.NrOfColumns(), 1000000);
    ASSERT_EQ(import(t, "small"), 0);
    ASSERT_EQ(t.NrOfColumns(), 2);
    EXPECT_LT(test::HeapLive() - before, int64_t{8} << 20) << (c.Csv ? "CSV" : "ASC");
  }
}

/// The character c (UTF-8) n times.
std::string Times(const std::string& c, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += c;
  return s;
}

// Regression: a file that opens with the UTF-8 byte-order mark (as spreadsheet programs write it) was
// read as Windows-1252, so "°C" came back as "Â°C", and a marked CSV file without a header record was
// refused with 250 (the mark stuck to its first number). Such a file is read as UTF-8 now; names stay
// Windows-1252, a character that it lacks becoming '?'. A file without the mark reads as before.
TEST(TDataTableFiles, AFileWithTheUtf8MarkIsReadAsUtf8) {
  const std::string mark = "\xEF\xBB\xBF", deg = "\xC2\xB0", micro = "\xC2\xB5", uuml = "\xC3\xBC";
  const std::string comment = "Gr" + uuml + "\xC3\x9F" "e", omegaEuro = "\xCE\xA9\xE2\x82\xAC", wide = Times(uuml, 60);
  const std::string csv = mark + "# " + comment + "\r\n;" + deg + "C;" + micro + "bar;" + omegaEuro + ";" + wide +
                          "\r\nS" + uuml + "d;1;2;3;4\r\n";
  const std::string asc = mark + comment + "\r\n4\r\n1\r\nFALSE TRUE TRUE TRUE\r\n\"" + deg + "C\" " + micro + "bar \"" +
                          omegaEuro + "\" " + wide + "\r\nS" + uuml + "d 1 2 3 4\r\n1 0 1 \"" + uuml +
                          "\"\r\n3 0 0\r\n3 0 0\r\n3 0 0\r\n0\r\n";
  TScratchDir dir;
  WriteBytes(dir.Utf8("t.csv"), csv);
  WriteBytes(dir.Utf8("t.asc"), asc);
  TDataTable fromCsv(nullptr), fromAsc(nullptr), fromStream(nullptr);
  ASSERT_EQ(fromCsv.ImportFromCSV(dir.File("t.csv"), csvUnknown, true, true), 0) << StringToUtf8(fromCsv.LastImportError());
  ASSERT_EQ(fromAsc.ImportASC(dir.File("t.asc")), 0) << StringToUtf8(fromAsc.LastImportError());
  TMemoryStream s;
  s.WriteBuffer(asc.data(), static_cast<int64_t>(asc.size()));
  s.SetPosition(0);
  ASSERT_EQ(fromStream.ImportASC(s), 0);
  for (const TDataTable* t : {&fromCsv, &fromAsc, &fromStream}) {
    EXPECT_EQ(t->Comment(), u"Gr\u00FC\u00DFe");
    EXPECT_EQ(t->GetColName(1), "\xB0" "C");
    EXPECT_EQ(t->GetColName(2), "\xB5" "bar");
    EXPECT_EQ(t->GetColName(3), "?\x80");  // no omega in Windows-1252; the euro sign is 0x80
    EXPECT_EQ(t->GetColName(4), std::string(50, '\xFC'));  // cut to 50 characters, not bytes
    EXPECT_EQ(t->GetRowName(1), "S\xFC" "d");
    EXPECT_EQ(t->GetElem(4, 1), 4.0);
  }
  EXPECT_EQ(fromAsc.GetNominalID(1, 1), "\xFC");
  const struct {
    std::string Bytes;
    bool ColHeaders, RowHeaders;
    std::string Name;  ///< of column 1 with column headers, else of row 1
    double Last;       ///< the value of the last column of row 1
  } cases[] = {
      {mark + "1,2", false, false, "R-1", 2},                          // no header record
      {"S\xFC" "d,1\r\n", false, true, "S\xFC" "d", 1},               // no mark: Windows-1252
      {"S" + uuml + "d,1\r\n", false, true, "S" + uuml + "d", 1},     // as before
      {mark + std::string(1000, '\xEF') + "\r\n7\r\n", true, false, std::string(50, '?'), 7},  // not UTF-8
  };
  for (const auto& c : cases) {
    WriteBytes(dir.Utf8("c.csv"), c.Bytes);
    TDataTable t(nullptr);
    ASSERT_EQ(t.ImportFromCSV(dir.File("c.csv"), csvComma, c.ColHeaders, c.RowHeaders), 0) << c.Bytes;
    EXPECT_EQ(c.ColHeaders ? t.GetColName(1) : t.GetRowName(1), c.Name) << c.Bytes;
    EXPECT_EQ(t.GetElem(t.NrOfColumns(), 1), c.Last) << c.Bytes;
  }
  WriteBytes(dir.Utf8("m.asc"), mark + "c\r\n1\r\n1\r\nFALSE FALSE TRUE\r\n\"S" + uuml + "d\" two\r\n");
  TDataTable t(nullptr);
  EXPECT_EQ(t.ImportASC(dir.File("m.asc")), 250);  // a column counts characters, not bytes
  EXPECT_EQ(StringToUtf8(t.LastImportError()), "\"" + dir.Utf8("m.asc") + "\": line 5, column 7: \"two\" is not a number");
}

// Regression: the readers took as many bytes as the stream's size, which a pipe does not know: an ASC
// file from a pipe was refused with 250, and a CSV file came in as an empty table, answering 0. They
// read until the stream ends now.
TEST(TDataTableFiles, FilesArriveWholeThroughAPipe) {
  TDataTable src(nullptr);
  SmallTable(src);
  TScratchDir dir;
  ASSERT_EQ(src.ExportAsASC(dir.File("t.asc"), 2), u"");
  ASSERT_EQ(src.ExportAsCSV(dir.File("t.csv"), 2, csvSemicolon, true, true, true, true), u"");
  const std::string run(300000, '\n');  // a long run of one byte after the data
  for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
    const std::string asc = mark + ReadBytes(dir.Utf8("t.asc")) + run, csv = mark + ReadBytes(dir.Utf8("t.csv")) + run;
    WriteBytes(dir.Utf8("u.asc"), asc);
    WriteBytes(dir.Utf8("u.csv"), csv);
    TDataTable ascWanted(nullptr), csvWanted(nullptr);
    ASSERT_EQ(ascWanted.ImportASC(dir.File("u.asc")), 0);
    ASSERT_EQ(csvWanted.ImportFromCSV(dir.File("u.csv"), csvUnknown, true, true), 0);
    TDataTable fromName(nullptr), fromStream(nullptr), fromCsv(nullptr);
    {
      test::PipeFeed pipe(asc);
      EXPECT_EQ(fromName.ImportASC(pipe.Path()), 0) << StringToUtf8(fromName.LastImportError());
    }
    {
      test::PipeFeed pipe(asc);
      TFileStream f(pipe.Path(), fmOpenRead);
      EXPECT_EQ(fromStream.ImportASC(f), 0) << StringToUtf8(fromStream.LastImportError());
    }
    {
      test::PipeFeed pipe(csv);
      EXPECT_EQ(fromCsv.ImportFromCSV(pipe.Path(), csvUnknown, true, true), 0);
    }
    EXPECT_EQ(Dump(fromName), Dump(ascWanted)) << mark.size();
    EXPECT_EQ(Dump(fromStream), Dump(ascWanted)) << mark.size();
    EXPECT_EQ(Dump(fromCsv), Dump(csvWanted)) << mark.size();
    EXPECT_EQ(Dump(ascWanted), Dump(src));
  }
}

/// A name of up to 50 bytes, half of them characters a CSV file treats specially.
std::string AnyName(std::mt19937& rng) {
  static const char kSpecial[] = "\t;,:\"\r\n# ";
  std::string name(rng() % 8 == 0 ? 50 : rng() % 6, ' ');
  for (char& ch : name) ch = rng() % 2 ? kSpecial[rng() % (sizeof kSpecial - 1)] : static_cast<char>(rng() % 256);
  return name;
}

/// A random table of 1..3 x 1..3 cells: names as AnyName, values of any size, some cells empty or
/// not a number, a comment of Windows-1252 characters.
void TableOfAnyNames(TDataTable& t, std::mt19937& rng) {
  std::mt19937_64 values(rng());
  t.Resize(1 + static_cast<int>(rng() % 3), 1 + static_cast<int>(rng() % 3));
  for (int c = 1; c <= t.NrOfColumns(); ++c) {
    t.SetColName(c, AnyName(rng));
    for (int r = 1; r <= t.NrOfRows(); ++r) {
      t.NumericData->SetVal(c, r, AnyValue(values));
      t.SetCellState(c, r, static_cast<uint8_t>(rng() % 4 == 0 ? 1 + rng() % 2 : 0));
    }
  }
  for (int r = 1; r <= t.NrOfRows(); ++r) {
    t.SetRowName(r, AnyName(rng));
    t.SetRowAttrib(r, static_cast<uint8_t>(rng() % 256));
  }
  std::string comment = AnyName(rng);
  t.SetFComment(AnsiToString(comment));
}

// Regression: the writer quoted only the chosen delimiter, and the reader took the most frequent
// delimiter of the first line, so a colon file whose column name held more TABs than its line held
// colons came back as one TAB-split column of names over empty cells, answering 0; and row attributes
// written without row names were read from the first value column.
TEST(TDataTableCsv, AnyNamesComeBackThroughEveryDelimiterWhenDetected) {
  qelta::test::FaultyOs os;  // saves skip the flush to the disk: many saves need not wait for it
  os.SkipFlush = true;
  TScratchDir dir;
  std::mt19937 rng(31);
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kTrials = 2000;  // the sanitizers make each five times slower
#else
  constexpr int kTrials = 10000;
#endif
  for (int trial = 0; trial < kTrials; ++trial) {
    TDataTable t(nullptr);
    TableOfAnyNames(t, rng);
    const TCSVDelimiters d = static_cast<TCSVDelimiters>(trial % 5);
    const bool colHeaders = rng() % 4 != 0, rowHeaders = rng() % 2, attributes = colHeaders && rng() % 2,
               comment = rng() % 2;
    const int precision = trial % 3 == 0 ? 17 : -1 - trial % 2;  // each reads back bit for bit
    ASSERT_EQ(t.ExportAsCSV(dir.File("t.csv"), precision, d, colHeaders, rowHeaders, attributes, comment), u"");
    TDataTable u(nullptr);
    ASSERT_EQ(u.ImportFromCSV(dir.File("t.csv"), csvUnknown, colHeaders, rowHeaders), 0) << trial;
    ASSERT_EQ(u.NrOfColumns(), t.NrOfColumns()) << trial << "\n" << ReadBytes(dir.Utf8("t.csv"));
    ASSERT_EQ(u.NrOfRows(), t.NrOfRows()) << trial;
    EXPECT_EQ(u.Comment(), comment ? t.Comment() : String()) << trial;
    bool same = true;
    for (int c = 1; c <= t.NrOfColumns(); ++c) {
      same &= u.GetColName(c) == (colHeaders ? t.GetColName(c) : TDataTable::DefaultName('C', c));
      for (int r = 1; r <= t.NrOfRows(); ++r) {
        same &= u.GetCellState(c, r) == t.GetCellState(c, r);
        same &= t.GetCellState(c, r) != 0 || SameBits(u.NumericData->GetVal(c, r), t.NumericData->GetVal(c, r));
      }
    }
    for (int r = 1; r <= t.NrOfRows(); ++r) {
      same &= u.GetRowName(r) == (rowHeaders ? t.GetRowName(r) : TDataTable::DefaultName('R', r));
      same &= u.GetRowAttrib(r) == (attributes ? t.GetRowAttrib(r) : 0);
    }
    ASSERT_TRUE(same) << trial << "\n" << ReadBytes(dir.Utf8("t.csv"));
    std::filesystem::remove(dir.Utf8("t.csv"));  // a save over an existing file waits for the disk
  }
}

}  // namespace
}  // namespace qelta
