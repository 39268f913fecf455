// TCTab's structure-file readers and writers: MDL connection tables, mol files and SD records, CONTAB and
// CTABG, on small fixtures; truncated and hostile input.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Assertions.h"
#include "CTabTestKit.h"
#include "Encoding.h"
#include "FileTestKit.h"
#include "Qelta_cform.h"
#include "Qelta_cstruct.h"
#include "Streams.h"
#include "TextFiles.h"

using namespace qelta;
using qelta::test::PipeFeed;
using qelta::test::TableIsSymmetric;
using qelta::test::TableIsTidy;
using qelta::test::TempDir;

namespace {

std::string Counts(int atoms, int bonds) {
  char line[64];
  std::snprintf(line, sizeof line, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n", atoms, bonds);
  return line;
}

std::string AtomLine(double x, double y, double z, const char* symbol, int massDiff = 0, int chargeCode = 0) {
  char line[96];
  std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s%2d%3d  0  0  0  0  0  0  0  0  0  0\n", x, y, z, symbol,
                massDiff, chargeCode);
  return line;
}

std::string BondLine(int a, int b, int type) {
  char line[32];
  std::snprintf(line, sizeof line, "%3d%3d%3d  0\n", a, b, type);
  return line;
}

// Ethanol with a charged oxygen and a 13C: C1-C2 single, C2-O3 single.
std::string EthanolCTab() {
  return Counts(3, 2) + AtomLine(0, 0, 0, "C", 1) + AtomLine(1, 0, 0, "C") + AtomLine(1, 1, 0, "O", 0, 5) +
         BondLine(1, 2, 1) + BondLine(2, 3, 1) + "M  END\n";
}

std::string MolHeader(const char* name) { return std::string(name) + "\n  program\n\n"; }

// Written by RDKit 2022.09 (Chem.MolToMolBlock after AllChem.Compute2DCoords, the name set): the charges only
// in "M  CHG" lines and the 13C only in an "M  ISO" line, the atom block's columns 0.
const char kAnilinium[] =
    "anilinium\n     RDKit          2D\n\n  7  7  0  0  0  0  0  0  0  0999 V2000\n"
    "    2.5714    0.0000    0.0000 N   0  0  0  0  0  4  0  0  0  0  0  0\n"
    "    1.0714   -0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.3214   -1.2990    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -1.1786   -1.2990    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -1.9286    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -1.1786    1.2990    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.3214    1.2990    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n  2  3  2  0\n  3  4  1  0\n  4  5  2  0\n  5  6  1  0\n  6  7  2  0\n  7  2  1  0\n"
    "M  CHG  1   1   1\nM  END\n";
const char kMethylammonium13C[] =
    "methylammonium-13C\n     RDKit          2D\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
    "   -0.7500    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.7500   -0.0000    0.0000 N   0  0  0  0  0  4  0  0  0  0  0  0\n"
    "  1  2  1  0\nM  CHG  1   2   1\nM  ISO  1   1  13\nM  END\n";

// One reader's answer and table.
struct TReadOut {
  const char* Reader;
  bool Ok;
  std::unique_ptr<TCTab> Table;
};

class CTabFiles : public ::testing::Test {
 protected:
  // Reads the text through a text file and answers the reader's result.
  template <typename Reader>
  bool ReadText(TCTab& t, const std::string& text, Reader read) {
    TextFile f;
    Open(f, text);
    const bool ok = read(t, f);
    CloseFile(f);
    return ok;
  }
  bool CTab(TCTab& t, const std::string& text) {
    return ReadText(t, text, [](TCTab& c, TextFile& f) { return c.ReadFromMDLCTabFile(f); });
  }
  // Reads the text through a memory stream and answers the reader's result.
  template <typename Reader>
  bool ReadStream(TCTab& t, const std::string& text, Reader read) {
    TMemoryStream s;
    s.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    s.SetPosition(0);
    return read(t, s);
  }
  bool CTabStream(TCTab& t, const std::string& text) {
    return ReadStream(t, text, [](TCTab& c, TStream& s) { return c.ReadFromMDLCTabStream(s); });
  }
  bool Mol(TCTab& t, const std::string& text) {
    return ReadText(t, text, [](TCTab& c, TextFile& f) { return c.ReadFromMDLMolFile(f); });
  }
  bool MolStream(TCTab& t, const std::string& text) {
    return ReadStream(t, text, [](TCTab& c, TStream& s) { return c.ReadFromMDLMolStream(s); });
  }
  bool SD(TCTab& t, const std::string& text) {
    TProps props;
    return ReadText(t, text, [&](TCTab& c, TextFile& f) { return c.ReadFromMDLSDFile(f, props); });
  }
  // A connection table through every MDL reader: as a connection table and as a mol file, each from a text file
  // and from a stream, and as an SD record.
  std::vector<TReadOut> EveryMDLReader(const std::string& ctab) {
    std::vector<TReadOut> out;
    const auto add = [&](const char* reader, const std::function<bool(TCTab&)>& read) {
      auto t = std::make_unique<TCTab>(nullptr);
      const bool ok = read(*t);
      out.push_back({reader, ok, std::move(t)});
    };
    const std::string mol = MolHeader("m") + ctab;
    add("ctab file", [&](TCTab& t) { return CTab(t, ctab); });
    add("ctab stream", [&](TCTab& t) { return CTabStream(t, ctab); });
    add("mol file", [&](TCTab& t) { return Mol(t, mol); });
    add("mol stream", [&](TCTab& t) { return MolStream(t, mol); });
    add("sd record", [&](TCTab& t) { return SD(t, mol + "$$$$\n"); });
    return out;
  }
  bool Contab(TCTab& t, const std::string& text) {
    return ReadText(t, text, [](TCTab& c, TextFile& f) { return c.ReadFromClearTextFile(f); });
  }
  // Opens the text as a file for reading.
  void Open(TextFile& f, const std::string& text) {
    dir.Put("in.txt", text);
    AssignFile(f, dir / "in.txt");
    Reset(f);
  }
  std::string Written(const std::function<void(TextFile&)>& write) {
    TextFile f;
    AssignFile(f, dir / "out.txt");
    Rewrite(f);
    write(f);
    CloseFile(f);
    return dir.Get("out.txt");
  }
  TempDir dir;
};

}  // namespace

