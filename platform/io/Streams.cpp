/*
 * Implements the runtime's byte streams: a memory stream over a byte vector, a file stream over an
 * OS handle with a read-ahead buffer, a stream that saves a whole file beside the old one and
 * replaces it on Commit, and a one-byte-per-character string stream. TStream's ReadBuffer,
 * WriteBuffer, CopyFrom and Size are built only on the virtual Read, Write and Seek that each
 * descendant provides. LoadFromStream and the list loaders read a source whole through ReadRest,
 * which reads a seekable source in one allocation and doubles its room for any other.
 */
#include "Streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "Encoding.h"
#include "Exceptions.h"
#include "OsLayer.h"

namespace qelta {
namespace {

// Largest block CopyFrom moves per Read/Write pair; a smaller copy allocates only its own count.
constexpr int64_t kCopyBlock = 65536;
// Size of TFileStream's read-ahead buffer, allocated on the first Refill.
constexpr std::size_t kReadAhead = 65536;

[[noreturn]] void RaiseBadPosition() { throw EStreamError("Invalid stream position"); }

// Target of a seek, refusing positions before the start and arithmetic overflow.
int64_t SeekTarget(int64_t offset, int64_t base) {
  int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target) || target < 0) RaiseBadPosition();
  return target;
}

// The create check comes first because fmCreate's low bits equal fmOpenRead. Only the two low bits
// choose the access, so share-mode bits are ignored; the value 3 gives -1, which OpenFile answers
// with -EINVAL.
int OpenFlags(uint16_t mode) {
  if ((mode & 0xFF00) == fmCreate) return O_RDWR | O_CREAT | O_TRUNC;
  switch (mode & 0x0003) {
    case fmOpenRead: return O_RDONLY;
    case fmOpenWrite: return O_WRONLY;
    case fmOpenReadWrite: return O_RDWR;
    default: return -1;
  }
}

// Opens the file and refuses directories, which POSIX lets one open for reading.
int OpenFile(const String& fileName, int flags) {
  // Failures come back as a negative errno, which the TFileStream constructor negates for the OS
  // message.
  if (flags < 0) return -EINVAL;
  TOsLayer& os = OsLayer();
  const int fd = os.Open(NativePath(fileName), flags, 0666);
  if (fd < 0) return fd;
  struct stat st{};
  if (os.FStat(fd, st) == 0 && S_ISDIR(st.st_mode)) {
    os.Close(fd);
    return -EISDIR;
  }
  return fd;
}

}  // namespace

// [SECTION] TStream

// A stream may hand out fewer bytes than asked before its end (a host's stream, a socket): the rest is asked for
// until the end, the read that returns nothing.
void TStream::ReadBuffer(void* buffer, int64_t count) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  // A count of 0 or less reads nothing; a read that returns 0 before count bytes have arrived is
  // the end and raises.
  for (int64_t done = 0, n = 0; done < count; done += n)
    if ((n = Read(bytes + done, count - done)) <= 0) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  // A single Write call: a descendant that can transfer part of the bytes, such as TFileStream,
  // loops inside Write itself.
  if (count > 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  // A count of 0 means all of source: its position is reset and its Size taken, so an empty source
  // copies nothing and answers 0.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  if (count <= 0) return 0;
  // For example, 150000 bytes use one 65536-byte block and copy 65536, 65536, then 18928 bytes.
  std::vector<uint8_t> block(static_cast<std::size_t>(std::min(count, kCopyBlock)));
  for (int64_t left = count; left > 0;) {
    const int64_t n = std::min<int64_t>(left, static_cast<int64_t>(block.size()));
    source.ReadBuffer(block.data(), n);
    WriteBuffer(block.data(), n);
    left -= n;
  }
  return count;
}

int64_t TStream::Size() {
  // The generic size seeks to the end and then back, so the position is unchanged afterwards; it
  // relies on the descendant's Seek answering absolute positions.
  const int64_t position = Seek(0, soFromCurrent);
  const int64_t size = Seek(0, soFromEnd);
  Seek(position, soFromBeginning);
  return size;
}

