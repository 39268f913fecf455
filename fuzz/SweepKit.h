#pragma once
// Helpers of the targets' sweep places (QELTA_FUZZ_SWEEP): a writer's output as bytes, with the marker it was
// given replaced by the run, and whether a text a reader made holds the run.
#include <algorithm>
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

/// True when the text holds the part (its first `keep` characters, for a format that keeps no more).
inline bool HoldsText(const String& text, const String& part, std::size_t keep = String::npos) {
  return text.find(part.substr(0, keep)) != String::npos;
}

/// True when the text holds the run (its first `keep` bytes), read as Windows-1252 or byte by byte as codes.
inline bool HoldsRun(const String& text, std::string_view run, std::size_t keep = std::string_view::npos) {
  const std::string_view part = run.substr(0, keep);
  String codes(part.size(), u'\0');
  std::transform(part.begin(), part.end(), codes.begin(), [](char c) { return Char(static_cast<unsigned char>(c)); });
  return HoldsText(text, AnsiToString(part)) || HoldsText(text, codes);
}

/// True when the text holds the run or, for a format that decodes what it reads (entity references), the run as
/// `decode` makes it (its first `keep` characters).
template <typename Decode>
bool HoldsDecodedRun(const String& text, std::string_view run, Decode decode, std::size_t keep = String::npos) {
  return HoldsRun(text, run, keep) || HoldsText(text, decode(AnsiToString(run)), keep);
}

// --- places a pattern ends early (TSweepPlace::Unplaced) ---

/// True when the pattern holds any of the bytes.
inline bool HasAny(std::string_view pattern, std::string_view bytes) {
  return pattern.find_first_of(bytes) != std::string_view::npos;
}
/// A place inside one line: a line end ends it.
inline bool EndsALine(std::string_view pattern) { return HasAny(pattern, "\r\n"); }
/// A quoted attribute value on one line: a quote ends the value, a line end the line.
inline bool EndsAnAttribute(std::string_view pattern) { return HasAny(pattern, "\"\r\n"); }
/// A quoted attribute value of a tag read up to its first '>': that ends the tag too.
inline bool EndsATag(std::string_view pattern) { return HasAny(pattern, "\">\r\n"); }
/// A place that holds only bytes of one kind (the digits of a number): every pattern runs bare only.
inline bool HoldsNoPattern(std::string_view) { return true; }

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
