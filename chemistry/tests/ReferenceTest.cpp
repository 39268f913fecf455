// The chemistry units against RDKit and Open Babel: element symbols, SD records as RDKit reads them, records
// as RDKit writes them (charges in property lines), CONTAB and MDL round trips, written mol files read by both,
// ring-set sizes, formulas with RDKit's hydrogens and the substructure search against RDKit's matching. The
// reference set is written into the build tree by the fixture step chemistry_references (chem_references.py
// write).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "CTabTestKit.h"
#include "Encoding.h"
#include "FileTestKit.h"
#include "Qelta_CData.h"
#include "Qelta_cform.h"
#include "Qelta_cstruct.h"
#include "Streams.h"
#include "TextFiles.h"

using namespace qelta;
using qelta::test::TempDir;

namespace {

const std::string kRefs = QELTA_CHEM_REFS_DIR;

using TTriple = std::tuple<int, int, int>;

// Atoms (Z, charge, isotope) and bonds (a, b, type) as a reference program read them.
struct TRecord {
  std::vector<TTriple> Atoms;
  std::set<TTriple> Bonds;  // a < b
};

// Records of "atom ..." and "bond ..." lines, each ended by "end"; other lines are skipped.
std::vector<TRecord> ParseRecords(std::istream& in) {
  std::vector<TRecord> records(1);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string kind;
    int a = 0, b = 0, c = 0;
    fields >> kind >> a >> b >> c;
    if (kind == "end") records.emplace_back();
    if (kind == "atom") records.back().Atoms.emplace_back(a, b, c);
    if (kind == "bond") records.back().Bonds.emplace(std::min(a, b), std::max(a, b), c);
  }
  records.pop_back();
  return records;
}

// The same view of one of our tables; isotopes as RDKit gives them (0 = the nominal mass).
TRecord RecordOf(const TCTab& t) {
  TRecord r;
  for (int i = 1; i <= t.NAtoms(); ++i) {
    const int z = t.GetAtNum(i);
    r.Atoms.emplace_back(z, t.GetCharge(i), t.GetAtWeight(i) == IntAtWeight(z) ? 0 : t.GetAtWeight(i));
    for (int k = 1; k <= t.GetNBonds(i); ++k)
      if (t.GetConnTo(i, k) > i) r.Bonds.emplace(i, t.GetConnTo(i, k), t.GetTypConn(i, k));
  }
  return r;
}

std::vector<std::unique_ptr<TCTab>> ReadSD(const std::string& path, std::vector<TProps>& props) {
  std::vector<std::unique_ptr<TCTab>> tables;
  TextFile f;
  AssignFile(f, Utf8ToString(path));
  Reset(f);
  while (!Eof(f)) {
    auto t = std::make_unique<TCTab>(nullptr);
    props.emplace_back();
    EXPECT_TRUE(t->ReadFromMDLSDFile(f, props.back())) << "record " << tables.size() + 1;
    tables.push_back(std::move(t));
  }
  CloseFile(f);
  return tables;
}

std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

class ChemReference : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::vector<TProps> props;
    Tables = new std::vector<std::unique_ptr<TCTab>>(ReadSD(kRefs + "/molecules.sdf", props));
    Props = new std::vector<TProps>(props);
  }
  static void TearDownTestSuite() {
    delete Tables;
    delete Props;
  }
  static std::vector<std::unique_ptr<TCTab>>* Tables;
  static std::vector<TProps>* Props;
  TempDir dir;
};
std::vector<std::unique_ptr<TCTab>>* ChemReference::Tables = nullptr;
std::vector<TProps>* ChemReference::Props = nullptr;

}  // namespace

TEST_F(ChemReference, SymbolsEqualRDKits) {
  std::ifstream in(kRefs + "/symbols.txt");
  int count = 0;
  for (std::string line; std::getline(in, line); ++count) {
    std::istringstream fields(line);
    int z = 0;
    std::string symbol;
    fields >> z >> symbol;
    EXPECT_EQ(CElemSymb(z), symbol);
    EXPECT_EQ(AtomicNumber(symbol), z);
  }
  EXPECT_EQ(count, 103);
}

TEST_F(ChemReference, SDRecordsReadAsRDKitReadsThem) {
  std::ifstream in(kRefs + "/molecules.txt");
  const std::vector<TRecord> expected = ParseRecords(in);
  ASSERT_EQ(Tables->size(), expected.size());
  ASSERT_GT(expected.size(), 100u);
  for (size_t r = 0; r < expected.size(); ++r) {
    const TRecord ours = RecordOf(*(*Tables)[r]);
    EXPECT_EQ(ours.Atoms, expected[r].Atoms) << "record " << r + 1;
    EXPECT_EQ(ours.Bonds, expected[r].Bonds) << "record " << r + 1;
    EXPECT_TRUE(qelta::test::TableIsSymmetric(*(*Tables)[r]));
    EXPECT_EQ((*Props)[r][1].ID, "BOILP");
    EXPECT_EQ((*Props)[r][1].Par, r + 0.5);
    EXPECT_EQ((*Tables)[r]->StrucName(), Utf8ToString("molecule " + std::to_string(r + 1)));
  }
}