// [SECTION] TMemoryStream

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  const int64_t size = Size();
  // A position left past the end by Seek reads nothing.
  if (count <= 0 || FPosition >= size) return 0;
  const int64_t n = std::min(count, size - FPosition);
  std::memcpy(buffer, FData.data() + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  int64_t end = 0;
  // An end that overflows writes nothing and answers 0, which makes WriteBuffer raise.
  if (__builtin_add_overflow(FPosition, count, &end)) return 0;
  // Growing zero-fills any gap: a write of 2 bytes at position 10 of a 4-byte stream makes it 12
  // bytes, with bytes 4 to 9 zero.
  if (end > Size()) SetSize(end);
  std::memcpy(FData.data() + FPosition, buffer, static_cast<std::size_t>(count));
  FPosition = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  // Any origin other than the beginning or the current position counts from the end.
  const int64_t base = origin == soFromBeginning ? 0 : origin == soFromCurrent ? FPosition : Size();
  FPosition = SeekTarget(offset, base);
  return FPosition;
}

void TMemoryStream::SetSize(int64_t newSize) {
  if (newSize < 0) RaiseBadPosition();
  try {
    // Both allocation failures of resize are reported as the runtime's EOutOfMemory, with the
    // stream unchanged.
    FData.resize(static_cast<std::size_t>(newSize));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory while expanding memory stream");
  } catch (const std::length_error&) {
    throw EOutOfMemory("Out of memory while expanding memory stream");
  }
  FPosition = std::min(FPosition, newSize);
}

void TMemoryStream::Clear() {
  FData.clear();
  // Clear empties the vector and also asks it to give back its capacity, not only its contents.
  FData.shrink_to_fit();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  // A source that can seek back is read from its start into one allocation of its Size; any other
  // is read from its current position up to the read that returns nothing.
  if (platform_detail::CanSeekBack(source)) {
    source.SetPosition(0);
    const int64_t size = source.Size();
    SetSize(size);
    // If the source gives fewer bytes than its Size reported, ReadBuffer raises EReadError.
    source.ReadBuffer(FData.data(), size);
  } else {
    FData = platform_detail::ReadRest(source);
  }
  FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& dest) { dest.WriteBuffer(FData.data(), Size()); }

void TMemoryStream::LoadFromFile(const String& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const String& fileName) {
  SaveWholeFile(fileName, [this](TStream& file) { SaveToStream(file); });
}

// [SECTION] TFileStream

TFileStream::TFileStream(const String& fileName, uint16_t mode) : FFileName(fileName) {
  // Decided before the open, because a failure must be reported as a create or an open error.
  const bool create = (mode & 0xFF00) == fmCreate;
  FHandle = OpenFile(fileName, OpenFlags(mode));
  if (FHandle >= 0) return;
  const String text = u"\"" + fileName + u"\". " + OsErrorMessage(-FHandle);
  if (create) throw EFCreateError(u"Cannot create file " + text);
  throw EFOpenError(u"Cannot open file " + text);
}

// The handle stays -1 until the descendant's SetHandle, and the destructor does not close it,
// because the descendant owns it.
TFileStream::TFileStream(const String& fileName) : FFileName(fileName), FOwnsHandle(false) {}

TFileStream::~TFileStream() {
  if (FHandle >= 0 && FOwnsHandle) OsLayer().Close(FHandle);
}

int64_t TFileStream::Refill() {
  if (FBuffer.empty()) FBuffer.resize(kReadAhead);
  // Called only once every buffered byte has been consumed: the new buffer begins where the OS
  // position stands, at the old FBufStart + FBufLen.
  FBufStart += static_cast<int64_t>(FBufLen);
  FBufPos = FBufLen = 0;
  const int64_t n = OsLayer().Read(FHandle, FBuffer.data(), FBuffer.size());
  // On end of file or an error FBufLen stays 0, so Read stops short.
  if (n > 0) FBufLen = static_cast<std::size_t>(n);
  return n;
}

