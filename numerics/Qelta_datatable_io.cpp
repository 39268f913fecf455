// Qelta_datatable: the ASC and CSV files of TDataTable (layouts in docs/file-formats.md).
//
// ASC: the four header lines of the foundation's ASC header (ReadHeaderOfASC reads them), then
// tokens separated by white space (bytes up to 32): names as the quoted-name scanner reads them
// (ParseQuotedName: "..." with "" for a quote inside, or a bare word), numbers as the matrix files
// read them (Val rules, NAN, INF, -INF); a token beginning with ';' starts a comment up to the end of
// its line. So the exporter's own files and the curve fitter's (bare names "x   y", no setup block)
// read alike. The fourth header flag announces the setup block: per column the scale type, the
// column attribute, the number k of label slots written and those k labels; then the number of
// non-zero cell states and per state its column, row and value.
// Values: with Precision p < 0 the fewest significant digits that read back to the same double
// (std::to_chars' shortest form) in strff's exponent form, four exponent digits (at -2 two where they
// suffice), so every value reads back bit for bit. With p >= 0 strff(v, 1, p) without leading blanks;
// a value too small for p decimals to keep n = min(p, 17) significant digits (1.234e-20 would be
// 0.00) is written in the exponent form with n digits, and so is a value whose fixed text would be
// longer than the ASC reader's tokens; 17 digits read back bit for bit.
// CSV: RFC 4180 (fields separated by the delimiter, records by CR LF; a name holding any of the
// delimiters TAB ; , :, a quote, CR or LF, or beginning with '#', is quoted with "" for a quote, so
// it reads back whatever the delimiter). Readers take CR LF, LF or CR, skip empty lines, and detect
// the delimiter among TAB ; , : (counted outside quotes): the one every one of the first 64 records
// holds equally often (the most frequent of several), else the most frequent in the first record
// (ties in that order; none: ',').
// Text: a file (or stream, from its position) that opens with the UTF-8 byte-order mark is read as
// UTF-8 (the mark skipped, names then taken to Windows-1252 and cut to their length in characters),
// any other as Windows-1252. The writers write Windows-1252.
// Both readers take the whole rest of the file or stream first (until a read returns nothing, so a
// pipe arrives whole), build a complete image of it and change the table only once it has been read
// without fault; the table then takes the image's arrays over, so nothing is held twice, and a CSV
// file is split into records only (its fields are scanned again as the image is filled). The counts
// an ASC header announces are checked against the bytes after it (every cell, name, attribute and
// setup entry needs at least one byte, and so does every column and every row) before anything is
// reserved, and a CSV file, whose rows may be short, is refused when its table (the longest row
// times the rows) would need more than the file can fill plus a small allowance
// (num_detail::CellsFitInput). A refusal keeps the byte where the refused item starts; its line and
// character column (ASC) or line and field number (CSV) are counted only for LastImportError.

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>

#include "Encoding.h"
#include "Qelta_datatable.h"
#include "Qelta_filesys.h"
#include "Qelta_linalg_internal.h"
#include "Qelta_stringl.h"
#include "Qelta_vecmat_internal.h"
#include "SysUtils.h"

namespace qelta {

/// What a file holds, read completely before the table changes.
struct num_detail::TDataTableImage {
  String Comment;
  int Cols = 0;
  int Rows = 0;
  bool HasColNames = false, HasRowNames = false, HasRowAtt = false, HasSetup = false;
  std::vector<TDTNameStr> ColNames, RowNames;
  std::vector<uint8_t> RowAtt, ColAtt;
  std::vector<TVTypeSpec> Setup;
  std::vector<double> Values;   ///< column-major, Cols x Rows
  std::vector<uint8_t> States;  ///< column-major, Cols x Rows
  std::size_t At(int c, int r) const { return static_cast<std::size_t>(c) * static_cast<std::size_t>(Rows) + r; }
};

namespace {

constexpr int kCodeBadNumber = 250;
constexpr int kCodeBadAttribute = 251;
constexpr int kCodeBadColumns = 255;
constexpr int kCodeBadRows = 254;
constexpr const char* kAttributeHeader = "(attribute)";
constexpr std::size_t kMaxToken = 4096;  ///< the longest ASC token read; no number needs more

// [SECTION] text of values and names

/// The bytes of a text whose characters are bytes (number text, or a line read byte by byte).
std::string Narrow(const String& s) {
  std::string out;
  out.reserve(s.size());
  for (Char c : s) out.push_back(static_cast<char>(c));
  return out;
}

/// The text of the values of one file. Precision p < 0: the shortest text that reads back exactly
/// (ShortestExponentText). p >= 0: p fixed decimals where they keep n = min(p, 17) significant digits
/// (|v| from 10^(n - 1 - p) on), else, and where the fixed text would outgrow a token, the exponent
/// form with n digits (2 at least). So a value comes back to p decimals or n significant digits,
/// whichever keeps more, and at p < 0 or from p = 17 on bit for bit; -0 keeps its sign.
class TValueText {
 public:
  explicit TValueText(int precision)
      : FPrecision(precision),
        FDigits(std::min(precision, 17)),
        FFixedFrom(precision > 0 ? std::pow(10.0, FDigits - 1 - precision) : 0.0) {}

  std::string operator()(double v) const {
    if (FPrecision < 0) return num_detail::ShortestExponentText(v, FPrecision == -2);
    if (std::isfinite(v) && v != 0 && std::fabs(v) < FFixedFrom) return Exponent(v);
    std::string t = Stripped(strff(v, 1, FPrecision));
    if (t.size() > kMaxToken) return Exponent(v);
    if (v == 0 && std::signbit(v) && t[0] != '-') t.insert(0, 1, '-');  // the fixed form drops it
    return t;
  }

 private:
  static std::string Stripped(const String& t) { return Narrow(StripLTBlanks(t)); }
  /// The exponent form with n significant digits.
  std::string Exponent(double v) const { return Stripped(strff(v, FDigits + 8, -1)); }

