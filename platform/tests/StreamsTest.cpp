/*
 * Tests of the stream classes: memory, string and file streams, checked on position, size, short
 * reads and writes, and the exceptions they raise with their messages. Memory cases first write
 * some text and then seek, read or resize against it. File cases work in a temporary folder, and
 * while a FaultyOs lives its settings make the OS calls fail or come back short. Pipe and
 * forward-only sources stand for streams that cannot seek back, which must still be read whole to
 * their end.
 */
#include "Streams.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "Assertions.h"
#include "FileTestKit.h"

using namespace qelta;
using qelta::test::FaultyOs;
using qelta::test::PipeFeed;
using qelta::test::TempDir;

namespace {

// Copies the whole buffer, Size() bytes from Memory(), whatever the position, so a test compares
// the full contents.
std::string Bytes(TMemoryStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// WriteBuffer raises on a short write (as the full-disk test shows), so every byte of text is
// written or the test ends.
void WriteText(TStream& s, const std::string& text) { s.WriteBuffer(text.data(), static_cast<int64_t>(text.size())); }

}  // namespace

// [memory stream]

TEST(TMemoryStream, SeekFromEachOriginAnswersTheNewPosition) {
  TMemoryStream s;
  WriteText(s, "0123456789");
  struct Case { int64_t offset; TSeekOrigin origin; int64_t expected; };
  // The cases run in order, each from the position the one before left: 3 from the start gives 3,
  // then +2 gives 5, -1 from the end of 10 gives 9, 5 past the end gives 15, and -15 from 15 gives
  // 0.
  const Case cases[] = {{3, soFromBeginning, 3}, {2, soFromCurrent, 5}, {-1, soFromEnd, 9},
                        {0, soFromEnd, 10},      {5, soFromEnd, 15},   {-15, soFromCurrent, 0}};
  for (const Case& c : cases) EXPECT_EQ(s.Seek(c.offset, c.origin), c.expected) << c.offset << "/" << int(c.origin);
}

TEST(TMemoryStream, ReadPastTheEndAnswersZeroAndWriteThereFillsTheGapWithZeros) {
  TMemoryStream s;
  WriteText(s, "ab");
  // Position 5 lies past size 2: the read takes nothing and leaves the size alone, while the write
  // fills bytes 2 to 4 with zeros and ends at size 6.
  s.SetPosition(5);
  char c = 'x';
  EXPECT_EQ(s.Read(&c, 1), 0);
  EXPECT_EQ(s.Size(), 2);
  WriteText(s, "z");
  EXPECT_EQ(Bytes(s), std::string("ab\0\0\0z", 6));
}

TEST(TMemoryStream, ShortReadAnswersTheCountAndReadBufferRaises) {
  TMemoryStream s;
  WriteText(s, "abc");
  s.SetPosition(1);
  char buf[8] = {};
  // From position 1 only "bc" remains, so Read answers 2 where 8 were asked; ReadBuffer instead
  // raises when it cannot fill all 3.
  EXPECT_EQ(s.Read(buf, 8), 2);
  EXPECT_EQ(std::string(buf, 2), "bc");
  s.SetPosition(1);
  EXPECT_THROW_MSG(s.ReadBuffer(buf, 3), EReadError, "Stream read error");
}

TEST(TMemoryStream, NegativePositionIsRefusedAndKeepsThePosition) {
  TMemoryStream s;
  WriteText(s, "abc");
  s.SetPosition(2);
  // 2 - 3 gives -1, which is refused, and the stream stays at 2.
  EXPECT_THROW_MSG(s.Seek(-3, soFromCurrent), EStreamError, "Invalid stream position");
  EXPECT_EQ(s.Position(), 2);
}

TEST(TMemoryStream, SetSizeCutsAndMovesAPositionBeyondTheNewEnd) {
  TMemoryStream s;
  WriteText(s, "abcdef");
  // Cutting to 3 pulls the position back from 6 to 3; growing to 5 pads with zeros.
  s.SetSize(3);
  EXPECT_EQ(s.Position(), 3);
  EXPECT_EQ(Bytes(s), "abc");
  s.SetSize(5);
  EXPECT_EQ(Bytes(s), std::string("abc\0\0", 5));
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Position(), 0);
}

