// TRLData's text exchange: clipboard copies, replist recognition, the replist block, line files, HTML.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <string>
#include <vector>

#include "Assertions.h"
#include "Clipbrd.h"
#include "FileTestKit.h"
#include "HeapPeak.h"
#include "Qelta_replist.h"
#include "Qelta_streams.h"
#include "Streams.h"

namespace {

using namespace qelta;
using qelta::test::TempDir;
using Texts = std::vector<std::string>;

// Converts the clipboard's text to UTF-8 so the copy tests can compare it byte for byte with plain
// string literals.
std::string ClipText() { return StringToUtf8(Clipboard()->AsText()); }

// Builds a table with cells at 1-based columns and rows. For example, {{"1","2"}} with names
// {"A","B"} gives 2 columns and 1 row, named A and B. With no rows, the width comes from the names
// instead.
std::unique_ptr<TRLData> Table(const std::vector<Texts>& rows, const Texts& names = {}) {
  auto d = std::make_unique<TRLData>(nullptr);
  // The first row fixes the width, so every row passed should have as many texts as it.
  d->SetNrCols(int(rows.empty() ? names.size() : rows[0].size()));
  d->SetNrRows(int(rows.size()));
  // Names and cells both start at column 1, so column 0 is neither named nor filled here.
  for (size_t c = 0; c < names.size(); ++c) d->SetColName(int(c) + 1, names[c]);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) d->SetElem(int(c) + 1, int(r) + 1, rows[r][c]);
  return d;
}

// [SECTION] clipboard

TEST(RLDataClipboard, TabCopyWithHeaderIsByteExact) {
  // The fifth argument asks for the column names, and true as the separator gives TAB. A header
  // copy is followed by an empty line, giving "A\tB\n\n1\t2\n".
  auto d = Table({{"1", "2"}}, {"A", "B"});
  d->CopyToClipBoard(1, 1, 2, 1, true, true);
  EXPECT_EQ(ClipText(), "A\tB\n\n1\t2\n");
  // A String separator stands between the cells instead of TAB, here giving "1; 2".
  d->CopyToClipBoard(1, 1, 2, 1, false, String(u"; "));
  EXPECT_EQ(ClipText(), "1; 2\n");
  // A bare literal must act like a String separator, not like the TAB that true gives.
  d->CopyToClipBoard(1, 1, 2, 1, true, u"|");
  EXPECT_EQ(ClipText(), "A|B\n\n1|2\n");
}

TEST(RLDataClipboard, FixedWidthCopyIsByteExact) {
  auto d = Table({{"xyz", "1"}}, {"A", "Long"});
  // False as the separator pads each cell to its column's widest copied text plus one space.
  // Column 1 is max("A","xyz") = 3 wide and column 2 is max("Long","1") = 4 wide, giving "A   Long
  // " and "xyz 1    ".
  d->CopyToClipBoard(1, 1, 2, 1, true, false);
  EXPECT_EQ(ClipText(), "A   Long \n\nxyz 1    \n");
  // Without the header the names no longer count, so column 2 shrinks to the width of "1" and the
  // row becomes "xyz 1 ".
  d->CopyToClipBoard(1, 1, 2, 1, false, false);
  EXPECT_EQ(ClipText(), "xyz 1 \n");
}

TEST(RLDataClipboard, CheckColumnsCopyTheirTextButCountTheStateInTheWidth) {
  auto d = Table({{"ab", "c"}, {"d", "e"}}, {"N", "M"});
  d->SetColCheckMode(1, cmBox);
  d->SetElemChecked(1, 2, true);
  // The TAB copy holds only the texts, with no sign of the checked cell.
  d->CopyToClipBoard(1, 1, 2, 2, false, true);
  EXPECT_EQ(ClipText(), "ab\tc\nd\te\n");
  // In the padded copy the check column is one wider than its texts. Max("ab","d") = 2, plus 1,
  // gives 3, so "ab" gets two spaces and "d" three.
  d->CopyToClipBoard(1, 1, 2, 2, false, false);
  EXPECT_EQ(ClipText(), "ab  c \nd   e \n");
}