TEST_F(CTabFiles, MDLConnectionTableFromFileAndStream) {
  TCTab file(nullptr), stream(nullptr);
  int changes = 0;
  file.OnChange = [&](TObject*) { ++changes; };
  ASSERT_TRUE(CTab(file, EthanolCTab()));
  EXPECT_GE(changes, 1);
  ASSERT_TRUE(CTabStream(stream, EthanolCTab()));
  EXPECT_EQ(file.CompareWith(stream), 0);
  ASSERT_EQ(file.NAtoms(), 3);
  EXPECT_EQ(file.GetAtNum(1), 6);
  EXPECT_EQ(file.GetAtWeight(1), 13);
  EXPECT_EQ(file.GetAtWeight(3), 16);
  EXPECT_EQ(file.GetCharge(3), -1);
  EXPECT_EQ(file.CheckConnect(2, 1), 1);
  EXPECT_EQ(file.CheckConnect(3, 2), 1);
  EXPECT_TRUE(TableIsSymmetric(file));
  // One unit in x and y: scale max(800, 600) = 800, so y reaches 800 too.
  EXPECT_EQ(file.GetCoords(2, 1), 800.0f);
  EXPECT_EQ(file.GetCoords(3, 2), 800.0f);
  EXPECT_EQ(file.CoordUnits(), cuUnknown);
}

TEST_F(CTabFiles, CountZeroKeepsThePreviousStructure) {
  TCTab t(nullptr);
  ASSERT_TRUE(CTab(t, EthanolCTab()));
  TCTab before(nullptr);
  before.CopyFrom(t);
  for (const char* counts : {"  0  0\n", " 64  0\n", " -1  0\n", "abc\n", ""}) {
    EXPECT_FALSE(CTab(t, std::string(counts) + AtomLine(0, 0, 0, "C"))) << counts;
    EXPECT_EQ(t.CompareWith(before), 0) << counts;
  }
}

TEST_F(CTabFiles, ChargeCodes) {
  const struct {
    int code, charge;
  } cases[] = {{0, 0}, {1, 3}, {2, 2}, {3, 1}, {4, 0}, {5, -1}, {6, -2}, {7, -3}, {8, 8}};
  for (const auto& c : cases) {
    TCTab t(nullptr);
    ASSERT_TRUE(CTab(t, Counts(1, 0) + AtomLine(0, 0, 0, "N", 0, c.code)));
    EXPECT_EQ(t.GetCharge(1), c.charge) << c.code;
  }
}