// Records as RDKit writes them, charges and isotopes only in property lines: the SD reader and the mol reader
// (each record from a stream) read them as RDKit does.
TEST_F(ChemReference, RecordsWrittenByRDKitReadWithTheirChargesAndIsotopes) {
  std::ifstream in(kRefs + "/written.txt");
  const std::vector<TRecord> expected = ParseRecords(in);
  std::vector<TProps> props;
  const std::vector<std::unique_ptr<TCTab>> tables = ReadSD(kRefs + "/written.sdf", props);
  ASSERT_EQ(tables.size(), expected.size());
  std::ifstream sd(kRefs + "/written.sdf", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(sd)), std::istreambuf_iterator<char>());
  size_t charged = 0;
  for (size_t r = 0, at = 0; r < expected.size(); ++r) {
    const size_t end = text.find("$$$$\n", at);
    ASSERT_NE(end, std::string::npos);
    TMemoryStream s;
    s.WriteBuffer(text.data() + at, static_cast<int64_t>(end - at));
    s.SetPosition(0);
    at = end + 5;
    TCTab mol(nullptr);
    EXPECT_TRUE(mol.ReadFromMDLMolStream(s)) << "record " << r + 1;
    for (const TCTab* t : {tables[r].get(), &mol}) {
      EXPECT_EQ(RecordOf(*t).Atoms, expected[r].Atoms) << "record " << r + 1 << (t == &mol ? " mol" : " sd");
      EXPECT_EQ(RecordOf(*t).Bonds, expected[r].Bonds) << "record " << r + 1 << (t == &mol ? " mol" : " sd");
    }
    for (const TTriple& a : expected[r].Atoms) charged += std::get<1>(a) != 0;
  }
  EXPECT_GT(charged, 30u);
}

TEST_F(ChemReference, ContabRoundTripsExactlyAndMolFilesUpToNormalisation) {
  for (size_t r = 0; r < Tables->size(); ++r) {
    TCTab& t = *(*Tables)[r];
    TextFile f;
    AssignFile(f, dir / "t.txt");
    Rewrite(f);
    t.WriteToClearTextFile(f);
    CloseFile(f);
    Reset(f);
    TCTab back(nullptr);
    EXPECT_TRUE(back.ReadFromClearTextFile(f));
    CloseFile(f);
    EXPECT_EQ(back.CompareWith(t), 0) << "record " << r + 1;
    Rewrite(f);
    t.WriteToMDLMolFile(f, u"QK", u"Qelta", static_cast<int>(r), u"");
    CloseFile(f);
    Reset(f);
    EXPECT_TRUE(back.ReadFromMDLMolFile(f));
    CloseFile(f);
    // The coordinates read are already normalised, so only the order of the connection slots may change.
    EXPECT_EQ(back.CompareWith(t) & ~0x3000, 0) << "record " << r + 1;
    EXPECT_EQ(RecordOf(back).Bonds, RecordOf(t).Bonds) << "record " << r + 1;
  }
}

TEST_F(ChemReference, WrittenMolFilesReadTheSameInRDKitAndOpenBabel) {
  std::string command = "'" QELTA_PYTHON3_EXE "' '" QELTA_CHEM_TESTS_DIR "/chem_references.py' read";
  std::vector<TRecord> ours;
  for (size_t r = 0; r < Tables->size(); r += 3) {
    const std::string name = "m" + std::to_string(r) + ".mol";
    TextFile f;
    AssignFile(f, dir / name);
    Rewrite(f);
    (*Tables)[r]->WriteToMDLMolFile(f, u"QK", u"Qelta", 0, u"");
    CloseFile(f);
    command += " '" + dir.NativeOf(name) + "'";
    ours.push_back(RecordOf(*(*Tables)[r]));
    for (TTriple& a : ours.back().Atoms) std::get<2>(a) = 0;
  }
  std::istringstream out(CommandOutput(command + " 2>&1"));
  const std::vector<TRecord> theirs = ParseRecords(out);
  ASSERT_EQ(theirs.size(), 2 * ours.size()) << out.str().substr(0, 2000);
  for (size_t i = 0; i < ours.size(); ++i)
    for (int program = 0; program < 2; ++program) {
      EXPECT_EQ(theirs[2 * i + program].Atoms, ours[i].Atoms) << "file " << i << (program ? " openbabel" : " rdkit");
      EXPECT_EQ(theirs[2 * i + program].Bonds, ours[i].Bonds) << "file " << i << (program ? " openbabel" : " rdkit");
    }
}

