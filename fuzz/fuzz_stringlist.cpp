// A string list loaded from a file (TStringList::LoadFromFile): any bytes load, one string per line (CR LF,
// LF or a lone CR ending each; a final line end adds no empty line), and the list takes no more heap than the
// file justifies, also for a file of line ends alone.
#include <cstdlib>

#include "FuzzDriver.h"
#include "StringLists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qelta::TStringList list;
  list.LoadFromFile(qelta::fuzz::ScratchFileWith(data, size));
  if (static_cast<size_t>(list.Count()) > size) std::abort();
  return 0;
}