TEST_F(CTabFiles, SymbolWithBlanksAndMassDifference) {
  TCTab t(nullptr);
  ASSERT_TRUE(CTab(t, Counts(2, 0) + AtomLine(0, 0, 0, "Cl", 2) + AtomLine(0, 0, 0, "Xx", 0)));
  EXPECT_EQ(t.GetAtNum(1), 17);
  EXPECT_EQ(t.GetAtWeight(1), 37);
  EXPECT_EQ(t.GetAtNum(2), 0);  // no element of that symbol
  EXPECT_EQ(t.GetAtWeight(2), 0);
}

TEST_F(CTabFiles, MassBelowOneIsRefused) {
  // Regression: H with a mass difference of -2 wrapped round to a weight of 255 in one byte.
  TCTab t(nullptr);
  EXPECT_FALSE(CTab(t, Counts(1, 0) + AtomLine(0, 0, 0, "H", -2)));
  EXPECT_EQ(t.NAtoms(), 1);
  EXPECT_EQ(t.GetAtWeight(1), 1);
  ASSERT_TRUE(CTab(t, Counts(1, 0) + AtomLine(0, 0, 0, "Fm", 1)));
  EXPECT_EQ(t.GetAtWeight(1), 258);
}

TEST_F(CTabFiles, BondTypeAboveFourIsReadAsSingleAndFails) {
  TCTab t(nullptr);
  for (int type : {8, 0, -1}) {  // any bond in later versions, and types that name no bond at all
    EXPECT_FALSE(CTab(t, Counts(2, 1) + AtomLine(0, 0, 0, "C") + AtomLine(1, 0, 0, "C") + BondLine(1, 2, type)));
    EXPECT_EQ(t.CheckConnect(1, 2), 1);
    EXPECT_EQ(t.CheckConnect(2, 1), 1);
  }
}

TEST_F(CTabFiles, BondsNamingNoAtomOrTheSameAtomAreDropped) {
  // Regression: such bonds were entered, with indices outside the table or an atom bonded to itself.
  for (const auto& [a, b] : std::vector<std::pair<int, int>>{{1, 3}, {0, 1}, {2, 2}, {70, 1}, {-1, 2}}) {
    TCTab t(nullptr);
    EXPECT_FALSE(CTab(t, Counts(2, 2) + AtomLine(0, 0, 0, "C") + AtomLine(1, 0, 0, "C") + BondLine(a, b, 1) +
                             BondLine(1, 2, 2)))
        << a << "-" << b;
    EXPECT_EQ(t.GetNBonds(1), 1);
    EXPECT_EQ(t.CheckConnect(2, 1), 2);
    EXPECT_TRUE(TableIsTidy(t));
  }
}

TEST_F(CTabFiles, ABondThatAnEndHasNoSlotForIsEnteredAtNeither) {
  std::string text = Counts(13, 12);
  for (int i = 0; i < 13; ++i) text += AtomLine(i, 0, 0, "C");
  for (int j = 2; j <= 12; ++j) text += BondLine(1, j, 1);  // the eleventh bond of atom 1
  text += BondLine(13, 12, 1);
  TCTab t(nullptr);
  EXPECT_FALSE(CTab(t, text));
  EXPECT_EQ(t.GetNBonds(1), 10);
  EXPECT_EQ(t.GetNBonds(12), 1);
  EXPECT_EQ(t.CheckConnect(12, 13), 1);
  EXPECT_TRUE(TableIsSymmetric(t));
}