TEST(TStream, CopyFromWithCountZeroCopiesTheWholeSourceFromItsStart) {
  TMemoryStream src, dst;
  WriteText(src, "hello");
  src.SetPosition(3);
  // A count of 0 copies all 5 bytes from the source's start, ignoring its position 3. A count of 2
  // from position 1 appends "el". Asking 10 raises, and -1 copies nothing.
  EXPECT_EQ(dst.CopyFrom(src, 0), 5);
  EXPECT_EQ(Bytes(dst), "hello");
  src.SetPosition(1);
  EXPECT_EQ(dst.CopyFrom(src, 2), 2);
  EXPECT_EQ(Bytes(dst), "helloel");
  EXPECT_THROW_MSG(dst.CopyFrom(src, 10), EReadError, "Stream read error");
  EXPECT_EQ(dst.CopyFrom(src, -1), 0);
}

TEST(TMemoryStream, LoadFromStreamTakesAllOfTheSourceAndRewinds) {
  TMemoryStream src, dst;
  WriteText(src, "xyz");
  dst.LoadFromStream(src);
  EXPECT_EQ(Bytes(dst), "xyz");
  EXPECT_EQ(dst.Position(), 0);
  TMemoryStream out;
  WriteText(out, ">");
  // SaveToStream writes at out's position, after the ">" already there.
  dst.SaveToStream(out);
  EXPECT_EQ(Bytes(out), ">xyz");
}

// A pipe answers its size as 0 and a host's stream refuses to seek: a copy of either held nothing, or ended in the
// host's exception. The rest of each arrives whole, in many reads, and a memory stream knows its rest.
TEST(TMemoryStream, LoadFromStreamTakesTheRestOfStreamsThatCannotSeekBack) {
  std::string bytes(300000, '\0');
  // A varying pattern, so a lost, doubled or reordered piece changes the result.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  PipeFeed feed(bytes);
  TFileStream pipe(feed.Path(), fmOpenRead);
  test::TForwardOnlyStream forward(bytes);
  for (TStream* source : {static_cast<TStream*>(&pipe), static_cast<TStream*>(&forward)}) {
    TMemoryStream dst;
    dst.LoadFromStream(*source);
    EXPECT_EQ(Bytes(dst), bytes);
    EXPECT_EQ(dst.Position(), 0);
  }
}

// What a reader may ask of a stream's rest: a memory stream and a file tell it, a pipe and a host's stream only
// by the read that returns nothing.
TEST(TStream, KnownRestAndReadRestOfEachKindOfStream) {
  TempDir dir;
  dir.Put("f", "0123456789");
  PipeFeed feed("0123456789");
  TMemoryStream held;
  WriteText(held, "0123456789");
  held.SetPosition(0);
  TFileStream file(dir / "f", fmOpenRead), pipe(feed.Path(), fmOpenRead);
  test::TForwardOnlyStream forward("0123456789");
  struct Case {
    TStream* stream;
    int64_t known;  // the rest from position 4
  } cases[] = {{&held, 6}, {&file, 6}, {&pipe, -1}, {&forward, -1}};
  for (const Case& c : cases) {
    char skip[4];
    c.stream->ReadBuffer(skip, 4);
    EXPECT_EQ(platform_detail::KnownRest(*c.stream), c.known);
    const std::vector<uint8_t> rest = platform_detail::ReadRest(*c.stream);
    EXPECT_EQ(std::string(rest.begin(), rest.end()), "456789");
  }
}

