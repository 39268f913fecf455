#pragma once
// Shared by the fuzz targets of the structure-file readers: a read table must hold 0..63 atoms, cleared slots
// above N and no connection to an atom outside 1..N; ring perception on it must finish and clear every AtFlag.
#include <cstdlib>
#include <memory>
#include <optional>

#include "FuzzDriver.h"
#include "Qelta_cstruct.h"
#include "SweepKit.h"
#include "TextFiles.h"

namespace qelta::fuzz {

inline void CheckTable(TCTab& t) {
  const int n = t.NAtoms();
  if (n < 0 || n > MaxAtoms) std::abort();
  for (int i = n + 1; i <= MaxAtoms; ++i)
    if (t.GetAtomEntries(i).AtNum != 0 || t.GetAtomEntries(i).ConnTo[1] != 0) std::abort();
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= MaxConn; ++k) {
      const int j = t.GetConnTo(i, k);
      if (j > n || j == i) std::abort();
    }
  auto rings = std::make_unique<RingListType>();
  if (t.CalcAttributes() > MaxRings || t.FindSSSR(*rings) > MaxRings) std::abort();
  for (int i = 1; i <= n; ++i)
    if (t.GetAtFlag(i) != 0) std::abort();
}

/// Runs read on the bytes through the scratch file, then checks the table.
template <typename Reader>
void ReadScratch(const uint8_t* data, size_t size, Reader read) {
  TCTab t(nullptr);
  TextFile f;
  AssignFile(f, ScratchFileWith(data, size));
  Reset(f);
  read(t, f);
  CloseFile(f);
  CheckTable(t);
}

/// Ethanol, read from a mol block: the molecule the sweep's frames are written from.
inline void Ethanol(TCTab& t) {
  static const std::string kMol =
      "ethanol\r\n\r\n\r\n  3  2  0  0  0  0  0  0  0  0999 V2000\r\n"
      "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
      "    1.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
      "    1.0000    1.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
      "  1  2  1  0\r\n  2  3  1  0\r\nM  END\r\n";
  TMemoryStream s;
  Fill(s, kMol);
  if (!t.ReadFromMDLMolStream(s)) std::abort();
}

/// Reads the bytes through the scratch file with read: the table's name when read answers true and the table
/// holds three atoms (the frames' molecules), else nothing.
template <typename Reader>
std::optional<String> ReadThreeAtoms(std::string_view input, Reader read) {
  TCTab t(nullptr);
  TextFile f;
  AssignFile(f, ScratchOf(input));
  Reset(f);
  const bool ok = read(t, f);
  CloseFile(f);
  if (!ok || t.NAtoms() != 3) return std::nullopt;
  return t.StrucName();
}

}  // namespace qelta::fuzz