  int FPrecision;
  int FDigits;
  double FFixedFrom;
};

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  return out + '"';
}

// [SECTION] byte output

/// Buffered bytes into a stream; the stream's write errors pass.
class TByteSink {
 public:
  explicit TByteSink(TStream& s) : FStream(s) {}
  /// Appends the pieces.
  template <typename... P>
  void Put(const P&... pieces) {
    (FBuf.append(std::string_view(pieces)), ...);
    if (FBuf.size() >= (1u << 16)) Flush();
  }
  /// Appends the pieces and CR LF.
  template <typename... P>
  void Line(const P&... pieces) {
    Put(pieces..., "\r\n");
  }
  void Flush() {
    FStream.WriteBuffer(FBuf.data(), static_cast<int64_t>(FBuf.size()));
    FBuf.clear();
  }

 private:
  TStream& FStream;
  std::string FBuf;
};

/// Runs write on a new file or on the stream; "" or the error text.
template <typename Write>
String Guarded(const TComponent& owner, Write&& write) {
  try {
    write();
    return String();
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::bad_alloc&) {
    return num_detail::ComponentText(owner, u"not enough memory on heap");
  }
}

// [SECTION] input text, places and refusals

constexpr std::size_t kFoundChars = 40;  ///< of the text found, in LastImportError

/// The bytes of a file as text: after the UTF-8 byte-order mark as UTF-8, else as Windows-1252.
struct TText {
  const uint8_t* P = nullptr;
  std::size_t N = 0;
  bool Utf8 = false;
  std::size_t Mark = 0;  ///< bytes of the mark before P
};

TText TextOf(const std::vector<uint8_t>& bytes) {
  const bool marked = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
  const std::size_t mark = marked ? 3 : 0;
  return {bytes.data() + mark, bytes.size() - mark, marked, mark};
}

String Decoded(std::string_view bytes, bool utf8) { return utf8 ? Utf8ToString(bytes) : AnsiToString(bytes); }

/// A name or label as the table keeps it: Windows-1252, at most maxLen characters.
TDTNameStr NameOf(std::string_view bytes, bool utf8, std::size_t maxLen) {
  if (!utf8) return TDTNameStr(bytes.substr(0, maxLen));
  TDTNameStr name = StringToAnsi(Utf8ToString(bytes));
  if (name.size() > maxLen) name.resize(maxLen);
  return name;
}

/// The bytes of a name worth keeping while it is scanned: maxLen characters of up to 4 bytes in UTF-8.
std::size_t NameBytes(bool utf8, std::size_t maxLen) { return utf8 ? 4 * maxLen : maxLen; }

/// Why a file was refused: the code, the byte (of the text) where the refused item starts and its
/// length (Found false: nothing was found there, the data ended or the whole was refused), the CSV
/// field's number (0 in an ASC file) and why.
struct TRefusal {
  int Code = 0;
  std::size_t At = 0, Length = 0;
  bool Found = false;
  std::size_t Field = 0;
  String Why;
};

/// Line and character column (from 1) of byte `at` of the text; CR LF, LF and a lone CR end a line.
std::pair<int64_t, int64_t> PlaceOf(const TText& t, std::size_t at) {
  int64_t line = 1, column = 1;
  for (std::size_t i = 0; i < at && i < t.N; ++i) {
    const uint8_t b = t.P[i];
    if (b == 10 || (b == 13 && (i + 1 >= t.N || t.P[i + 1] != 10))) {
      ++line;
      column = 1;
    } else if (b != 13 && !(t.Utf8 && (b & 0xC0) == 0x80)) {  // a UTF-8 character counts once
      ++column;
    }
  }
  return {line, column};
}

/// Why an item was not found: the data ended before it.
String DataEnd(const String& what) { return u"the data end before " + what; }

/// LastImportError's text of a refusal: the place, the text found (up to its line's end, at most 40
/// characters) in quotes, why.
String RefusalText(const TText& t, const TRefusal& r) {
  const auto [line, column] = PlaceOf(t, r.At);
  String text = u"line " + IntToStr(line) +
                (r.Field > 0 ? u", field " + IntToStr(static_cast<int64_t>(r.Field)) : u", column " + IntToStr(column)) +
                u": ";
  if (r.Found) {
    std::string_view found(reinterpret_cast<const char*>(t.P) + r.At, std::min(r.Length, t.N - r.At));
    found = found.substr(0, std::min(found.find_first_of("\r\n"), 4 * kFoundChars));
    text += u"\"" + Decoded(found, t.Utf8).substr(0, kFoundChars) + u"\" ";
  }
  return text + r.Why;
}

// [SECTION] ASC tokens

/// Tokens of the ASC data part, from a byte of the text on.
class TAscTokens {
 public:
  TAscTokens(const TText& text, std::size_t from) : FData(text.P), FSize(text.N), FPos(from), FStart(from) {}
  std::size_t Pos() const { return FPos; }
  /// Where the item read last begins (behind the white space before it).
  std::size_t Start() const { return FStart; }
  /// True when the data ended before the item read last.
  bool Ended() const { return FStart >= FSize; }

  /// Next bare token; false at the end. A token beyond 4096 bytes (no number is that long) is read
  /// whole but answered as "?", so it never occupies more memory than a long number.
  bool Token(String& t) {
    t.clear();
    SkipSpace();
    bool tooLong = false;
    for (; FPos < FSize && FData[FPos] > 32; ++FPos) {
      tooLong |= t.size() >= kMaxToken;
      if (!tooLong) t.push_back(FData[FPos]);
    }
    if (tooLong) t.assign(1, u'?');
    return !t.empty();
  }
  /// Next name (quoted or bare) as bytes, cut to maxBytes; false at the end or for an open quote.
  bool Name(std::string& name, std::size_t maxBytes) {
    SkipSpace();
    String text;
    TQuotedStrState state = vsStart;
    while (FPos < FSize) {
      ParseQuotedName(FData[FPos], u'"', text, state);
      if (state == vsEnd) break;  // that byte belongs to what follows
      if (text.size() > maxBytes) text.resize(maxBytes);
      ++FPos;
    }
    if (state == vsStart || state == vs1stQuote) return false;
    name = Narrow(text.substr(0, maxBytes));
    return true;
  }

 private:
  void SkipSpace() {
    for (;;) {
      while (FPos < FSize && FData[FPos] <= 32) ++FPos;
      if (FPos >= FSize || FData[FPos] != ';') break;
      while (FPos < FSize && FData[FPos] != 10 && FData[FPos] != 13) ++FPos;
    }
    FStart = FPos;
  }