// A host's stream hands out a few bytes a read: ReadBuffer raised at its first short piece, as at the end.
TEST(TStream, ReadBufferGathersThePiecesOfAStreamThatHandsOutFew) {
  test::TForwardOnlyStream s("0123456789abcdef");
  char buf[12] = {};
  // The 11 bytes come from several small reads joined together; only 5 remain after that, so
  // asking for 6 raises.
  s.ReadBuffer(buf, 11);
  EXPECT_EQ(std::string(buf), "0123456789a");
  EXPECT_THROW_MSG(s.ReadBuffer(buf, 6), EReadError, "Stream read error");
}

// [string stream]

TEST(TStringStream, HoldsOneWindows1252BytePerCharacter) {
  // "€" maps to byte 0x80, and U+0100 becomes '?', one byte per character.
  TStringStream s(U8("€a\u0100"));  // U+0100 has no Windows-1252 byte
  EXPECT_EQ(s.Size(), 3);
  EXPECT_EQ(s.Memory()[0], 0x80);
  EXPECT_EQ(s.Memory()[2], '?');
  EXPECT_EQ(s.DataString(), U8("€a?"));
  EXPECT_EQ(s.Position(), 0);
}

// [file stream]

TEST(TFileStream, WritesAndReadsBackAndAllowsSeekingPastTheEnd) {
  TempDir dir;
  {
    TFileStream f(dir / "a.bin", fmCreate);
    WriteText(f, "data");
    EXPECT_EQ(f.Size(), 4);
    // Seeking past the end is allowed; the read there answers 0 and does not raise.
    f.SetPosition(6);
    char c = 0;
    EXPECT_EQ(f.Read(&c, 1), 0);
  }
  TFileStream f(dir / "a.bin", fmOpenRead | fmShareDenyNone);
  char buf[4] = {};
  f.ReadBuffer(buf, 4);
  EXPECT_EQ(std::string(buf, 4), "data");
  // On a stream opened only for reading, Write answers 0 instead of raising.
  EXPECT_EQ(f.Write("x", 1), 0);  // opened for reading only
}

TEST(TFileStream, ReadAheadKeepsPositionsExactAcrossWritesAndSeeks) {
  TempDir dir;
  dir.Put("x", "0123456789");
  {
    TFileStream f(dir / "x", fmOpenReadWrite);
    char buf[4] = {};
    f.ReadBuffer(buf, 2);
    EXPECT_EQ(f.Position(), 2);
    // File becomes "01ab456789". Then the seek gives 10 - 3 = 7, SetSize(6) leaves "01ab45" with
    // the position kept at 1, the read of 4 gives "1ab4", and only "5" is left for the last read.
    WriteText(f, "ab");  // lands at 2, not behind the bytes read ahead
    EXPECT_EQ(f.Position(), 4);
    f.ReadBuffer(buf, 2);
    EXPECT_EQ(std::string(buf, 2), "45");
    EXPECT_EQ(f.Seek(-3, soFromEnd), 7);
    f.ReadBuffer(buf, 3);
    EXPECT_EQ(std::string(buf, 3), "789");
    f.SetPosition(1);
    f.SetSize(6);
    EXPECT_EQ(f.Position(), 1);
    f.ReadBuffer(buf, 4);
    EXPECT_EQ(std::string(buf, 4), "1ab4");
    EXPECT_EQ(f.Read(buf, 4), 1);
    // The refused seek keeps position 6.
    EXPECT_THROW_MSG(f.Seek(-1, soFromBeginning), EStreamError, "Invalid stream position");
    EXPECT_EQ(f.Position(), 6);
  }
  EXPECT_EQ(dir.Get("x"), "01ab45");
}

TEST(TFileStream, FailedOpenAndCreateRaiseWithTheNameAndTheOsMessage) {
  TempDir dir;
  const String missing = dir / "missing.bin";
  // The message holds the native name in quotes, then the OS text for the error.
  EXPECT_THROW_MSG(TFileStream(missing, fmOpenRead), EFOpenError,
                   "Cannot open file \"" + dir.NativeOf("missing.bin") + "\". No such file or directory");
  EXPECT_THROW_MSG(TFileStream(dir / "no/such.bin", fmCreate), EFCreateError,
                   "Cannot create file \"" + dir.NativeOf("no/such.bin") + "\". No such file or directory");
  EXPECT_THROW_MSG(TFileStream(Utf8ToString(dir.Native()), fmOpenRead), EFOpenError,
                   "Cannot open file \"" + dir.Native() + "\". Is a directory");
}