TEST_F(ChemReference, RingSetSizesEqualRDKitsSymmetrisedSSSR) {
  std::vector<TProps> props;
  const std::vector<std::unique_ptr<TCTab>> systems = ReadSD(kRefs + "/rings.sdf", props);
  std::ifstream in(kRefs + "/rings.txt");
  // Where the assembly (every smallest ring through each atom, no trimming) differs from RDKit's symmetrised
  // set, as in cages and bridged systems, the count is the one its own rule gives, computed apart in Python.
  size_t r = 0, likeRDKit = 0;
  for (std::string name; in >> name; ++r) {
    int symmetrised = 0, assembled = 0;
    in >> symmetrised >> assembled;
    ASSERT_LT(r, systems.size());
    auto rings = std::make_unique<RingListType>();
    const int ours = systems[r]->FindSSSR(*rings);
    EXPECT_EQ(ours, assembled) << name;
    likeRDKit += ours == symmetrised;
    EXPECT_EQ(StringToUtf8(systems[r]->StrucName()), name);
  }
  EXPECT_EQ(r, systems.size());
  EXPECT_GT(likeRDKit, r * 3 / 4);  // fused, spiro and simple systems: all of them
}

TEST_F(ChemReference, FormulasOfNeutralStructuresEqualRDKits) {
  std::ifstream in(kRefs + "/formulas.txt");
  size_t r = 0, compared = 0;
  for (std::string line; std::getline(in, line); ++r) {
    ASSERT_LT(r, Tables->size());
    if (line == "skip") continue;
    std::map<int, int> expected;
    std::istringstream fields(line);
    for (std::string pair; fields >> pair;) expected[std::stoi(pair)] = std::stoi(pair.substr(pair.find(':') + 1));
    const TCTab& t = *(*Tables)[r];
    TFormulaRec f;
    ASSERT_TRUE(t.CalcMolecularFormula(f)) << "record " << r + 1;
    std::map<int, int> ours;
    double weight = 0;
    for (int i = 1; i <= f.FLeng; ++i) {
      ours[f.AtNum[i]] += f.AtCnt[i];
      weight += f.AtCnt[i] * double(ChemAtWeight(f.AtNum[i]));
    }
    EXPECT_EQ(ours, expected) << "record " << r + 1 << ": " << line;
    EXPECT_NEAR(t.CalcChemMolWeight(), weight, 1e-9) << "record " << r + 1;
    ++compared;
  }
  EXPECT_EQ(r, Tables->size());
  EXPECT_GT(compared, 100u);
}

// Every query in every target, bonds ignored (RDKit with every bond single) and compared (RDKit with the Kekule
// bonds of both); a match marks one of RDKit's atom sets.
TEST_F(ChemReference, SubstructureSearchEqualsRDKitsMatching) {
  std::vector<TProps> props;
  const std::vector<std::unique_ptr<TCTab>> queries = ReadSD(kRefs + "/queries.sdf", props);
  const std::vector<std::unique_ptr<TCTab>> targets = ReadSD(kRefs + "/targets.sdf", props);
  std::ifstream in(kRefs + "/search.txt");
  SubStrucTrace = false;
  size_t pairs = 0, found[2] = {};
  std::string line;
  std::getline(in, line);
  while (!line.empty()) {
    std::istringstream head(line);
    std::string word;
    size_t q = 0, t = 0, n[2] = {};
    head >> word >> q >> t >> n[0] >> n[1];
    ASSERT_EQ(word, "pair");
    ASSERT_TRUE(q >= 1 && q <= queries.size() && t >= 1 && t <= targets.size());
    std::set<std::vector<int>> sets[2];
    while (std::getline(in, line) && line.rfind("pair", 0) != 0) {
      std::istringstream fields(line);
      fields >> word;
      std::vector<int> atoms;
      for (int a; fields >> a;) atoms.push_back(a);
      sets[word == "strict"].insert(atoms);
    }
    if (in.eof()) line.clear();
    for (int strict = 0; strict < 2; ++strict) {
      AtFlagType matched{};
      const bool ours = targets[t - 1]->SearchSubStruc(*queries[q - 1], matched, strict == 1);
      EXPECT_EQ(ours, n[strict] > 0) << "query " << q << " target " << t << (strict ? " strict" : " loose");
      if (!ours) continue;
      ++found[strict];
      std::vector<int> marked;
      for (int i = 1; i <= MaxAtoms; ++i)
        if (matched[i]) marked.push_back(i);
      EXPECT_EQ(int(marked.size()), queries[q - 1]->NAtoms());
      EXPECT_TRUE(sets[strict].contains(marked)) << "query " << q << " target " << t;
    }
    ++pairs;
  }
  SubStrucTrace = true;
  EXPECT_EQ(pairs, queries.size() * targets.size());
  EXPECT_GT(found[0], 300u);
  EXPECT_GT(found[1], 150u);
}