  const uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos;
  std::size_t FStart;
};

/// The items of an ASC data part in turn; Why tells why the first refused one was refused. `what`
/// names an item in the refusal ("a row attribute").
class TAscItems {
 public:
  TAscItems(const TText& text, std::size_t from) : FTokens(text, from), FUtf8(text.Utf8) {}
  std::size_t Pos() const { return FTokens.Pos(); }

  /// A whole number lo..hi.
  bool Int(int lo, int hi, const String& what, int& v, int code = kCodeBadNumber) {
    String t;
    double d = 0;
    if (!FTokens.Token(t)) return Missing(code, what);
    if (num_detail::ParseDoubleToken(t, d) && d >= lo && d <= hi && d == static_cast<int>(d)) {
      v = static_cast<int>(d);
      return true;
    }
    const String range = IntToStr(lo) + (hi == INT_MAX ? String(u" or more") : u".." + IntToStr(hi));
    return Refused(code, u"is not " + what + u" (" + range + u")");
  }
  bool Value(double& v) {
    String t;
    if (!FTokens.Token(t)) return Missing(kCodeBadNumber, u"a value");
    return num_detail::ParseDoubleToken(t, v) || Refused(kCodeBadNumber, u"is not a number");
  }
  /// A name or label (quoted or bare), cut to maxLen characters.
  bool Name(TDTNameStr& name, std::size_t maxLen, const String& what) {
    std::string bytes;
    if (!FTokens.Name(bytes, NameBytes(FUtf8, maxLen)))
      return FTokens.Ended() ? Missing(kCodeBadNumber, what) : Refused(kCodeBadNumber, u"is a name without its closing quote");
    name = NameOf(bytes, FUtf8, maxLen);
    return true;
  }

  TRefusal Why;

 private:
  bool Missing(int code, const String& what) {
    Why = {code, FTokens.Pos(), 0, false, 0, DataEnd(what)};
    return false;
  }
  bool Refused(int code, const String& why) {
    Why = {code, FTokens.Start(), FTokens.Pos() - FTokens.Start(), true, 0, why};
    return false;
  }

