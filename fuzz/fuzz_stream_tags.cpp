// The tag readers of Qelta_streams on streams and text files (ReadNextTagInStream,
// ReadNextTagInTextFile, ScanStreamForXMLTag, ReadStreamUntilTagList, ScanForXMLAttrib, TTagReader) and
// the line and number readers beside them: every call returns and each tag read moves on. The same input
// through a host's stream that only goes forward gives the same lines and tags as from memory.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "Exceptions.h"
#include "FuzzDriver.h"
#include "Qelta_streams.h"
#include "Streams.h"
#include "SweepKit.h"
#include "TextFiles.h"

namespace {

const std::vector<qelta::String> kTags{u"cell", u"/matrix", u"entry", u"dims", u"", u"invalid"};

// A host's stream that only goes forward, in pieces of one to three bytes; a seek is a fault of the reader.
class TForwardOnly : public qelta::TStream {
 public:
  TForwardOnly(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
  int64_t Read(void* buffer, int64_t count) override {
    const size_t n = std::min({static_cast<size_t>(std::max<int64_t>(count, 0)), FSize - FAt, 1 + FAt % 3});
    if (n > 0) std::memcpy(buffer, FData + FAt, n);
    FAt += n;
    return static_cast<int64_t>(n);
  }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t, qelta::TSeekOrigin) override { throw std::logic_error("seek on a forward-only stream"); }
  void SetSize(int64_t) override { throw std::logic_error("size of a forward-only stream"); }

 private:
  const uint8_t* FData;
  size_t FSize, FAt = 0;
};

qelta::String TagText(int tag, const qelta::String& attributes, const qelta::String& content) {
  return qelta::String(1, static_cast<char16_t>(tag + 2)) + attributes + u"|" + content;
}

// Reads tag after tag to the end; a read that consumes nothing twice in a row is a hang.
std::vector<qelta::String> AllTags(qelta::TMemoryStream& s) {
  std::vector<qelta::String> tags;
  qelta::String attributes, content;
  int64_t stuck = 0;
  while (s.Position() < s.Size()) {
    const int64_t before = s.Position();
    const int tag = qelta::ReadNextTagInStream(s, kTags, attributes, content);
    tags.push_back(TagText(tag, attributes, content));
    qelta::ScanForXMLAttrib(attributes, u"col");
    if (tag == static_cast<int>(kTags.size()) - 1 && s.Position() == before && ++stuck > 1) std::abort();
  }
  return tags;
}

// The lines of both streams in step, a line from each at a time, so that the check holds no more than two lines
// however many the input has.
bool SameLines(qelta::TStream& a, qelta::TStream& b, int mode, size_t size) {
  bool endA = false, endB = false;
  for (size_t n = 0; !endA && n <= size + 1; ++n)
    if (qelta::ReadLnStream(a, endA, mode) != qelta::ReadLnStream(b, endB, mode) || endA != endB) return false;
  return true;
}

// Lines and tags of a forward-only stream are those of the memory stream.
void SameWithoutSeeking(qelta::TMemoryStream& s, const uint8_t* data, size_t size, const std::vector<qelta::String>& tags) {
  for (int mode = 0; mode <= 4; mode += 2) {
    s.SetPosition(0);
    TForwardOnly f(data, size);
    if (!SameLines(s, f, mode, size)) std::abort();
  }
  TForwardOnly f(data, size);
  qelta::String attributes, content;
  for (const qelta::String& tag : tags) {
    const int index = qelta::ReadNextTagInStream(f, kTags, attributes, content);
    if (TagText(index, attributes, content) != tag) std::abort();
  }
}

// Lines and tags in turn through one reader: every line read moves on, so the input runs out.
void LinesAndTags(qelta::TTagReader& r, size_t size) {
  qelta::String line, attributes, content;
  for (size_t n = 0; !r.AtEnd() && n <= size; ++n) {
    r.ReadLine(line);
    r.NextTag(kTags, attributes, content);
  }
  if (!r.AtEnd()) std::abort();
}

void Lines(qelta::TMemoryStream& s) {
  for (int mode = 0; mode <= 2; ++mode) {
    s.SetPosition(0);
    bool end = false;
    for (int64_t n = 0; !end && n <= s.Size() + 1; ++n) qelta::ReadLnStream(s, end, mode);
  }
  s.SetPosition(0);
  qelta::ScanStreamDecimal(s);
  qelta::ScanStreamFPNum(s, true, 3);
  s.SetPosition(0);
  bool error = false;
  qelta::ReadExtendedFromStream(s, error);
  qelta::ReadLongintFromStream(s, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qelta::TMemoryStream s;
  s.Write(data, static_cast<int64_t>(size));
  s.SetPosition(0);
  SameWithoutSeeking(s, data, size, AllTags(s));
  qelta::String attributes, content;
  s.SetPosition(0);
  qelta::ScanStreamForXMLTag(s, u"entry", attributes, content);
  s.SetPosition(0);
  int index = 0;
  qelta::ReadStreamUntilTagList(s, kTags, index);
  Lines(s);
  for (int mode = 0; mode <= 2; mode += 2) {
    s.SetPosition(0);
    qelta::TTagReader stream(s, mode);
    LinesAndTags(stream, size);
  }
  TForwardOnly forward(data, size);
  qelta::TTagReader fromForward(forward);
  LinesAndTags(fromForward, size);
  const qelta::String text(data, data + size);
  qelta::TTagReader string(text);
  LinesAndTags(string, size);
  const qelta::String file = qelta::fuzz::ScratchFileWith(data, size);
  qelta::TextFile f;
  try {
    qelta::AssignFile(f, file);
    qelta::Reset(f);
    for (size_t n = 0; !qelta::Eof(f) && n <= size + 1; ++n) qelta::ReadNextTagInTextFile(f, kTags, attributes, content);
    qelta::Reset(f);
    qelta::TTagReader lines(f);
    LinesAndTags(lines, size);
    qelta::CloseFile(f);
  } catch (const qelta::EInOutError&) {
  }
  return 0;
}

// The run as an element's content between tags the readers look for.
QELTA_FUZZ_SWEEP(
    [](std::string_view run) { return "<dims n=\"1\"/>\r\n<entry col=\"2\">" + std::string(run) + "</entry>\r\n"; },
    [](std::string_view input, std::string_view run) {
      qelta::TMemoryStream s;
      qelta::fuzz::Fill(s, input);
      qelta::String attributes, content;
      return qelta::ScanStreamForXMLTag(s, u"entry", attributes, content) && qelta::fuzz::HoldsRun(content, run);
    })
