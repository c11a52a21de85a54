/*
 * Feeds small INI texts to ImportCtrlBlockIni and checks the channel and transformer records it
 * leaves behind. Each test builds a Config in memory, passes the text through Import and a
 * temporary file, then reads records back by channel index. [SVCB] objects go to analog channels
 * and [GOCB] objects to digital ones, with a running index per kind that carries on across
 * sections. Position is therefore part of many expectations: an object wrongly skipped shifts the
 * later ones of its kind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "editor/interchange/ctrlblockini.h"
#include "editor/interchange/filestream.h"
#include "interchange_support.h"

namespace {

using qxtest::Config;
using qxtest::TempFile;

// ASSERT_TRUE needs a void function, and on failure it leaves only this helper, so the calling
// test goes on with nothing imported. The stream is declared after the file and is thus destroyed
// before the file is removed.
void Import(Config& c, const std::string& ini, int mode) {
  TempFile file(ini);
  CFileStream stream;
  ASSERT_TRUE(stream.Open(file.path().c_str(), "r"));
  ImportCtrlBlockIni(stream, c.wir, mode);
}

// The scan is bounded because a name that fills its 48 bytes without a terminator would otherwise
// run on into the bytes behind it.
std::string NameOf(const CHNL_STRUCT* ch) { return std::string(ch->szName, strnlen(ch->szName, 48)); }

// Counted from 0, the fields used are name (2), phase (3), quantity (4), primary and secondary
// rating (5, 6), a value and its count (7, 8), overload multiple (9) and frequency (10). The
// ratings also travel through dwU2ID into the linked transformer, where 1200/5 becomes 600/1.
TEST(ImportCtrlBlockIni, CurrentObjectFillsChannelAndCurrentTransformer) {
  Config c(1, 1);
  uint32_t line = c.Unit(2, 0, "L1");
  uint32_t ct = c.Transformer(2, line, "CT1", 1200, 5);
  CHNL_STRUCT& pre = c.Analog(0, "old", 1, 1, ct);
  pre.dZeroDrift = 0.25;
  pre.byU1Type = 2;

  Import(c,
         "[SVCB]\n"
         "DO=DO2,Picked,Ia,A,ACC,600,1,600,463,0,50\n",
         CTRLBLOCK_IMPORT_SV);

  const CHNL_STRUCT* ch = c.wir.GetAChnl(0);
  // The unary plus makes a temporary value, so the macro binds no reference to the record's field
  // and prints a byte as a number, not a character.
  EXPECT_EQ(+ch->byUsed, 1);
  EXPECT_EQ(NameOf(ch), "0x0000 Ia");
  EXPECT_EQ(+ch->byKind, 2);
  EXPECT_EQ(+ch->byCode, 5);
  EXPECT_DOUBLE_EQ(+ch->dCoef, 1.0);
  EXPECT_DOUBLE_EQ(+ch->dRated, 1.0);
  // This is 50 times the secondary rating of 1. The general full-scale rule would give 32767 / 463
  // / sqrt(2) = 50.04, which the tight tolerance rejects.
  EXPECT_NEAR(+ch->dRange, 50.0, 1e-9);
  EXPECT_NEAR(+ch->fRange, 50.0f, 1e-5);
  EXPECT_FLOAT_EQ(+ch->fFreq, 50.0f);
  // Fields the import does not define stay.
  EXPECT_EQ(+ch->dwU2ID, ct);
  EXPECT_DOUBLE_EQ(+ch->dZeroDrift, 0.25);
  EXPECT_EQ(+ch->byU1Type, 2);

  const UNIT2_STRUCT* s = c.wir.GetUnit2(ct);
  EXPECT_DOUBLE_EQ(+s->Pt.dPrimary, 600);
  EXPECT_DOUBLE_EQ(+s->Pt.dSecondary, 1);
  EXPECT_DOUBLE_EQ(+s->Pt.dRatio, 600);
  EXPECT_EQ(+c.wir.GetAChnl(1)->byUsed, 0);
}

// Ratings arrive in volts, but the transformer stores kilovolts: 110000 and 100 become 110 and
// 0.1. The channel stays in volts, with 100 / sqrt(3) = 57.735 as rated value and 2 x 100 = 200 as
// range.
TEST(ImportCtrlBlockIni, VoltageObjectUsesStandardSecondaryAndKilovolts) {
  Config c(1, 0);
  uint32_t bus = c.Unit(1, 0, "Bus");
  uint32_t vt = c.Transformer(1, bus, "VT", 220, 0.1);
  c.Analog(0, "x", 1, 1, vt);
  Import(c, "[SVCB]\nDO=DO1,Picked,Ua,A,ACV,110000,100,110000,11585,0,50\n", CTRLBLOCK_IMPORT_SV);

  const CHNL_STRUCT* ch = c.wir.GetAChnl(0);
  EXPECT_EQ(+ch->byKind, 1);
  EXPECT_EQ(+ch->byCode, 1);
  EXPECT_DOUBLE_EQ(+ch->dRated, 57.735);
  EXPECT_NEAR(+ch->dRange, 200.0, 1e-9);
  const UNIT2_STRUCT* s = c.wir.GetUnit2(vt);
  EXPECT_NEAR(+s->Pt.dPrimary, 110, 1e-9);
  EXPECT_NEAR(+s->Pt.dSecondary, 0.1, 1e-12);
  EXPECT_NEAR(+s->Pt.dRatio, 1100, 1e-6);
}

// The phase picks the code within a quantity, in either letter case. An unknown phase such as X
// gives code 0 but keeps the kind, while DCV gives 0 for both. Rows map to channels by index, so
// the table must not outgrow the 16 analog channels of one board.
TEST(ImportCtrlBlockIni, PhaseAndQuantityTables) {
  struct Case {
    const char* phase;
    const char* type;
    int kind;
    int code;
  };
  const Case cases[] = {
      {"A", "ACV", 1, 1},  {"b", "acv", 1, 2},  {"C", "ACV", 1, 3},  {"N", "ACV", 1, 4},
      {"L", "ACV", 1, 35}, {"A", "ACC", 2, 5},  {"B", "ACCM", 2, 6}, {"C", "ACC", 2, 7},
      {"N", "ACC", 2, 8},  {"L", "ACC", 2, 36}, {"X", "ACC", 2, 0},  {"A", "DCV", 0, 0},
  };
  std::string ini = "[SVCB]\n";
  for (const Case& k : cases)
    ini += std::string("DO=d,Picked,n,") + k.phase + "," + k.type + ",600,1,600,463,0,50\n";
  Config c(1, 0);
  Import(c, ini, CTRLBLOCK_IMPORT_SV);
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(+c.wir.GetAChnl(static_cast<int>(i))->byKind, cases[i].kind);
    EXPECT_EQ(+c.wir.GetAChnl(static_cast<int>(i))->byCode, cases[i].code);
  }
}

// The overload peak, primary rating x multiple x sqrt(2), is divided by the value of one count
// (field 7 / field 8). The bits of the result decide how far 32767 is shifted: 70711 counts need
// 17 bits and shift by 2, 28284 need 15 and do not shift. That full scale is then converted to the
// secondary side and from peak to effective value, so the first case gives 131068 / 1000 / sqrt(2)
// = 92.68.
TEST(ImportCtrlBlockIni, GeneralFullScaleRule) {
  struct Case {
    const char* values;  // fields 4 to 10
    double range;
  };
  const double r2 = std::sqrt(2.0);
  const Case cases[] = {
      // 50 x rated peak = 70711 counts of 1 A: 3 bits above 14, full scale 32767 << 2.
      {"ACC,1000,1,1,1,0,50", 131068.0 / 1000.0 / r2},
      // a multiple of 1 or more is taken as given: 2 x 1000 x sqrt2 = 2828 counts, no shift
      {"ACC,1000,1,1,1,2,50", 32767.0 / 1000.0 / r2},
      // voltage default multiple 2; one count is 10 V: 2 x 100000 x sqrt2 / 10 = 28284 counts
      {"ACV,100000,100,100,10,0,50", 10.0 * 32767.0 / 1000.0 / r2},
      // other kinds default to 10; count 0x10 in hexadecimal
      {"DCV,100,1,16,0x10,0,0", 1.0 * 32767.0 / 100.0 / r2},
      // the largest count that still fits 32 bits: 2^31 - 1 -> 16 bits above 14
      {"ACC,600,1,600,1000,1518500,50", 0.6 * std::ldexp(32767.0, 16) / 600.0 / r2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.values);
    Config c(1, 0);
    Import(c, std::string("[SVCB]\nDO=d,Picked,n,A,") + k.values + "\n", CTRLBLOCK_IMPORT_SV);
    EXPECT_EQ(+c.wir.GetAChnl(0)->byUsed, 1);
    // The tolerance is relative because the ranges run from about 23 to about 1.5 million.
    EXPECT_NEAR(+c.wir.GetAChnl(0)->dRange, k.range, 1e-9 * k.range);
  }
}

TEST(ImportCtrlBlockIni, ObjectsWithoutUsableRatingsAreLeftOut) {
  // Each of these comes before a good object. The bad object's channel 0
  // stays as it was and the good one takes channel 1, so that the channels
  // keep the order of the concentrator.
  const char* bad[] = {
      "ACC,0,1,600,1000,0,50",         // primary rating 0
      "ACC,600,-1,600,1000,0,50",      // negative secondary
      "ACC,600,abc,600,1000,0,50",     // secondary not a number
      "ACC,600,1,0,1000,0,50",         // count value 0
      "ACC,600,1,600,0,0,50",          // count 0
      "ACC,600,1,600,zz,0,50",         // count not a number
      "ACC,600,1,600,1000,1518501,50", // 2^31 counts or more to the overload peak
      "ACC,1e30,1,1e-30,2000000000,1e30,50",
      "ACC,1,1e30,1e30,463,0,50",      // range beyond single precision
      "ACC,1e400,1,600,463,0,50",      // ratings too large to hold
      "ACC,600,1e400,600,463,0,50",
      "ACC,600,1,1e400,11585,0,50",
  };
  // The multiple 1518501 is one more than the largest accepted by the general rule: 1518501 x 1000
  // x sqrt(2) = 2147484708, which is over 2^31 - 1 = 2147483647.
  for (const char* values : bad) {
    SCOPED_TRACE(values);
    Config c(1, 0);
    uint32_t line = c.Unit(2, 0, "L");
    uint32_t ct = c.Transformer(2, line, "CT", 1200, 5);
    c.Analog(0, "keep", 2, 5, ct);
    const CHNL_STRUCT before = *c.wir.GetAChnl(0);
    Import(c, std::string("[SVCB]\nDO=d,Picked,bad,A,") + values + "\nDO=d,Picked,good,B,ACC,600,1,600,463,0,50\n",
           CTRLBLOCK_IMPORT_SV);
    // The whole record is compared, so the ratings have to be judged before the first field is
    // written, even the name.
    EXPECT_EQ(std::memcmp(c.wir.GetAChnl(0), &before, sizeof before), 0);
    EXPECT_EQ(NameOf(c.wir.GetAChnl(1)), "0x0000 good");
    EXPECT_EQ(+c.wir.GetAChnl(1)->byUsed, 1);
    EXPECT_EQ(+c.wir.GetAChnl(2)->byUsed, 0);
    // Only channel 0 was linked to this transformer, so a changed rating would mean that the
    // rejected object had been passed on through it.
    EXPECT_DOUBLE_EQ(+c.wir.GetUnit2(ct)->Pt.dPrimary, 1200);
  }
}

// A line with too few fields (11 are needed for SVCB, 6 for GOCB) or without Picked takes no
// channel, unlike an object with unusable ratings, which uses one up. So g1 lands in digital
// channel 0, and its lower-case "picked" is accepted.
TEST(ImportCtrlBlockIni, IgnoredLines) {
  Config c(1, 1);
  Import(c,
         "[SVCB]\n"
         "DO=d,Picked,short,A,ACC,600,1,600,463,0\n"       // 10 fields
         "DO=d,Skipped,skip,A,ACC,600,1,600,463,0,50\n"
         "DO=d,Maybe,other,A,ACC,600,1,600,463,0,50\n"
         "Unknown=1\n"
         "[GOCB]\n"
         "DO=d,Picked,few,x,Other\n"                        // 5 fields
         "DO=d,picked,g1,x,Other,Normal\n",
         CTRLBLOCK_IMPORT_SV | CTRLBLOCK_IMPORT_GOOSE);
  EXPECT_EQ(+c.wir.GetAChnl(0)->byUsed, 0);
  EXPECT_EQ(NameOf(c.wir.GetDChnl(0)), "0x0000 g1");
  EXPECT_EQ(+c.wir.GetDChnl(1)->byUsed, 0);
}

// The first object of a section fixes the prefix, so appId=7 comes too late for Ib. The next
// section starts afresh. An explicit preFix wins even over an appId that follows it. Otherwise the
// low 16 bits of appId are written as four hexadecimal digits: 16385 gives 0x4001 and octal 017
// gives 0x000F.
TEST(ImportCtrlBlockIni, PrefixAndApplicationId) {
  Config c(1, 0);
  Import(c,
         "[SVCB]\n"
         "appId=0x4001\n"
         "DO=d,Picked,Ia,A,ACC,600,1,600,463,0,50\n"
         "appId=7\n"                                     // the formed prefix stays
         "DO=d,Picked,Ib,B,ACC,600,1,600,463,0,50\n"
         "[svcb]\n"
         "APPID=16385\n"
         "DO=d,Picked,Ic,C,ACC,600,1,600,463,0,50\n"
         "[SVCB]\n"
         "preFix=PL2201\n"
         "appId=0x4001\n"
         "DO=d,Picked,3Io,N,ACC,600,1,600,463,0,50\n"
         "[SVCB]\n"
         "appId=017\n"                                   // octal
         "appId=junk\n"                                  // not a number: unchanged
         "DO=d,Picked,x,A,ACC,600,1,600,463,0,50\n"
         "[SVCB]\n"
         "appId=0x12345\n"                               // low 16 bits
         "DO=d,Picked,y,A,ACC,600,1,600,463,0,50\n",
         CTRLBLOCK_IMPORT_SV);
  EXPECT_EQ(NameOf(c.wir.GetAChnl(0)), "0x4001 Ia");
  EXPECT_EQ(NameOf(c.wir.GetAChnl(1)), "0x4001 Ib");
  EXPECT_EQ(NameOf(c.wir.GetAChnl(2)), "0x4001 Ic");
  EXPECT_EQ(NameOf(c.wir.GetAChnl(3)), "PL2201 3Io");
  EXPECT_EQ(NameOf(c.wir.GetAChnl(4)), "0x000F x");
  EXPECT_EQ(NameOf(c.wir.GetAChnl(5)), "0x2345 y");
}

TEST(ImportCtrlBlockIni, NamesAreCutAtCharacterBoundaries) {
  Config c(1, 1);
  const std::string prefix44(44, 'P');
  Import(c,
         "[SVCB]\npreFix=" + prefix44 + "\nDO=d,Picked,电流,A,ACC,600,1,600,463,0,50\n"
         "DO=d,Picked,I电,A,ACC,600,1,600,463,0,50\n"
         "[GOCB]\npreFix=" + prefix44 + "\nDO=d,Picked,跳闸,x,Other,Normal\n",
         CTRLBLOCK_IMPORT_SV | CTRLBLOCK_IMPORT_GOOSE);
  // 44 + blank + 2 = 47 bytes fit; the second double-byte character does not.
  EXPECT_EQ(NameOf(c.wir.GetAChnl(0)), prefix44 + " 电");
  EXPECT_EQ(NameOf(c.wir.GetAChnl(1)), prefix44 + " I");
  EXPECT_EQ(NameOf(c.wir.GetDChnl(0)), prefix44 + " 跳");
  EXPECT_EQ(+c.wir.GetAChnl(0)->szName[47], 0);

  // A prefix of 63 bytes is cut before a character that would straddle byte 63.
  Config d(1, 0);
  Import(d, "[SVCB]\npreFix=" + std::string(62, 'Q') + "电\nDO=d,Picked,n,A,ACC,600,1,600,463,0,50\n",
         CTRLBLOCK_IMPORT_SV);
  EXPECT_EQ(NameOf(d.wir.GetAChnl(0)), std::string(47, 'Q'));
}

// Without [Public] a block is recorded by default, but an options line overrides that and must
// contain Record. With [Public] the default is off until a [GLOBAL] section turns it on. An
// unrecorded block takes no channel, which puts "second" in channel 0.
TEST(ImportCtrlBlockIni, RecordingFlags) {
  const std::string blocks =
      "[SVCB]\n"
      "options=Send\n"
      "DO=d,Picked,first,A,ACC,600,1,600,463,0,50\n"
      "[SVCB]\n"
      "options=Send,Record\n"
      "DO=d,Picked,second,A,ACC,600,1,600,463,0,50\n";
  {
    Config c(1, 0);
    Import(c, blocks, CTRLBLOCK_IMPORT_SV);
    EXPECT_EQ(NameOf(c.wir.GetAChnl(0)), "0x0000 second");
    EXPECT_EQ(+c.wir.GetAChnl(1)->byUsed, 0);
  }
  const std::string plain =
      "[SVCB]\nDO=d,Picked,a,A,ACC,600,1,600,463,0,50\n"
      "[GOCB]\nDO=d,Picked,b,x,Other,Normal\n";
  {
    Config c(1, 1);
    Import(c, "[Public]\nx=1\n" + plain, CTRLBLOCK_IMPORT_SV | CTRLBLOCK_IMPORT_GOOSE);
    EXPECT_EQ(+c.wir.GetAChnl(0)->byUsed, 0);
    EXPECT_EQ(+c.wir.GetDChnl(0)->byUsed, 0);
  }
  {
    Config c(1, 1);
    Import(c, "[Public]\n[GLOBAL]\n" + plain, CTRLBLOCK_IMPORT_SV | CTRLBLOCK_IMPORT_GOOSE);
    EXPECT_EQ(+c.wir.GetAChnl(0)->byUsed, 1);
    EXPECT_EQ(+c.wir.GetDChnl(0)->byUsed, 1);
  }
  {
    // "record" (wrong case) does not switch recording on.
    Config c(1, 0);
    Import(c, "[Public]\n[SVCB]\noptions=record\nDO=d,Picked,a,A,ACC,600,1,600,463,0,50\n",
           CTRLBLOCK_IMPORT_SV);
    EXPECT_EQ(+c.wir.GetAChnl(0)->byUsed, 0);
  }
}

// Field 4 selects the class and field 5 the code, both in either letter case. Unknown words still
// yield a channel, with class 5 and code 40. The linked unit and the normal state are not part of
// the import and must survive.
TEST(ImportCtrlBlockIni, GooseObjectsBecomeDigitalChannels) {
  Config c(0, 1);
  CHNL_STRUCT& pre = c.Digital(0, "old", 1, 44, 77);
  pre.byKind = 0;  // a channel that was never configured as digital
  pre.byNormal = 1;
  Import(c,
         "[GOCB]\n"
         "preFix=IL2201\n"
         "DO=d,Picked,brk,x,Breaker_Pos,Jump_A_Close\n"
         "DO=d,Picked,unknown,x,Nonsense,Nonsense\n"
         "DO=d,Picked,alarm,x,device_alarm,ta_break\n",
         CTRLBLOCK_IMPORT_GOOSE);
  const CHNL_STRUCT* ch = c.wir.GetDChnl(0);
  EXPECT_EQ(NameOf(ch), "IL2201 brk");
  EXPECT_EQ(+ch->byUsed, 1);
  EXPECT_EQ(+ch->byKind, 6);
  EXPECT_EQ(+ch->byClass, 2);
  EXPECT_EQ(+ch->byCode, 41);
  EXPECT_EQ(+ch->dwU2ID, 77u);
  EXPECT_EQ(+ch->byNormal, 1);
  EXPECT_EQ(+c.wir.GetDChnl(1)->byClass, 5);
  EXPECT_EQ(+c.wir.GetDChnl(1)->byCode, 40);
  EXPECT_EQ(+c.wir.GetDChnl(2)->byClass, 4);
  EXPECT_EQ(+c.wir.GetDChnl(2)->byCode, 60);
}

// The _Close and _Break variants share the code of their phase, as Jump_B_Close and Jump_B_Break
// do with Jump_B at 42. Each row takes one digital channel, which limits the table to 32 rows.
TEST(ImportCtrlBlockIni, FunctionTable) {
  const struct {
    const char* text;
    int code;
  } cases[] = {{"Normal", 40},          {"Jump_A", 41},       {"Jump_B", 42},         {"Jump_C", 43},
               {"Jump_ABC", 44},        {"Jump_Single_Phase", 58}, {"Close_Break", 45}, {"Jump_For_Keeps", 46},
               {"Jump_Between_Phase", 47}, {"Jump_Faster", 48}, {"Jump_Ground", 49},    {"Jump_A_Break", 41},
               {"Jump_B_Close", 42},    {"Jump_B_Break", 42}, {"Jump_C_Close", 43},   {"Jump_C_Break", 43},
               {"TA_Break", 60},        {"TV_Break", 61},     {"CHNL_Fault", 62},     {"Send", 52},
               {"Recv", 51},            {"", 40}};
  std::string ini = "[GOCB]\n";
  for (const auto& k : cases) ini += std::string("DO=d,Picked,n,x,Relay_Act,") + k.text + "\n";
  Config c(0, 1);
  Import(c, ini, CTRLBLOCK_IMPORT_GOOSE);
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    SCOPED_TRACE(cases[i].text);
    EXPECT_EQ(+c.wir.GetDChnl(static_cast<int>(i))->byCode, cases[i].code);
    EXPECT_EQ(+c.wir.GetDChnl(static_cast<int>(i))->byClass, 1);
  }
}

// Since a3 follows the digital objects, it reaches analog channel 2 only if the analog index
// survives the change of section.
const char kMixed[] =
    "[SVCB]\n"
    "DO=d,Picked,a1,A,ACC,600,1,600,463,0,50\n"
    "DO=d,Picked,a2,B,ACC,600,1,600,463,0,50\n"
    "[GOCB]\n"
    "DO=d,Picked,d1,x,Other,Normal\n"
    "DO=d,Picked,d2,x,Other,Normal\n"
    "[SVCB]\n"
    "DO=d,Picked,a3,C,ACC,600,1,600,463,0,50\n";

// Known names and used marks let the tests tell freed, overwritten and untouched channels apart.
// GetCount(3) bounds the analog channels and GetCount(4) the digital ones.
void ConfigureAll(Config& c) {
  for (int i = 0; i < c.wir.GetCount(3); ++i) c.Analog(i, "ana", 1, 1, 0);
  for (int i = 0; i < c.wir.GetCount(4); ++i) c.Digital(i, "dig", 1, 40, 0);
}

TEST(ImportCtrlBlockIni, FreesWhatTheFileLeavesOut) {
  Config c(1, 1);
  ConfigureAll(c);
  Import(c, kMixed, CTRLBLOCK_FREE_REST | CTRLBLOCK_IMPORT_SV | CTRLBLOCK_IMPORT_GOOSE);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(+c.wir.GetAChnl(i)->byUsed, i < 3 ? 1 : 0) << i;
  for (int i = 0; i < 32; ++i) EXPECT_EQ(+c.wir.GetDChnl(i)->byUsed, i < 2 ? 1 : 0) << i;
  EXPECT_EQ(NameOf(c.wir.GetAChnl(2)), "0x0000 a3");
  EXPECT_EQ(NameOf(c.wir.GetAChnl(3)), "ana");  // freed, the rest of the record stays

  // An empty file is not an error: everything then counts as left out, so both kinds are freed
  // completely.
  Config e(1, 1);
  ConfigureAll(e);
  Import(e, "", CTRLBLOCK_FREE_REST | CTRLBLOCK_IMPORT_SV | CTRLBLOCK_IMPORT_GOOSE);
  EXPECT_EQ(+e.wir.GetUsedACCount(), 0);
  EXPECT_EQ(+e.wir.GetUsedDCCount(), 0);
}

TEST(ImportCtrlBlockIni, OnlyTheSelectedKindIsTouched) {
  Config c(1, 1);
  ConfigureAll(c);
  Import(c, kMixed, CTRLBLOCK_FREE_REST | CTRLBLOCK_IMPORT_SV);
  EXPECT_EQ(+c.wir.GetUsedACCount(), 3);
  EXPECT_EQ(+c.wir.GetUsedDCCount(), 32);
  EXPECT_EQ(NameOf(c.wir.GetDChnl(0)), "dig");

  // Without CTRLBLOCK_FREE_REST the used count stays 32: two digital channels are overwritten and
  // the other 30 keep their contents.
  Config d(1, 1);
  ConfigureAll(d);
  Import(d, kMixed, CTRLBLOCK_IMPORT_GOOSE);
  EXPECT_EQ(NameOf(d.wir.GetAChnl(0)), "ana");
  EXPECT_EQ(NameOf(d.wir.GetDChnl(1)), "0x0000 d2");
  EXPECT_EQ(+d.wir.GetUsedDCCount(), 32);
}

// Objects g32 to g39 find no channel and must neither be written behind the last record nor wrap
// round to the first.
TEST(ImportCtrlBlockIni, ObjectsBeyondTheLastChannelAreDropped) {
  Config c(0, 1);
  std::string ini = "[GOCB]\n";
  for (int i = 0; i < 40; ++i) ini += "DO=d,Picked,g" + std::to_string(i) + ",x,Other,Normal\n";
  Import(c, ini, CTRLBLOCK_IMPORT_SV | CTRLBLOCK_IMPORT_GOOSE);
  EXPECT_EQ(NameOf(c.wir.GetDChnl(31)), "0x0000 g31");
  EXPECT_EQ(+c.wir.GetUsedDCCount(), 32);

  Config none(0, 0);  // no channels at all
  Import(none, kMixed, CTRLBLOCK_FREE_REST | CTRLBLOCK_IMPORT_SV | CTRLBLOCK_IMPORT_GOOSE);
  EXPECT_EQ(+none.wir.GetCount(3), 0);
}

}  // namespace
