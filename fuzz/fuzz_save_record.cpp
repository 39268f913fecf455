// The record of a group save: any bytes are read as a record (whole and sound, or cut short and damaged)
// and asked what a load asks of it, without a file being renamed or removed. A record that is not sound
// names no file.
#include <cstdlib>

#include "FuzzDriver.h"
#include "SaveRecord.h"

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
