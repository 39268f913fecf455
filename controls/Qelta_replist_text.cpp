// TRLData: clipboard copies, line files and the HTML table.

#include <algorithm>

#include "Clipbrd.h"
#include "Encoding.h"
#include "Qelta_dstruct_files_internal.h"
#include "Qelta_htmlsupport.h"
#include "Qelta_replist.h"
#include "Qelta_replist_internal.h"
#include "Qelta_stringl.h"
#include "SysUtils.h"

namespace qelta {

// [SECTION] clipboard

String TRLData::ClipboardText(int LeftCol, int TopRow, int RightCol, int BottomRow, bool AddHeader,
                              const String* Separator) const {
  // The requested range is clipped to columns 1..FNrOfCols and rows 1..FNrOfRows, so column 0 is
  // never copied. An empty column range gives empty text, while an empty row range still yields
  // the header when AddHeader is set.
  const int left = std::max(LeftCol, 1), right = std::min(RightCol, FNrOfCols);
  const int top = std::max(TopRow, 1), bottom = std::min(BottomRow, FNrOfRows);
  String text;
  if (right < left) return text;
  // The reserve guesses eight characters per cell for the rows plus one header line; it only sizes
  // the buffer.
  text.reserve(size_t(std::max(bottom - top + 2, 1)) * size_t(right - left + 1) * 8);
  // fixed widths: the longest raw stored text of each column (check character included), or its name
  std::vector<int> width(size_t(right - left + 1), 0);
  // Widths are measured on the raw stored strings, but cells print GetElem, so a shown text longer
  // than its column's width is cut by cell.
  if (Separator == nullptr)
    for (int c = left; c <= right; ++c) {
      int& w = width[size_t(c - left)];
      if (AddHeader) w = int(GetColName(c).size());
      for (int r = top; r <= bottom; ++r) w = std::max(w, int(Strings->GetString(c, r).size()));
    }
  auto cell = [&](int c, std::string_view s) {
    if (Separator != nullptr && c > left) text += *Separator;
    // In fixed mode each cell takes width + 1 characters: with width 5, "abc" gets three blanks
    // after it, so at least one blank separates columns. With a separator nothing is cut or
    // padded.
    const size_t room = Separator == nullptr ? size_t(width[size_t(c - left)]) + 1 : s.size();
    s = s.substr(0, room);
    for (const char ch : s) {
      const auto b = static_cast<unsigned char>(ch);
      // Bytes below 0x80 become characters unchanged; higher bytes go through AnsiCharToChar.
      text.push_back(b < 0x80 ? Char(b) : AnsiCharToChar(b));
    }
    text.append(room - s.size(), u' ');
  };
  if (AddHeader) {
    for (int c = left; c <= right; ++c) cell(c, GetColName(c));
    text += u"\n\n";
  }
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) cell(c, GetElem(c, r));
    text += u'\n';
  }
  return text;
}

void TRLData::CopyToClipBoard(int LeftCol, int TopRow, int RightCol, int BottomRow, bool AddHeader,
                              bool UseTabs) const {
  // Without tabs a null separator is passed, which selects the fixed-width layout.
  const String tab = u"\t";
  Clipboard()->SetAsText(ClipboardText(LeftCol, TopRow, RightCol, BottomRow, AddHeader, UseTabs ? &tab : nullptr));
}

void TRLData::CopyToClipBoard(int LeftCol, int TopRow, int RightCol, int BottomRow, bool AddHeader,
                              const String& Separator) const {
  Clipboard()->SetAsText(ClipboardText(LeftCol, TopRow, RightCol, BottomRow, AddHeader, &Separator));
}

// [SECTION] line files

