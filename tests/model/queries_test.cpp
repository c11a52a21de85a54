// Queries: membership, conversion factors, channel groups, board
// capabilities, pumped-storage exchange list and record comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "model/wirfile.h"
#include "tests/fixtures/wirbuilder.h"

using wirfix::WirBuilder;

TEST(Queries, Membership) {
  WirBuilder b;
  uint32_t line = b.Line("line");
  uint32_t ct1 = b.CT(line, "ct1");
  uint32_t other = b.Bus("bus");
  uint32_t pt = b.PT(other, "pt");
  uint32_t ct2 = b.CT(line, "ct2");
  // Channels are stored by number but listed by sensor: ct1 was added first and owns channel 4, so
  // the unit's list reads 4, 2 and not 2, 4. Channel 3 is not in use and stays out.
  b.AChnl(4, ct1, wir::Q_IA);
  b.AChnl(2, ct2, wir::Q_IB);
  b.AChnl(3, ct1, wir::Q_IC).byUsed = 0;
  b.AChnl(5, pt, wir::Q_UA);
  b.DChnl(9, ct2);
  b.DChnl(1, 555);  // a sensor that does not exist
  CWIRFile& f = b.File();

  std::vector<uint32_t> ids = {42};
  EXPECT_EQ(f.GetU2sOnU1(line, ids), 2);
  EXPECT_EQ(ids, (std::vector<uint32_t>{42, ct1, ct2})) << "appended, not cleared";
  EXPECT_EQ(f.GetU2sOnU1(0, ids), 0);

  std::vector<uint16_t> ch = {99};
  EXPECT_EQ(f.GetAChnlsOnU2(ct1, ch), 1);
  EXPECT_EQ(ch, (std::vector<uint16_t>{99, 4}));
  ch.clear();
  EXPECT_EQ(f.GetAChnlsOnU1(line, ch), 2);
  EXPECT_EQ(ch, (std::vector<uint16_t>{4, 2})) << "sensor by sensor";
  ch.clear();
  EXPECT_EQ(f.GetDChnlsOnU1(line, ch), 1);
  EXPECT_EQ(ch, (std::vector<uint16_t>{9}));
  ch.clear();
  EXPECT_EQ(f.GetDChnlsOnU2(555, ch), 1) << "a digital channel's sensor need not exist";
  EXPECT_EQ(f.GetAChnlsOnU2(555, ch), 0);
  EXPECT_EQ(f.GetAChnlsOnU2(0, ch), 0);
  EXPECT_EQ(f.GetDChnlsOnU2(0, ch), 0);
  EXPECT_EQ(f.GetAChnlsOnU1(0, ch), 0);
}

TEST(Queries, PhaseSlotsOfATransformer) {
  WirBuilder b;
  uint32_t line = b.Line("line");
  uint32_t ct = b.CT(line, "ct");
  uint32_t pt = b.PT(line, "pt");
  uint32_t dc = b.DC(line, "dc", wir::SENSOR_DCI);
  b.AChnl(7, ct, wir::Q_IA);
  b.AChnl(8, ct, wir::Q_IB);
  b.AChnl(9, ct, wir::Q_IC);
  b.AChnl(10, ct, wir::Q_IA);   // a second Ia leaves the first in its slot
  b.AChnl(11, ct, wir::Q_UA);   // a code below the base names no slot
  b.AChnl(1, pt, wir::Q_UB);
  b.AChnl(2, pt, wir::Q_3U0);
  b.AChnl(3, pt, wir::Q_UN);    // beyond the four slots
  b.AChnl(4, dc, wir::Q_DCI);
  CWIRFile& f = b.File();
  uint8_t s[4];
  // The slot is the channel's code minus the base code, Ua for a PT and Ia for a CT. The result
  // has bit i set for each filled slot i, and empty slots read 0xFF. The CT fills slots 0 to 2,
  // giving 1 + 2 + 4 = 7; the PT fills slots 1 and 3, giving 2 + 8 = 0b1010.
  EXPECT_EQ(f.GetABCN_OnPtCt(ct, s), 7);
  EXPECT_EQ(std::vector<uint8_t>(s, s + 4), (std::vector<uint8_t>{7, 8, 9, 0xFF}));
  EXPECT_EQ(f.GetABCN_OnPtCt(pt, s), 0b1010);
  EXPECT_EQ(std::vector<uint8_t>(s, s + 4), (std::vector<uint8_t>{0xFF, 1, 0xFF, 2}));
  std::memset(s, 0, 4);
  EXPECT_EQ(f.GetABCN_OnPtCt(dc, s), 0);
  EXPECT_EQ(std::vector<uint8_t>(s, s + 4), (std::vector<uint8_t>(4, 0xFF)));
  EXPECT_EQ(f.GetABCN_OnPtCt(0, s), 0);
  EXPECT_EQ(f.GetABCN_OnPtCt(4242, s), 0);
}