  TAscTokens FTokens;
  bool FUtf8;
};

// [SECTION] ASC header

/// Where line k of the header begins (lines end at LF, as the header reader takes them); t.N when
/// the text ends before it.
std::size_t HeaderLine(const TText& t, int k) {
  std::size_t i = 0;
  for (int line = 1; line < k && i < t.N; ++line) {
    while (i < t.N && t.P[i] != 10) ++i;
    i = std::min(i + 1, t.N);
  }
  return i;
}

/// Header of an ASC text into img; 0 or the header's code (counts below 0 answer 255 / 254). used:
/// the bytes the header reader took.
int ReadAscHeader(const TText& t, num_detail::TDataTableImage& img, std::size_t& used) {
  TMemoryStream lines;  // the four header lines
  if (const std::size_t end = HeaderLine(t, 5); end > 0) lines.WriteBuffer(t.P, static_cast<int64_t>(end));
  lines.SetPosition(0);
  String comment;
  int cols = 0, rows = 0;
  const int code =
      ReadHeaderOfASC(lines, comment, cols, rows, img.HasRowAtt, img.HasColNames, img.HasRowNames, img.HasSetup);
  used = static_cast<std::size_t>(lines.Position());
  if (code != 0) return code;
  if (cols < 0) return kCodeBadColumns;
  if (rows < 0) return kCodeBadRows;
  img.Comment = RemoveControlChars(Decoded(Narrow(comment), t.Utf8));
  img.Cols = cols;
  img.Rows = rows;
  return 0;
}

/// The word of a header line from byte i: behind blanks and TABs, up to a control character, a blank
/// or ';'. Answers its first byte and the byte behind it.
std::pair<std::size_t, std::size_t> HeaderWord(const TText& t, std::size_t i) {
  while (i < t.N && (t.P[i] == ' ' || t.P[i] == '\t')) ++i;
  std::size_t e = i;
  while (e < t.N && t.P[e] > 32 && t.P[e] != ';') ++e;
  return {i, e};
}

bool IsFlagWord(const TText& t, std::pair<std::size_t, std::size_t> w) {
  std::string word(reinterpret_cast<const char*>(t.P) + w.first, w.second - w.first);
  for (char& c : word) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  return word == "TRUE" || word == "FALSE";
}

/// Why the header was refused (code 253..255): the count or flag word found and why, or where the
/// data ended.
TRefusal HeaderRefusal(const TText& t, int code) {
  const int line = code == kCodeBadColumns ? 2 : code == kCodeBadRows ? 3 : 4;
  const String what = line == 2 ? u"the number of columns" : line == 3 ? u"the number of rows" : u"the flags";
  const std::size_t at = HeaderLine(t, line);
  if (at >= t.N) return {code, t.N, 0, false, 0, DataEnd(what)};
  auto word = HeaderWord(t, at);
  for (int k = 1; line == 4 && k < 3 && IsFlagWord(t, word); ++k) word = HeaderWord(t, word.second);
  const String why = line == 4 ? String(u"is neither TRUE nor FALSE") : u"is not a " + what.substr(4);
  return {code, word.first, word.second - word.first, true, 0, why};
}

// [SECTION] ASC reading

/// True when the data part can hold what the header announces (one byte per item at least).
bool Plausible(const num_detail::TDataTableImage& img, std::size_t bytes) {
  const int64_t c = img.Cols, r = img.Rows;
  const int64_t perRow = (img.HasRowAtt ? 1 : 0) + (img.HasRowNames ? 1 : 0) + c;
  const int64_t items = (img.HasColNames ? c : 0) + r * perRow + (img.HasSetup ? 3 * c + 1 : 0);
  const int64_t have = static_cast<int64_t>(std::min<std::size_t>(bytes, INT64_MAX / 4));
  return items <= have && c <= have && r <= have;
}

int ReadAscSetup(TAscItems& in, num_detail::TDataTableImage& img) {
  img.Setup.resize(static_cast<std::size_t>(img.Cols));
  img.ColAtt.assign(static_cast<std::size_t>(img.Cols), 0);
  for (int c = 0; c < img.Cols; ++c) {
    int scale = 0, attribute = 0, labels = 0;
    if (!in.Int(stUnknown, stRatio, u"a scale type", scale) || !in.Int(0, 255, u"a column attribute", attribute) ||
        !in.Int(0, 25, u"a number of labels", labels))
      return kCodeBadNumber;
    TVTypeSpec& vt = img.Setup[static_cast<std::size_t>(c)];
    vt.MScaleType = static_cast<TMScaleType>(scale);
    img.ColAtt[static_cast<std::size_t>(c)] = static_cast<uint8_t>(attribute);
    TNominalIDStr label;
    for (int k = 1; k <= labels; ++k) {
      if (!in.Name(label, 10, u"a label")) return kCodeBadNumber;
      vt.SetID(k, label);
    }
  }
  int count = 0, col = 0, row = 0, state = 0;
  if (!in.Int(0, INT_MAX, u"a number of cell states", count)) return kCodeBadNumber;
  for (int i = 0; i < count; ++i) {
    if (!in.Int(1, img.Cols, u"a column of the table", col) || !in.Int(1, img.Rows, u"a row of the table", row) ||
        !in.Int(0, 255, u"a cell state", state))
      return kCodeBadNumber;
    img.States[img.At(col - 1, row - 1)] = static_cast<uint8_t>(state);
  }
  return 0;
}

int ReadAscData(TAscItems& in, num_detail::TDataTableImage& img) {
  const std::size_t nc = static_cast<std::size_t>(img.Cols), nr = static_cast<std::size_t>(img.Rows);
  img.ColNames.assign(img.HasColNames ? nc : 0, TDTNameStr());
  for (TDTNameStr& name : img.ColNames)
    if (!in.Name(name, 50, u"a column name")) return kCodeBadNumber;
  img.RowNames.assign(img.HasRowNames ? nr : 0, TDTNameStr());
  img.RowAtt.assign(nr, 0);
  img.Values.assign(nc * nr, 0.0);
  img.States.assign(nc * nr, 0);
  for (int r = 0; r < img.Rows; ++r) {
    int attribute = 0;
    if (img.HasRowAtt && !in.Int(0, 255, u"a row attribute", attribute, kCodeBadAttribute)) return kCodeBadAttribute;
    img.RowAtt[static_cast<std::size_t>(r)] = static_cast<uint8_t>(attribute);
    if (img.HasRowNames && !in.Name(img.RowNames[static_cast<std::size_t>(r)], 50, u"a row name")) return kCodeBadNumber;
    for (int c = 0; c < img.Cols; ++c)
      if (!in.Value(img.Values[img.At(c, r)])) return kCodeBadNumber;
  }
  return img.HasSetup ? ReadAscSetup(in, img) : 0;
}

/// The data part of an ASC text from byte `from` into img; 0 or a code with its refusal. used: the
/// bytes behind the last item read.
int ReadAscBody(const TText& t, std::size_t& used, num_detail::TDataTableImage& img, const TComponent& owner,
                TRefusal& why) {
  if (!Plausible(img, t.N - used)) {
    why = {kCodeBadNumber, used, 0, false, 0,
           u"the header announces " + IntToStr(img.Cols) + u" columns by " + IntToStr(img.Rows) +
               u" rows, more than the " + IntToStr(static_cast<int64_t>(t.N - used)) + u" bytes after it can hold"};
    return kCodeBadNumber;
  }
  TAscItems items(t, used);
  int code = 0;
  num_detail::GuardAlloc<EQeltaDataTableError>(owner, u"not enough memory on heap",
                                           [&] { code = ReadAscData(items, img); });
  used = items.Pos();
  why = items.Why;
  return code;
}

/// Reads an ASC image from the stream's position; 0, or a code and why. A stream that can seek back
/// is left behind the last item read, any other at its end.
int ReadAscImage(TStream& in, num_detail::TDataTableImage& img, const TComponent& owner, String& why) {
  const bool seekable = platform_detail::CanSeekBack(in);
  const int64_t start = seekable ? in.Position() : 0;
  std::vector<uint8_t> bytes;
  num_detail::GuardAlloc<EQeltaDataTableError>(owner, u"not enough memory on heap",
                                           [&] { bytes = platform_detail::ReadRest(in); });
  const TText text = TextOf(bytes);
  std::size_t used = 0;
  TRefusal refusal;
  int code = ReadAscHeader(text, img, used);
  if (code != 0)
    refusal = HeaderRefusal(text, code);
  else
    code = ReadAscBody(text, used, img, owner, refusal);
  if (code != 0) why = RefusalText(text, refusal);
  if (seekable) in.SetPosition(start + static_cast<int64_t>(text.Mark + used));
  return code;
}

// [SECTION] CSV

char DelimiterChar(TCSVDelimiters d) {
  switch (d) {
    case csvColon:
      return ':';
    case csvSemicolon:
      return ';';
    case csvTab:
      return '\t';
    default:
      return ',';
  }
}

/// What makes a name quoted: the delimiters a reader may detect (in the order that breaks ties),
/// a quote, CR and LF.
constexpr std::string_view kQuotedFor = "\t;,:\"\r\n";
constexpr std::string_view kDetectable = kQuotedFor.substr(0, 4);

/// A name as a CSV field: quoted ("" for a quote) when it holds any of kQuotedFor or begins with
/// '#', so that it reads back as it is whatever the delimiter.
std::string CsvField(const std::string& s) {
  const bool quote = (!s.empty() && s[0] == '#') || s.find_first_of(kQuotedFor) != std::string::npos;
  return quote ? Quoted(s) : s;
}

/// One record of a CSV file: fields joined, an empty single field written as "".
void CsvRecord(TByteSink& out, const std::vector<std::string>& fields, char delimiter) {
  if (fields.size() == 1 && fields[0].empty()) {
    out.Line("\"\"");
    return;
  }
  const char separator[2] = {delimiter, 0};
  for (std::size_t i = 0; i < fields.size(); ++i) out.Put(i > 0 ? separator : "", fields[i]);
  out.Line();
}

/// A CSV file split into records: where each begins and how many fields it has. The fields are
/// scanned again when the image is made, so nothing is kept per field.
struct TCsvFile {
  struct TRecord {
    std::size_t Begin = 0, Count = 0;
  };
  String Comment;
  uint8_t Delimiter = ',';
  bool Utf8 = false;  ///< the file opens with the UTF-8 byte-order mark
  std::vector<TRecord> Records;
};

/// One field as a span of the file's bytes.
struct TCsvField {
  std::size_t Begin = 0, End = 0;
  bool Quoted = false;
};

std::size_t SkipLineEnds(const uint8_t* p, std::size_t n, std::size_t i) {
  while (i < n && (p[i] == 10 || p[i] == 13)) ++i;
  return i;
}

using TDelimiterCounts = std::array<int64_t, kDetectable.size()>;

/// Counts the detectable delimiters outside quotes in the record from i; the position behind it.
std::size_t CountDelimiters(const uint8_t* p, std::size_t n, std::size_t i, TDelimiterCounts& count) {
  count = {};
  bool quoted = false;
  for (; i < n && (quoted || (p[i] != 10 && p[i] != 13)); ++i) {
    if (p[i] == '"') quoted = !quoted;
    for (std::size_t k = 0; k < kDetectable.size() && !quoted; ++k) count[k] += p[i] == kDetectable[k];
  }
  return i;
}

/// The delimiter of the records from p: the one found outside quotes equally often, and at least
/// once, in each of the first 64 records (the most frequent where several are); where none is, the
/// most frequent in the first record; ',' when that has none. Ties go by kDetectable's order. A name
/// holding another delimiter is quoted in the files written now; in older ones it was not, and its
/// count then varies from record to record while the delimiter's stays.
char DetectDelimiter(const uint8_t* p, std::size_t n) {
  constexpr int kSampleRecords = 64;
  TDelimiterCounts first{}, next{};
  std::size_t i = CountDelimiters(p, n, 0, first);
  std::array<bool, kDetectable.size()> steady;
  steady.fill(true);
  for (int record = 1; record < kSampleRecords && (i = SkipLineEnds(p, n, i)) < n; ++record) {
    i = CountDelimiters(p, n, i, next);
    for (std::size_t k = 0; k < steady.size(); ++k) steady[k] = steady[k] && next[k] == first[k];
  }
  std::size_t best = steady.size();
  for (std::size_t k = 0; k < steady.size(); ++k)
    if (steady[k] && first[k] > 0 && (best == steady.size() || first[k] > first[best])) best = k;
  if (best == steady.size())
    best = static_cast<std::size_t>(std::max_element(first.begin(), first.end()) - first.begin());
  return first[best] > 0 ? kDetectable[best] : ',';
}

/// The field of a record at i (RFC 4180); answers the position behind it and its delimiter or line
/// end, and whether another field of the record follows.
std::size_t ScanField(const uint8_t* p, std::size_t n, std::size_t i, uint8_t d, TCsvField& field, bool& more) {
  field = TCsvField();
  if (i < n && p[i] == '"') {
    field.Quoted = true;
    field.Begin = ++i;
    while (i < n && !(p[i] == '"' && (i + 1 >= n || p[i + 1] != '"'))) i += p[i] == '"' ? 2 : 1;
    field.End = std::min(i, n);
    if (i < n) ++i;  // closing quote
    while (i < n && p[i] != d && p[i] != 10 && p[i] != 13) ++i;  // junk after it
  } else {
    field.Begin = i;
    while (i < n && p[i] != d && p[i] != 10 && p[i] != 13) ++i;
    field.End = i;
  }
  more = i < n && p[i] == d;
  if (!more && i < n && p[i] == 13 && i + 1 < n && p[i + 1] == 10) ++i;
  return i < n ? i + 1 : i;
}

/// Splits a text into records (RFC 4180), after the comment line.
void SplitCsv(const TText& t, TCSVDelimiters which, TCsvFile& f) {
  const uint8_t* p = t.P;
  const std::size_t n = t.N;
  f.Utf8 = t.Utf8;
  std::size_t i = 0;
  if (n > 0 && p[0] == '#') {
    std::size_t e = 1;
    while (e < n && p[e] != 10 && p[e] != 13) ++e;
    const std::size_t from = e > 1 && p[1] == ' ' ? 2 : 1;
    f.Comment = RemoveControlChars(Decoded(std::string_view(reinterpret_cast<const char*>(p) + from, e - from), t.Utf8));
    i = e;
  }
  i = SkipLineEnds(p, n, i);
  f.Delimiter = static_cast<uint8_t>(which == csvUnknown ? DetectDelimiter(p + i, n - i) : DelimiterChar(which));
  TCsvField field;
  while (i < n) {
    if (p[i] == 10 || p[i] == 13) {  // an empty line
      ++i;
      continue;
    }
    TCsvFile::TRecord record{i, 0};
    for (bool more = true; more; ++record.Count) i = ScanField(p, n, i, f.Delimiter, field, more);
    f.Records.push_back(record);
  }
}

/// The fields of one record in turn, as views of the file's bytes (or of a copy where a quoted
/// field holds "" for a quote).
class TCsvCursor {
 public:
  TCsvCursor(const TText& t, const TCsvFile& f, std::size_t record)
      : FP(t.P), FN(t.N), FD(f.Delimiter), FAt(f.Records[record].Begin) {}
  /// The next field's text, valid until the next call.
  std::string_view Next() {
    TCsvField field;
    bool more = false;
    FBegin = FAt;
    FAt = ScanField(FP, FN, FAt, FD, field, more);
    FEnd = field.Quoted ? std::min(field.End + 1, FN) : field.End;
    const std::string_view raw(reinterpret_cast<const char*>(FP) + field.Begin, field.End - field.Begin);
    if (!field.Quoted || raw.find('"') == std::string_view::npos) return raw;
    FUnquoted.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
      FUnquoted.push_back(raw[i]);
      if (raw[i] == '"') ++i;  // "" stands for one quote
    }
    return FUnquoted;
  }
  /// The refusal of the field Next answered last, as the file holds it (quotes included).
  TRefusal Refusal(int code, std::size_t number, const String& why) const {
    return {code, FBegin, FEnd - FBegin, true, number, why};
  }