// The copies took the range unchanged and read past the table (and the mode array) for columns outside it.
TEST(RLDataClipboard, RangesAreClampedToTheTable) {
  auto d = Table({{"a", "b"}, {"c", "d"}}, {"X", "Y"});
  d->SetColCheckMode(2, cmBox);
  // Bounds far outside the table on both sides are cut to it, so the whole 2 by 2 table is copied
  // with its header.
  d->CopyToClipBoard(-3, -1, 40, 99, true, true);
  EXPECT_EQ(ClipText(), "X\tY\n\na\tb\nc\td\n");
  // Column 0 is cut to column 1 and is not copied. Check column 2 pads "b" to width 2, then adds
  // the separator space.
  d->CopyToClipBoard(0, 0, 99, 99, false, false);
  EXPECT_EQ(ClipText(), "a b  \nc d  \n");
  d->CopyToClipBoard(2, 1, 1, 2, false, true);  // reversed columns: no cells
  EXPECT_EQ(ClipText(), "");
  d->CopyToClipBoard(1, 2, 2, 1, false, true);  // reversed rows: no cells
  EXPECT_EQ(ClipText(), "");
  // Columns 5 to 9 lie past the last column, so nothing is copied, not even the header.
  d->CopyToClipBoard(5, 1, 9, 2, true, false);  // beyond the last column
  EXPECT_EQ(ClipText(), "");
}

// [SECTION] recognising a block

TEST(RLDataReplist, RecognisesTheOpeningLineByFamilyAndIdentifier) {
  TempDir dir;
  // The opening line may follow other lines, and its tag name matches in any case. The family word
  // counts as an attribute value or standing alone, and the identifier is trimmed before
  // comparing.
  dir.Put("a.xml", "<?xml version=\"1.0\"?>\r\n<REPLIST sig=\"QeltaKit\" id=\"  Data 1 \">\r\n</replist>\r\n");
  dir.Put("b.xml", "<replist id=\"data 1\">\n<!-- no family word -->\n");
  dir.Put("empty.xml", "");
  dir.Put("open.xml", "<replist qeltakit id=\"abc\n");  // an identifier without its closing quote is empty
  // An empty identifier asks for any block, so the unclosed identifier matches only it.
  EXPECT_TRUE(CheckIfValidReplist(dir / "open.xml", u""));
  EXPECT_FALSE(CheckIfValidReplist(dir / "open.xml", u"abc"));
  EXPECT_TRUE(CheckIfValidReplist(dir / "a.xml", u"data 1"));
  // Case is ignored, and the stored "  Data 1 " compares as "Data 1".
  EXPECT_TRUE(CheckIfValidReplist(dir / "a.xml", u"DATA 1"));
  EXPECT_TRUE(CheckIfValidReplist(dir / "a.xml", u""));
  EXPECT_FALSE(CheckIfValidReplist(dir / "a.xml", u"data 2"));
  // Without the family word a replist tag is no match, even for an empty identifier.
  EXPECT_FALSE(CheckIfValidReplist(dir / "b.xml", u""));
  EXPECT_FALSE(CheckIfValidReplist(dir / "empty.xml", u""));
  // A file that does not exist is expected to surface as an I/O error with code 2 for that path,
  // not as false.
  EXPECT_IO_ERROR_IN(CheckIfValidReplist(dir / "missing.xml", u""), 2, dir / "missing.xml");
}

TEST(RLDataReplist, StreamsAreSearchedFromTheirPositionAndNotRewound) {
  const std::string text = "<replist qeltakit id=\"one\">\nmiddle\n<replist qeltakit id=\"two\">\nrest\n";
  TStringStream s(AnsiToString(text));
  // A match leaves the stream just past the matched line, at the start of "middle".
  EXPECT_TRUE(CheckIfValidReplist(s, u"one"));
  EXPECT_EQ(s.Position(), int64_t(text.find("middle")));
  // The search goes on from there and, finding no later "one", stops at the end of the stream.
  EXPECT_FALSE(CheckIfValidReplist(s, u"one"));  // the first line is behind
  EXPECT_EQ(s.Position(), s.Size());
  s.SetPosition(int64_t(text.find("middle")));
  // Searching from "middle" finds the second opening line, and " TWO" matches "two" after trimming
  // and ignoring case.
  EXPECT_TRUE(CheckIfValidReplist(s, u" TWO"));
  TStringStream last(u"<replist qeltakit id=\"x\">");  // without a final line end
  EXPECT_TRUE(CheckIfValidReplist(last, u"x"));
}

