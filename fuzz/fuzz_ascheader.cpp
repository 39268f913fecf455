// ReadHeaderOfASC, stream and file form, on the same bytes: a code of 0 or 253..255, never a crash.
#include "Encoding.h"
#include "FuzzDriver.h"
#include "Qelta_datatable.h"
#include "Qelta_filesys.h"
#include "SweepKit.h"

namespace {

// Any other code, including a negative one, aborts, so the fuzzer reports it as a crash.
void Check(int code) {
  if (code != 0 && (code < 253 || code > 255)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qelta::String comment;
  int columns = 0, rows = 0;
  bool a = false, b = false, c = false, d = false;

  qelta::TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<int64_t>(size));
  // Rewinding matters: after WriteBuffer the position is at the end, and the reader would see no
  // bytes.
  stream.SetPosition(0);
  Check(qelta::ReadHeaderOfASC(stream, comment, columns, rows, a, b, c, d));
  // Whatever the reader consumed, it must not leave the position past the stream's end.
  if (stream.Position() > stream.Size()) std::abort();

  qelta::fuzz::WriteScratchFile(data, size);
  // Only the code of a read that returns is checked; an EInOutError from the file form is
  // accepted.
  try {
    Check(qelta::ReadHeaderOfASC(qelta::Utf8ToString(qelta::fuzz::ScratchFile()), comment, columns, rows, a, b, c, d));
  } catch (const qelta::EInOutError&) {
  }
  return 0;
}

// The run as the header's comment line, written by the data table.
QELTA_FUZZ_SWEEP(
        .Frame =
            [](std::string_view run) {
              qelta::TDataTable t(nullptr);
              t.Resize(2, 2);
              // The header's comment line is written as kMarker, and FramedBy puts the run in its
              // place.
              t.SetFComment(qelta::fuzz::MarkerText());
              return qelta::fuzz::FramedBy([&](qelta::TStream& s) { t.ExportAsASC(s, 3); }, run);
            },
        .Holds =
            [](std::string_view input, std::string_view run) {
              qelta::TMemoryStream s;
              qelta::fuzz::Fill(s, input);
              qelta::String comment;
              int columns = 0, rows = 0;
              bool a = false, b = false, c = false, d = false;
              // This holds only when the reader answers 0, sees the table's two columns, and its
              // comment contains the run.
              return qelta::ReadHeaderOfASC(s, comment, columns, rows, a, b, c, d) == 0 && columns == 2 &&
                     qelta::fuzz::HoldsRun(comment, run);
            },
        .Unplaced = qelta::fuzz::EndsALine)