 private:
  const uint8_t* FP;
  std::size_t FN;
  uint8_t FD;
  std::size_t FAt;
  std::size_t FBegin = 0, FEnd = 0;  ///< the span of the field Next answered last
  std::string FUnquoted;
};

std::string_view Trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return std::string_view();
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

/// A value field into the image: empty -> csEmpty, NaN -> csNotANumber, else a number.
bool CsvValue(std::string_view field, double& v, uint8_t& state) {
  const std::string_view s = Trimmed(field);
  v = 0;
  state = 0;
  if (s.empty()) {
    state = csEmpty;
    return true;
  }
  if (s.size() == 3 && (s[0] | 32) == 'n' && (s[1] | 32) == 'a' && (s[2] | 32) == 'n') {
    state = csNotANumber;
    return true;
  }
  return num_detail::ParseDoubleToken(AnsiToString(s), v);
}

/// How the records of a CSV file map onto the table.
struct TCsvLayout {
  std::size_t First = 0;  ///< the first data record (1 after a header record)
  bool RowNames = false;  ///< field 0 of a data record is its row name
  bool Attributes = false;  ///< the field before the first value is the row's attribute
  std::size_t V0 = 0;  ///< the field of the first value
};

/// A row attribute field: empty (0) or a whole number 0..255.
bool CsvAttribute(std::string_view field, uint8_t& attribute) {
  const std::string_view a = Trimmed(field);
  double d = 0;
  if (!a.empty() && (!num_detail::ParseDoubleToken(AnsiToString(a), d) || !(d >= 0 && d <= 255) || d != static_cast<int>(d)))
    return false;
  attribute = static_cast<uint8_t>(d);
  return true;
}