TEST(RLDataReplist, StreamLinesMayCrossTheReadBlocks) {
  // Each filler length moves the tag line to another offset just below, at or above 65536 bytes or
  // past twice that, so the line can straddle two reads.
  for (size_t filler : {65530u, 65536u, 65540u, 131072u + 3}) {
    std::string text(filler, 'a');
    // A line end every 81 bytes keeps the filler as 80-character lines ahead of the CRLF and the
    // mixed-case tag line.
    for (size_t i = 80; i < filler; i += 81) text[i] = '\n';
    text += "\r\n<rEpLiSt QeltaKit id=\"far\">\r\n<replist qeltakit id=\"next\">\n";
    TStringStream s(AnsiToString(text));
    EXPECT_TRUE(CheckIfValidReplist(s, u"far")) << filler;
    // text.find is case-sensitive, so it finds the lower-case second tag. After the match the
    // stream stands at the start of that following line, past the CRLF.
    EXPECT_EQ(s.Position(), int64_t(text.find("<replist")));
    EXPECT_TRUE(CheckIfValidReplist(s, u"next"));
    EXPECT_EQ(s.Position(), s.Size());
  }
}

// [SECTION] the replist block

// Texts that need escaping: markup, quotes, TAB, line ends, Windows-1252 specials and the full 255 bytes.
std::unique_ptr<TRLData> HardFixture() {
  // Names and cells mix markup characters, quotes, ampersands, outer spaces, TAB, CR LF and byte
  // 0x80, so each kind of escaping is exercised.
  auto d = Table({{"plain", " lead & trail ", "1"}, {"a<b>\"c'", "", "2"}, {"", "tab\there\r\nline", "3"}},
                 {"Na&me", "Quote \"q\"", "Euro \x80"});
  d->SetNrCols(3);
  d->SetColumnFormat(1, "[l][80]a|<b>|c");
  d->SetColumnFormat(3, "[i][60]rix2");
  // Column 2 gets boxes and column 3 radio buttons, each with one checked row, so check modes and
  // states must round-trip.
  d->SetColCheckMode(2, cmBox);
  d->SetElemChecked(2, 2, true);
  d->SetColCheckMode(3, cmRadio);
  d->SetElemChecked(3, 3, true);
  std::string all = "\t\n\r";  // every character XML can carry, 255 in all
  for (int b = 32; b < 256; ++b) all += char(b);
  // The 3 control characters plus bytes 32 to 255 make 227. Another 28 'z' bring the cell to 255
  // characters, replacing the empty cell of row 3.
  d->SetElem(1, 3, all + std::string(255 - all.size(), 'z'));
  // Column 0 holds text too, and ExpectSameData compares it, so the block must carry it.
  d->SetElem(0, 1, "hidden \xe9\xff");
  d->SetComment(u"first line\r\nsecond & <last>");
  d->SetCommonHeader(U8("Headers \xc3\xa4 \xe2\x82\xac"));
  return d;
}

// Sizes are asserted first, which returns from this helper, so the loops never index a smaller
// table. Then each column's name, format and check mode are compared, then every cell from column
// 0 on, then the comment and common header.
void ExpectSameData(const TRLData& a, const TRLData& b) {
  ASSERT_EQ(a.NrOfColumns(), b.NrOfColumns());
  ASSERT_EQ(a.NrOfRows(), b.NrOfRows());
  for (int c = 1; c <= a.NrOfColumns(); ++c) {
    EXPECT_EQ(a.GetColName(c), b.GetColName(c));
    EXPECT_EQ(a.GetColumnFormat(c), b.GetColumnFormat(c));
    EXPECT_EQ(a.GetColCheckMode(c), b.GetColCheckMode(c));
  }
  for (int r = 1; r <= a.NrOfRows(); ++r)
    for (int c = 0; c <= a.NrOfColumns(); ++c)
      EXPECT_EQ(a.Strings->GetString(c, r), b.Strings->GetString(c, r)) << c << "," << r;
  EXPECT_EQ(a.Comment(), b.Comment());
  EXPECT_EQ(a.CommonHeader(), b.CommonHeader());
}

