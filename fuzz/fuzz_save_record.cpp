// The record of a group save: any bytes are read as a record (whole and sound, or cut short and damaged)
// and asked what a load asks of it, without a file being renamed or removed. A record that is not sound
// names no file.
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzDriver.h"
#include "SaveRecord.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qelta::String name = qelta::fuzz::ScratchFileWith(data, size);
  qelta::TSaveRecord record;
  if (record.Read(name) != 0 || !record.Exists()) std::abort();
  const bool whole = record.Whole();
  for (const qelta::String& file : record.Files())
    if (whole) record.ReadCopy(file);
  if (record.Files().size() > 64) std::abort();
  return 0;
}

namespace {

// A two-file record as a group's save leaves it (no writer makes one outside such a save), the first file named.
std::string Record(std::string_view file) {
  const std::string name(file);
  return "QeltaSaveRecord 1\nfile " + name + "\nnew 1234567 ." + name + ".host.4242.0123456789ab.tmp\nold 1234500 ." +
         name +
         ".host.4242.ba9876543210.tmp\nfile area.jpg\nnew 1234568 .area.jpg.host.4242.00112233aabb.tmp\n"
         "old 1234501 \nend\n";
}

std::vector<qelta::String> FilesOf(std::string_view record) {
  qelta::TSaveRecord r;
  r.Read(qelta::fuzz::ScratchOf(record));
  return r.Exists() ? r.Files() : std::vector<qelta::String>{qelta::String()};
}

}  // namespace

// The run as the name of the first file, and in the names of its copies. A name holds at most 255 bytes: the
// reader takes a name of the run's first 100 bytes there, and the record of the whole run as damaged.
QELTA_FUZZ_SWEEP(
        .Frame = [](std::string_view run) { return Record(run); },
        .Holds =
            [](std::string_view input, std::string_view run) {
              const std::vector<qelta::String> named = FilesOf(Record(run.substr(0, 100)));
              return named.size() == 2 && qelta::fuzz::HoldsRun(named[0], run, 100) && run.size() > 255 &&
                     FilesOf(input).empty();
            },
        // A name holds no '/' and no line end.
        .Unplaced = [](std::string_view pattern) { return qelta::fuzz::HasAny(pattern, "/\r\n"); })