/// Column names: the header record's fields from the first value on, default names beyond it.
void CsvColumnNames(const TText& t, const TCsvFile& f, const TCsvLayout& at, num_detail::TDataTableImage& img) {
  img.ColNames.reserve(static_cast<std::size_t>(img.Cols));
  TCsvCursor header(t, f, 0);
  for (std::size_t k = 0; k < f.Records[0].Count; ++k) {
    const std::string_view name = header.Next();
    if (k >= at.V0) img.ColNames.push_back(NameOf(name, f.Utf8, 50));
  }
  while (img.ColNames.size() < static_cast<std::size_t>(img.Cols))
    img.ColNames.push_back(TDataTable::DefaultName('C', static_cast<int>(img.ColNames.size() + 1)));
}

/// Data record rec into row r of the image; 0 or a code and why.
int CsvRow(const TText& t, const TCsvFile& f, const TCsvLayout& at, std::size_t rec, int r,
           num_detail::TDataTableImage& img, TRefusal& why) {
  TCsvCursor fields(t, f, rec);
  for (std::size_t k = 0; k < f.Records[rec].Count; ++k) {
    const std::string_view field = fields.Next();
    const std::size_t row = static_cast<std::size_t>(r);
    if (k == 0 && at.RowNames) img.RowNames[row] = NameOf(field, f.Utf8, 50);
    if (at.Attributes && k + 1 == at.V0 && !CsvAttribute(field, img.RowAtt[row])) {
      why = fields.Refusal(kCodeBadAttribute, k + 1, u"is not a row attribute (0..255)");
      return kCodeBadAttribute;
    }
    if (k < at.V0) continue;
    const std::size_t cell = img.At(static_cast<int>(k - at.V0), r);
    if (!CsvValue(field, img.Values[cell], img.States[cell])) {
      why = fields.Refusal(kCodeBadNumber, k + 1, u"is not a number");
      return kCodeBadNumber;
    }
  }
  return 0;
}

/// The refusal of a table larger than the file can fill: at the widest record's last field.
TRefusal TooLarge(const TText& t, const TCsvFile& f, int64_t cols, int64_t rows) {
  const auto widest = std::max_element(f.Records.begin(), f.Records.end(),
                                       [](const auto& a, const auto& b) { return a.Count < b.Count; });
  return {kCodeBadNumber, widest->Begin, 0, false, widest->Count,
          u"a table of " + IntToStr(cols) + u" columns by " + IntToStr(rows) + u" rows is more than the file's " +
              IntToStr(static_cast<int64_t>(t.N + t.Mark)) + u" bytes can fill"};
}

/// The image of a split CSV file; 0 or a code and why.
int CsvImage(const TText& t, const TCsvFile& f, bool colHeaders, bool rowHeaders, num_detail::TDataTableImage& img,
             TRefusal& why) {
  const std::size_t records = f.Records.size();
  TCsvLayout at;
  at.First = colHeaders && records > 0 ? 1 : 0;
  at.RowNames = rowHeaders;
  const std::size_t nameAt = rowHeaders ? 1 : 0;
  if (at.First == 1 && f.Records[0].Count > nameAt) {
    TCsvCursor header(t, f, 0);
    for (std::size_t k = 0; k < nameAt; ++k) header.Next();
    at.Attributes = header.Next() == kAttributeHeader;
  }
  at.V0 = nameAt + (at.Attributes ? 1 : 0);
  int64_t cols = 0;
  for (const TCsvFile::TRecord& record : f.Records)
    cols = std::max(cols, static_cast<int64_t>(record.Count) - static_cast<int64_t>(at.V0));
  const int64_t rows = static_cast<int64_t>(records - at.First);
  if (cols > INT_MAX || rows > INT_MAX || !num_detail::CellsFitInput(cols * rows, sizeof(double), static_cast<int64_t>(t.N))) {
    why = TooLarge(t, f, cols, rows);
    return kCodeBadNumber;
  }
  img.Comment = f.Comment;
  img.Cols = static_cast<int>(cols);
  img.Rows = static_cast<int>(rows);
  img.HasColNames = at.First == 1;
  img.HasRowNames = rowHeaders;
  img.HasRowAtt = at.Attributes;
  if (img.HasColNames) CsvColumnNames(t, f, at, img);
  img.RowNames.assign(rowHeaders ? static_cast<std::size_t>(rows) : 0, TDTNameStr());
  img.RowAtt.assign(static_cast<std::size_t>(rows), 0);
  img.Values.assign(static_cast<std::size_t>(cols * rows), 0.0);
  img.States.assign(static_cast<std::size_t>(cols * rows), csEmpty);
  for (int r = 0; r < img.Rows; ++r)
    if (const int code = CsvRow(t, f, at, at.First + static_cast<std::size_t>(r), r, img, why); code != 0) return code;
  return 0;
}

}  // namespace

// [SECTION] ASC writing