// Writes one block into a new string stream and returns its whole text, passing header through as
// the first flag of WriteToXMLStream.
String BlockText(const TRLData& d, const String& id, bool header = true) {
  TStringStream s;
  d.WriteToXMLStream(s, header, id);
  return s.DataString();
}

TEST(RLDataReplist, FilesStreamsAndStringsGiveTheDataBack) {
  TempDir dir;
  auto d = HardFixture();
  d->SaveAsXMLFile(dir / "t.xml", u"Set 1");
  TRLData fromFile(nullptr);
  // The identifier is looked up ignoring case, while DataID keeps the spelling the writer used.
  EXPECT_EQ(fromFile.LoadFromXMLFile(dir / "t.xml", u"set 1"), 10);
  ExpectSameData(*d, fromFile);
  EXPECT_EQ(fromFile.DataID(), u"Set 1");

  TStringStream s;
  // The reader's search has to pass over this line before the block.
  WriteLnStream(s, u"leading text");
  d->WriteToXMLStream(s, false, u"A");
  s.SetPosition(0);
  TRLData fromStream(nullptr);
  EXPECT_EQ(fromStream.ReadFromXMLStream(s, u"a"), 10);
  ExpectSameData(*d, fromStream);
  // The reader stops after the closing tag and leaves the last two characters of the stream
  // unread.
  EXPECT_EQ(s.Position(), s.Size() - 2);  // just behind the closing tag

  TRLData fromString(nullptr);
  EXPECT_EQ(fromString.ReadFromXMLString(BlockText(*d, u"B"), u""), 10);
  ExpectSameData(*d, fromString);
  EXPECT_EQ(fromString.GetElem(1, 3).size(), 255u);

  auto controls = Table({{""}});  // the replist block also carries what XML itself cannot
  std::string bytes;
  // Bytes 1 to 255 include the control characters below 32 that the fixture's long cell leaves
  // out.
  for (int b = 1; b < 256; ++b) bytes += char(b);
  controls->SetElem(1, 1, bytes);
  // Reading into a table that already holds data replaces that data.
  EXPECT_EQ(fromString.ReadFromXMLString(BlockText(*controls, u""), u""), 1);
  EXPECT_EQ(fromString.GetElem(1, 1), bytes);
}

TEST(RLDataReplist, RowsAreWrittenInViewOrderAndReadUnsorted) {
  auto d = Table({{"b"}, {"a"}, {"c"}});
  // The view of d is sorted on column 1, so it shows a, b, c.
  d->Sort(1, 1, true);
  int percent = -1;
  d->OnPercentDone = [&](TObject*, int p) { percent = p; };
  TRLData e(nullptr);
  e.OnBeforeSortExchange = [](TObject*, const String&, String&) {};
  // BlockText writes d inside this call, so d's progress event fires here and must end at 100.
  ASSERT_EQ(e.ReadFromXMLString(BlockText(*d, u"x"), u"x"), 3);
  EXPECT_EQ(percent, 100);
  EXPECT_EQ(e.GetElem(1, 1), "a");
  EXPECT_EQ(e.GetElem(1, 3), "c");
  // Rows arrive in the written view order, yet e counts as unsorted: sort order 1 and no last sort
  // column.
  EXPECT_EQ(e.Strings->GetSortOrder(1), 1);
  EXPECT_EQ(e.LastSortColumn(), -1);
  EXPECT_TRUE(e.OnBeforeSortExchange);  // the reader's own events stay
}