TEST(Queries, SampleToSecondaryFactor) {
  WirBuilder b;
  uint32_t g = b.Generator("gen");
  uint32_t pt = b.PT(g, "pt");
  uint32_t dc = b.DC(g, "dc", wir::SENSOR_DCV);
  b.AChnl(0, pt, wir::Q_UA).dRange = 100.0;
  CHNL_STRUCT& d = b.AChnl(1, dc, wir::Q_DCV);
  d.dRange = 10.0;
  d.dCoef = 0.5;
  b.AChnl(2, pt, wir::Q_UB).byUsed = 0;
  b.AChnl(3, pt, wir::Q_ANGLE).dRange = 7.0;  // kind 0: full scale 1.0
  CWIRFile& f = b.File();
  // The factor turns one converter count into a secondary value. An AC range is an effective
  // value, so its peak is sqrt(2) times as large: 141.42 / 8192 = 0.017263. A DC range is taken as
  // it is and multiplied by dCoef: 10 / 8192 * 0.5 = 0.00061.
  EXPECT_NEAR(f.GetK_Sto2(0), 0.017263, 1e-6);
  EXPECT_DOUBLE_EQ(f.GetK_Sto2(0), std::sqrt(2.0) * 100.0 / 8192.0);
  EXPECT_DOUBLE_EQ(f.GetK_Sto2(1), 10.0 / 8192.0 * 0.5);
  // The special results tell cases apart: a channel not in use gives the neutral 1.0, one that
  // does not exist gives 0.0, and so does a full scale of 0, which would otherwise be a division
  // by zero.
  EXPECT_EQ(f.GetK_Sto2(2), 1.0);
  EXPECT_DOUBLE_EQ(f.GetK_Sto2(3), 1.0 / 8192.0);
  EXPECT_EQ(f.GetK_Sto2(16), 0.0);
  b.Head().dwADFull = 0;
  EXPECT_EQ(f.GetK_Sto2(0), 0.0);
}