void TFileStream::DropReadBuffer() {
  // Gives back the unread bytes by seeking the OS to the logical position. For example, with
  // FBufStart 0, FBufLen 65536 and FBufPos 100, the OS seeks to 100 and FBufStart becomes 100.
  if (FBufPos < FBufLen) OsLayer().Seek(FHandle, FBufStart + static_cast<int64_t>(FBufPos), SEEK_SET);
  FBufStart += static_cast<int64_t>(FBufPos);
  FBufPos = FBufLen = 0;
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  int64_t done = 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (done < count) {
    if (FBufPos == FBufLen && Refill() <= 0) break;  // end of file or an OS failure: the transfer ends short
    const std::size_t n = std::min<std::size_t>(FBufLen - FBufPos, static_cast<std::size_t>(count - done));
    std::memcpy(bytes + done, FBuffer.data() + FBufPos, n);
    FBufPos += n;
    done += static_cast<int64_t>(n);
  }
  return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  // Writes must land at the logical position, not at the end of the read-ahead where the OS
  // position stands.
  DropReadBuffer();
  int64_t done = 0;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  while (done < count) {
    const int64_t n = OsLayer().Write(FHandle, bytes + done, static_cast<std::size_t>(count - done));
    if (n <= 0) {  // full disk or an OS failure
      // Only the first failure is kept; a write that transfers nothing counts as EIO.
      if (FWriteError == 0) FWriteError = n < 0 ? static_cast<int>(-n) : EIO;
      break;
    }
    done += n;
  }
  // The buffer is empty here, so advancing FBufStart keeps it equal to the OS position.
  FBufStart += done;
  return done;
}

// The OS position always stands at FBufStart + FBufLen, the end of the read-ahead.
int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t base = origin == soFromBeginning ? 0
                       : origin == soFromCurrent ? FBufStart + static_cast<int64_t>(FBufPos)
                                                 : Size();
  const int64_t target = SeekTarget(offset, base);
  // The end of the buffered range counts as inside it. For example, with FBufStart 1000 and
  // FBufLen 500, a seek to 1200 sets FBufPos to 200.
  if (target >= FBufStart && target <= FBufStart + static_cast<int64_t>(FBufLen)) {
    FBufPos = static_cast<std::size_t>(target - FBufStart);  // within the read-ahead: no OS call
    return target;
  }
  if (OsLayer().Seek(FHandle, target, SEEK_SET) < 0) RaiseBadPosition();
  FBufStart = target;
  FBufPos = FBufLen = 0;
  return target;
}

int64_t TFileStream::Size() {
  struct stat st{};
  // If fstat fails, Size falls back to TStream's version, which uses Seek.
  if (OsLayer().FStat(FHandle, st) < 0) return TStream::Size();
  return static_cast<int64_t>(st.st_size);
}