TEST(RLDataReplist, BlocksAreFoundByIdentifier) {
  TStringStream s;
  Table({{"first"}})->WriteToXMLStream(s, true, u"one");
  Table({{"second"}})->WriteToXMLStream(s, false, u"two");
  TRLData d(nullptr);
  s.SetPosition(0);
  // Searching for "two" passes over the whole first block.
  EXPECT_EQ(d.ReadFromXMLStream(s, u"two"), 1);
  EXPECT_EQ(d.GetElem(1, 1), "second");
  s.SetPosition(0);
  EXPECT_EQ(d.ReadFromXMLStream(s, u""), 1);
  EXPECT_EQ(d.GetElem(1, 1), "first");
  // The stream is not rewound, so "one" lies behind. The reader answers -1 and leaves the table as
  // it was.
  EXPECT_EQ(d.ReadFromXMLStream(s, u"one"), -1);  // not rewound: only "two" follows
  EXPECT_EQ(d.GetElem(1, 1), "first");
  EXPECT_EQ(d.ReadFromXMLString(u"", u""), -1);
}

TEST(RLDataReplist, TruncatedBlocksAnswerMinusTwoAndChangeNothing) {
  auto d = HardFixture();
  const String text = BlockText(*d, u"t");
  auto target = Table({{"keep"}});
  const size_t root = text.find(u"<replist");
  // Each cut ends the text at one line end after the opening tag, stopping before the last few
  // characters, so no cut holds a complete block.
  for (size_t cut = text.find(u'\n', root); cut < text.size() - 3; cut = text.find(u'\n', cut + 1)) {
    EXPECT_EQ(target->ReadFromXMLString(text.substr(0, cut), u"t"), -2) << cut;
    EXPECT_EQ(target->GetElem(1, 1), "keep");
  }
  // Dropping the last four characters breaks the closing tag itself.
  EXPECT_EQ(target->ReadFromXMLString(text.substr(0, text.size() - 4), u"t"), -2);
  EXPECT_EQ(target->NrOfColumns(), 1);
}

TEST(RLDataReplist, MalformedBlocksAnswerMinusTwoAndChangeNothing) {
  const std::string head = "<replist sig=\"Qeltakit\" id=\"m\">\n";
  // Each body breaks one rule. It may place a cell outside the declared columns or rows, give a
  // negative or absent index, or name column 0. Other bodies use an unknown check mode word, or
  // make the column count repeated, late, absent, zero, non-numeric or too large. The rest declare
  // rows the cells cannot justify or beyond int.
  const char* bodies[] = {
      "<numcols>2</numcols>\n<numrows>1</numrows>\n<cell col=\"3\" row=\"1\">x</cell>\n",
      "<numcols>2</numcols>\n<numrows>1</numrows>\n<cell col=\"1\" row=\"2\">x</cell>\n",
      "<numcols>2</numcols>\n<numrows>1</numrows>\n<cell col=\"-1\" row=\"1\">x</cell>\n",
      "<numcols>2</numcols>\n<numrows>1</numrows>\n<cell col=\"1\">x</cell>\n",
      "<numcols>2</numcols>\n<numrows>1</numrows>\n<colname col=\"0\">x</colname>\n",
      "<numcols>2</numcols>\n<numrows>1</numrows>\n<checkedcolumn col=\"1\">boxes</checkedcolumn>\n",
      "<numcols>2</numcols>\n<numcols>2</numcols>\n<numrows>1</numrows>\n",
      "<numcols>0</numcols>\n<numrows>1</numrows>\n",
      "<numcols>two</numcols>\n<numrows>1</numrows>\n",
      "<numcols>65536</numcols>\n<numrows>1</numrows>\n",
      "<numrows>1</numrows>\n<cell col=\"1\" row=\"1\">x</cell>\n<numcols>1</numcols>\n",
      "<numrows>1</numrows>\n",
      "<numcols>1000</numcols>\n<numrows>2000000000</numrows>\n",  // far more than its cells justify
      "<numcols>1</numcols>\n<numrows>99999999999</numrows>\n",
  };
  auto target = Table({{"keep"}});
  for (const char* body : bodies) {
    // Each body goes through both the string and the stream reader, and neither may change the
    // target.
    const String block = AnsiToString(head + body + "</replist>\n");
    EXPECT_EQ(target->ReadFromXMLString(block, u"m"), -2) << body;
    TStringStream s(block);
    EXPECT_EQ(target->ReadFromXMLStream(s, u"m"), -2) << body;
    EXPECT_EQ(target->GetElem(1, 1), "keep");
  }
  // Comments, unknown elements and two tags on one line are accepted. Zero rows is a valid table,
  // unlike zero columns.
  const String fine = AnsiToString(head + "<!-- note -->\n<other a=\"1\" />\n<numcols>1</numcols><numrows>0</numrows>\n" +
                                   "</replist>\n");
  EXPECT_EQ(target->ReadFromXMLString(fine, u"m"), 0);
  EXPECT_EQ(target->NrOfRows(), 0);
}

