#pragma once
// Shared by the fuzz targets: the libFuzzer entry point every target defines, a scratch file for the
// readers that take a file name, an allowance of heap for what an input declares, and the place where the
// linear-time sweep puts its runs. (The fixed-seed driver, FuzzDriver.cpp, also bounds each input's heap: a
// reader must never reserve more than its input can justify; LinearSweep.cpp times it on long runs.)
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace qelta::fuzz {

/// Where the linear-time sweep (LinearSweep.cpp) puts a run of one byte or of a repeated pattern for this target,
/// and how it sees that the reader reached the run. Every target names one with QELTA_FUZZ_SWEEP.
struct TSweepPlace {
  /// The input with `run` where the format holds text, inside the opening the library's own writer makes
  /// (an element with its signature, a record, a header) and whatever closes it.
  std::string (*Frame)(std::string_view run);
  /// Reads Frame(run) as the target does; true when what it read shows that it reached the run and read it where
  /// it was put: it holds the run there (as the format reads it, as much as it keeps) and what the frame puts
  /// after it, or, for a run that leaves no text of its own (pixels, cells, blanks read over), what follows it.
  bool (*Holds)(std::string_view input, std::string_view run);
  /// The bytes the place holds as text: for each, Holds must answer true. For any other byte the opening is the
  /// same, so the reader comes to the run just as far; the sweep times those too.
  std::string_view TextBytes = "abcxyzABCXYZ019";
  /// The input of a bare run, for a target that packs its input (several files in one): the run itself when
  /// not given.
  std::string (*Bare)(std::string_view run) = nullptr;
  /// What the sweep times, for a target that does more than read: the reading of the input. The whole target
  /// when not given.
  void (*Timed)(std::string_view input) = nullptr;
  /// True for a pattern of the sweep (one period: the repeated bytes, or a nest's opening and closing) that the
  /// place cannot hold, as it ends the place early or breaks what the frame puts after it (SweepKit.h has the
  /// usual ones). Such a pattern runs bare only; every other is placed too, and Holds must answer true for it.
  bool (*Unplaced)(std::string_view pattern) = nullptr;
};

namespace detail {
inline const TSweepPlace* gSweepPlace = nullptr;

// Set by the fixed-seed driver to raise the bound of the input being run; unset under libFuzzer.
inline void (*gAllowHeap)(int64_t bytes) = nullptr;

// The scratch file of this process, made once under TMPDIR (or /tmp) and removed at exit. A plain
// array: the exit handler runs after static strings are gone.
inline const char* ScratchPath() {
  static char path[4096] = "";
  if (!path[0]) {
    const char* base = std::getenv("TMPDIR");
    std::snprintf(path, sizeof path, "%s/qelta-fuzz-XXXXXX", base && *base ? base : "/tmp");
    const int fd = ::mkstemp(path);
    if (fd >= 0) ::close(fd);
    std::atexit([] { ::unlink(ScratchPath()); });
  }
  return path;
}
}  // namespace detail

/// Lets the input being run hold `bytes` more heap than its bound: what a reader of this input needs
/// by what the input declares and the reader has checked, such as the decoded pixels of the size an
/// image's header gives. The fixed-seed driver raises the input's bound; under libFuzzer it does nothing.
inline void AllowHeap(int64_t bytes) {
  if (detail::gAllowHeap != nullptr && bytes > 0) detail::gAllowHeap(bytes);
}

/// The scratch file's name.
inline std::string ScratchFile() { return detail::ScratchPath(); }

/// Replaces the scratch file's contents by the bytes.
inline void WriteScratchFile(const uint8_t* data, size_t size) {
  if (FILE* f = std::fopen(detail::ScratchPath(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

/// Writes the bytes to the scratch file and answers its name as the library takes it.
inline String ScratchFileWith(const uint8_t* data, size_t size) {
  WriteScratchFile(data, size);
  return Utf8ToString(detail::ScratchPath());
}

}  // namespace qelta::fuzz

/// Names this target's sweep place: QELTA_FUZZ_SWEEP(frame, holds[, text bytes[, bare[, timed]]]), or the
/// fields by name (QELTA_FUZZ_SWEEP(.Frame = ..., .Holds = ..., .Unplaced = ...)).
#define QELTA_FUZZ_SWEEP(...)                                                                   \
  namespace {                                                                                   \
  const bool qeltaSweepNamed =                                                                  \
      (::qelta::fuzz::detail::gSweepPlace = new ::qelta::fuzz::TSweepPlace{__VA_ARGS__}, true); \
  }