int TRLData::LoadLinesFromFile(int Column, int FirstRow, const String& FName) {
  std::vector<AnsiString> lines;
  try {
    TextFile f;
    AssignFile(f, FName);
    Reset(f);
    String line;
    while (!Eof(f)) {
      ReadLn(f, line);
      lines.push_back(StringToAnsi(line.substr(0, TStringArray::MaxTextLength)));
    }
    CloseFile(f);
  } catch (const EInOutError&) {
    return -1;
  }
  // The file is read in full before the column is checked, so an I/O error gives -1 and a bad
  // column gives 0, both without touching the table; column 0 is accepted.
  if (Column < 0 || Column > FNrOfCols) return 0;
  // A start beyond the end is pulled back to the row just after the last: with 10 rows, FirstRow
  // 50 and 3 lines, rows 11..13 are filled and the table grows to 13 rows.
  const int first = std::clamp(FirstRow, 1, FNrOfRows + 1);
  const int64_t last = int64_t(first) + int64_t(lines.size()) - 1;
  if (last >= INT32_MAX) RaiseNoMemory();
  if (last > FNrOfRows) SetNrRows(int(last));
  Quietly(true, [&] {
    for (size_t i = 0; i < lines.size(); ++i) SetElem(Column, first + int(i), lines[i]);
  });
  // Every line read counts, empty ones included.
  return int(lines.size());
}

// [SECTION] HTML table

void TRLData::BeforeHTMLExport(String& Text, int Col, int Row) {
  // The handler may rewrite Text in place; it sees plain text, which is escaped afterwards.
  if (OnBeforeHTMLExport) OnBeforeHTMLExport(this, Text, Col, Row);
}

void TRLData::ExportHTMLTable(const String& FName, int LeftCol, int TopRow, int RightCol, int BottomRow,
                              std::span<const int> Columns, int Border, int CellPadding, int CellSpacing,
                              bool ColumnHeaders, const String& Title, const String& TableAttributes,
                              const String& Caption) {
  std::vector<int> cols;
  // A non-empty Columns list replaces LeftCol..RightCol; its order and duplicates are kept, and
  // entries outside 1..FNrOfCols are dropped.
  if (Columns.empty())
    for (int c = std::max(LeftCol, 1); c <= std::min(RightCol, FNrOfCols); ++c) cols.push_back(c);
  else
    for (int c : Columns)
      if (c >= 1 && c <= FNrOfCols) cols.push_back(c);
  const int top = std::max(TopRow, 1), bottom = std::min(BottomRow, FNrOfRows);
  core_detail::OnFile(FName, [&] {
    TextFile f;
    AssignFile(f, FName);
    RewriteReplacing(f);
    Write(f, DefaultHTMLHead(Title, String(), String(), String(), true));
    String open = u"<table border=\"" + IntToStr(Border) + u"\" cellpadding=\"" + IntToStr(CellPadding) +
                  u"\" cellspacing=\"" + IntToStr(CellSpacing) + u"\"";
    // TableAttributes is appended as given, without escaping.
    if (!TableAttributes.empty()) open += u" " + TableAttributes;
    WriteLn(f, open + u">");
    if (!Caption.empty()) WriteLn(f, u"<caption>" + MakeStringHTMLCompatible(Caption) + u"</caption>");
    if (ColumnHeaders) {
      String line = u"<tr>";
      for (int c : cols) line += u"<th>" + MakeStringHTMLCompatible(AnsiToString(GetColName(c))) + u"</th>";
      WriteLn(f, line + u"</tr>");
    }
    int64_t done = 0;
    for (int r = top; r <= bottom; ++r) {
      String line = u"<tr>";
      for (int c : cols) {
        String text = AnsiToString(GetElem(c, r));
        BeforeHTMLExport(text, c, r);
        line += u"<td>" + MakeStringHTMLCompatible(text) + u"</td>";
        // Progress counts cells, so 3 columns by 4 rows report 1 through 12.
        ReportProgress(++done);
      }
      WriteLn(f, line + u"</tr>");
    }
    WriteLn(f, u"</table>");
    Write(f, DefaultHTMLFoot(true));
    CloseFile(f);
  });
}

}  // namespace qelta