TEST(TFileStream, InjectedOpenFailureRaisesEFOpenError) {
  TempDir dir;
  dir.Put("x", "1");
  FaultyOs os;
  // OpenErrno makes the open fail with EACCES even though the file exists.
  os.OpenErrno = EACCES;
  EXPECT_THROW_MSG(TFileStream(dir / "x", fmOpenRead), EFOpenError,
                   "Cannot open file \"" + dir.NativeOf("x") + "\". Permission denied");
}

TEST(TFileStream, ShortReadsOfTheOsAreJoinedIntoOneFullRead) {
  TempDir dir;
  dir.Put("x", "abcdefgh");
  FaultyOs os;
  // With ReadChunk 3 the OS hands out at most 3 bytes a call, and ReadBuffer joins the pieces.
  os.ReadChunk = 3;
  TFileStream f(dir / "x", fmOpenRead);
  char buf[8] = {};
  f.ReadBuffer(buf, 8);
  EXPECT_EQ(std::string(buf, 8), "abcdefgh");
}

TEST(TFileStream, FullDiskEndsTheWriteShortAndWriteBufferRaises) {
  TempDir dir;
  FaultyOs os;
  TFileStream f(dir / "x", fmCreate);
  // Set after the create, so only the writes that follow are held to 5 bytes.
  os.WriteBudget = 5;
  EXPECT_EQ(f.Write("abcdefgh", 8), 5);
  EXPECT_THROW_MSG(f.WriteBuffer("ij", 2), EWriteError, "Stream write error");
}

TEST(TFileStream, ReadFailureOfTheOsEndsTheReadShort) {
  TempDir dir;
  dir.Put("x", "abc");
  FaultyOs os;
  TFileStream f(dir / "x", fmOpenRead);
  // Set after the open: Read answers 0 instead of raising.
  os.ReadErrno = EIO;
  char buf[3] = {};
  EXPECT_EQ(f.Read(buf, 3), 0);
  EXPECT_THROW_MSG(f.ReadBuffer(buf, 3), EReadError, "Stream read error");
}

// Only a regular file lets a reader seek back behind the read-ahead; a pipe or a device does not.
TEST(TFileStream, TellsWhetherItsHandleIsARegularFile) {
  TempDir dir;
  dir.Put("x", "abc");
  PipeFeed pipe("bytes");
  TFileStream file(dir / "x", fmOpenRead), fromPipe(pipe.Path(), fmOpenRead), device(u"/dev/null", fmOpenRead);
  TReplacingFileStream saving(dir / "y");
  EXPECT_TRUE(file.IsRegularFile());
  // Before Commit the save's handle is a regular file.
  EXPECT_TRUE(saving.IsRegularFile());
  EXPECT_FALSE(fromPipe.IsRegularFile());
  EXPECT_FALSE(device.IsRegularFile());
  saving.Commit();
  EXPECT_FALSE(saving.IsRegularFile());  // closed: no handle
  char c = 0;
  // Asking IsRegularFile took no byte from the pipe.
  EXPECT_EQ(fromPipe.Read(&c, 1), 1);  // the answer took no byte
  EXPECT_EQ(c, 'b');
}

TEST(TMemoryStream, SavesToAndLoadsFromFiles) {
  TempDir dir;
  TStringStream s(u"line\r\n");
  // The bytes are saved as given, "\r\n" included.
  s.SaveToFile(dir / "s.txt");
  EXPECT_EQ(dir.Get("s.txt"), "line\r\n");
  TMemoryStream m;
  m.LoadFromFile(dir / "s.txt");
  EXPECT_EQ(Bytes(m), "line\r\n");
  EXPECT_THROW(m.LoadFromFile(dir / "none"), EFOpenError);
}