TEST(Queries, SecondaryToPrimary) {
  using namespace wir;
  WirBuilder b;
  uint32_t g = b.Generator("gen");
  // AC factors include the step from V to KV or A to KA: 500 / 0.1 = 5000 gives 5.0, and 3000 / 5
  // = 600 gives 0.6.
  uint32_t pt = b.PT(g, "pt", 0, 0, 500.0, 0.1);     // ratio 5000
  uint32_t ct = b.CT(g, "ct", 0, 0, 3000.0, 5.0);    // ratio 600
  uint32_t dcv = b.DC(g, "dcv", SENSOR_DCV, 1.0, 2.0, 3.0, "MPa");
  uint32_t dci = b.DC(g, "dci", SENSOR_DCI, 4.0, 2.0, 3.0);
  uint32_t hf = b.DC(g, "hf", SENSOR_HF);
  b.AChnl(0, pt, Q_UA);
  b.AChnl(1, ct, Q_IB);
  b.AChnl(2, dcv, Q_DCV);
  b.AChnl(3, dci, Q_DCI);
  b.AChnl(4, hf, Q_HF);
  b.AChnl(5, pt, Q_ULINE);
  b.AChnl(6, ct, Q_ANGLE);
  b.AChnl(7, 4242, Q_UA);
  b.AChnl(8, pt, Q_UA).byUsed = 0;
  // DC quantities on sensors that are no transducer have no factor.
  b.AChnl(9, ct, Q_DCV);
  b.AChnl(10, pt, Q_DCI);
  b.AChnl(11, hf, Q_DCI);
  CWIRFile& f = b.File();

  // Channel 2 is the one row where the two methods differ. GetK_2to1 returns the transducer's
  // plain factor 1.0 with V, while Convert_2to1 applies slope and offset, 2 * 4 + 3 = 11, with the
  // unit MPa. Channel 3 is converted by its factor alone, 4 * 4 = 16. Rows with a null unit have
  // no factor to apply: they give 1.0, so the value passes unchanged.
  struct Case {
    uint16_t chnl;
    double k;
    const char* unit;  // null: the text stays untouched
    double x, y;
  } cases[] = {
      {0, 5.0, "KV", 2.0, 10.0},   {1, 0.6, "KA", 2.0, 1.2},     {2, 1.0, "MPa", 4.0, 11.0},
      {3, 4.0, "A", 4.0, 16.0},    {4, 1.0, "V", 4.0, 4.0},      {5, 5.0, "KV", 1.0, 5.0},
      {6, 1.0, nullptr, 3.0, 3.0}, {7, 1.0, nullptr, 3.0, 3.0},  {8, 1.0, nullptr, 3.0, 3.0},
      {9, 1.0, nullptr, 3.0, 3.0}, {10, 1.0, nullptr, 3.0, 3.0}, {11, 1.0, nullptr, 3.0, 3.0},
  };
  for (const Case& c : cases) {
    char unit[16] = "untouched";
    const double k = f.GetK_2to1(c.chnl, unit);
    EXPECT_DOUBLE_EQ(k, c.chnl == 2 ? 1.0 : c.k) << c.chnl;
    if (c.chnl != 2) {
      EXPECT_STREQ(unit, c.unit ? c.unit : "untouched") << c.chnl;
    }
    EXPECT_DOUBLE_EQ(f.GetK_2to1(c.chnl, nullptr), k) << "the same without a text buffer";
    std::strcpy(unit, "untouched");
    EXPECT_DOUBLE_EQ(f.Convert_2to1(c.chnl, c.x, unit), c.y) << c.chnl;
    EXPECT_STREQ(unit, c.unit ? c.unit : "untouched") << c.chnl;
  }
  char unit[16];
  EXPECT_EQ(f.GetK_2to1(2, unit), 1.0);
  EXPECT_STREQ(unit, "V") << "the factor's own unit";
  EXPECT_EQ(f.GetK_2to1(16, unit), 0.0);
  EXPECT_EQ(f.Convert_2to1(16, 5.0, unit), 0.0);

  // Without the real-unit flag the transducer gives the factor's unit.
  b.U2(dcv).Dc.byRealUnit = 0;
  EXPECT_EQ(f.Convert_2to1(2, 4.0, unit), 4.0);
  EXPECT_STREQ(unit, "V");

  // A unit text that fills its field is copied as 7 bytes and a terminator.
  b.U2(dcv).Dc.byRealUnit = 1;
  std::memset(b.U2(dcv).Dc.szUnit, 'u', 8);
  // The buffer is longer than the 8 bytes that may be written, so the mark in out[8] shows an
  // overrun. The source has no terminator, and a plain string copy would run past its field.
  char out[10];
  std::memset(out, '#', sizeof out);
  f.Convert_2to1(2, 1.0, out);
  EXPECT_STREQ(out, "uuuuuuu");
  EXPECT_EQ(out[8], '#');
}