bool TFileStream::IsRegularFile() {
  if (FRegular < 0) {
    struct stat st{};
    // Cached until SetHandle resets FRegular to -1.
    FRegular = FHandle >= 0 && OsLayer().FStat(FHandle, st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
  }
  return FRegular == 1;
}

void TFileStream::SetSize(int64_t newSize) {
  if (newSize < 0) RaiseBadPosition();
  // The read-ahead is dropped first so that the OS position is the logical one and no buffered
  // bytes from beyond the new end remain.
  DropReadBuffer();
  const int64_t position = Position();
  if (const int rc = OsLayer().Truncate(FHandle, newSize); rc < 0) {
    if (FWriteError == 0) FWriteError = -rc;
    throw EWriteError("Stream write error");
  }
  // A position inside the new size is left as it is; one past the end moves to the new end.
  if (position > newSize) SetPosition(newSize);
}

// [SECTION] TReplacingFileStream

TReplacingFileStream::TReplacingFileStream(const String& fileName, TSaveGroup* group)
    : TFileStream(fileName), FGroup(group) {
  // Begin answers a nonzero errno on failure.
  if (const int e = FFile.Begin(fileName))
    throw EFCreateError(u"Cannot create file \"" + fileName + u"\". " + OsErrorMessage(e));
  // The handle belongs to FFile; the base constructor used here does not close it.
  SetHandle(FFile.Handle());
}

// Discard runs on every destruction, including after a successful Commit.
TReplacingFileStream::~TReplacingFileStream() { Discard(); }

void TReplacingFileStream::Commit() {
  if (FCommitted) return;
  // The stream gives up the handle before FFile commits or is handed on, so no later read or write
  // uses it.
  SetHandle(-1);
  // A write or size failure the stream recorded is passed to FFile, so the commit fails and the
  // old file is kept.
  if (WriteError() != 0) FFile.Fail(WriteError());
  int e = FFile.Error();
  if (FGroup != nullptr) FGroup->Add(std::move(FFile));  // a failed file fails the group's Commit too
  else e = FFile.Commit();
  // A failure raises before FCommitted is set, so the destructor's Discard still drops the
  // temporary.
  if (e != 0) throw EWriteError(SaveFailureText(FileName(), e));
  FCommitted = true;
}

void TReplacingFileStream::Discard() {
  SetHandle(-1);
  // With a group, a still-active file is handed back to the group together with any write error,
  // so that the group publishes nothing.
  if (FGroup != nullptr && FFile.Active()) FGroup->Abandon(std::move(FFile), WriteError());
  else FFile.Discard();
}

void SaveWholeFile(const String& fileName, const std::function<void(TStream&)>& write, TSaveGroup* group) {
  // Any exception leaving this function destroys file, whose Discard keeps the old file.
  TReplacingFileStream file(fileName, group);
  try {
    write(file);
  } catch (const EWriteError&) {
    // An EWriteError with no OS error recorded on this stream did not come from the file, so it is
    // rethrown unchanged.
    if (file.WriteError() == 0) throw;
    file.Commit();  // raises the failure with the file's name and the OS's reason
  }
  file.Commit();
}

// [SECTION] TStringStream

TStringStream::TStringStream(const String& s) {
  const AnsiString bytes = StringToAnsi(s);
  // Encoded once with StringToAnsi and written whole; the position is then rewound so that reads
  // start at the first byte.
  WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  SetPosition(0);
}

String TStringStream::DataString() const {
  // Covers the whole contents, whatever the current position.
  return AnsiToString(std::string_view(reinterpret_cast<const char*>(Memory()), ByteCount()));
}

bool platform_detail::CanSeekBack(TStream& stream) {
  // Any descendant of TMemoryStream, such as TStringStream, also counts as able to seek back.
  if (dynamic_cast<TMemoryStream*>(&stream) != nullptr) return true;
  auto* file = dynamic_cast<TFileStream*>(&stream);
  return file != nullptr && file->IsRegularFile();
}

int64_t platform_detail::KnownRest(TStream& stream) {
  // A position past the end gives 0, not a negative count.
  return CanSeekBack(stream) ? std::max<int64_t>(0, stream.Size() - stream.Position()) : -1;
}

std::vector<uint8_t> platform_detail::ReadRest(TStream& stream) {
  constexpr std::size_t kFirstRoom = 64 << 10;
  const int64_t known = KnownRest(stream);
  // For example, with 10 bytes known, 11 bytes are allocated: the first read returns 10, and the
  // second read, of up to 1 byte, returns 0 without the vector having to grow.
  std::vector<uint8_t> bytes(known >= 0 ? static_cast<std::size_t>(known) + 1 : 0);  // one more: the end's read
  for (std::size_t held = 0;;) {
    // Full: the room becomes at least 64 KiB and otherwise doubles what is held.
    if (held == bytes.size()) bytes.resize(std::max(kFirstRoom, 2 * held));
    const int64_t n = stream.Read(bytes.data() + held, static_cast<int64_t>(bytes.size() - held));
    if (n <= 0) {
      // A read that returns 0 or fails ends the loop; the vector is cut to the bytes that actually
      // arrived.
      bytes.resize(held);
      return bytes;
    }
    held += static_cast<std::size_t>(n);
  }
}

}  // namespace qelta