TEST_F(CTabFiles, CoordinateNormalisation) {
  TCTab t(nullptr);
  // 10 by 5 units: scale max(80, 120) = 120.
  ASSERT_TRUE(CTab(t, Counts(3, 0) + AtomLine(-2, 1, 0, "C") + AtomLine(8, 6, 0, "C") + AtomLine(3, 1, 0, "C")));
  EXPECT_EQ(t.GetCoords(1, 1), 0.0f);
  EXPECT_EQ(t.GetCoords(2, 1), 1200.0f);
  EXPECT_EQ(t.GetCoords(2, 2), 600.0f);
  EXPECT_EQ(t.GetCoords(3, 1), 600.0f);
  // A single atom: span 0 everywhere, scale 0.
  ASSERT_TRUE(CTab(t, Counts(1, 0) + AtomLine(5, -3, 2, "C")));
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(t.GetCoords(1, k), 0.0f);
  // A tiny span in x and a huge one in z: the scale is cut so that nothing exceeds 32767.
  ASSERT_TRUE(CTab(t, Counts(2, 0) + AtomLine(0, 0, 0, "C") + AtomLine(0.001, 0, 9999, "C")));
  EXPECT_EQ(t.GetCoords(2, 3), 32767.0f);
  EXPECT_LE(t.GetCoords(2, 1), 1.0f);
}

TEST_F(CTabFiles, TruncatedInputKeepsTheCountAndSkipsCompletion) {
  TCTab t(nullptr);
  EXPECT_TRUE(CTab(t, Counts(3, 2) + AtomLine(2, 2, 0, "C") + AtomLine(3, 2, 0, "O")));
  EXPECT_EQ(t.NAtoms(), 3);
  EXPECT_EQ(t.GetAtNum(3), 0);
  EXPECT_EQ(t.GetCoords(1, 1), 2.0f);  // not normalised
  EXPECT_TRUE(CTab(t, Counts(2, 2) + AtomLine(0, 0, 0, "C") + AtomLine(1, 0, 0, "O") + BondLine(1, 2, 2)));
  EXPECT_EQ(t.CheckConnect(1, 2), 2);
  EXPECT_EQ(t.CheckConnect(2, 1), 0);  // no symmetric completion
}

TEST_F(CTabFiles, PropertyLinesReplaceTheAtomBlockValuesOfTheirKind) {
  // C with mass difference 1 and charge code 3 (+1), N, O with charge code 5 (-1).
  const std::string atoms = Counts(3, 2) + AtomLine(0, 0, 0, "C", 1, 3) + AtomLine(1, 0, 0, "N") +
                            AtomLine(1, 1, 0, "O", 0, 5) + BondLine(1, 2, 1) + BondLine(2, 3, 1);
  const struct {
    std::string lines;
    bool ok;
    std::array<int, 3> charges, masses;
  } cases[] = {
      {"", true, {1, 0, -1}, {13, 14, 16}},  // none: the atom block
      {"M  CHG  1   2   1\n", true, {0, 1, 0}, {13, 14, 16}},
      {"M  ISO  1   3  18\n", true, {1, 0, -1}, {12, 14, 18}},
      {"M  CHG  2   1  -4   3   5\nM  CHG  1   2 127\nM  ISO  2   1  11   2  15\n", true, {-4, 127, 5}, {11, 15, 16}},
      {"M  CHG  1   1 -128\nM  ISO  1   2 65535\n", true, {-128, 0, 0}, {12, 65535, 16}},  // fields our writer widens
      {"M  CHG  0\n", true, {0, 0, 0}, {13, 14, 16}},  // no pairs: the atom-block charges are dropped all the same
      {"M  CHG  1   2   1   3   1\n", true, {0, 1, 0}, {13, 14, 16}},  // a pair beyond the count is not read
      {"M  RAD  1   1   2\nA    2\nN1\nV    3 x\n", true, {1, 0, -1}, {13, 14, 16}},  // other lines pass
      {"M  END\nM  CHG  1   2   1\n", true, {1, 0, -1}, {13, 14, 16}},  // after "M  END": not the block's
      // Unsound lines give false; the rest of the record is read.
      {"M  CHG  2   1   1   4  -1\nM  ISO  1   2  15\n", false, {1, 0, 0}, {12, 15, 16}},  // no atom 4
      {"M  CHG  2   0   1   2  -1\n", false, {0, -1, 0}, {13, 14, 16}},
      {"M  CHG  2   2   1\n", false, {0, 1, 0}, {13, 14, 16}},  // cut short
      {"M  CHG\n", false, {0, 0, 0}, {13, 14, 16}},
      {"M  CHG -1   1   1\n", false, {0, 0, 0}, {13, 14, 16}},
      {"M  CHG  2   x   1   2   1\n", false, {0, 0, 0}, {13, 14, 16}},  // no integer: the line ends there
      {"M  CHG  2   1 200   2   1\n", false, {0, 1, 0}, {13, 14, 16}},  // beyond a byte
      {"M  ISO  2   1   0   2 70000\n", false, {1, 0, -1}, {12, 14, 16}},
      {"M  CHG  1" + std::string(100000, ' ') + "\n", false, {0, 0, 0}, {13, 14, 16}},
      {"M  ISO  1   1 " + std::string(100000, '9') + "\n", false, {1, 0, -1}, {12, 14, 16}},
  };
  for (const auto& c : cases) {
    const std::string label = c.lines.substr(0, 40);
    for (const TReadOut& out : EveryMDLReader(atoms + c.lines + "M  END\n")) {
      EXPECT_EQ(out.Ok, c.ok) << out.Reader << ": " << label;
      for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(out.Table->GetCharge(i), c.charges[i - 1]) << out.Reader << " atom " << i << ": " << label;
        EXPECT_EQ(out.Table->GetAtWeight(i), c.masses[i - 1]) << out.Reader << " atom " << i << ": " << label;
      }
      EXPECT_EQ(out.Table->CheckConnect(3, 2), 1) << out.Reader << ": " << label;
    }
  }
}

