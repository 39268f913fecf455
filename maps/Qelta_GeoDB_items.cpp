// TGeoDB: adding, replacing, deleting and updating items.
//
// AddData and ReplaceData check everything that can refuse an item before they write a byte: a BLOB's
// source file is opened (the platform's I/O error when it cannot be), a negative size or missing bytes
// are refused, and so is a payload that would end beyond 2^31 - 1 bytes of the data file (offsets and
// sizes are 32-bit). Then the header (AddData only), the payload, the summary and the indexes are
// written in that order. A failure before the summary is complete cuts the data and summary files back
// to their old lengths and writes back a summary record it was overwriting (TFileUndo), so the stored
// items stay as they were; only the identifier taken by AddData is not given again.
//
// Progress, with 64-bit products: after vertex k (0-based) of n, Round(100 k / n); a BLOB from memory
// after each full 16384-byte block j, Round(16384 j 100 / size) (a last partial block reports nothing);
// a BLOB from a file after every block j, Round(min(16384 j, size) 100 / size).

#include <algorithm>
#include <optional>

#include "Encoding.h"
#include "Exceptions.h"
#include "FileSys.h"
#include "Qelta_GeoDB.h"
#include "Qelta_GeoDB_internal.h"

namespace qelta {

using namespace map_detail;

namespace {

// Length that FileBlob and the three-name AddBLOB cut a meta block's FilePath to, after converting
// it to Windows-1252.
constexpr int kMetaPathMax = 127;

/// Progress sink; empty when nobody listens.
using TReport = std::function<void(int)>;

// Fills the fields every kind shares. Name, Polygon, Closed and the BLOB fields keep their
// defaults (nullptr, false, zero, empty) until the kind's own builder sets them.
TGdbInput Common(TgdbItem kind, TDateTime Date, int StateFlag, float LatLow, float LatHigh, float LongLow,
                 float LongHigh, float Altitude, uint8_t ClassNumber, int UserTag) {
  TGdbInput in;
  in.Kind = kind;
  in.Date = Date;
  in.StateFlag = StateFlag;
  in.LatLow = LatLow;
  in.LatHigh = LatHigh;
  in.LongLow = LongLow;
  in.LongHigh = LongHigh;
  in.Altitude = Altitude;
  in.ClassNumber = ClassNumber;
  in.UserTag = UserTag;
  return in;
}

// Keeps only the address of Polygon, so the caller's polygon must outlive the AddData or
// ReplaceData call that reads it. The name is taken as given; BuildSummary cuts it to
// GdbNameMaxLen.
TGdbInput LineItem(TgdbItem kind, const TgdbName& Name, const TgdbPolygon& Polygon, bool Closed, TDateTime Date,
                   int StateFlag, float LatLow, float LatHigh, float LongLow, float LongHigh, float Altitude,
                   uint8_t ClassNumber, int UserTag) {
  TGdbInput in = Common(kind, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude, ClassNumber, UserTag);
  in.Name = Name;
  in.Polygon = &Polygon;
  in.Closed = Closed;
  return in;
}

// A town has no payload: its box collapses to the point, so LatLow equals LatHigh and LongLow
// equals LongHigh, and InputBytes gives 0.
TGdbInput TownItem(const TgdbName& Name, TDateTime Date, int StateFlag, TSCoords Location, float Altitude,
                   uint8_t ClassNumber, int UserTag) {
  TGdbInput in = Common(gitTown, Date, StateFlag, Location.Latit, Location.Latit, Location.Longit, Location.Longit,
                        Altitude, ClassNumber, UserTag);
  in.Name = Name;
  return in;
}

TGdbInput BlobItem(const String& Name, TDateTime Date, int StateFlag, float LatLow, float LatHigh, float LongLow,
                   float LongHigh, float Altitude, uint8_t ClassNumber, int UserTag, const TMetaInfo& MInfo) {
  TGdbInput in =
      Common(gitBLOB, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude, ClassNumber, UserTag);
  // The 16-bit name becomes Windows-1252 cut to GdbNameMaxLen characters; BuildSummary later cuts
  // it again to the same length, which then changes nothing.
  in.Name = AnsiCut(Name, GdbNameMaxLen);
  in.MetaInfo = MInfo;
  return in;
}

// A BLOB read from FileName, named after the file name part of NameInDB. The file is read by the name
// given, not by the meta block's path, which is cut to 127 characters and to Windows-1252.
TGdbInput FileBlob(const String& FileName, const String& NameInDB, TDateTime Date, int StateFlag, float LatLow,
                   float LatHigh, float LongLow, float LongHigh, float Altitude, uint8_t ClassNumber, int UserTag,
                   const TMetaInfo& MInfo) {
  // Only the file name part of NameInDB names the entry. The two-argument AddBLOB and ReplaceBLOB
  // pass FileName here as well, so its own name part is used.
  TGdbInput in = BlobItem(ExtractFileName(NameInDB), Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude,
                          ClassNumber, UserTag, MInfo);
  in.MetaInfo.FilePath = AnsiCut(FileName, kMetaPathMax);
  // WithSource opens this full name, and only for a BLOB with a non-empty SourceFile, so the cut
  // meta path never decides which file is read.
  in.SourceFile = FileName;
  return in;
}

// Takes the item by value and borrows the bytes. A negative size is refused later by CheckItem, a
// positive size with null data only when SourceFile is also empty.
TGdbInput MemoryBlob(TGdbInput in, const void* data, int64_t size) {
  in.Data = data;
  in.Size = size;
  return in;
}

// Bytes the item's payload takes in the data file.
int64_t InputBytes(const TGdbInput& in) {
  // Eight bytes per vertex; a null Polygon counts as no vertices. For example, 1000 vertices take
  // 8000 bytes.
  if (IsLineKind(in.Kind)) return kGdbCoordSize * static_cast<int64_t>(in.Polygon ? in.Polygon->size() : 0);
  // The 1024-byte meta block precedes the bytes: a 5000-byte BLOB takes 6024 bytes of the data
  // file.
  if (in.Kind == gitBLOB) return kGdbMetaSize + in.Size;
  return 0;
}

// ReplaceData opens the data file only for these kinds. Other kinds rewrite just the summary and
// keep BlobOffset at -1.
bool HasPayload(TgdbItem kind) { return IsLineKind(kind) || kind == gitBLOB; }

// The item with its source file opened for reading: size and date are the file's.
TGdbInput WithSource(const TGdbInput& item, TRecordFile& source) {
  TGdbInput in = item;
  // Line kinds, towns and in-memory BLOBs come back unchanged and leave source unopened;
  // StorePayload then passes no source to StoreBlob.
  if (in.Kind != gitBLOB || in.SourceFile.empty()) return in;
  // Runs before CheckItem and before any write, so a missing source file raises the platform's I/O
  // error with the database untouched.
  OpenForReading(source, in.SourceFile);
  // source has 1-byte records, so its size counts bytes and replaces any in.Size the caller set.
  in.Size = FileSize(source);
  TDateTime modified = 0;
  // The file's modification time replaces the caller's Date only when FileAge succeeds; otherwise
  // the caller's Date stays.
  if (FileAge(in.SourceFile, modified)) in.Date = modified;
  return in;
}

// The summary of an item as the caller gave it, before its payload is stored.
TgdbData BuildSummary(const TGdbInput& in, int32_t itemId) {
  TgdbData d;
  d.ItemId = itemId;
  d.Name = CutAnsi(in.Name, GdbNameMaxLen);
  // -1 stands until StorePayload sets the real offset. Kinds without a payload keep it, and
  // PayloadFits refuses a negative offset.
  d.BlobOffset = -1;
  d.ClassFlag = in.ClassNumber;
  d.Tag = in.UserTag;
  d.Altitude = in.Altitude;
  d.LatLow = in.LatLow;
  d.LatHigh = in.LatHigh;
  d.LongLow = in.LongLow;
  d.LongHigh = in.LongHigh;
  d.StateFlag = in.StateFlag;
  d.Date = in.Date;
  d.ItemKind = in.Kind;
  return d;
}

// Widens the box just enough to hold v. Comparisons with NaN are false, so a NaN coordinate leaves
// the bounds as they were.
void Narrow(TgdbData& sum, TSCoords v) {
  if (v.Latit < sum.LatLow) sum.LatLow = v.Latit;
  if (v.Latit > sum.LatHigh) sum.LatHigh = v.Latit;
  if (v.Longit < sum.LongLow) sum.LongLow = v.Longit;
  if (v.Longit > sum.LongHigh) sum.LongHigh = v.Longit;
}

// Appends the vertices in blocks and takes the box from them.
void StoreVertices(const TgdbPolygon& polygon, TgdbData& sum, TRecordFile& data, const TReport& report) {
  // The box starts inverted so the first vertex sets all four bounds; the caller's box is
  // discarded for line kinds. Vertices (10, 20) and (12, 18) give LatLow 10, LatHigh 12, LongLow
  // 18, LongHigh 20. With no vertices, LatLow 90 stays above LatHigh -90.
  sum.LatLow = 90;
  sum.LatHigh = -90;
  sum.LongLow = 180;
  sum.LongHigh = -180;
  const int64_t at = FileSize(data);
  const auto n = static_cast<int64_t>(polygon.size());
  // The cast cannot lose bits: CheckItem has already refused a payload ending beyond 2147483647
  // bytes.
  sum.BlobOffset = static_cast<int32_t>(at);
  sum.NumPoints = static_cast<int32_t>(n);
  // Seeks explicitly because constructing a TFileUndo may have moved the file position.
  OnFile(data.FileName(), [&] { Seek(data, at); });
  // 16384 / 8 = 2048 vertices per write.
  constexpr int64_t kChunk = kGdbBlock / kGdbCoordSize;
  // The buffer is sized to the smaller of n and 2048 vertices. An empty polygon gets an empty
  // buffer, and the loop never runs, so only NumPoints 0 and the offset are recorded.
  std::vector<uint8_t> block(static_cast<std::size_t>(std::min(n, kChunk) * kGdbCoordSize));
  for (int64_t first = 0; first < n; first += kChunk) {
    // 5000 vertices are written as blocks of 2048, 2048 and 904.
    const int64_t count = std::min(kChunk, n - first);
    for (int64_t i = 0; i < count; ++i) {
      const TSCoords v = polygon[static_cast<std::size_t>(first + i)];
      Narrow(sum, v);
      PutF32(block.data() + i * kGdbCoordSize, v.Latit);
      PutF32(block.data() + i * kGdbCoordSize + 4, v.Longit);
    }
    OnFile(data.FileName(), [&] { BlockWrite(data, block.data(), count * kGdbCoordSize); });
    // Reports after the block is written, once per vertex k of the block. With n = 4 the reports
    // are 0, 25, 50 and 75; the caller reports 100 itself.
    if (report)
      for (int64_t k = first; k < first + count; ++k) report(Percent(k, n));
  }
}

// Appends the meta block and the BLOB's bytes, from memory or from the open source file.
void StoreBlob(const TGdbInput& in, TgdbData& sum, TRecordFile& data, TRecordFile* source, const TReport& report) {
  // Appends at the end of the data file. Data for a file source has not been read yet here; source
  // is read block by block below.
  const int64_t at = FileSize(data);
  sum.BlobOffset = static_cast<int32_t>(at);
  // For a BLOB, NumPoints holds its byte count rather than a vertex count.
  sum.NumPoints = static_cast<int32_t>(in.Size);
  uint8_t meta[kGdbMetaSize];
  EncodeMetaInfo(in.MetaInfo, meta);
  OnFile(data.FileName(), [&] {
    Seek(data, at);
    // The meta block comes first. The bytes follow at BlobOffset + 1024, which is where CopyBlob
    // starts reading them.
    BlockWrite(data, meta, kGdbMetaSize);
  });
  // Only a file source needs a buffer; bytes from memory are written straight from in.Data.
  std::vector<uint8_t> block(source ? kGdbBlock : 0);
  // A zero-size BLOB stores the meta block alone.
  for (int64_t done = 0; done < in.Size;) {
    // A 40000-byte BLOB goes in blocks of 16384, 16384 and 7232.
    const int64_t n = std::min<int64_t>(kGdbBlock, in.Size - done);
    const uint8_t* bytes = static_cast<const uint8_t*>(in.Data) + done;
    if (source) {
      OnFile(source->FileName(), [&] { BlockRead(*source, block.data(), n); });
      bytes = block.data();
    }
    OnFile(data.FileName(), [&] { BlockWrite(data, bytes, n); });
    done += n;
    // From a file every block reports; from memory only full blocks do. For 40000 bytes: a file
    // gives 41, 82 and 100, memory gives 41 and 82.
    if (report && (source || n == kGdbBlock)) report(Percent(done, in.Size));
  }
}

}  // namespace

// [SECTION] the internal store

void TGeoDB::CheckItem(const TGdbInput& Item, int64_t dataSize, const std::string& routine) const {
  // Every refusal here raises before anything is written.
  if (Item.Kind == gitBLOB && Item.Size < 0) RaiseError(routine + ": size of BLOB data is negative.");
  // A zero size with null data passes: only the meta block is stored.
  if (Item.Kind == gitBLOB && Item.Size > 0 && !Item.Data && Item.SourceFile.empty())
    RaiseError(routine + ": BLOB data missing.");
  // A data file shorter than its header counts as the header's 260 bytes. For example, 2147480000
  // bytes plus 4000 vertices (32000 bytes) reaches 2147512000 and is refused. The callers check
  // first with size 0, before opening the data file.
  if (std::max<int64_t>(dataSize, kGdbHeaderSize) + InputBytes(Item) > kGdbMaxDataFile)
    RaiseError(routine + ": data file would exceed 2147483647 bytes.");
}

void TGeoDB::StorePayload(const TGdbInput& Item, TgdbData& Sum, TRecordFile& Data, TRecordFile& Source) {
  TReport report;
  // report stays empty when nobody listens, so StoreVertices and StoreBlob skip computing
  // percentages.
  if (ReportsProgress()) report = [this](int percent) { ReportProgress(percent); };
  if (IsLineKind(Item.Kind)) {
    // A line item with a null Polygon stores zero vertices through this empty polygon.
    static const TgdbPolygon kNone;
    StoreVertices(Item.Polygon ? *Item.Polygon : kNone, Sum, Data, report);
    // Only line kinds take Closed from the item; other kinds keep the summary's value.
    Sum.Closed = Item.Closed;
  } else if (Item.Kind == gitBLOB) {
    // The source is passed only when WithSource opened it; otherwise StoreBlob copies from
    // Item.Data.
    StoreBlob(Item, Sum, Data, Item.SourceFile.empty() ? nullptr : &Source, report);
  }
}

void TGeoDB::WriteSummary(int position, const TgdbData& Sum) {
  uint8_t bytes[kGdbSumSize];
  EncodeSummary(Sum, bytes);
  // Records of 120 bytes, so positions count summaries rather than bytes.
  TRecordFile f(kGdbSumSize);
  OpenForUpdate(f, FNameGDS);
  // Covers the record at position. When position equals the record count the write appends, and
  // the undo then cuts the file back to its old length.
  TFileUndo undo(f, position, 1);
  OnFile(FNameGDS, [&] {
    Seek(f, position);  // after the last whole record at most: a partial record at the end is overwritten
    Write(f, bytes);
    // Done comes before CloseFile, so a failure while closing keeps the written record.
    undo.Done();
    CloseFile(f);
  });
}

// Returns the new 1-based entry number, or -1 when the database is not open.
int TGeoDB::AddData(const TGdbInput& Item) {
  if (!IsOpen()) return -1;
  // Both files use 1-byte records, so sizes and seeks are in bytes.
  TRecordFile source(1), data(1);
  const TGdbInput in = WithSource(Item, source);
  // The first check, with size 0, refuses a bad or oversized item before the data file is opened.
  CheckItem(in, 0, "AddData");
  try {
    OpenForUpdate(data, FNameGDD);
  } catch (const EInOutError&) {
    // Only an open failure of the data file becomes this message; an error from WithSource was
    // raised earlier, as the platform's I/O error.
    RaiseError("AddData: cannot open database.");
  }
  // The second check uses the real length of the data file.
  CheckItem(in, FileSize(data), "AddData");
  if (FSystemData.HighestID == INT32_MAX) RaiseError("AddData: no item identifier left.");
  ReportProgress(0);
  // The identifier and the header are written before the payload, so a later failure still
  // consumes this identifier.
  ++FSystemData.HighestID;
  WriteHeader("AddData");
  TgdbData sum = BuildSummary(in, FSystemData.HighestID);
  // Append-only undo: if StorePayload or WriteSummary raises, the data file is cut back to its old
  // length.
  TFileUndo payload(data);
  StorePayload(in, sum, data, source);
  // The summary goes to 0-based position NumEntries, so it is appended after the last record.
  const int entry = NumEntries() + 1;
  WriteSummary(entry - 1, sum);
  // Done is called only after the summary is on disk, so a payload is never left without a summary
  // or cut away from one.
  payload.Done();
  // Memory changes only after both files have succeeded, so a failure leaves FSumData as it was.
  FSumData.push_back(sum);
  InsertIntoIndex(entry, sum);
  SaveIndexesUnlessLazy();
  ReportProgress(100);
  return entry;
}

void TGeoDB::ReplaceData(int DBEntry, const TGdbInput& Item) {
  // An entry out of range, or a closed database, is ignored without an error.
  if (!IsOpen() || DBEntry < 1 || DBEntry > NumEntries()) return;
  TRecordFile source(1), data(1);
  const TGdbInput in = WithSource(Item, source);
  CheckItem(in, 0, "ReplaceData");
  // Stays empty for kinds without a payload: a town replacement never opens the data file.
  std::optional<TFileUndo> payload;
  if (HasPayload(in.Kind)) {
    OpenForUpdate(data, FNameGDD);
    // Here an open failure surfaces as the platform's I/O error, not as a RaiseError message as in
    // AddData.
    CheckItem(in, FileSize(data), "ReplaceData");
    payload.emplace(data);
  }
  ReportProgress(0);
  // Keeps the replaced entry's identifier. The new payload is appended; the old payload's bytes
  // stay in the data file with no summary pointing to them.
  TgdbData sum = BuildSummary(in, FSumData[static_cast<std::size_t>(DBEntry - 1)].ItemId);
  StorePayload(in, sum, data, source);
  WriteSummary(DBEntry - 1, sum);
  if (payload) payload->Done();
  FSumData[static_cast<std::size_t>(DBEntry - 1)] = sum;
  // The old index records are removed first because any key, such as name, box or identifier, may
  // differ from the new summary's.
  RemoveIndexEntries(DBEntry);
  InsertIntoIndex(DBEntry, sum);
  SaveIndexesUnlessLazy();
  ReportProgress(100);
}

// [SECTION] deleting and updating

void TGeoDB::DeleteData(int DbEntry) {
  const int n = NumEntries();
  // Entries are 1-based; anything outside 1..n does nothing.
  if (!IsOpen() || DbEntry < 1 || DbEntry > n) return;
  TRecordFile f(kGdbSumSize);
  OpenForUpdate(f, FNameGDS);
  // Restores the overwritten record and the file's length if the move or the truncation fails.
  TFileUndo undo(f, DbEntry - 1, 1);
  OnFile(FNameGDS, [&] {
    // The last summary moves into the freed slot unless the deleted entry is itself the last. With
    // n = 5, deleting entry 2 writes record 5 at position 1 and cuts the file to 4 records.
    if (DbEntry < n) {
      uint8_t bytes[kGdbSumSize];
      EncodeSummary(FSumData.back(), bytes);
      Seek(f, DbEntry - 1);
      Write(f, bytes);
    }
    // Truncating at n - 1 removes the last record, which is now duplicated or was the deleted one.
    Seek(f, n - 1);
    Truncate(f);
    undo.Done();
    CloseFile(f);
  });
  // Memory mirrors the file: the former entry n now answers to DbEntry, so entry numbers a caller
  // holds may change.
  FSumData[static_cast<std::size_t>(DbEntry - 1)] = FSumData.back();
  FSumData.pop_back();
  RemoveIndexEntries(DbEntry);
  // Index records of entry n are renumbered to DbEntry after the deleted entry's own records have
  // gone.
  RenumberIndexEntries(n, DbEntry);
  SaveIndexesUnlessLazy();
}

void TGeoDB::UpdateBasicData(int DbEntry, const TgdbData& GdbData) {
  if (!IsOpen() || DbEntry < 1 || DbEntry > NumEntries()) return;
  // Starts from the stored summary, so identifier, kind, payload offset and count are kept.
  TgdbData d = FSumData[static_cast<std::size_t>(DbEntry - 1)];
  d.Name = CutAnsi(GdbData.Name, GdbNameMaxLen);
  d.Altitude = GdbData.Altitude;
  d.ClassFlag = GdbData.ClassFlag;
  d.Tag = GdbData.Tag;
  d.Date = GdbData.Date;
  d.StateFlag = GdbData.StateFlag;
  // Only borders and cities take Closed; lakes stay closed and rivers, roads and routes stay open.
  if (d.ItemKind == gitBorder || d.ItemKind == gitCity) d.Closed = GdbData.Closed;
  // A town keeps a point: only LatLow and LongLow are read, so LatLow 48.1 with LatHigh 50 gives
  // 48.1 for both.
  if (d.ItemKind == gitTown) {
    d.LatLow = d.LatHigh = GdbData.LatLow;
    d.LongLow = d.LongHigh = GdbData.LongLow;
  } else if (!IsLineKind(d.ItemKind)) {
    d.LatLow = GdbData.LatLow;
    d.LatHigh = GdbData.LatHigh;
    d.LongLow = GdbData.LongLow;
    d.LongHigh = GdbData.LongHigh;
  }
  // The file is written before memory, so a failed write leaves FSumData and the indexes
  // unchanged.
  WriteSummary(DbEntry - 1, d);
  FSumData[static_cast<std::size_t>(DbEntry - 1)] = d;
  RemoveIndexEntries(DbEntry);
  InsertIntoIndex(DbEntry, d);
  SaveIndexesUnlessLazy();
}

// [SECTION] the named forms

int TGeoDB::AddBorder(const TgdbName& Name, const TgdbPolygon& Polygon, bool ClosedLine, TDateTime Date,
                      int StateFlag, float LatLow, float LatHigh, float LongLow, float LongHigh, float Altitude,
                      uint8_t ClassNumber, int UserTag) {
  // For every line kind the box arguments are replaced by the vertices' bounds in StoreVertices.
  return AddData(LineItem(gitBorder, Name, Polygon, ClosedLine, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh,
                          Altitude, ClassNumber, UserTag));
}

int TGeoDB::AddCity(const TgdbName& Name, const TgdbPolygon& Polygon, bool ClosedLine, TDateTime Date,
                    int StateFlag, float LatLow, float LatHigh, float LongLow, float LongHigh, float Altitude,
                    uint8_t ClassNumber, int UserTag) {
  return AddData(LineItem(gitCity, Name, Polygon, ClosedLine, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh,
                          Altitude, ClassNumber, UserTag));
}

int TGeoDB::AddLake(const TgdbName& Name, const TgdbPolygon& Polygon, TDateTime Date, int StateFlag, float LatLow,
                    float LatHigh, float LongLow, float LongHigh, float Altitude, uint8_t ClassNumber, int UserTag) {
  // A lake is always stored closed, whatever its vertices.
  return AddData(LineItem(gitLake, Name, Polygon, true, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude,
                          ClassNumber, UserTag));
}

int TGeoDB::AddRiver(const TgdbName& Name, const TgdbPolygon& Polygon, TDateTime Date, int StateFlag, float LatLow,
                     float LatHigh, float LongLow, float LongHigh, float Altitude, uint8_t ClassNumber, int UserTag) {
  // Rivers, roads and routes are always stored open.
  return AddData(LineItem(gitRiver, Name, Polygon, false, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh,
                          Altitude, ClassNumber, UserTag));
}

int TGeoDB::AddRoad(const TgdbName& Name, const TgdbPolygon& Polygon, TDateTime Date, int StateFlag, float LatLow,
                    float LatHigh, float LongLow, float LongHigh, float Altitude, uint8_t ClassNumber, int UserTag) {
  return AddData(LineItem(gitRoad, Name, Polygon, false, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude,
                          ClassNumber, UserTag));
}

int TGeoDB::AddRoute(const TgdbName& Name, const TgdbPolygon& Polygon, TDateTime Date, int StateFlag, float LatLow,
                     float LatHigh, float LongLow, float LongHigh, float Altitude, uint8_t ClassNumber, int UserTag) {
  return AddData(LineItem(gitRoute, Name, Polygon, false, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh,
                          Altitude, ClassNumber, UserTag));
}

int TGeoDB::AddTown(const TgdbName& Name, TDateTime Date, int StateFlag, TSCoords Location, float Altitude,
                    uint8_t ClassNumber, int UserTag) {
  return AddData(TownItem(Name, Date, StateFlag, Location, Altitude, ClassNumber, UserTag));
}

int TGeoDB::AddBLOB(const String& Name, TDateTime Date, int StateFlag, float LatLow, float LatHigh, float LongLow,
                    float LongHigh, float Altitude, uint8_t ClassNumber, int UserTag, const TMetaInfo& MInfo,
                    const void* PBLOBData, int SizeOfBLOBData) {
  // SizeOfBLOBData is an int, so this form holds at most 2147483647 bytes; a negative value is
  // refused by CheckItem.
  return AddData(MemoryBlob(BlobItem(Name, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude, ClassNumber,
                                     UserTag, MInfo),
                            PBLOBData, SizeOfBLOBData));
}

int TGeoDB::AddBLOB(const String& Name, TDateTime Date, int StateFlag, float LatLow, float LatHigh, float LongLow,
                    float LongHigh, float Altitude, uint8_t ClassNumber, int UserTag, const TMetaInfo& MInfo,
                    TMemoryStream& Data) {
  // Reads the stream's whole memory, whatever its position.
  return AddData(MemoryBlob(BlobItem(Name, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude, ClassNumber,
                                     UserTag, MInfo),
                            Data.Memory(), Data.Size()));
}

int TGeoDB::AddBLOB(const String& FileName, TDateTime Date, int StateFlag, float LatLow, float LatHigh,
                    float LongLow, float LongHigh, float Altitude, uint8_t ClassNumber, int UserTag,
                    const TMetaInfo& MInfo) {
  // FileName is both the file read and the source of the entry's name.
  return AddData(FileBlob(FileName, FileName, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude,
                          ClassNumber, UserTag, MInfo));
}

int TGeoDB::AddBLOB(const String& FileName, const String& FNameInDB, TDateTime Date, int StateFlag, float LatLow,
                    float LatHigh, float LongLow, float LongHigh, float Altitude, uint8_t ClassNumber, int UserTag,
                    const TMetaInfo& MInfo) {
  return AddData(FileBlob(FileName, FNameInDB, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude,
                          ClassNumber, UserTag, MInfo));
}

int TGeoDB::AddBLOB(const String& FileName, const String& FNameInDB, const String& OrgFilePath, TDateTime Date,
                    int StateFlag, float LatLow, float LatHigh, float LongLow, float LongHigh, float Altitude,
                    uint8_t ClassNumber, int UserTag, const TMetaInfo& MInfo) {
  // The meta block is first stored with FileName's path and then rewritten with OrgFilePath.
  const int entry = AddBLOB(FileName, FNameInDB, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude,
                            ClassNumber, UserTag, MInfo);
  TMetaInfo stored;
  // Rewrites only after a successful add (entry > 0) whose meta block reads back; the result of
  // UpdateMetaInfo is not checked.
  if (entry > 0 && GetMetaInfo(entry, stored)) {
    stored.FilePath = AnsiCut(OrgFilePath, kMetaPathMax);
    UpdateMetaInfo(entry, stored);
  }
  return entry;
}

void TGeoDB::ReplaceBorder(int DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon, bool ClosedLine,
                           TDateTime Date, int StateFlag, float LatLow, float LatHigh, float LongLow, float LongHigh,
                           float Altitude, uint8_t ClassNumber, int UserTag) {
  // Replacing keeps the entry number and identifier; ClosedLine applies as given.
  ReplaceData(DBEntry, LineItem(gitBorder, Name, Polygon, ClosedLine, Date, StateFlag, LatLow, LatHigh, LongLow,
                                LongHigh, Altitude, ClassNumber, UserTag));
}

void TGeoDB::ReplaceCity(int DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon, bool ClosedLine,
                         TDateTime Date, int StateFlag, float LatLow, float LatHigh, float LongLow, float LongHigh,
                         float Altitude, uint8_t ClassNumber, int UserTag) {
  ReplaceData(DBEntry, LineItem(gitCity, Name, Polygon, ClosedLine, Date, StateFlag, LatLow, LatHigh, LongLow,
                                LongHigh, Altitude, ClassNumber, UserTag));
}

void TGeoDB::ReplaceLake(int DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon, TDateTime Date,
                         int StateFlag, float LatLow, float LatHigh, float LongLow, float LongHigh, float Altitude,
                         uint8_t ClassNumber, int UserTag) {
  // As in AddLake, the replacement is always closed.
  ReplaceData(DBEntry, LineItem(gitLake, Name, Polygon, true, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh,
                                Altitude, ClassNumber, UserTag));
}

void TGeoDB::ReplaceRiver(int DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon, TDateTime Date,
                          int StateFlag, float LatLow, float LatHigh, float LongLow, float LongHigh, float Altitude,
                          uint8_t ClassNumber, int UserTag) {
  // Rivers are stored open on replacement as well.
  ReplaceData(DBEntry, LineItem(gitRiver, Name, Polygon, false, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh,
                                Altitude, ClassNumber, UserTag));
}

void TGeoDB::ReplaceRoad(int DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon, TDateTime Date,
                         int StateFlag, float LatLow, float LatHigh, float LongLow, float LongHigh, float Altitude,
                         uint8_t ClassNumber, int UserTag) {
  ReplaceData(DBEntry, LineItem(gitRoad, Name, Polygon, false, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh,
                                Altitude, ClassNumber, UserTag));
}

void TGeoDB::ReplaceRoute(int DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon, TDateTime Date,
                          int StateFlag, float LatLow, float LatHigh, float LongLow, float LongHigh, float Altitude,
                          uint8_t ClassNumber, int UserTag) {
  ReplaceData(DBEntry, LineItem(gitRoute, Name, Polygon, false, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh,
                                Altitude, ClassNumber, UserTag));
}

void TGeoDB::ReplaceTown(int DBEntry, const TgdbName& Name, TDateTime Date, int StateFlag, TSCoords Location,
                         float Altitude, uint8_t ClassNumber, int UserTag) {
  // The location becomes both corners of the box, as in AddTown.
  ReplaceData(DBEntry, TownItem(Name, Date, StateFlag, Location, Altitude, ClassNumber, UserTag));
}

void TGeoDB::ReplaceBLOB(int DBEntry, const String& Name, TDateTime Date, int StateFlag, float LatLow, float LatHigh,
                         float LongLow, float LongHigh, float Altitude, uint8_t ClassNumber, int UserTag,
                         const TMetaInfo& MInfo, const void* PBLOBData, int SizeOfBLOBData) {
  // The BLOB bytes are appended anew; the meta block is written from MInfo.
  ReplaceData(DBEntry, MemoryBlob(BlobItem(Name, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude,
                                           ClassNumber, UserTag, MInfo),
                                  PBLOBData, SizeOfBLOBData));
}

void TGeoDB::ReplaceBLOB(int DBEntry, const String& Name, TDateTime Date, int StateFlag, float LatLow, float LatHigh,
                         float LongLow, float LongHigh, float Altitude, uint8_t ClassNumber, int UserTag,
                         const TMetaInfo& MInfo, TMemoryStream& Data) {
  // As with AddBLOB, the stream's whole memory is stored.
  ReplaceData(DBEntry, MemoryBlob(BlobItem(Name, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude,
                                           ClassNumber, UserTag, MInfo),
                                  Data.Memory(), Data.Size()));
}

void TGeoDB::ReplaceBLOB(int DBEntry, const String& FileName, TDateTime Date, int StateFlag, float LatLow,
                         float LatHigh, float LongLow, float LongHigh, float Altitude, uint8_t ClassNumber,
                         int UserTag, const TMetaInfo& MInfo) {
  // The file's name part names the entry and its modification time replaces Date when FileAge
  // succeeds.
  ReplaceData(DBEntry, FileBlob(FileName, FileName, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude,
                                ClassNumber, UserTag, MInfo));
}

}  // namespace qelta