// Regression: a block could declare 2^22 cells beyond those it listed, and the table is built aside and
// then copied in, so the 188 bytes declaring one column of a million rows took 84 MB. Now the table may need
// no more storage than the block's text can fill plus a small allowance; empty rows the writer leaves out
// still load within it.
TEST(RLDataReplist, ADeclaredTableNeedsTextThatCanFillIt) {
  const std::string head = "<replist sig=\"Qeltakit\" vers=\"1.0\" id=\"f\">\r\n  <numcols>1</numcols>\r\n";
  // A million rows are declared but only one cell is listed, in the last row.
  const std::string tall = head + "  <numrows>1000000</numrows>\r\n  <cell col=\"1\" row=\"1000000\">last</cell>\r\n</replist>\r\n";
  auto target = Table({{"keep"}});
  int answer = 0;
  // HeapPeakOf wraps the read, so the bound checks what the refused block cost, not only its
  // answer.
  const int64_t peak = test::HeapPeakOf([&] { answer = target->ReadFromXMLString(AnsiToString(tall), u""); });
  EXPECT_EQ(answer, -2);
  EXPECT_EQ(target->GetElem(1, 1), "keep");
  EXPECT_LE(peak, test::ReaderPeakBound(tall.size()));
  // A block with a hundred thousand rows and no cells still loads, answering 0 and leaving the
  // cells empty.
  const std::string empty = head + "  <numrows>100000</numrows>\r\n</replist>\r\n";
  EXPECT_EQ(target->ReadFromXMLString(AnsiToString(empty), u""), 0);
  EXPECT_EQ(target->NrOfRows(), 100000);
  EXPECT_EQ(target->GetElem(1, 1), "");
}

TEST(RLDataReplist, OpenTextFilesAreReadFromTheirPosition) {
  TempDir dir;
  {
    TextFile f;
    AssignFile(f, dir / "two.xml");
    Rewrite(f);
    Table({{"a"}})->WriteToOpenXMLFile(f, true, u"one");
    Table({{"b"}})->WriteToOpenXMLFile(f, false, u"two");
    CloseFile(f);
  }
  TextFile f;
  AssignFile(f, dir / "two.xml");
  Reset(f);
  TRLData d(nullptr);
  // Each read goes on from where the last one stopped, so the blocks come in file order and a
  // third read finds none.
  EXPECT_EQ(d.ReadFromOpenXMLFile(f, u""), 1);
  EXPECT_EQ(d.GetElem(1, 1), "a");
  EXPECT_EQ(d.ReadFromOpenXMLFile(f, u""), 1);
  EXPECT_EQ(d.GetElem(1, 1), "b");
  EXPECT_EQ(d.ReadFromOpenXMLFile(f, u""), -1);
  CloseFile(f);
  // Loading a file that does not exist and saving into a directory that does not exist both raise
  // I/O errors with code 2.
  EXPECT_IO_ERROR_IN(d.LoadFromXMLFile(dir / "missing.xml", u""), 2, dir / "missing.xml");
  EXPECT_IO_ERROR_IN(d.SaveAsXMLFile(dir / "no/such/dir.xml", u""), 2, dir / "no/such/dir.xml");
}

// libxml2 as an independent reader of the escaping: every cell text comes back.
std::map<std::pair<int, int>, std::string> CellsByLibxml(const std::string& xml) {
  std::map<std::pair<int, int>, std::string> cells;
  // The bytes are read as ISO-8859-1 with network access off. A failed parse fails the test and
  // returns an empty map.
  xmlDocPtr doc = xmlReadMemory(xml.data(), int(xml.size()), "replist.xml", "ISO-8859-1", XML_PARSE_NONET);
  EXPECT_NE(doc, nullptr);
  if (doc == nullptr) return cells;
  // Only the root's direct children are walked, and only cell elements are kept, keyed by their
  // col and row attributes.
  for (xmlNodePtr n = xmlDocGetRootElement(doc)->children; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE || std::string(reinterpret_cast<const char*>(n->name)) != "cell") continue;
    xmlChar* col = xmlGetProp(n, BAD_CAST "col");
    xmlChar* row = xmlGetProp(n, BAD_CAST "row");
    xmlChar* text = xmlNodeGetContent(n);
    cells[{std::stoi(reinterpret_cast<char*>(col)), std::stoi(reinterpret_cast<char*>(row))}] =
        reinterpret_cast<char*>(text);
    xmlFree(col);
    xmlFree(row);
    xmlFree(text);
  }
  xmlFreeDoc(doc);
  return cells;
}