TEST_F(CTabFiles, RecordsOfCurrentWritersReadWithTheirChargesOneAfterAnother) {
  // Regression: the property lines were not read, so anilinium read as neutral C6 H7 N, and a second record
  // of the same file or stream began on the "M  CHG" line.
  const auto check = [](const TCTab& first, const TCTab& second, const char* how) {
    EXPECT_EQ(first.StrucName(), u"anilinium") << how;
    EXPECT_EQ(first.GetCharge(1), 1) << how;
    TFormulaRec f;
    ASSERT_TRUE(first.CalcMolecularFormula(f)) << how;
    EXPECT_EQ(f.FLeng, 3) << how;
    EXPECT_EQ(std::vector<int>({f.AtNum[1], f.AtCnt[1], f.AtNum[2], f.AtCnt[2], f.AtNum[3], f.AtCnt[3]}),
              std::vector<int>({6, 6, 1, 8, 7, 1}))
        << how;
    EXPECT_EQ(second.StrucName(), u"methylammonium-13C") << how;
    EXPECT_EQ(second.GetAtWeight(1), 13) << how;
    EXPECT_EQ(second.GetCharge(2), 1) << how;
  };
  const std::string both = std::string(kAnilinium) + kMethylammonium13C;
  TCTab first(nullptr), second(nullptr);
  {
    PipeFeed pipe(both);
    TFileStream s(pipe.Path(), fmOpenRead);
    ASSERT_TRUE(first.ReadFromMDLMolStream(s));
    ASSERT_TRUE(second.ReadFromMDLMolStream(s));
    check(first, second, "pipe");
  }
  TextFile f;
  Open(f, both);
  ASSERT_TRUE(first.ReadFromMDLMolFile(f));
  ASSERT_TRUE(second.ReadFromMDLMolFile(f));
  EXPECT_TRUE(Eof(f));
  CloseFile(f);
  check(first, second, "text file");
  Open(f, std::string(kAnilinium) + "> <BOILP>\n184\n\n$$$$\n" + kMethylammonium13C + "$$$$\n");
  TProps props;
  ASSERT_TRUE(first.ReadFromMDLSDFile(f, props));
  EXPECT_EQ(props[1].Par, 184);
  ASSERT_TRUE(second.ReadFromMDLSDFile(f, props));
  CloseFile(f);
  check(first, second, "sd file");
}

TEST_F(CTabFiles, MolFileTakesTheNameLine) {
  TCTab t(nullptr);
  ASSERT_TRUE(Mol(t, MolHeader("Ethanol") + EthanolCTab()));
  EXPECT_EQ(t.StrucName(), u"Ethanol");
  EXPECT_EQ(t.NAtoms(), 3);
  EXPECT_FALSE(Mol(t, MolHeader("Nothing") + Counts(0, 0)));
  EXPECT_EQ(t.StrucName(), u"Nothing");  // the name is taken even when the table is not
  EXPECT_EQ(t.NAtoms(), 3);
  TMemoryStream s;
  const std::string text = MolHeader("Streamed") + EthanolCTab();
  s.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  s.SetPosition(0);
  TCTab u(nullptr);
  ASSERT_TRUE(u.ReadFromMDLMolStream(s));
  EXPECT_EQ(u.StrucName(), u"Streamed");
  EXPECT_EQ(u.CompareWith(t) & ~0x0002, 0);
}

