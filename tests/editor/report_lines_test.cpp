/*
 * Builds small configurations in memory, turns each into report lines and compares them with
 * stored expected lists. The tests add units, sensors and channels to a Config, and the ids
 * returned by earlier calls link later records to their owners. Build then runs BuildReportLines
 * on the Config's wir, and ExpectLines checks the result. Some records point at ids that do not
 * exist or leave fields at their defaults, so the expected lists also fix how gaps are printed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/report/reportlines.h"
#include "interchange_support.h"
#include "report_expected.h"

namespace {

using qxtest::Config;

// Compares line by line first, so that a failure names the first wrong line.
void ExpectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  // Stops at the end of the shorter list, so neither index runs past its vector; a missing or
  // extra tail is left to the size check.
  for (size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
    if (actual[i] != expected[i]) {
      ADD_FAILURE() << "line " << i << ":\n  actual:   " << actual[i] << "\n  expected: " << expected[i];
      return;
    }
  }
  EXPECT_EQ(actual.size(), expected.size());
}

std::vector<std::string> Build(CWIRFile& wir) {
  std::vector<std::string> lines = {"left over"};
  int n = BuildReportLines(wir, lines);
  EXPECT_EQ(n, static_cast<int>(lines.size()));
  return lines;
}

// Writes all five value fields, so a channel given no coef or zero gets 1 and 0 whatever it held
// before. Returns the record it was given, not a copy.
CHNL_STRUCT& Values(CHNL_STRUCT& ch, double rated, double range, float freq, double coef = 1, double zero = 0) {
  ch.dRated = rated;
  ch.dRange = range;
  ch.fFreq = freq;
  ch.dCoef = coef;
  ch.dZeroDrift = zero;
  return ch;
}

TEST(ReportLines, EmptyConfiguration) {
  Config c(0, 0);
  ExpectLines(Build(c.wir), report_expected::kEmpty);
}

TEST(ReportLines, BusWithVoltageTransformer) {
  Config c(1, 0);
  uint32_t bus = c.Unit(1, 0, "Bus1", [](UNIT1_STRUCT& u) {
    u.dRatedU = 110;
    u.dwSysID = 3;
  });
  uint32_t tv = c.Transformer(1, bus, "TV1", 110, 0.1);
  uint32_t dc = c.Sensor(3, bus, "DC1", [](UNIT2_STRUCT& s) {
    s.Dc.dFactor = 1;
    s.Dc.dSlope = 2.5;
    s.Dc.dIntercept = -1;
    s.Dc.byRealUnit = 1;
    wir::SetName(s.Dc.szUnit, "MPa");
  });
  Values(c.Analog(0, "Ua", 1, 1, tv), 57.735, 120, 50, 1, 0.01);
  Values(c.Analog(2, "DCV", 3, 16, dc), 5, 10, 0, 1.5);
  Values(c.Analog(3, "DCI", 4, 24, 0), 0.02, 0.025, 0.5f);
  Values(c.Analog(4, "HF", 5, 32, 0), 1, 2, 1.0f);
  CWIRFile& wir = c.wir;
  const std::vector<std::string> lines = Build(wir);
  ExpectLines(lines, report_expected::kBusWithVoltageTransformer);
  // Building changes nothing and gives the same lines again.
  EXPECT_EQ(Build(wir), lines);
}

TEST(ReportLines, LinesWithCurrentTransformerAndDigitalChannels) {
  Config c(1, 1);
  uint32_t l1 = c.Unit(2, 0, "L1", [](UNIT1_STRUCT& u) {
    u.Line.dwBusID = 999;  // no such unit
    u.Line.dLength = 12.5;
    u.Line.dR1 = 0.1;
    u.Line.dR0 = 0.3;
    u.Line.dX1 = 0.4;
    u.Line.dX0 = 1.2;
    u.Line.dC1 = 0.01;
    u.Line.dC0 = 0.005;
    u.Line.dG1 = 1e-6;
    u.Line.dG0 = 2e-6;
    u.Line.dRm = 0.7;  // no partner: not printed
    u.Line.dXm = 0.8;
  });
  uint32_t ta = c.Transformer(2, l1, "TA1", 600, 1);
  c.Unit(2, 8, "L2", [&](UNIT1_STRUCT& u) {
    // L1 serves both as the bus id and as the parallel partner. The bus id thus names an existing
    // unit of type 2, not 1, and the partner gives dRm and dXm a reason to appear, unlike in L1.
    u.Line.dwBusID = l1;
    u.Line.dwParallelID = l1;
    u.Line.dRm = 0.05;
    u.Line.dXm = 0.2;
  });
  // This sensor exists but its owner does not, so analog channel 2 and digital channel 4 lead to a
  // sensor and then to no unit.
  uint32_t orphan = c.Transformer(2, 999, "TAo", 1200, 5);
  Values(c.Analog(1, "Ia", 2, 5, ta), 1, 20, 50);
  Values(c.Analog(2, "orphan", 2, 6, orphan), 5, 100, 50);
  Values(c.Analog(3, "nosensor", 2, 12, 0), 1, 1, 0);
  c.Digital(1, "reclose", 2, 45, ta).byNormal = 1;
  c.Digital(3, "trip3", 2, 44, ta);
  c.Digital(4, "noclass", 0, 44, orphan);
  c.Digital(31, "last", 3, 41, 0);
  ExpectLines(Build(c.wir), report_expected::kLinesWithCurrentTransformerAndDigitalChannels);
}

TEST(ReportLines, TransformerSideBlocks) {
  Config c(0, 0);
  // Fills all three sides alike whatever the winding count, so the blocks can differ only through
  // name, subtype and winding.
  auto transformer = [&](const char* name, uint8_t subtype, uint8_t winding) {
    c.Unit(3, subtype, name, [&](UNIT1_STRUCT& u) {
      u.Trn.dCapacity = 180;
      u.Trn.byWinding = winding;
      const double volts[3] = {220, 10.5, 121};
      const uint8_t branches[3] = {1, 2, 1};
      const uint8_t groups[3] = {110, 115, 101};
      for (int k = 0; k < 3; ++k) {
        u.Trn.Side[k].dRatedU = volts[k];
        u.Trn.Side[k].byBranches = branches[k];
        u.Trn.Side[k].byGroup = groups[k];
      }
    });
  };
  transformer("T3", 0, 3);
  transformer("T2", 1, 2);
  transformer("T1", 2, 1);  // autotransformer: all three sides
  transformer("T0", 3, 0);
  ExpectLines(Build(c.wir), report_expected::kTransformerSideBlocks);
}

TEST(ReportLines, GeneratorAndExciter) {
  Config c(0, 0);
  uint32_t tr = 0;
  uint32_t gen = c.Unit(4, 1, "G1", [&](UNIT1_STRUCT& u) {
    u.dRatedU = 20;
    u.dRatedI = 2000;
    u.Gen.dCapacity = 300;
    u.Gen.fRatedFreq = 50;
    u.Gen.dCosPhi = 0.85;
    u.Gen.fShuntMV = 75;
    u.Gen.dExciU = 400;
    u.Gen.fNoLoadExciU = 150;
    u.Gen.dXd = 1.8;
    u.Gen.dXq = 1.7;
    u.Gen.fXd1 = 0.25f;
    u.Gen.byExciMode = 2;
    u.Gen.byNeutralGroups = 3;
    u.Gen.wBranches[0] = 0xFFFF;  // printed as a signed count
    u.Gen.wBranches[1] = 3;
    u.Gen.wBranches[2] = 5;       // the third group's count is not printed
  });
  tr = c.Unit(3, 0, "T");
  // The generator was made before its main transformer, so the id is filled in afterwards through
  // the stored record; the callback above ran while tr was still 0.
  c.wir.GetUnit1(gen)->Gen.dwMainTrID = tr;
  c.Unit(5, 1, "E1", [&](UNIT1_STRUCT& u) {
    u.dRatedU = 0.5;
    u.Exc.dRatedFreq = 100;
    u.Exc.dwGenID = gen;
  });
  c.Unit(5, 0, "E2");
  c.Unit(4, 0, "G2", [](UNIT1_STRUCT& u) {
    u.Gen.byNeutralGroups = 1;
    u.Gen.wBranches[0] = 4;
  });
  ExpectLines(Build(c.wir), report_expected::kGeneratorAndExciter);
}

}  // namespace