void TDataTable::WriteAscTo(TStream& stream, const String& FileName, int Precision) const {
  TByteSink out(stream);
  String comment = FComment;
  for (Char& c : comment)
    if (c < 32) c = u' ';
  if (comment.empty()) comment = String(u"Exported by Qelta TDataTable component: ").append(FileName);
  out.Line(StringToAnsi(comment));
  out.Line(std::to_string(FNrOfCols), "\t;nr. of columns");
  out.Line(std::to_string(FNrOfRows), "\t;nr. of rows");
  out.Line("TRUE TRUE TRUE TRUE\t;row attributes, column names, row names, table setup");
  const TValueText text(Precision);
  for (int c = 1; c <= FNrOfCols; ++c) out.Put(c > 1 ? "\t" : "", Quoted(GetColName(c)));
  out.Line();
  for (int r = 1; r <= FNrOfRows; ++r) {
    out.Put(std::to_string(GetRowAttrib(r)), "\t", Quoted(GetRowName(r)));
    for (int c = 1; c <= FNrOfCols; ++c) out.Put("\t", text(NumericData->GetVal(c, r)));
    out.Line();
  }
  out.Line(";table setup: per column scale, attribute, number of labels, labels");
  for (const TVTypeSpec& vt : FVType) {
    const std::size_t c = static_cast<std::size_t>(&vt - FVType.data());
    int k = 25;
    while (k > 0 && vt.ID(k).empty()) --k;
    out.Put(std::to_string(vt.MScaleType), "\t", std::to_string(FColAtt[c]), "\t", std::to_string(k));
    for (int i = 1; i <= k; ++i) out.Put("\t", Quoted(vt.ID(i)));
    out.Line();
  }
  const int64_t states = static_cast<int64_t>(FCState.size()) - std::count(FCState.begin(), FCState.end(), 0);
  out.Line(std::to_string(states), "\t;cell states: column, row, state");
  for (int c = 1; c <= FNrOfCols; ++c)
    for (int r = 1; r <= FNrOfRows; ++r)
      if (const uint8_t st = GetCellState(c, r); st != 0)
        out.Line(std::to_string(c), "\t", std::to_string(r), "\t", std::to_string(st));
  out.Flush();
}

// [SECTION] placing images

namespace {

/// Names becomes n default names (prefix, '-', number), in its own entries: with room for n
/// reserved this needs no memory, the names being short strings.
void MakeDefaultNames(std::vector<TDTNameStr>& names, char prefix, std::size_t n) {
  names.resize(n);
  for (std::size_t k = 0; k < n; ++k) names[k] = TDataTable::DefaultName(prefix, static_cast<int>(k + 1));
}

/// Frees the room that a larger table before left in the arrays, once the image's arrays are gone
/// (a table of the same size or larger reuses it, so two such tables are never held at once). The
/// request is non-binding: wanting memory for it, an array keeps its room.
template <typename... V>
void ReleaseSpareRoom(V&... arrays) {
  (arrays.shrink_to_fit(), ...);
}

}  // namespace

void TDataTable::TakeImage(TImage& img) {
  const int oc = FNrOfCols, orows = FNrOfRows;
  const std::size_t nc = static_cast<std::size_t>(img.Cols), nr = static_cast<std::size_t>(img.Rows);
  // What may fail comes first: room for the arrays the image leaves at their defaults, then the
  // matrix. The image's own arrays are then swapped in, so nothing is held twice.
  num_detail::GuardAlloc<EQeltaDataTableError>(*this, u"not enough memory on heap", [&] {
    if (!img.HasColNames) FColName.reserve(nc);
    if (!img.HasRowNames) FRowName.reserve(nr);
    if (!img.HasSetup) FVType.reserve(nc);
    if (img.ColAtt.empty()) FColAtt.reserve(nc);
  });
  ResizeMatrixUnheard(img.Cols, img.Rows);
  AdoptImage(img);
  img = TImage();  // the old arrays go before the handlers run
  ReleaseSpareRoom(FColName, FRowName, FVType, FColAtt);
  if (OnResize && (oc != FNrOfCols || orows != FNrOfRows)) OnResize(this, oc, orows, FNrOfCols, FNrOfRows);
  ChangedData();
  ChangedCellStates();
  ChangedSetup();
  ChangedNames();
  ChangedAttrib();
}

void TDataTable::AdoptImage(TImage& img) {
  const std::size_t nc = static_cast<std::size_t>(img.Cols), nr = static_cast<std::size_t>(img.Rows);
  FComment.swap(img.Comment);
  if (img.HasColNames)
    FColName.swap(img.ColNames);
  else
    MakeDefaultNames(FColName, 'C', nc);
  if (img.HasRowNames)
    FRowName.swap(img.RowNames);
  else
    MakeDefaultNames(FRowName, 'R', nr);
  if (img.HasSetup) {
    FVType.swap(img.Setup);
  } else {
    FVType.resize(nc);
    for (TVTypeSpec& vt : FVType) {
      vt.MScaleType = stInterval;
      vt.ClearIDs();
    }
  }
  if (img.ColAtt.empty())
    FColAtt.assign(nc, 0);
  else
    FColAtt.swap(img.ColAtt);
  FRowAtt.swap(img.RowAtt);
  FCState.swap(img.States);
  FNrOfCols = img.Cols;
  FNrOfRows = img.Rows;
  PlaceCells(img, 1, 1, false);
}

void TDataTable::PlaceCells(const TImage& img, int PosX, int PosY, bool states) {
  const int cols = std::min(img.Cols, std::min(FNrOfCols, NumericData->NrOfColumns()) - (PosX - 1));
  const int rows = std::min(img.Rows, std::min(FNrOfRows, NumericData->NrOfRows()) - (PosY - 1));
  for (int c = 0; c < cols; ++c) {
    const int col = PosX + c;
    const auto from = static_cast<std::ptrdiff_t>(img.At(c, 0));
    std::copy_n(img.Values.begin() + from, rows, num_detail::TMatrixAccess::Column(*NumericData, col) + (PosY - 1));
    if (states) std::copy_n(img.States.begin() + from, rows, StatesOf(col) + (PosY - 1));
  }
}