TEST_F(CTabFiles, SDRecordsOneAfterAnother) {
  const std::string sd = MolHeader("first") + EthanolCTab() + "> <BOILP>\n100.5\n\n> <boilp>\n7\n\n>  <BOILP>\n8\n\n" +
                         "> <CAS_RN>\n64-17-5\n\n> <MELTP>\n-114 C\n\n> <DENSI>\nn/a\n\n$$$$\n" +
                         MolHeader("second") + Counts(1, 0) + AtomLine(0, 0, 0, "N", 0, 3) + "M  END\n$$$$\n";
  TextFile f;
  Open(f, sd);
  TCTab t(nullptr);
  TProps props;
  props[1].ID = "OLD";
  ASSERT_TRUE(t.ReadFromMDLSDFile(f, props));
  EXPECT_EQ(t.StrucName(), u"first");
  EXPECT_EQ(t.NAtoms(), 3);
  EXPECT_EQ(t.GetAtWeight(1), 13);
  EXPECT_EQ(t.GetCharge(3), -1);
  EXPECT_TRUE(TableIsSymmetric(t));
  EXPECT_EQ(t.GetCASNr(), u"64-17-5");
  EXPECT_EQ(props[1].ID, "BOILP");
  EXPECT_EQ(props[1].Par, 100.5);
  EXPECT_EQ(props[2].ID, "MELTP");  // a value line is read as its leading number
  EXPECT_EQ(props[2].Par, -114);
  EXPECT_EQ(props[3].ID, "");  // no number: nothing stored
  ASSERT_TRUE(t.ReadFromMDLSDFile(f, props));
  EXPECT_EQ(t.StrucName(), u"second");
  EXPECT_EQ(t.NAtoms(), 1);
  EXPECT_EQ(t.GetCharge(1), 1);
  EXPECT_EQ(props[1].ID, "");
  EXPECT_TRUE(Eof(f));
}

TEST_F(CTabFiles, SDRecordThatFailsStillEndsAfterItsTerminator) {
  const std::string sd = MolHeader("empty") + Counts(0, 0) + "> <BOILP>\n1\n> <CAS_RN>\n64-17-5\n$$$$\n" +
                         MolHeader("broken") + Counts(2, 1) + "  1.0 x.5 0.0 C   0  0\n" + AtomLine(0, 0, 0, "C") +
                         BondLine(1, 2, 1) + "M  END\n$$$$\n" +
                         MolHeader("good") + Counts(1, 0) + AtomLine(0, 0, 0, "O") + "$$$$\n";
  TextFile f;
  Open(f, sd);
  TCTab t(nullptr);
  TProps props;
  EXPECT_FALSE(t.ReadFromMDLSDFile(f, props));
  EXPECT_EQ(t.NAtoms(), 0);
  EXPECT_EQ(props[1].ID, "BOILP");  // the data items of a refused record are still read
  EXPECT_EQ(t.BinCASNr(), 0);  // but the table of a refused record stays as it was, its CAS number too
  EXPECT_FALSE(t.ReadFromMDLSDFile(f, props));  // a malformed number: false, what was read stays
  EXPECT_EQ(t.StrucName(), u"broken");
  ASSERT_TRUE(t.ReadFromMDLSDFile(f, props));
  EXPECT_EQ(t.StrucName(), u"good");
  EXPECT_EQ(t.GetAtNum(1), 8);
}

TEST_F(CTabFiles, SDPropertiesStopAtTwentyEntries) {
  std::string sd = MolHeader("many") + Counts(1, 0) + AtomLine(0, 0, 0, "C");
  for (int i = 0; i < 25; ++i) sd += "> <DIPOL>\n" + std::to_string(i) + "\n";
  sd += "$$$$\n";
  TextFile f;
  Open(f, sd);
  TCTab t(nullptr);
  TProps props;
  EXPECT_TRUE(t.ReadFromMDLSDFile(f, props));
  EXPECT_EQ(props[20].ID, "DIPOL");
  EXPECT_EQ(props[20].Par, 19);
}