TEST(RLDataReplist, LibxmlReadsTheSameCellTexts) {
  auto d = HardFixture();
  // The block is written without the header flag and cut to start at the opening tag before libxml
  // reads it as one-byte text.
  const String text = BlockText(*d, u"lx", false);
  const size_t root = text.find(u"<replist");
  const auto cells = CellsByLibxml(StringToAnsi(text.substr(root)));
  size_t expected = 0;
  for (int r = 1; r <= d->NrOfRows(); ++r)
    for (int c = 0; c <= d->NrOfColumns(); ++c) {
      const std::string raw = d->Strings->GetString(c, r);
      // Empty cells are skipped, and the map's size must equal this count, so the writer may emit
      // no cell element for them.
      if (raw.empty()) continue;
      ++expected;
      const auto it = cells.find({c, r});
      ASSERT_NE(it, cells.end()) << c << "," << r;
      EXPECT_EQ(it->second, StringToUtf8(AnsiToString(raw))) << c << "," << r;
    }
  EXPECT_EQ(cells.size(), expected);
}

// [SECTION] line files

TEST(RLDataLines, LinesFillAColumnAndAddRows) {
  TempDir dir;
  // CR LF, LF and CR each end one line, so the file holds five lines, the last 300 characters
  // long.
  dir.Put("lines.txt", "one\r\ntwo\nthree\rfour\n" + std::string(300, 'w') + "\n");
  auto d = Table({{"a", "b"}});
  d->SetColCheckMode(2, cmBox);
  // Lines fill column 2 from row 1, and the table grows from 1 to 5 rows while column 1 keeps its
  // text.
  EXPECT_EQ(d->LoadLinesFromFile(2, 1, dir / "lines.txt"), 5);
  EXPECT_EQ(d->NrOfRows(), 5);
  EXPECT_EQ(d->GetElem(2, 1), "one");
  EXPECT_EQ(d->GetElem(2, 4), "four");
  EXPECT_EQ(d->GetElem(1, 1), "a");
  // The 300-character line is stored cut to 255.
  EXPECT_EQ(d->Strings->GetString(2, 5).size(), 255u);
  // A start row past the last row appends, so the lines land in rows 6 to 10 of column 0.
  EXPECT_EQ(d->LoadLinesFromFile(0, 99, dir / "lines.txt"), 5);  // from the row after the last
  EXPECT_EQ(d->NrOfRows(), 10);
  EXPECT_EQ(d->GetElem(0, 6), "one");
  // Column 3 lies outside this two-column table, so nothing is loaded.
  EXPECT_EQ(d->LoadLinesFromFile(3, 1, dir / "lines.txt"), 0);
  // A file that does not exist answers -1 rather than raising, and the row count stays.
  EXPECT_EQ(d->LoadLinesFromFile(1, 1, dir / "missing.txt"), -1);
  EXPECT_EQ(d->NrOfRows(), 10);
  dir.Put("empty.txt", "");
  EXPECT_EQ(d->LoadLinesFromFile(1, 1, dir / "empty.txt"), 0);
}

// [SECTION] HTML table