void TDataTable::PlaceImage(const TImage& img, int PosX, int PosY, bool ReplaceIDs) {
  if (img.Cols == 0 || img.Rows == 0) return;
  PosX = std::max(PosX, 1);
  PosY = std::max(PosY, 1);
  const int64_t nc = std::max<int64_t>(FNrOfCols, int64_t{PosX} + img.Cols - 1);
  const int64_t nr = std::max<int64_t>(FNrOfRows, int64_t{PosY} + img.Rows - 1);
  if (nc > INT_MAX || nr > INT_MAX) throw EQeltaDataTableError(num_detail::ComponentText(*this, u"not enough memory on heap"));
  const int oc = FNrOfCols, orows = FNrOfRows;
  ResizeSilently(static_cast<int>(nc), static_cast<int>(nr));
  PlaceCells(img, PosX, PosY, true);
  if (ReplaceIDs) {
    for (int c = 0; c < img.Cols; ++c) {
      const std::size_t k = static_cast<std::size_t>(PosX - 1 + c);
      if (img.HasColNames) FColName[k] = img.ColNames[static_cast<std::size_t>(c)];
      if (img.HasSetup) {
        FVType[k] = img.Setup[static_cast<std::size_t>(c)];
        FColAtt[k] = img.ColAtt[static_cast<std::size_t>(c)];
      }
    }
    for (int r = 0; r < img.Rows; ++r) {
      const std::size_t k = static_cast<std::size_t>(PosY - 1 + r);
      if (img.HasRowNames) FRowName[k] = img.RowNames[static_cast<std::size_t>(r)];
      if (img.HasRowAtt) FRowAtt[k] = img.RowAtt[static_cast<std::size_t>(r)];
    }
  }
  if (OnResize && (oc != FNrOfCols || orows != FNrOfRows)) OnResize(this, oc, orows, FNrOfCols, FNrOfRows);
  ChangedData();
  ChangedCellStates();
  if (ReplaceIDs) {
    ChangedSetup();
    ChangedNames();
    ChangedAttrib();
  }
}

int TDataTable::ReadAsc(TStream& in, bool whole, int PosX, int PosY, bool ReplaceIDs, const String& FileName) {
  FImportError.clear();
  TImage img;
  String why;
  if (const int code = ReadAscImage(in, img, *this, why); code != 0) {
    FImportError = FileName.empty() ? why : num_detail::InFile(FileName, why);
    return code;
  }
  if (whole)
    TakeImage(img);
  else
    PlaceImage(img, PosX, PosY, ReplaceIDs);
  return 0;
}

// [SECTION] ASC entry points

String TDataTable::ExportAsASC(const String& FName, int Precision) const {
  return Guarded(*this, [&] { SaveWholeFile(FName, [&](TStream& f) { WriteAscTo(f, FName, Precision); }); });
}

String TDataTable::ExportAsASC(TStream& OutStream, int Precision) const {
  return Guarded(*this, [&] {
    WriteAscTo(OutStream, String(), Precision);
  });
}

int TDataTable::ImportASC(const String& FName) {
  FImportError.clear();  // also when the file cannot be opened
  TFileStream f(FName, fmOpenRead);
  return ReadAsc(f, true, 1, 1, false, FName);
}

int TDataTable::ImportASC(TStream& InStream) { return ReadAsc(InStream, true, 1, 1, false, String()); }

int TDataTable::ImportASC(const TClipboard* ClipBd) {
  TStringStream s(ClipBd != nullptr ? ClipBd->AsText() : String());
  return ReadAsc(s, true, 1, 1, false, String());
}

int TDataTable::ReadFromASC(const String& FName, int PosX, int PosY, bool ReplaceIDs) {
  FImportError.clear();
  TFileStream f(FName, fmOpenRead);
  return ReadAsc(f, false, PosX, PosY, ReplaceIDs, FName);
}

int TDataTable::ReadFromASC(TStream& InStream, int PosX, int PosY, bool ReplaceIDs) {
  return ReadAsc(InStream, false, PosX, PosY, ReplaceIDs, String());
}

int TDataTable::ReadFromASC(const TClipboard* ClipBd, int PosX, int PosY, bool ReplaceIDs) {
  TStringStream s(ClipBd != nullptr ? ClipBd->AsText() : String());
  return ReadAsc(s, false, PosX, PosY, ReplaceIDs, String());
}

// [SECTION] CSV entry points

String TDataTable::ExportAsCSV(const String& FName, int Precision, TCSVDelimiters Delimiter, bool IncludeColHeaders,
                               bool IncludeRowHeaders, bool IncludeRowAttributes, bool IncludeComment) const {
  const char d = DelimiterChar(Delimiter);
  return Guarded(*this, [&] {
    SaveWholeFile(FName, [&](TStream& f) {
      TByteSink out(f);
      if (IncludeComment) out.Line(FComment.empty() ? "#" : "# ", StringToAnsi(FComment));
      std::vector<std::string> fields;
      const TValueText text(Precision);
      if (IncludeColHeaders) {
        if (IncludeRowHeaders) fields.emplace_back();
        if (IncludeRowAttributes) fields.emplace_back(kAttributeHeader);
        for (int c = 1; c <= FNrOfCols; ++c) fields.push_back(CsvField(GetColName(c)));
        CsvRecord(out, fields, d);
      }
      for (int r = 1; r <= FNrOfRows; ++r) {
        fields.clear();
        if (IncludeRowHeaders) fields.push_back(CsvField(GetRowName(r)));
        if (IncludeRowAttributes) fields.push_back(std::to_string(GetRowAttrib(r)));
        for (int c = 1; c <= FNrOfCols; ++c) {
          const uint8_t s = GetCellState(c, r);
          const double v = NumericData->GetVal(c, r);
          fields.push_back((s & csEmpty) != 0 ? std::string() : (s & csNotANumber) != 0 || v != v ? "NaN" : text(v));
        }
        CsvRecord(out, fields, d);
      }
      out.Flush();
    });
  });
}

int TDataTable::ImportFromCSV(const String& FName, TCSVDelimiters Delimiter, bool IncludeColHeaders,
                              bool IncludeRowHeaders) {
  FImportError.clear();
  std::vector<uint8_t> bytes;
  num_detail::GuardAlloc<EQeltaDataTableError>(*this, u"not enough memory on heap", [&] {
    TFileStream file(FName, fmOpenRead);
    bytes = platform_detail::ReadRest(file);
  });
  const TText text = TextOf(bytes);
  TCsvFile f;
  TImage img;
  TRefusal why;
  int code = 0;
  num_detail::GuardAlloc<EQeltaDataTableError>(*this, u"not enough memory on heap", [&] {
    SplitCsv(text, Delimiter, f);
    code = CsvImage(text, f, IncludeColHeaders, IncludeRowHeaders, img, why);
  });
  if (code == 0)
    TakeImage(img);
  else
    FImportError = num_detail::InFile(FName, RefusalText(text, why));
  return code;
}

}  // namespace qelta