TEST_F(CTabFiles, ContabReadsAtomsConnectionsAndName) {
  // Two atoms, each on two lines; two name lines.
  const std::string text = "header text /CONTAB \n6 2\n Ethan\n ol\n"
                           "1 6 12 0 0 1.5 2 0\n1 2 1\n"
                           "2 8 16 0 -1 3 4 0.25\n1 1 1\n";
  TCTab t(nullptr);
  ASSERT_TRUE(Contab(t, text));
  EXPECT_EQ(t.StrucName(), u"Ethanol");
  ASSERT_EQ(t.NAtoms(), 2);
  EXPECT_EQ(t.GetAtNum(2), 8);
  EXPECT_EQ(t.GetCharge(2), -1);
  EXPECT_EQ(t.GetCoords(1, 1), 1.5f);
  EXPECT_EQ(t.GetCoords(2, 3), 0.25f);
  EXPECT_EQ(t.CheckConnect(1, 2), 1);
  EXPECT_EQ(t.CheckConnect(2, 1), 1);
}

TEST_F(CTabFiles, ContabRefusesBadCountsAndReferences) {
  TCTab t(nullptr);
  // More than ten connections.
  EXPECT_FALSE(Contab(t, "/CONTAB \n3 1\n n\n1 6 12 0 0 0 0 0\n11 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"));
  // A connection to an atom above the final N is dropped.
  EXPECT_FALSE(Contab(t, "/CONTAB \n5 2\n n\n1 6 12 0 0 0 0 0\n2 2 3 1 1\n2 6 12 0 0 0 0 0\n1 1 1\n"));
  EXPECT_EQ(t.NAtoms(), 2);
  EXPECT_EQ(t.GetNBonds(1), 1);
  EXPECT_TRUE(TableIsTidy(t));
  // A malformed number ends the read; what was read stays.
  EXPECT_FALSE(Contab(t, "/CONTAB \n5 2\n n\n1 6 12 0 0 0 0 0\n0\n2 x 12\n"));
  EXPECT_EQ(t.NAtoms(), 1);
  // No keyword, an empty file, a line count of 0.
  EXPECT_FALSE(Contab(t, "CONTAB 3 1\n"));
  EXPECT_FALSE(Contab(t, ""));
  EXPECT_FALSE(Contab(t, "/CONTAB \n0 0\n"));
  // A huge atom count ends with the file; more than 63 atoms fail.
  std::string many = "/CONTAB \n1 2000000000\n";
  for (int i = 0; i < 64; ++i) many += "1 6 12 0 0 0 0 0 0\n";
  EXPECT_FALSE(Contab(t, many));
  EXPECT_EQ(t.NAtoms(), 63);
}

TEST_F(CTabFiles, CtabgReadsEightConnectionSlots) {
  const std::string text = "/CTABG \n3 2\n Water\n"
                           "8 16 0 0 10 20 2 3 0 0 0 0 0 0 1 1 0 0 0 0 0 0\n"
                           "1 1 0 0 11 20 1 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0\n";
  TCTab t(nullptr);
  const auto read = [](TCTab& c, TextFile& f) { return c.ReadFromClearTextFileCTABG(f); };
  // Atom 1 names atom 3, which the file does not hold: that connection is dropped and the read fails.
  EXPECT_FALSE(ReadText(t, text, read));
  EXPECT_EQ(t.StrucName(), u"Water");
  ASSERT_EQ(t.NAtoms(), 2);
  EXPECT_EQ(t.GetAtNum(1), 8);
  EXPECT_EQ(t.GetCoords(1, 2), 20.0f);
  EXPECT_EQ(t.GetCoords(1, 3), 0.0f);
  EXPECT_EQ(t.GetNBonds(1), 1);
  EXPECT_EQ(t.CheckConnect(2, 1), 1);
  std::string fine = text;
  fine.replace(fine.find("2 3 0 0"), 7, "2 0 0 0");
  EXPECT_TRUE(ReadText(t, fine, read));
}

