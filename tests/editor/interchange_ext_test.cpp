/*
 * Pins the text of the extension file that goes with a COMTRADE recording, line by line, and the
 * records behind it. Small configurations are built with Config, and the output of BuildExtText is
 * compared with the full expected text, which Lines puts together from a head, the sections under
 * test and a fixed tail. Other tests call the record, channel list and action code functions
 * directly. The last one covers WriteExtFile and its handling of links, read-only targets and
 * folders that do not exist.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/interchange/extfile.h"
#include "interchange_support.h"

namespace {

using qxtest::Config;
using qxtest::TempFile;

const char kHead[] = "COMTRADE_EXT,QX2FCON.EXE(8.0.0.0) Kestrana wiring configuration export fromCFG/WIRF,V6";

// Every line ends in CR LF, the last one too, so the comparison also covers the end of the file.
std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

const std::vector<std::string> kTail = {"[CHANNELS_INFO_END]", "[ACTION_INFO_BEGIN]", "1,0,0", "[ACTION_INFO_END]"};

// Appends a copy of the second list, so kTail stays unchanged for the next test. A braced list
// cannot be an operand of +, which is why the callers write out the vector type.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ExtFile, EmptyConfiguration) {
  Config c(1, 1);
  EXPECT_EQ(BuildExtText(c.wir),
            Lines(std::vector<std::string>{kHead, "YES", "0,0,0,0", "0,0,0,0", "0,0,0", "[CHANNELS_INFO_BEGIN]", "0"} +
                  kTail));
  // Free channels write nothing, so 48 free ones and no channels at all give the same text.
  Config none(0, 0);
  EXPECT_EQ(BuildExtText(none.wir), BuildExtText(c.wir));
}

// A bus with its voltage transformer and a line with its current transformer
// and digital channels; analog channel 0 and digital channel 0 are free, so
// channel numbers (index + 1) and ranks differ.
TEST(ExtFile, BusAndLineWithDigitalChannels) {
  Config c(1, 1);
  uint32_t bus = c.Unit(1, 0, "Bus1");
  uint32_t tv = c.Transformer(1, bus, "TV1", 110, 0.1);
  uint32_t line = c.Unit(2, 0, "L1", [](UNIT1_STRUCT& u) {
    u.Line.dLength = 12.5;
    u.Line.dR1 = 0.1;
    u.Line.dR0 = 0.3;
    u.Line.dX1 = 0.4;
    u.Line.dX0 = 1.2;
    u.Line.dC1 = 0.01;
    u.Line.dC0 = 0.005;
    u.Line.dG1 = 7;  // conductances are not written
    u.Line.dRm = 0.05;
    u.Line.dXm = 0.2;
    u.Line.byReactor = 1;
    u.Line.fReactorX = 1500.5f;
  });
  uint32_t ta = c.Transformer(2, line, "TA1", 600, 1);
  // dwPTID ties the TA to TV1; it shows as the lone 1 after "1,A" in the TA's line, which is the
  // number of the TV in the file.
  c.wir.GetUnit2(ta)->Pt.dwPTID = tv;
  c.Analog(1, "Ua", 1, 1, tv);
  c.Analog(2, "Ub", 1, 2, tv);
  c.Analog(3, "Uc", 1, 3, tv);
  c.Analog(4, "Ia", 2, 5, ta);
  c.Analog(5, "Ib", 2, 6, ta);
  c.Analog(6, "Ic", 2, 7, ta);
  c.Analog(7, "3Io", 2, 8, ta);
  // A digital channel is written as position:code, with the position counted over the channels in
  // use. Seven analog channels come first, so trip A is 8, and its code 41 becomes 25, giving
  // 8:25. The channel tied to the TV takes position 10 but is not written for the TA, hence the
  // jump from 9:29 to 11:51.
  c.Digital(1, "trip A", 1, 41, ta);
  c.Digital(2, "reclose", 2, 45, ta);
  c.Digital(3, "other", 5, 40, tv);
  c.Digital(4, "single", 1, 58, ta);
  c.Digital(5, "free", 1, 42, ta).byUsed = 0;

  // The sections number differently: the TV line gives Ua as channel 2, while the channel list
  // starts with the same Ua as 1. Units differ too: 0.1 kV is listed as 100 V and 600 A as 0.6 KA.
  EXPECT_EQ(BuildExtText(c.wir),
            Lines(std::vector<std::string>{
                      kHead, "YES", "0,0,0,0", "0,0,0,0", "1,1,0",
                      "1,TV1, 2,3,4,0, 110,kV, 0.1,kV,110,0.1,110,0.1,110,0.1,0,0",
                      "1,TA1, 5,6,7,8, 600,A, 1,A, 1, 12.5, 0.4,1.2, 0.1,0.3, 0.01,0.005, 0.05,0.2, "
                      "0,0,600,1,600,1,600,1,600,1,1,0,1,1500.5",
                      "3", "1,8:25,9:29,11:51", "[CHANNELS_INFO_BEGIN]", "7",
                      "1,1,110,KV,100,V,1,0,", "2,1,110,KV,100,V,1,0,", "3,1,110,KV,100,V,1,0,",
                      "4,2,0.6,KA,1,A,1,0,", "5,2,0.6,KA,1,A,1,0,", "6,2,0.6,KA,1,A,1,0,",
                      "7,2,0.6,KA,1,A,1,0,"} +
                  kTail));
}

// A two-phase line (CA) measured on Ia and Ic; a voltage transformer with
// only Ua and Ub is left out, and the TA that refers to it writes 0.
TEST(ExtFile, TwoPhaseLineAndIncompleteVoltageTransformer) {
  Config c(1, 0);
  uint32_t bus = c.Unit(1, 0, "Bus2");
  uint32_t tv = c.Transformer(1, bus, "TV3", 110, 0.1);
  uint32_t line = c.Unit(2, 8, "L2", [](UNIT1_STRUCT& u) { u.Line.dLength = 5; });
  uint32_t ta = c.Transformer(2, line, "TA2", 400, 5);
  c.wir.GetUnit2(ta)->Pt.dwPTID = tv;
  // Channels are written by phase, so Ia and Ic give 1,0,2,0, and the absent phase B also gets 0,0
  // as its ratings. The two channels of the incomplete TV still appear in the channel list, as 3
  // and 4.
  c.Analog(0, "Ia", 2, 5, ta);
  c.Analog(1, "Ic", 2, 7, ta);
  c.Analog(2, "Ua", 1, 1, tv);
  c.Analog(3, "Ub", 1, 2, tv);
  EXPECT_EQ(BuildExtText(c.wir),
            Lines(std::vector<std::string>{
                      kHead, "YES", "0,0,0,0", "0,0,0,0", "0,1,0",
                      "1,TA2, 1,0,2,0, 400,A, 5,A, 0, 5, 0,0, 0,0, 0,0, 0,0, 0,0,400,5,0,0,400,5,0,0,8,4353,0,0",
                      "0", "[CHANNELS_INFO_BEGIN]", "4", "1,2,0.4,KA,5,A,1,0,", "2,2,0.4,KA,5,A,1,0,",
                      "3,1,110,KV,100,V,1,0,", "4,1,110,KV,100,V,1,0,"} +
                  kTail));
}

// Two voltage transformers of one bus and side share the slots; each writes a
// line with the same channels, and a TA refers to the second by its number.
TEST(ExtFile, TransformersOfOneSideShareTheirChannels) {
  Config c(1, 0);
  uint32_t bus = c.Unit(1, 0, "Bus");
  uint32_t tva = c.Transformer(1, bus, "TVa", 110, 0.1);
  uint32_t tvb = c.Transformer(1, bus, "TVb", 220, 0.1);
  c.Transformer(1, bus, "TVline", 330, 0.1, 1);  // other side: no channels, left out
  uint32_t gen = c.Unit(4, 0, "G1");
  uint32_t ta = c.Transformer(2, gen, "TAg", 10000, 5);
  c.wir.GetUnit2(ta)->Pt.dwPTID = tvb;
  c.Analog(0, "Ua", 1, 1, tva);
  c.Analog(1, "Ub", 1, 2, tva);
  c.Analog(2, "Uc", 1, 3, tvb);
  c.Analog(3, "Ua again", 1, 1, tvb);  // the slot is taken: ignored
  c.Analog(4, "Ia", 2, 5, ta);
  c.Analog(5, "Ib", 2, 6, ta);
  c.Analog(6, "Ic", 2, 7, ta);
  // Each phase carries the ratings of the transformer that owns its channel: 110 for Ua and Ub of
  // TVa, 220 for Uc of TVb, the same in both lines. The second Ua gets no slot but is still listed
  // as channel 4.
  EXPECT_EQ(BuildExtText(c.wir),
            Lines(std::vector<std::string>{
                      kHead, "YES", "0,0,0,0", "0,0,0,0", "2,1,0",
                      "1,TVa, 1,2,3,0, 110,kV, 0.1,kV,110,0.1,110,0.1,220,0.1,0,0",
                      "2,TVb, 1,2,3,0, 220,kV, 0.1,kV,110,0.1,110,0.1,220,0.1,0,0",
                      "1,TAg, 5,6,7,0, 10000,A, 5,A, 2, 0, 0,0, 0,0, 0,0, 0,0, 0,0,10000,5,10000,5,10000,5,0,0,5,0,0,0",
                      "0", "[CHANNELS_INFO_BEGIN]", "7", "1,1,110,KV,100,V,1,0,", "2,1,110,KV,100,V,1,0,",
                      "3,1,220,KV,100,V,1,0,", "4,1,220,KV,100,V,1,0,", "5,2,10,KA,5,A,1,0,",
                      "6,2,10,KA,5,A,1,0,", "7,2,10,KA,5,A,1,0,"} +
                  kTail));
}

// The two branch CTs of a line share its side; each TA writes its own
// channels, told apart by the CT's role.
TEST(ExtFile, BranchCurrentTransformersOfOneSideWriteTheirOwnChannels) {
  Config c(1, 0);
  const uint32_t line = c.Unit(2, 1, "L");
  auto ct = [&](const char* name, uint8_t role) {
    return c.Sensor(2, line, name, [&](UNIT2_STRUCT& s) {
      s.byRole = role;
      s.Pt.dPrimary = 600;
      s.Pt.dSecondary = 1;
    });
  };
  const uint32_t ta1 = ct("TA1", wir::ROLE_LINE_I1), ta2 = ct("TA2", wir::ROLE_LINE_I2);
  // TA1 has the channels at index 0 to 2 and TA2 those at 4 to 6, so the expected numbers start at
  // 1 and 5; the fourth slot has no channel and stays 0.
  for (int p = 0; p < 3; ++p) {
    c.Analog(p, "I1", 2, static_cast<uint8_t>(wir::Q_IA + p), ta1);
    c.Analog(4 + p, "I2", 2, static_cast<uint8_t>(wir::Q_IA + p), ta2);
  }
  const struct {
    uint32_t ta;
    uint8_t first;
  } cases[] = {{ta1, 1}, {ta2, 5}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.ta);
    EXT_TA_RECORD e;
    ASSERT_EQ(BuildExtTARecord(c.wir, *c.wir.GetUnit2(k.ta), e), 1);
    EXPECT_EQ(std::vector<int>(e.chn, e.chn + 4), (std::vector<int>{k.first, k.first + 1, k.first + 2, 0}));
  }
}

TEST(ExtFile, CurrentTransformerClassesAndRequiredPhases) {
  // One expected outcome: result is what BuildExtTARecord returns, and the fields after it are
  // compared only when that is 1. lineValues says whether length, dX1 and the reactor reach the
  // record.
  struct Case {
    uint8_t type, subtype, side;
    double length;
    const char* phases;  // quantity letters with channels
    int result;
    int cls, code;
    bool lineValues;
  };
  // The phases needed depend on the unit: subtype 0 of type 2 needs all three, while subtypes 3 to
  // 8 get by with their own two, and subtype 5 is turned down with AB in place of AC. For sides 0
  // to 2 of type 3 the code is a base for the side plus the group number set below, such as 1024 +
  // 101 for side 0; side 3 gets 0.
  const Case cases[] = {
      {2, 0, 0, 10, "ABC", 1, 1, 0, true},
      {2, 0, 0, 0, "ABC", 0, 0, 0, false},  // a line needs its length
      {2, 0, 0, 10, "AC", 0, 0, 0, false},
      {2, 1, 0, 0, "ABC", 1, 3, 0, false},
      {2, 2, 0, 10, "ABC", 1, 2, 0, false},
      {2, 3, 0, 10, "AB", 1, 0, 4113, true},
      {2, 4, 0, 10, "BC", 1, 0, 4368, true},
      {2, 5, 0, 10, "AC", 1, 0, 4353, true},
      {2, 5, 0, 10, "AB", 0, 0, 0, false},
      {2, 6, 0, 10, "AB", 1, 8, 4113, true},
      {2, 7, 0, 10, "BC", 1, 8, 4368, true},
      {2, 8, 0, 10, "AC", 1, 8, 4353, true},
      {2, 9, 0, 0, "ABC", 1, 1, 0, false},
      {3, 0, 0, 0, "ABC", 1, 4, 1024 + 101, false},
      {3, 0, 1, 0, "ABC", 1, 4, 256 + 102, false},
      {3, 0, 2, 0, "ABC", 1, 4, 512 + 111, false},
      {3, 0, 3, 0, "ABC", 1, 4, 0, false},
      {4, 1, 4, 0, "ABC", 1, 5, 0, false},
      {5, 0, 0, 0, "ABC", 1, 7, 0, false},
      {1, 0, 0, 0, "ABC", 1, 99, 0, false},
      {0, 0, 0, 0, "ABC", 1, 99, 0, false},
      {4, 0, 0, 0, "", 0, 0, 0, false},  // no channel at all
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << int(k.type) << "/" << int(k.subtype) << "/" << int(k.side) << " "
                                    << k.phases);
    Config c(1, 0);
    uint32_t unit = c.Unit(k.type, k.subtype, "U", [&](UNIT1_STRUCT& u) {
      if (k.type == 2) {
        u.Line.dLength = k.length;
        u.Line.dX1 = 0.4;
        u.Line.byReactor = 1;
        u.Line.fReactorX = 2.5f;
      }
      if (k.type == 3) {
        u.Trn.Side[0].byGroup = 101;
        u.Trn.Side[1].byGroup = 102;
        u.Trn.Side[2].byGroup = 111;
      }
    });
    uint32_t ta = c.Transformer(2, unit, "TA", 600, 1, k.side);
    // The letters A, B and C become channel index 0, 1 and 2 and quantity codes 5, 6 and 7.
    for (const char* p = k.phases; *p; ++p) c.Analog(*p - 'A', "I", 2, static_cast<uint8_t>(5 + (*p - 'A')), ta);
    EXT_TA_RECORD e;
    EXPECT_EQ(BuildExtTARecord(c.wir, *c.wir.GetUnit2(ta), e), k.result);
    if (!k.result) continue;
    EXPECT_EQ(e.wClass, k.cls);
    EXPECT_EQ(e.wPhase, k.code);
    EXPECT_EQ(e.line[0], k.lineValues ? k.length : 0.0);
    EXPECT_EQ(e.line[1], k.lineValues ? 0.4 : 0.0);
    EXPECT_EQ(e.bReactor, k.lineValues ? 1 : 0);
    EXPECT_EQ(e.dReactance, k.lineValues ? 2.5 : 0.0);
  }
}

TEST(ExtFile, RequiredPhasesNeedRatings) {
  // 0.000001 is treated like zero: a secondary this small cannot serve as a rating although it is
  // positive.
  for (double secondary : {0.0, 0.000001, -1.0}) {
    Config c(1, 0);
    uint32_t gen = c.Unit(4, 0, "G");
    uint32_t ta = c.Sensor(2, gen, "TA", [&](UNIT2_STRUCT& s) {
      s.Pt.dPrimary = 600;
      s.Pt.dSecondary = secondary;
    });
    for (int p = 0; p < 3; ++p) c.Analog(p, "I", 2, static_cast<uint8_t>(5 + p), ta);
    EXT_TA_RECORD e;
    EXPECT_EQ(BuildExtTARecord(c.wir, *c.wir.GetUnit2(ta), e), 0) << secondary;
  }
  // A TA or TV whose unit is gone is left out.
  Config c(1, 0);
  // No unit has the id 999, so having all three phases does not help.
  uint32_t tv = c.Transformer(1, 999, "orphan", 110, 0.1);
  for (int p = 0; p < 3; ++p) c.Analog(p, "U", 1, static_cast<uint8_t>(1 + p), tv);
  EXT_TV_RECORD e;
  EXPECT_EQ(BuildExtTVRecord(c.wir, *c.wir.GetUnit2(tv), e), 0);
}

TEST(ExtFile, ChannelInformationOfTransducersAndOtherKinds) {
  Config c(1, 0);
  uint32_t unit = c.Unit(4, 0, "G");
  // For channel kinds 3 and 4, byRealUnit decides whether slope, intercept and unit text are
  // written: dcvReal gives 2.5,-1,MPa, while dciPlain with slope 9 gives 1,0 and no unit.
  auto transducer = [&](uint8_t kind, double factor, uint8_t real, double slope, double intercept,
                        const char* text) {
    return c.Sensor(kind, unit, "DC", [&](UNIT2_STRUCT& s) {
      s.Dc.dFactor = factor;
      s.Dc.byRealUnit = real;
      s.Dc.dSlope = slope;
      s.Dc.dIntercept = intercept;
      wir::SetName(s.Dc.szUnit, text);
    });
  };
  uint32_t dcvReal = transducer(3, 2, 1, 2.5, -1, "MPa");
  uint32_t dcvPlain = transducer(3, 1, 0, 3, 0, "");
  uint32_t dciReal = transducer(4, 1, 1, 2.5, -1, "MPa");
  uint32_t dciPlain = transducer(4, 0.5, 0, 9, 9, "x");
  uint32_t tv = c.Transformer(1, unit, "TV", 20, 0.1);
  // The two units in an entry have different sources: the primary one follows the sensor's kind
  // and the secondary one the channel's. The channel at index 2, kind 3 on a sensor of kind 4,
  // gives A and then V; without a sensor both follow the channel, as at index 4.
  c.Analog(0, "a", 3, 16, dcvReal);
  c.Analog(1, "b", 3, 16, dcvPlain);
  c.Analog(2, "c", 3, 16, dciReal);
  c.Analog(3, "d", 3, 16, dciPlain);
  c.Analog(4, "e", 3, 16, 0);
  c.Analog(5, "f", 4, 24, dcvReal);
  c.Analog(6, "g", 4, 24, dcvPlain);
  c.Analog(7, "h", 4, 24, dciReal);
  c.Analog(8, "i", 4, 24, dciPlain);
  c.Analog(9, "j", 4, 24, 0);
  c.Analog(10, "k", 5, 32, dcvPlain);  // the flag is not looked at
  c.Analog(11, "l", 5, 32, dciReal);
  c.Analog(12, "m", 0, 0, tv);
  c.Analog(13, "n", 1, 1, 0);
  c.Analog(14, "o", 2, 5, tv);  // a current channel on a voltage transformer
  c.Analog(15, "p", 7, 0, 0);
  EXPECT_EQ(BuildExtText(c.wir),
            Lines(std::vector<std::string>{kHead, "YES", "0,0,0,0", "0,0,0,0", "0,0,0", "[CHANNELS_INFO_BEGIN]", "16",
                                           "1,3,2,V,1,V,2.5,-1,MPa", "2,3,1,V,1,V,1,0,", "3,3,1,A,1,V,2.5,-1,MPa",
                                           "4,3,0.5,A,1,V,1,0,", "5,3,1,V,1,V,1,0,", "6,4,2,V,1,A,2.5,-1,MPa",
                                           "7,4,1,V,1,A,1,0,", "8,4,1,A,1,A,2.5,-1,MPa", "9,4,0.5,A,1,A,1,0,",
                                           "10,4,1,A,1,A,1,0,", "11,5,1,V,1,V,3,0,", "12,5,1,V,1,V,1,0,",
                                           "13,0,1, ,1, ,1,0,", "14,1,1,V,1,V,1,0,", "15,2,1,A,1,A,1,0,",
                                           "16,0,1, ,1, ,1,0,"} +
                  kTail));
}

TEST(ExtFile, ActionCodes) {
  // Codes without an entry of their own, such as 0 and 63, give 51.
  const int expected[][2] = {{41, 25}, {42, 26}, {43, 27}, {44, 28}, {45, 29}, {46, 38}, {47, 36},
                             {48, 30}, {49, 35}, {50, 37}, {51, 40}, {52, 39}, {53, 41}, {54, 31},
                             {55, 32}, {56, 33}, {57, 34}, {40, 51}, {58, 51}, {63, 51}, {0, 51}};
  for (const auto& e : expected) EXPECT_EQ(ToExtActionCode(static_cast<uint8_t>(e[0])), e[1]) << e[0];
}

TEST(ExtFile, UsedChannelList) {
  Config c(1, 1);
  c.Analog(3, "a", 1, 1, 0);
  c.Analog(15, "b", 1, 1, 0);
  c.Digital(0, "c", 1, 40, 0);
  c.Digital(31, "d", 1, 40, 0);
  EXT_CHANNEL_LIST list;
  BuildExtChannelList(c.wir, list);
  EXPECT_EQ(list.nAnalog, 2);
  EXPECT_EQ(list.nDigital, 2);
  // One list holds both kinds, analog first; nAnalog tells where the digital indexes begin, and
  // each kind counts from 0 within its own channels.
  EXPECT_EQ(list.index, (std::vector<uint8_t>{3, 15, 0, 31}));
}

TEST(ExtFile, WritesThroughATemporaryFile) {
  Config c(1, 0);
  TempFile file("old content");
  ASSERT_TRUE(WriteExtFile(c.wir, file.path()));
  EXPECT_EQ(file.Read(), BuildExtText(c.wir));
  EXPECT_FALSE(WriteExtFile(c.wir, "/nonexistent-folder/x.ext"));

  // Through a link the target gets the text and the link stays; a read-only
  // target is refused and keeps its bytes.
  TempFile target("old");
  const std::string link = target.path() + ".link";
  ASSERT_EQ(symlink(target.path().c_str(), link.c_str()), 0);
  EXPECT_TRUE(WriteExtFile(c.wir, link));
  struct stat st;
  // lstat looks at the link itself; stat would follow it and could not tell the link from its
  // target.
  EXPECT_TRUE(lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
  EXPECT_EQ(target.Read(), BuildExtText(c.wir));
  unlink(link.c_str());
  TempFile locked("old");
  // Replacing a file by rename needs rights on the folder, not on the file, so the mode of the
  // target has to be looked at for the write to be refused.
  chmod(locked.path().c_str(), 0444);
  EXPECT_FALSE(WriteExtFile(c.wir, locked.path()));
  EXPECT_EQ(locked.Read(), "old");
}

}  // namespace
