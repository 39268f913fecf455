#pragma once
// Helpers of the targets' sweep places (QELTA_FUZZ_SWEEP): a writer's output as bytes, with the marker it was
// given replaced by the run, and whether a text a reader made holds the run.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Encoding.h"
#include "FuzzDriver.h"
#include "Graphics.h"
#include "Streams.h"
#include "TextFiles.h"

namespace qelta::fuzz {

/// Splits a writer's output at the marker it was given as the text: the run goes in the marker's place.
inline std::string ReplaceMarker(std::string written, std::string_view marker, std::string_view run) {
  const std::size_t at = written.find(marker);
  if (at == std::string::npos) std::abort();  // the writer changed the marker: the frame would miss the place
  return written.replace(at, marker.size(), run);
}

/// The text of a marker the writers keep as it is (letters only), to be replaced by the run.
inline constexpr std::string_view kMarker = "qeltasweepmarker";

/// The bytes of a memory stream a writer filled.
inline std::string BytesOf(TMemoryStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

/// The scratch file's name as the library takes it.
inline String ScratchName() { return Utf8ToString(detail::ScratchPath()); }

/// The bytes a writer put into the scratch file.
inline std::string ScratchBytes() {
  std::string bytes;
  if (FILE* f = std::fopen(detail::ScratchPath(), "rb")) {
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) bytes.append(block, n);
    std::fclose(f);
  }
  return bytes;
}

/// The text a writer puts into the scratch file.
template <typename Write>
std::string WrittenToScratch(Write write) {
  TextFile f;
  AssignFile(f, ScratchName());
  Rewrite(f);
  write(f);
  CloseFile(f);
  return ScratchBytes();
}

/// What a writer puts into a memory stream.
template <typename Write>
std::string WrittenBy(Write write) {
  TMemoryStream s;
  write(s);
  return BytesOf(s);
}

/// A writer's stream output with the marker replaced by the run.
template <typename Write>
std::string FramedBy(Write write, std::string_view run) {
  return ReplaceMarker(WrittenBy(write), kMarker, run);
}

/// A 24-bit bitmap 256 pixels wide as the library writes it, the run as its pixels (the bytes past whole rows
/// dropped): its height is n / 768 rows.
inline std::string BitmapOfRun(std::string_view run) {
  const std::size_t rows = run.size() / 768;
  TBitmap b(256, static_cast<int>(rows));
  std::string bytes = WrittenBy([&](TStream& s) { b.SaveToStream(s); });
  return bytes.replace(bytes.size() - rows * 768, std::string::npos, run.substr(0, rows * 768));
}

/// The marker as the library's text.
inline String MarkerText() { return AnsiToString(kMarker); }

/// True when the text holds n characters of the byte (read as Windows-1252 or as its code).
inline bool HoldsRun(const String& text, char byte, std::size_t n) {
  const Char code = static_cast<unsigned char>(byte), ansi = AnsiToString(std::string(1, byte))[0];
  std::size_t count = 0;
  for (Char c : text) count += c == code || c == ansi;
  return count >= n;
}

/// The input as the scratch file; its name as the library takes it.
inline String ScratchOf(std::string_view input) {
  return ScratchFileWith(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

/// The input as the memory stream's contents, position 0.
inline void Fill(TMemoryStream& s, std::string_view input) {
  s.WriteBuffer(input.data(), static_cast<int64_t>(input.size()));
  s.SetPosition(0);
}

/// The input as Windows-1252 text.
inline String TextOf(std::string_view input) { return AnsiToString(input); }

}  // namespace qelta::fuzz