TEST_F(CTabFiles, ContabRoundTripsExactly) {
  TCTab t(nullptr);
  qelta::test::BuildTable(t, 5, {{1, 2, 1}, {2, 3, 2}, {3, 4, 4}, {4, 5, 3}, {5, 1, 1}});
  t.SetStrucName(u"Ring with odd values");
  t.SetAtNum(2, 103);
  t.SetAtWeight(2, 300);
  t.SetCharge(3, -7);
  t.SetAttrib(4, 0xB8);
  t.SetCoords(1, 1, 0.1f);
  t.SetCoords(2, 2, -1234.5678f);
  t.SetCoords(3, 3, 1e-30f);
  t.SetCoords(4, 1, 3.0e30f);
  const std::string text = Written([&](TextFile& f) { t.WriteToClearTextFile(f); });
  TCTab back(nullptr);
  ASSERT_TRUE(Contab(back, text)) << text;
  EXPECT_EQ(back.CompareWith(t), 0) << text;
  TCTab empty(nullptr);
  ASSERT_TRUE(Contab(back, Written([&](TextFile& f) { empty.WriteToClearTextFile(f); })));
  EXPECT_EQ(back.NAtoms(), 0);
}

TEST_F(CTabFiles, WrittenMolFilesReadBack) {
  TCTab t(nullptr);
  ASSERT_TRUE(CTab(t, Counts(4, 3) + AtomLine(0, 0, 0, "C", 1) + AtomLine(1, 0, 0, "N", 0, 3) +
                          AtomLine(1, 1, 0, "Cl", 2) + AtomLine(2, 1, 0, "O", 0, 5) + BondLine(1, 2, 2) +
                          BondLine(2, 3, 1) + BondLine(2, 4, 1)));
  t.SetStrucName(u"Sample");
  const std::string mol = Written([&](TextFile& f) { t.WriteToMDLMolFile(f, u"QK", u"Qelta", 42, u"a comment"); });
  EXPECT_NE(mol.find("Sample\r\nQKQelta   "), std::string::npos) << mol;
  EXPECT_NE(mol.find("    42\r\na comment\r\n  4  3  0"), std::string::npos) << mol;
  EXPECT_NE(mol.find("M  CHG  2   2   1   4  -1\r\n"), std::string::npos) << mol;
  TCTab back(nullptr);
  ASSERT_TRUE(Mol(back, mol));
  EXPECT_EQ(back.CompareWith(t), 0);
  TMemoryStream s;
  t.WriteToMDLMolStream(s, u"QK", u"Qelta", 42, u"a comment");
  s.SetPosition(0);
  ASSERT_TRUE(back.ReadFromMDLMolStream(s));
  EXPECT_EQ(back.CompareWith(t), 0);
  const std::string numbered = Written([&](TextFile& f) { t.WriteToMolConnXFile(17, f); });
  ASSERT_TRUE(Mol(back, numbered));
  EXPECT_EQ(back.StrucName(), u"17");
  const std::string ctab = Written([&](TextFile& f) { t.WriteToMDLCTabFile(f); });
  ASSERT_TRUE(CTab(back, ctab));
  EXPECT_EQ(back.CompareWith(t) & ~0x0002, 0);
}

TEST_F(CTabFiles, WrittenExtremeChargesAndMassesReadBack) {
  // Regression: charges beyond +-3 and masses beyond the atom block's differences went only into the
  // property lines, which the readers skipped, so they read back as 0 and the nominal mass.
  TCTab t(nullptr);
  ASSERT_TRUE(CTab(t, Counts(4, 3) + AtomLine(0, 0, 0, "C") + AtomLine(1, 0, 0, "N") + AtomLine(1, 1, 0, "U") +
                          AtomLine(2, 1, 0, "H") + BondLine(1, 2, 1) + BondLine(2, 3, 1) + BondLine(3, 4, 1)));
  const int charges[] = {-128, 127, -4, 0}, masses[] = {65535, 1, 235, 3};
  for (int i = 1; i <= 4; ++i) {
    t.SetCharge(i, charges[i - 1]);
    t.SetAtWeight(i, masses[i - 1]);
  }
  t.SetStrucName(u"extremes");
  TCTab back(nullptr);
  ASSERT_TRUE(Mol(back, Written([&](TextFile& f) { t.WriteToMDLMolFile(f, u"QK", u"Qelta", 1, u""); })));
  EXPECT_EQ(back.CompareWith(t), 0);
  TMemoryStream s;
  t.WriteToMDLCTabStream(s);
  s.SetPosition(0);
  ASSERT_TRUE(back.ReadFromMDLCTabStream(s));
  EXPECT_EQ(back.CompareWith(t) & ~0x0002, 0);
}