std::vector<Texts> TableByLibxml(const std::string& html, std::string& title, std::string& caption) {
  std::vector<Texts> rows;
  // Errors and warnings are silenced, so only the tree the parser builds matters.
  htmlDocPtr doc = htmlReadMemory(html.data(), int(html.size()), "t.html", "windows-1252",
                                  HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
  EXPECT_NE(doc, nullptr);
  if (doc == nullptr) return rows;
  // Children are pushed last to first, so pops visit elements in document order. Each tr starts a
  // row, and each td or th after it joins that newest row.
  std::vector<xmlNodePtr> stack{xmlDocGetRootElement(doc)};
  while (!stack.empty()) {
    xmlNodePtr n = stack.back();
    stack.pop_back();
    for (xmlNodePtr k = n->last; k != nullptr; k = k->prev)
      if (k->type == XML_ELEMENT_NODE) stack.push_back(k);
    const std::string name = reinterpret_cast<const char*>(n->name);
    xmlChar* text = xmlNodeGetContent(n);
    const std::string t = reinterpret_cast<char*>(text);
    xmlFree(text);
    if (name == "tr") rows.emplace_back();
    if ((name == "td" || name == "th") && !rows.empty()) rows.back().push_back(t);
    if (name == "title") title = t;
    if (name == "caption") caption = t;
  }
  xmlFreeDoc(doc);
  return rows;
}

TEST(RLDataHtml, ExportWritesAPageLibxmlReadsBack) {
  TempDir dir;
  auto d = Table({{"a&b", " lead ", "1"}, {"<x>", "\"q\" \xe9", "2"}, {"\x80 \xff", "", "3"}},
                 {"Na&me", "Quote", "Euro \x80"});
  d->SetColCheckMode(2, cmBox);
  std::vector<std::pair<int, int>> seen;
  // The event gets each exported data cell with its column and row and may change the text. Column
  // 3 gets a leading "#".
  d->OnBeforeHTMLExport = [&](TObject* Sender, String& Text, int Col, int Row) {
    EXPECT_EQ(Sender, d.get());
    seen.emplace_back(Col, Row);
    if (Col == 3) Text = u"#" + Text;
  };
  // Columns 9 and 0 fall outside the exported columns 1 to 3 and are dropped, leaving 3 then 1 in
  // that order.
  const int cols[] = {3, 1, 9, 0};
  // Rows 2 to 5 are asked for, but the table has three, so only rows 2 and 3 appear. The numbers
  // 1, 2 and 3 become border, cellpadding and cellspacing, and true adds the name row.
  d->ExportHTMLTable(dir / "t.html", 1, 2, 3, 5, cols, 1, 2, 3, true, u"T & T", u"class=\"grid\"", u"Cap <1>");
  std::string title, caption;
  const auto rows = TableByLibxml(dir.Get("t.html"), title, caption);
  EXPECT_EQ(title, "T & T");
  EXPECT_EQ(caption, "Cap <1>");
  ASSERT_EQ(rows.size(), 3u);
  // The name row follows the chosen column order, byte 0x80 reads as the euro sign, and names skip
  // the event.
  EXPECT_EQ(rows[0], (Texts{StringToUtf8(U8("Euro \xe2\x82\xac")), "Na&me"}));
  EXPECT_EQ(rows[1], (Texts{"#2", "<x>"}));
  EXPECT_EQ(rows[2], (Texts{"#3", StringToUtf8(AnsiToString("\x80 \xff"))}));
  // The event runs row by row in output order and is not called for the name row.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{3, 2}, {1, 2}, {3, 3}, {1, 3}}));
  const std::string page = dir.Get("t.html");
  EXPECT_NE(page.find("<table border=\"1\" cellpadding=\"2\" cellspacing=\"3\" class=\"grid\">"), std::string::npos);

  // Without a column list, columns 2 to 3 of row 1 go out in table order with no name row, and the
  // still-set event marks column 3.
  d->ExportHTMLTable(dir / "u.html", 2, 1, 3, 1, {}, 0, 0, 0, false, u"", u"", u"");
  const auto plain = TableByLibxml(dir.Get("u.html"), title, caption);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0], (Texts{" lead ", "#1"}));
  EXPECT_EQ(dir.Get("u.html").find("<caption>"), std::string::npos);
  // A directory that does not exist gives an I/O error with code 2 for that file.
  EXPECT_IO_ERROR_IN(d->ExportHTMLTable(dir / "no/t.html", 1, 1, 1, 1, {}, 0, 0, 0, false, u"", u"", u""), 2,
                     dir / "no/t.html");
}

}  // namespace