TEST(Queries, ChannelGroupsAndUnitTexts) {
  WirBuilder b(wir::RT_RE3R, 2, 0);
  uint32_t g = b.Generator("gen");
  uint32_t pt = b.PT(g, "pt");
  // Group g covers channels 4g to 4g + 3. Codes 1 2 3 4 in this order make type 1, and 5 6 7 make
  // type 2, where the fourth channel may be without a code, as in group 2. Swapped codes, as in 2
  // 1 3 4 or 1 2 4 3, give 0.
  const uint8_t codes[][4] = {{1, 2, 3, 4}, {2, 1, 3, 4}, {5, 6, 7, 0}, {1, 2, 4, 3}};
  for (int grp = 0; grp < 4; ++grp)
    for (int i = 0; i < 4; ++i) b.AChnl(4 * grp + i, pt, codes[grp][i]);
  b.File().GetAChnl(8)->byUsed = 0;  // in-use bytes are not looked at
  b.AChnl(28, pt, 5);
  b.AChnl(29, pt, 6);
  b.AChnl(30, pt, 7);
  CWIRFile& f = b.File();
  const int expect[] = {1, 0, 2, 0, 0, 0, 0, 2};
  for (int grp = 0; grp < 8; ++grp) EXPECT_EQ(f.GetChnlGroupType(grp), expect[grp]) << grp;
  EXPECT_EQ(f.GetChnlGroupType(8), 0);
  EXPECT_EQ(f.GetChnlGroupType(-1), 0);

  const char* texts[] = {"", "(V)", "(A)", "(V)", "(A)", "(V)", "", ""};
  for (uint16_t kind = 0; kind < 8; ++kind) {
    char t[8] = "junk";
    CWIRFile::GetAChnlUnit(kind, t);
    EXPECT_STREQ(t, texts[kind]) << kind;
  }
  CWIRFile::GetAChnlUnit(1, nullptr);
}

TEST(Queries, ExchangedTransformersOfPumpedStorage) {
  WirBuilder b(wir::RT_RI2Z_PUMPED);
  uint32_t g = b.Generator("gen");
  uint32_t pt = b.PT(g, "pt");
  uint32_t ct = b.CT(g, "ct");
  uint32_t listed = b.CT(g, "listed");
  // Layout of the block: byte 15 holds the number of IDs, which follow from byte 16 as 4 bytes
  // each. Two IDs make 16 + 2 * 4 = 24 bytes.
  std::vector<uint8_t> block(16, 0);
  block[15] = 2;
  for (uint32_t id : {pt, listed}) {
    block.resize(block.size() + 4);
    std::memcpy(&block[block.size() - 4], &id, 4);
  }
  b.ExData(block);
  CWIRFile& f = b.File();
  EXPECT_EQ(f.IsExchangeAC(pt), 1);
  EXPECT_EQ(f.IsExchangeAC(listed), 1);
  EXPECT_EQ(f.IsExchangeAC(ct), 0);
  EXPECT_EQ(f.IsExchangeAC(0), 0);

  // A count that reaches beyond the block reads only what is there.
  block[15] = 200;
  b.ExData(block);
  EXPECT_EQ(f.IsExchangeAC(listed), 1);
  // Of 22 bytes the first ID occupies 16 to 19, and the second has two bytes left. The lookup must
  // check for four remaining bytes, not for one, before it reads an ID.
  b.ExData(std::vector<uint8_t>(block.begin(), block.end() - 2));
  EXPECT_EQ(f.IsExchangeAC(listed), 0) << "a cut ID is not compared";
  EXPECT_EQ(f.IsExchangeAC(pt), 1);
  b.ExData(std::vector<uint8_t>(15, 1));
  EXPECT_EQ(f.IsExchangeAC(pt), 0);
  b.ExData({});
  EXPECT_EQ(f.IsExchangeAC(pt), 0);

  b.ExData(block);
  b.Head().wRType = wir::RT_RE3R;
  EXPECT_EQ(f.IsExchangeAC(pt), 0);
}

