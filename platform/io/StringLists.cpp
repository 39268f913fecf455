/*
 * Implements the string lists: TStrings builds text, comma text, name=value access, stream and
 * file loading, and nested update brackets on top of virtual Count, Strings, Objects, Insert,
 * Delete and Clear. TStringList stores string and object pairs in a vector, can keep them sorted
 * with a binary search and a duplicate policy, can delete the objects it holds, and calls OnChange
 * after each change outside an update. It calls OnChange once more when the outermost EndUpdate
 * closes, so a bulk change such as SetText or Assign notifies once at its end.
 */
#include "StringLists.h"

#include <algorithm>
#include <climits>
#include <string>

#include "Encoding.h"
#include "Exceptions.h"
#include "StrUtils.h"

namespace qelta {
namespace {

// Characters up to the space, which covers control characters and NUL, as well as a double quote
// or a comma, force quoting.
bool NeedsQuotes(const String& s) {
  return std::any_of(s.begin(), s.end(), [](Char c) { return c <= u' ' || c == u'"' || c == u','; });
}

// Quotes are doubled: a"b becomes "a""b".
String Quoted(const String& s) {
  String out = u"\"";
  for (Char c : s) {
    out.push_back(c);
    if (c == u'"') out.push_back(u'"');
  }
  out.push_back(u'"');
  return out;
}

// NUL is excluded, so the comma-text scan never skips it as a blank.
bool IsSpace(Char c) { return c >= 1 && c <= u' '; }

// The line of text at `at` (start and length, without its end: CR LF, LF or CR); `at` moves past its end.
// False when no line starts there: a final line end adds no empty line.
bool NextLine(const String& text, std::size_t& at, std::size_t& start, std::size_t& length) {
  if (at >= text.size()) return false;
  // When there is no line end, npos is clamped to the text's size, so the rest of the text is the
  // last line.
  const std::size_t end = std::min(text.find_first_of(u"\r\n", at), text.size());
  start = at;
  length = end - at;
  // CR LF counts as one line end, and a lone CR or LF counts as one each: "a\r\n\nb" gives the
  // lines "a", "", "b".
  const bool crlf = end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n';
  at = end + (end == text.size() ? 0 : crlf ? 2 : 1);
  return true;
}

// Reads a quoted item at text[i] (a double quote); "" inside stands for one quote; an unclosed quote runs to the end.
String ExtractQuoted(const String& text, std::size_t& i) {
  String item;
  for (++i; i < text.size(); ++i) {
    if (text[i] != u'"') {
      item.push_back(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] == u'"') {
      item.push_back(u'"');
      ++i;
    } else {
      // Steps past the closing quote.
      ++i;
      break;
    }
  }
  return item;
}

}  // namespace

// [SECTION] TStrings

int TStrings::Add(const String& s) {
  const int index = Count();
  // The base appends through Insert at Count; TStringList overrides Add with its sorted placement.
  Insert(index, s);
  return index;
}

int TStrings::AddObject(const String& s, TObject* object) {
  const int index = Add(s);
  SetObjects(index, object);
  return index;
}

void TStrings::AddStrings(const TStrings& other) {
  // A single update bracket around the whole loop, so a list with OnChange notifies once rather
  // than per item.
  BeginUpdate();
  try {
    for (int i = 0; i < other.Count(); ++i) AddObject(other.Strings(i), other.Objects(i));
  } catch (...) {
    // Balances BeginUpdate when an add throws, so the list is not left inside an update.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

int TStrings::IndexOf(const String& s) const {
  // A linear scan with the list's own CompareStrings.
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(Strings(i), s) == 0) return i;
  return -1;
}

void TStrings::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TStrings*>(source);
  // A source that is not a string list goes to TPersistent's Assign.
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  // Assigning a list to itself would clear the list it is about to copy from.
  if (other == this) return;
  BeginUpdate();
  try {
    Clear();
    AddStrings(*other);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String TStrings::Text() const {
  String text;
  // Every line ends with CR LF, the last one too, and an empty list gives empty text; SetText
  // reads that back as the same lines.
  for (int i = 0; i < Count(); ++i) text += Strings(i) + u"\r\n";
  return text;
}

void TStrings::SetText(const String& text) {
  BeginUpdate();
  try {
    Clear();
    std::size_t lines = 0;
    // A first pass only counts the lines, so that Reserve can make room before the second pass
    // adds them.
    for (std::size_t at = 0, start = 0, length = 0; NextLine(text, at, start, length);) ++lines;
    // Room made once: a list grown by doubling may hold three times its strings while they move.
    Reserve(static_cast<int>(std::min<std::size_t>(lines, INT_MAX)));
    for (std::size_t at = 0, start = 0, length = 0; NextLine(text, at, start, length);) Add(text.substr(start, length));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String TStrings::CommaText() const {
  // A single empty string is written as "" because empty text would read back as no items at all.
  if (Count() == 1 && Strings(0).empty()) return u"\"\"";
  String text;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) text.push_back(u',');
    const String s = Strings(i);
    text += NeedsQuotes(s) ? Quoted(s) : s;
  }
  return text;
}

void TStrings::SetCommaText(const String& text) {
  BeginUpdate();
  try {
    Clear();
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    while (i < text.size()) {
      if (text[i] == u'"') {
        // A quoted item may contain blanks, commas and doubled quotes.
        Add(ExtractQuoted(text, i));
      } else {
        // A NUL is neither blank nor separator: kept inside the item, so that the scan always advances.
        const std::size_t start = i;
        while (i < text.size() && (text[i] > u' ' || text[i] == 0) && text[i] != u',') ++i;
        Add(text.substr(start, i - start));
      }
      while (i < text.size() && IsSpace(text[i])) ++i;
      if (i < text.size() && text[i] == u',') {
        // A comma that is the text's very last character adds an empty final item: "a," gives "a"
        // and "". With "a, " the blank follows the comma, so only "a" is added. A leading comma
        // gives an empty first item, as ",b" gives "" and "b".
        if (i + 1 == text.size()) Add(String());
        do ++i;
        while (i < text.size() && IsSpace(text[i]));
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String TStrings::Names(int index) const {
  const String s = Strings(index);
  // Splits at the first '='; a string without '=' has an empty name.
  const std::size_t eq = s.find(u'=');
  return eq == String::npos ? String() : s.substr(0, eq);
}

int TStrings::IndexOfName(const String& name) const {
  for (int i = 0; i < Count(); ++i) {
    const String s = Strings(i);
    const std::size_t eq = s.find(u'=');
    if (eq != String::npos && CompareStrings(s.substr(0, eq), name) == 0) return i;
  }
  return -1;
}

String TStrings::Values(const String& name) const {
  const int i = IndexOfName(name);
  if (i < 0) return String();
  const String s = Strings(i);
  // IndexOfName matched only strings that contain '=', so find cannot fail here; the value is
  // everything after the first '='.
  return s.substr(s.find(u'=') + 1);
}

void TStrings::SetValues(const String& name, const String& value) {
  const int i = IndexOfName(name);
  // An empty value removes the pair. Otherwise the pair is added or replaced, and the name is
  // written as given.
  if (value.empty()) {
    if (i >= 0) Delete(i);
  } else if (i < 0) {
    Add(name + u"=" + value);
  } else {
    SetStrings(i, name + u"=" + value);
  }
}

void TStrings::LoadFromStream(TStream& stream) {
  // Reads from the stream's position to its end, decodes the bytes as ANSI, and splits them with
  // SetText.
  const std::vector<uint8_t> bytes = platform_detail::ReadRest(stream);
  SetText(AnsiToString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

void TStrings::SaveToStream(TStream& stream) const {
  // Written at the stream's position, as ANSI bytes with CR LF line ends.
  const AnsiString bytes = StringToAnsi(Text());
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TStrings::LoadFromFile(const String& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TStrings::SaveToFile(const String& fileName) const {
  SaveWholeFile(fileName, [this](TStream& file) { SaveToStream(file); });
}

void TStrings::BeginUpdate() {
  // Only the outermost BeginUpdate and EndUpdate reach SetUpdateState; an EndUpdate at count 0 is
  // ignored.
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

void TStrings::Reserve(int) {}

// The base compares with CompareText; TStringList chooses its comparison by FCaseSensitive.
int TStrings::CompareStrings(const String& a, const String& b) const { return CompareText(a, b); }

void TStrings::RaiseIndexError(int index) {
  throw EListError(Utf8ToString("List index out of bounds (" + std::to_string(index) + ")"));
}

// [SECTION] TStringList

TStringList::~TStringList() {
  // Objects are deleted only when the list owns them.
  if (FOwnsObjects)
    for (TItem& item : FList) delete item.O;
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) RaiseIndexError(index);
}

String TStringList::Strings(int index) const {
  CheckIndex(index);
  return FList[static_cast<std::size_t>(index)].S;
}

void TStringList::SetStrings(int index, const String& s) {
  // Replacing a string could break the sort order, so a sorted list refuses it.
  if (FSorted) throw EListError("Operation not allowed on sorted list");
  CheckIndex(index);
  FList[static_cast<std::size_t>(index)].S = s;
  Changed();
}

TObject* TStringList::Objects(int index) const {
  CheckIndex(index);
  return FList[static_cast<std::size_t>(index)].O;
}

void TStringList::SetObjects(int index, TObject* object) {
  CheckIndex(index);
  FList[static_cast<std::size_t>(index)].O = object;
  Changed();
}

int TStringList::Add(const String& s) {
  int index = Count();
  // Find gives the sorted insert position. With any duplicate policy other than ignore or error,
  // an equal string is inserted before the existing equal ones.
  if (FSorted && Find(s, index)) {
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) throw EListError("String list does not allow duplicates");
  }
  InsertItem(index, s, nullptr);
  return index;
}

void TStringList::Insert(int index, const String& s) {
  // Placing at a chosen index could break the sort order; index Count is allowed and appends.
  if (FSorted) throw EListError("Operation not allowed on sorted list");
  if (index < 0 || index > Count()) RaiseIndexError(index);
  InsertItem(index, s, nullptr);
}

void TStringList::InsertItem(int index, const String& s, TObject* object) {
  FList.insert(FList.begin() + index, TItem{s, object});
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  TObject* object = FList[static_cast<std::size_t>(index)].O;
  FList.erase(FList.begin() + index);
  // The object is deleted after its item has left the list.
  if (FOwnsObjects) delete object;
  Changed();
}

void TStringList::Clear() {
  // An empty list changes nothing and does not notify.
  if (FList.empty()) return;
  // The vector is swapped out first, so the list is already empty while the owned objects are
  // deleted, and Changed fires once.
  std::vector<TItem> old;
  old.swap(FList);
  if (FOwnsObjects)
    for (TItem& item : old) delete item.O;
  Changed();
}

int TStringList::IndexOf(const String& s) const {
  if (!FSorted) return TStrings::IndexOf(s);
  int index = 0;
  return Find(s, index) ? index : -1;
}

bool TStringList::Find(const String& s, int& index) const {
  // For an unsorted list the search is linear; a miss sets index to Count, the append position.
  if (!FSorted) {
    index = TStrings::IndexOf(s);
    if (index >= 0) return true;
    index = Count();
    return false;
  }
  // lower_bound finds the first item not less than s, which is both the match candidate and the
  // insert position.
  const auto it = std::lower_bound(FList.begin(), FList.end(), s,
                                   [this](const TItem& item, const String& key) { return CompareStrings(item.S, key) < 0; });
  index = static_cast<int>(it - FList.begin());
  return it != FList.end() && CompareStrings(it->S, s) == 0;
}

void TStringList::Sort() {
  // A stable sort keeps strings that compare equal in their previous order.
  std::stable_sort(FList.begin(), FList.end(),
                   [this](const TItem& a, const TItem& b) { return CompareStrings(a.S, b.S) < 0; });
  Changed();
}

void TStringList::SetSorted(bool value) {
  if (value == FSorted) return;
  // The list is sorted before the flag is set; turning sorting off keeps the current order.
  if (value) Sort();
  FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (value == FCaseSensitive) return;
  FCaseSensitive = value;
  // A change of case sensitivity changes the order, so a sorted list is sorted again.
  if (FSorted) Sort();
}

// Adds room for count more items on top of those already held; a negative count adds none.
void TStringList::Reserve(int count) { FList.reserve(FList.size() + static_cast<std::size_t>(std::max(count, 0))); }

void TStringList::SetUpdateState(bool updating) {
  // Called when the outermost EndUpdate closes, which gives the single OnChange for the whole
  // update.
  if (!updating) Changed();
}

int TStringList::CompareStrings(const String& a, const String& b) const {
  return FCaseSensitive ? CompareStr(a, b) : CompareText(a, b);
}

void TStringList::Changed() {
  // Suppressed while an update is open.
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

}  // namespace qelta