TEST(Queries, BoardCapabilities) {
  using namespace wir;
  WirBuilder b(RT_RE3R, 3, 0);
  uint32_t g = b.Generator("gen");
  uint32_t g2 = b.Generator("gen2");
  uint32_t gpt = b.PT(g, "gpt");
  uint32_t gct = b.CT(g, "gct");
  uint32_t g2ct = b.CT(g2, "g2ct");
  uint32_t exci = b.DC(g, "exci", SENSOR_DCV);
  b.U2(exci).bySide = SIDE_EXCITATION;
  uint32_t trn = b.Transformer("trn");
  uint32_t hv = b.PT(trn, "hv", SIDE_HV);
  uint32_t lv = b.PT(trn, "lv", SIDE_LV);
  uint32_t odd = b.PT(trn, "odd side", 3);

  // Board 0: generator Ua, Ib and Ia, one excitation voltage; transformer
  // voltages only in places 4 and 5.
  b.AChnl(0, gpt, Q_UA);
  b.AChnl(1, gct, Q_IB);
  b.AChnl(2, g2ct, Q_IA);
  b.AChnl(3, hv, Q_UA);
  b.AChnl(4, hv, Q_UB);
  b.AChnl(5, exci, Q_DCV);
  b.AChnl(6, gct, Q_IA);
  // Board 1: codes that name no phase on AC channels, a second excitation
  // channel, transformer voltages of Ua and Ub on two sides and an odd side.
  b.AChnl(16, hv, Q_UA);
  b.AChnl(17, lv, Q_UB);
  b.AChnl(18, odd, Q_UB);
  b.AChnl(19, gpt, Q_ULINE);
  b.AChnl(20, gct, Q_ILINE);
  b.AChnl(21, gpt, 0).byKind = CHK_ACV;
  b.AChnl(22, gct, 0).byKind = CHK_ACI;
  b.AChnl(23, exci, Q_DCV);
  b.AChnl(24, exci, Q_DCV);
  // Board 2: a transformer with Ua and Ub on its high-voltage side.
  b.AChnl(32, hv, Q_UB);
  b.AChnl(33, lv, Q_UC);
  b.AChnl(34, hv, Q_UA);
  CWIRFile& f = b.File();

  // Transformer over-excitation needs Ua and Ub of the same side. Board 1 has Ua on one side and
  // Ub on others and gives 0; board 2 has both on the high-voltage side, in places 1 and 3. Board
  // 0 has such a pair too, but in places 4 and 5, where it does not count. The generator channels
  // of board 1 name no phase, so real power and low excitation give 0 there.
  struct Case {
    const char* what;
    int (CWIRFile::*op)(uint16_t) const;
    int board0, board1, board2;
  } cases[] = {
      {"frequency", &CWIRFile::CanCheckFreq, 1, 1, 1},
      {"excitation", &CWIRFile::CanCheckExci, 0, 1, 0},
      {"low excitation", &CWIRFile::CanCheckLowExci, 1, 0, 0},
      {"real power", &CWIRFile::CanCheckRealPwr, 1, 0, 0},
      {"transformer over-excitation", &CWIRFile::CanCheckTrnExci, 0, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((f.*c.op)(0), c.board0) << c.what;
    EXPECT_EQ((f.*c.op)(1), c.board1) << c.what;
    EXPECT_EQ((f.*c.op)(2), c.board2) << c.what;
    EXPECT_EQ((f.*c.op)(3), 0) << c.what << ": no such board";
  }
}

TEST(Queries, CurrentErrorNeedsTwoEqualRatedCurrentGroups) {
  // A group counts if it measures current and its rating is not 0; the rating is that of its first
  // channel. In the second row groups 0 and 2 both have 5, so neighbours are not required. In the
  // third the other 5 belongs to a voltage group, and in the fourth two equal zeros are no match.
  struct Case {
    double rated[4];
    bool current[4];
    int result;
  } cases[] = {
      {{5, 1, 0, 0}, {true, true, false, false}, 0},
      {{5, 1, 5, 0}, {true, true, true, false}, 1},
      {{5, 5, 0, 0}, {true, false, true, false}, 0},
      {{0, 0, 0, 0}, {true, true, false, false}, 0},
      {{1, 0, 0, 1}, {true, true, true, true}, 1},
  };
  for (const Case& c : cases) {
    WirBuilder b;
    uint32_t line = b.Line("line");
    uint32_t ct = b.CT(line, "ct");
    for (int g = 0; g < 4; ++g) {
      for (int i = 0; i < 3; ++i)
        b.AChnl(4 * g + i, ct, static_cast<uint8_t>((c.current[g] ? wir::Q_IA : wir::Q_UA) + i));
      b.File().GetAChnl(4 * g)->dRated = c.rated[g];
    }
    EXPECT_EQ(b.File().CanCheckCurErr(0), c.result) << c.rated[0] << c.rated[1] << c.rated[2] << c.rated[3];
  }
}

TEST(Queries, RecordComparison) {
  CHNL_STRUCT a{}, b{};
  a.byUsed = b.byUsed = 1;
  a.byKind = b.byKind = wir::CHK_ACV;
  a.dRange = b.dRange = 100.0;
  a.dRated = b.dRated = 57.735;
  a.byCode = wir::Q_UA;
  b.byCode = wir::Q_UB;
  EXPECT_EQ(CWIRFile::SameAsAChnl(&a, &b), 1);
  EXPECT_EQ(CWIRFile::SameAsAChnlEx(&a, &b), 0);
  // A difference of 0.0001 in 100 already counts as a mismatch.
  b.dRange = 100.0001;
  EXPECT_EQ(CWIRFile::SameAsAChnl(&a, &b), 0);
  b.dRange = 100.0;
  // SameAsAChnl accepts different codes of one family, such as 1 and 3 or 5 and 7, but 1 and 5 do
  // not match. Code 4 matches itself but not 8, whichever of the two comes first.
  struct Codes {
    uint8_t a, b;
    int same;
  } codes[] = {{1, 3, 1}, {5, 7, 1}, {1, 5, 0}, {4, 4, 1}, {4, 8, 0}, {8, 4, 0},
               {35, 1, 0}, {36, 36, 1}, {9, 10, 1}, {33, 1, 1}, {24, 16, 0}};
  for (const Codes& c : codes) {
    a.byCode = c.a;
    b.byCode = c.b;
    EXPECT_EQ(CWIRFile::SameAsAChnl(&a, &b), c.same) << int(c.a) << " " << int(c.b);
  }
  a.byCode = b.byCode = 1;
  b.dwU2ID = 3;
  EXPECT_EQ(CWIRFile::SameAsAChnlEx(&a, &b), 0);
  a.dwU2ID = 3;
  EXPECT_EQ(CWIRFile::SameAsAChnlEx(&a, &b), 1);
  wir::SetName(b.szName, "names are not compared");
  EXPECT_EQ(CWIRFile::SameAsAChnlEx(&a, &b), 1);

  CHNL_STRUCT g1[3] = {a, a, a}, g2[3] = {a, a, a};
  EXPECT_EQ(CWIRFile::SameAsChnlGroup(g1, g2), 1);
  g2[2].dZeroDrift = 0.1;
  EXPECT_EQ(CWIRFile::SameAsChnlGroup(g1, g2), 0);

  CHNL_STRUCT d1{}, d2{};
  d2.byCode = 50;
  EXPECT_EQ(CWIRFile::SameAsDChnl(&d1, &d2), 1);
  d2.byUsed = 1;
  EXPECT_EQ(CWIRFile::SameAsDChnl(&d1, &d2), 0);

  // The head is copied out of a temporary object before that object ends with its initialiser;
  // keeping the pointer would leave it dangling.
  ZA2VOZI_HEAD h1 = *CWIRFile().GetHead(), h2 = h1;
  wir::SetName(h2.szStation, "other station");
  h2.dSysFreq = 60.0;
  EXPECT_EQ(CWIRFile::SameAsHead(&h1, &h2), 1);
  h2.wADBits = 16;
  EXPECT_EQ(CWIRFile::SameAsHead(&h1, &h2), 0);

  // Null must be tested before a field is read. SameAsChnlGroup would otherwise walk three
  // records, while the pointer passed here leads to a single one.
  for (auto* p : {&CWIRFile::SameAsAChnl, &CWIRFile::SameAsAChnlEx, &CWIRFile::SameAsChnlGroup,
                  &CWIRFile::SameAsDChnl}) {
    EXPECT_EQ(p(&a, nullptr), 0);
    EXPECT_EQ(p(nullptr, &a), 0);
  }
  EXPECT_EQ(CWIRFile::SameAsHead(&h1, nullptr), 0);
}
