// The .con reader, reached as a caller reaches it: CheckFile and Read, which
// normalise the converted configuration.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/programdir.h"
#include "model/wirfile.h"
#include "platform/core/file.h"
#include "tests/fixtures/conbuilder.h"
#include "tests/fixtures/wirbuilder.h"

using namespace fixtures::legacy;
using wirfix::TempDir;
using wirfix::WriteBytes;

namespace {

// The length comes from NameLen, which is given the field's size, so a name that fills its field
// to the last byte needs no terminator to be compared.
std::string Text(const char* field, size_t size) { return std::string(field, wir::NameLen(field, size)); }
// Binds to real arrays only, so the size always matches the field; a plain pointer has to go
// through the two-argument form.
template <size_t N>
std::string Text(const char (&field)[N]) {
  return Text(field, N);
}

// The index is not checked: i must be below GetCount(1), so callers establish the count first. The
// reference points into the block GetUnit returns, not to a copy.
const UNIT1_STRUCT& UnitAt(CWIRFile& w, int i) { return static_cast<UNIT1_STRUCT*>(w.GetUnit(1))[i]; }
const UNIT2_STRUCT& SensorAt(CWIRFile& w, int i) { return static_cast<UNIT2_STRUCT*>(w.GetUnit(2))[i]; }

// The numbers select the tables as GetUnit does: 1 units, 2 sensors, 3 analog channels, 4 digital
// channels, 12 the map derived from the channels. A refused read must leave them all at zero.
bool IsEmptyConfig(CWIRFile& w) {
  return w.GetCount(1) == 0 && w.GetCount(2) == 0 && w.GetCount(3) == 0 && w.GetCount(4) == 0 &&
         w.GetCount(12) == 0;
}

// One bus, two lines, one board, and a channel of every kind the format has.
ConContent Sample() {
  ConContent s;
  s.station = "东山站";
  s.stationNo = "0012";
  s.recorder = "1号录波器";
  s.scale[1] = 30.0;   // +128: range of 3Uo channels
  s.scale[4] = 120.0;  // +152: range of the other voltage channels
  s.sysFreq = 50.0;
  s.dsps = 1;
  // 220 over 0.1 gives the transformer ratio 2200 expected after conversion.
  ConBus bus;
  bus.name = "220kV母线";
  bus.secondary = 0.1;
  bus.primary = 220.0;
  bus.side = 1;
  s.buses = {bus};
  ConLine a;
  a.name = "甲线";
  a.length = 12.5;
  a.primary = 600.0;
  a.secondary = 5.0;
  a.r1 = 0.1, a.r0 = 0.3, a.x1 = 0.4, a.x0 = 1.2, a.c1 = 0.01, a.c0 = 0.005, a.rm = 0.02, a.xm = 0.6;
  a.ratedU = 220.0;
  // Copying the first line keeps its impedances and rated voltage, so the two lines differ only in
  // name and current ratio: 600/5 = 120 against 1200/1 = 1200.
  ConLine b = a;
  b.name = "乙线";
  b.primary = 1200.0;
  b.secondary = 1.0;
  s.lines = {a, b};
  // After the name come the phase code, the kind byte, the zero-based index of the bus or line,
  // and the rated value in hundredths: 5774 is read as 57.74.
  s.analog[0] = {"Ua", 1, 0x11, 0, 5774};
  s.analog[1] = {"Ub", 2, 0x11, 0, 5774};
  s.analog[2] = {"Uc", 3, 0x11, 0, 5774};
  s.analog[3] = {"3U0", 4, 0x11, 0, 10000};
  s.analog[4] = {"甲线Ia", 5, 0x21, 0, 500};
  s.analog[5] = {"甲线Ib", 6, 0x21, 0, 500};
  s.analog[6] = {"甲线Ic", 7, 0x21, 0, 500};
  s.analog[7] = {"甲线3I0", 8, 0x21, 0, 500};
  // Index 1 is the second line, so this channel and the two DC ones end up on sensor 6, that
  // line's current transformer.
  s.analog[8] = {"乙线高频", 0, 0x22, 1, 1000};
  s.analog[9] = {"直流电压", 0, 0x51, 1, 2000};
  s.analog[10] = {"直流电流", 0, 0x61, 1, 400};
  // Bus index 5 and, in the next record, line index 7 point past the one bus and two lines, which
  // leaves both channels unused after reading.
  s.analog[11] = {"无此母线", 1, 0x11, 5, 5774};
  s.analog[12] = {"无此线路", 5, 0x21, 7, 500};
  // Line index 0 exists, so the channel stays in use although its kind byte is not recognised.
  // This separates a bad kind from a bad owner.
  s.analog[13] = {"未知类别", 9, 0x33, 0, 100};
  s.digital[0] = {"甲线跳A", 25, 0, 0, 0};
  s.digital[1] = {"无此线路", 25, 0, 9, 0};
  return s;
}

class ConReaderTest : public ::testing::Test {
 protected:
  TempDir dir_;
  // Must be declared after dir_: members are built in declaration order and this one takes its
  // path from dir_. Destruction runs in reverse, so the scope ends before the folder object does.
  ProgramDirScope programDir_{dir_.Path()};  // no correction table unless a test writes one

  // Writing under the same name replaces the earlier image, so a loop can call this repeatedly.
  // EXPECT is used because ASSERT would need a function returning void.
  std::string Put(const std::vector<uint8_t>& bytes, const char* name = "wiring.con") {
    std::string path = dir_.File(name);
    EXPECT_TRUE(WriteBytes(path, bytes));
    return path;
  }
  // Writes into dir_, which is also the program folder, so the reader finds the table there.
  // strayBytes lengthens the file by bytes that need not complete a float. A failed ASSERT leaves
  // this helper only, not the calling test.
  void PutTable(const std::vector<float>& values, size_t strayBytes = 0) {
    std::vector<uint8_t> bytes = FloatBytes(values);
    bytes.insert(bytes.end(), strayBytes, 0x3F);
    ASSERT_TRUE(WriteBytes(dir_.File("DA-2.FKC"), bytes));
  }
  // CheckFile and Read by path, as the document opens a file.
  bool Open(const ConContent& con, CWIRFile& w) {
    std::string path = Put(BuildCon(con));
    // The && keeps Read from running on an image that CheckFile refuses, so false means that
    // either step failed.
    return CWIRFile::CheckFile(path.c_str()) == 1 && w.Read(path.c_str()) == 1;
  }
};

// ------------------------------------------------------------ validation

TEST_F(ConReaderTest, SizeOfOneBusTwoLinesOneBoardIsExactAndChecked) {
  std::vector<uint8_t> bytes = BuildCon(Sample());
  // Head 232, one bus of 72, two lines of 152, 16 analog and 32 digital channel records of 48
  // bytes: 2912 in total. A change in any record size shows up here first.
  ASSERT_EQ(bytes.size(), 232u + 72 + 304 + 768 + 1536);
  ASSERT_EQ(bytes.size(), 2912u);
  std::string path = Put(bytes);
  EXPECT_EQ(CWIRFile::CheckCon(path.c_str()), 1);
  EXPECT_EQ(CWIRFile::CheckFile(path.c_str()), 1);

  // One byte too many and one too few: the size has to match the counts in the head exactly, not
  // merely reach it.
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
  for (const auto& image : {longer, shorter}) {
    std::string p = Put(image, "other.con");
    EXPECT_EQ(CWIRFile::CheckCon(p.c_str()), 0) << image.size();
    EXPECT_EQ(CWIRFile::CheckFile(p.c_str()), 0) << image.size();
  }
  EXPECT_EQ(CWIRFile::CheckCon(dir_.File("absent.con").c_str()), 0);
  EXPECT_EQ(CWIRFile::CheckCon(nullptr), 0);
}

TEST_F(ConReaderTest, InconsistentHeadsAreRefused) {
  struct Case {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
  };
  // Offsets are little-endian. The true bus offset is 232 and the line offset 232 + 72 = 304
  // (0x0130), so the first two cases are off by one. The count cases leave the offsets and length
  // alone, so the head no longer describes the image.
  const Case cases[] = {
      {"bus offset", kConBusOffsetAt, {233, 0}},
      {"line offset", kConLineOffsetAt, {0x31, 0x01}},
      {"analog offset", kConAOffsetAt, {0, 0}},
      {"digital offset", kConDOffsetAt, {0xFF, 0xFF}},
      {"bus count", kConBusesAt, {2}},
      {"line count", kConLinesAt, {1}},
      {"board count", kConDSPAt, {2}},
      {"marker", 11, {'F'}},
      {"marker without terminator", 12, {'X', 'X', 'X', 'X'}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = BuildCon(Sample());
    // Overwrites in place, so the image keeps its 2912 bytes and only the head's content is wrong.
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + c.at);
    std::string path = Put(bytes);
    EXPECT_EQ(CWIRFile::CheckCon(path.c_str()), 0) << c.what;
  }

  // Seven boards, with offsets and size to match: the count alone refuses it,
  // and so does the reader.
  ConContent seven;
  seven.dsps = 7;
  std::vector<uint8_t> bytes = BuildCon(seven);
  std::string path = Put(bytes);
  EXPECT_EQ(CWIRFile::CheckCon(path.c_str()), 0);
  // Calls ReadCon directly because it can be reached without CheckCon; the limit on boards has to
  // hold there too.
  qxcore::MemFile mem(bytes.data(), bytes.size());
  CWIRFile w;
  EXPECT_EQ(w.ReadCon(mem), 0);
  EXPECT_TRUE(IsEmptyConfig(w));

  ConContent six;
  // Six is the largest accepted board count, so together with the seven above this pins both sides
  // of the limit.
  six.dsps = 6;
  EXPECT_EQ(CWIRFile::CheckCon(Put(BuildCon(six)).c_str()), 1);
}

// ------------------------------------------------------------ conversion

TEST_F(ConReaderTest, HeadBusesAndLinesBecomeUnitsAndSensorsInFileOrder) {
  CWIRFile w;
  ASSERT_TRUE(Open(Sample(), w));

  const ZA2VOZI_HEAD& h = *w.GetHead();
  EXPECT_EQ(Text(h.szMagic), "$ZA2VOZI$");
  EXPECT_EQ(Text(h.szVersion), "2.00");
  EXPECT_EQ(Text(h.szModel), "DA-2");
  EXPECT_EQ(Text(h.szStation), "东山站");
  EXPECT_EQ(Text(h.szStationNo), "0012");
  EXPECT_EQ(Text(h.szRecorder), "1号录波器");
  // The unary plus passes a promoted copy: byte fields print as numbers in a failure message, and
  // the reference parameters of the macro do not bind to the field itself.
  EXPECT_EQ(+h.dSysFreq, 50.0);
  EXPECT_EQ(+h.wADBits, 14);
  EXPECT_EQ(+h.dwADFull, 8192u);
  EXPECT_EQ(w.GetRType(), 2);
  EXPECT_EQ(+h.nADSP, 1);
  EXPECT_EQ(+h.nDDSP, 1);
  EXPECT_EQ(+h.wDSP, 1);
  // One board carries 16 analog and 32 digital channels. The counts follow the board count, not
  // the number of channels named in the sample.
  EXPECT_EQ(w.GetCount(3), 16);
  EXPECT_EQ(w.GetCount(4), 32);
  EXPECT_EQ(+h.fZeroDrift, 10.0f);
  // Starts at 1 so that the zero checked below must have been written by GetExData.
  uint32_t exSize = 1;
  EXPECT_EQ(w.GetExData(exSize), nullptr);
  EXPECT_EQ(exSize, 0u);

  // Bus unit and its voltage transformer, then each line and its current
  // transformer: IDs 1 to 6 in that order.
  ASSERT_EQ(w.GetCount(1), 3);
  ASSERT_EQ(w.GetCount(2), 3);
  const UNIT1_STRUCT& bus = UnitAt(w, 0);
  const UNIT2_STRUCT& pt = SensorAt(w, 0);
  // Units and sensors draw on one ID sequence, so a unit and its sensor have neighbouring IDs and
  // no ID occurs in both tables.
  EXPECT_EQ(+bus.dwID, 1u);
  EXPECT_EQ(+pt.dwID, 2u);
  EXPECT_EQ(+UnitAt(w, 1).dwID, 3u);
  EXPECT_EQ(+SensorAt(w, 1).dwID, 4u);
  EXPECT_EQ(+UnitAt(w, 2).dwID, 5u);
  EXPECT_EQ(+SensorAt(w, 2).dwID, 6u);
  // The head's counter must cover the highest ID handed out, here 6.
  EXPECT_GE(h.dwUID, 6u);

  EXPECT_EQ(+bus.byType, 1);
  EXPECT_EQ(+bus.dRatedU, 220.0);
  EXPECT_EQ(Text(bus.szName), "220kV母线");
  EXPECT_EQ(+pt.byKind, 1);
  EXPECT_EQ(Text(pt.szName), "220kV母线");
  // The owner is the unit's ID, not its index: the bus has index 0 but ID 1.
  EXPECT_EQ(+pt.dwOwner, 1u);
  EXPECT_EQ(+pt.bySide, 1);
  EXPECT_EQ(+pt.byRole, 101);  // four channels: no single-channel zero-sequence role
  EXPECT_EQ(+pt.Pt.dPrimary, 220.0);
  EXPECT_EQ(+pt.Pt.dSecondary, 0.1);
  // 0.1 has no exact binary form, so the quotient is compared with a tolerance of a few units in
  // the last place; the copied fields above are compared exactly.
  EXPECT_DOUBLE_EQ(pt.Pt.dRatio, 2200.0);

  const UNIT1_STRUCT& line = UnitAt(w, 1);
  EXPECT_EQ(+line.byType, 2);
  EXPECT_EQ(+line.bySubType, 0);
  EXPECT_EQ(Text(line.szName), "甲线");
  EXPECT_EQ(+line.dRatedU, 220.0);
  // The line's rated current is the primary value of its current transformer.
  EXPECT_EQ(+line.dRatedI, 600.0);
  EXPECT_EQ(+line.Line.dwBusID, 1u);
  EXPECT_EQ(+line.Line.dLength, 12.5);
  EXPECT_EQ(+line.Line.dR1, 0.1);
  EXPECT_EQ(+line.Line.dR0, 0.3);
  EXPECT_EQ(+line.Line.dX1, 0.4);
  EXPECT_EQ(+line.Line.dX0, 1.2);
  EXPECT_EQ(+line.Line.dC1, 0.01);
  EXPECT_EQ(+line.Line.dC0, 0.005);
  EXPECT_EQ(+line.Line.dRm, 0.02);
  EXPECT_EQ(+line.Line.dXm, 0.6);
  EXPECT_EQ(+line.Line.dG1, 0.0);

  const UNIT2_STRUCT& ct = SensorAt(w, 1);
  EXPECT_EQ(+ct.byKind, 2);
  EXPECT_EQ(Text(ct.szName), "甲线");
  EXPECT_EQ(+ct.dwOwner, 3u);
  EXPECT_EQ(+ct.byRole, 111);
  EXPECT_EQ(+ct.Pt.dPrimary, 600.0);
  EXPECT_EQ(+ct.Pt.dSecondary, 5.0);
  EXPECT_EQ(+ct.Pt.dRatio, 120.0);
  // Refers to the bus's voltage transformer by its sensor ID.
  EXPECT_EQ(+ct.Pt.dwPTID, 2u);
  EXPECT_EQ(+SensorAt(w, 2).Pt.dRatio, 1200.0);
}

TEST_F(ConReaderTest, ChannelsTakeKindCodeRangeAndOwnerFromTheirRecords) {
  CWIRFile w;
  ASSERT_TRUE(Open(Sample(), w));

  // sensor is the ID in the sensor table: 2 is the bus's voltage transformer, 4 and 6 are the
  // current transformers of the first and second line.
  struct Expect {
    int index;
    uint32_t sensor;
    uint8_t unitType, kind, code;
    double rated, range;
    float freq;
  };
  // Rated values are the records' hundredths divided by 100. The range depends on the kind: from
  // the head for voltages, 20 times the secondary for currents, and the rated value itself for
  // high frequency and DC.
  const Expect expects[] = {
      {0, 2, 1, 1, 1, 57.74, 120.0, 50.0f},  // phase voltage: head +152
      {2, 2, 1, 1, 3, 57.74, 120.0, 50.0f},
      {3, 2, 1, 1, 4, 100.0, 30.0, 50.0f},   // 3Uo: head +128
      {4, 4, 2, 2, 5, 5.0, 100.0, 50.0f},    // current: CT secondary 5 A x 20
      {7, 4, 2, 2, 8, 5.0, 100.0, 50.0f},
      {8, 6, 2, 5, 32, 10.0, 10.0, 0.0f},    // high frequency
      {9, 6, 2, 3, 16, 20.0, 20.0, 0.0f},    // DC voltage
      {10, 6, 2, 4, 24, 4.0, 4.0, 0.0f},     // DC current
      {13, 4, 2, 0, 0, 1.0, 0.0, 0.0f},      // unknown kind byte: in use, no kind or code
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.index);
    const CHNL_STRUCT* c = w.GetAChnl(e.index);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(+c->byUsed, 1);
    EXPECT_EQ(+c->dwU2ID, e.sensor);
    EXPECT_EQ(+c->byU1Type, e.unitType);
    EXPECT_EQ(+c->byU1SubType, 0);
    EXPECT_EQ(+c->byKind, e.kind);
    EXPECT_EQ(+c->byCode, e.code);
    EXPECT_DOUBLE_EQ(c->dRated, e.rated);
    EXPECT_DOUBLE_EQ(c->dRange, e.range);
    EXPECT_EQ(+c->dCoef, 1.0);  // no correction table
    EXPECT_EQ(+c->fFreq, e.freq);
  }
  EXPECT_EQ(Text(w.GetAChnl(4)->szName), "甲线Ia");

  // A channel whose bus or line the file does not have keeps its name only.
  for (int i : {11, 12, 15}) {
    // Channel 15 has no entry in the sample at all and must look the same as the two whose owner
    // does not exist.
    const CHNL_STRUCT* c = w.GetAChnl(i);
    EXPECT_EQ(+c->byUsed, 0) << i;
    EXPECT_EQ(+c->dwU2ID, 0u) << i;
    EXPECT_EQ(+c->byKind, 0) << i;
  }
  EXPECT_EQ(Text(w.GetAChnl(11)->szName), "无此母线");
  EXPECT_EQ(Text(w.GetAChnl(12)->szName), "无此线路");

  // Digital owner index 0 is the first line, so the channel hangs on sensor 4, and legacy function
  // 25 becomes code 41.
  const CHNL_STRUCT* d = w.GetDChnl(0);
  EXPECT_EQ(+d->byUsed, 1);
  EXPECT_EQ(+d->dwU2ID, 4u);
  EXPECT_EQ(+d->byU1Type, 2);
  EXPECT_EQ(+d->byKind, 6);
  EXPECT_EQ(+d->byNormal, 1);
  EXPECT_EQ(+d->byCode, 41);
  EXPECT_EQ(+d->byClass, 1);  // protection action, derived on reading
  EXPECT_EQ(+w.GetDChnl(1)->byUsed, 0);
  EXPECT_EQ(Text(w.GetDChnl(1)->szName), "无此线路");

  // The file has no map: it is derived from the channels.
  ASSERT_GT(w.GetCount(12), 0);
  // The key is unit ID, role, kind and code: unit 1, role 101, kind 1, code 1 leads back to
  // channel 0, Ua.
  const U1U2CH_MAP* m = w.U1U2CHMapGet(1, 101, 1, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(+m->wChnl, 0);
  EXPECT_EQ(+m->dwU2ID, 2u);
  // The line's 3I0 is found under role 112, although the transformer's own byRole is 111. Looking
  // it up under the sensor's role would use a different key.
  m = w.U1U2CHMapGet(3, 112, 2, 8);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(+m->wChnl, 7);
}

TEST_F(ConReaderTest, LineKindsGiveLinesBypassesCouplersAndTransformers) {
  struct Case {
    uint8_t kind;
    uint8_t type, subType;
    bool lineData;
  };
  // Kinds 2 and 3 keep type 2 with a subtype and lose the line parameters, and 4 becomes type 3.
  // The unlisted 9 is treated as a plain line.
  const Case cases[] = {
      {0, 2, 0, true}, {1, 2, 0, true}, {2, 2, 1, false}, {3, 2, 2, false}, {4, 3, 0, false}, {9, 2, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    ConContent s = Sample();
    // With one line left, the sample channels that name line index 1 lose their owner; the file
    // must still open.
    s.lines.resize(1);
    s.lines[0].kind = c.kind;
    s.lines[0].length = 7.0;
    CWIRFile w;
    ASSERT_TRUE(Open(s, w));
    const UNIT1_STRUCT& u = UnitAt(w, 1);
    EXPECT_EQ(+u.byType, c.type);
    EXPECT_EQ(+u.bySubType, c.subType);
    EXPECT_EQ(+u.dRatedU, 220.0);
    EXPECT_EQ(+u.dRatedI, 600.0);

    // Covers the whole type-specific part, starting from zero, so a value written at a wrong place
    // or for a wrong kind fails the comparison.
    uint8_t expected[256] = {};
    if (c.type == 3) {
      // The part begins at byte 128 of the record, so record offset 144 is index 16 here.
      expected[144 - 128] = 3;  // three-winding; +128 is the rated capacity and stays 0
    } else {
      const uint32_t busID = 1;
      std::memcpy(expected, &busID, 4);
      if (c.lineData) {
        // These bytes are taken from the converted unit itself, so the two checks below tie them
        // to the input. Length goes to 8, four doubles from dR1 to 16, two from dC1 to 48 and two
        // from dRm to 80; bytes 64 to 79 must stay zero.
        UNIT1_LINE l = u.Line;  // the line parameters, checked above for a plain line
        EXPECT_EQ(+l.dLength, 7.0);
        EXPECT_EQ(+l.dXm, 0.6);
        std::memcpy(expected + 8, &l.dLength, 8);
        std::memcpy(expected + 16, &l.dR1, 8 * 4);
        std::memcpy(expected + 48, &l.dC1, 8 * 2);
        std::memcpy(expected + 80, &l.dRm, 8 * 2);
      }
    }
    EXPECT_EQ(std::memcmp(u.byTypePart, expected, sizeof expected), 0);
    // The current transformer keeps the bus's voltage transformer either way.
    EXPECT_EQ(+SensorAt(w, 1).Pt.dwPTID, 2u);
  }
}

TEST_F(ConReaderTest, LegacyFunctionCodesMapToTheModelsCodes) {
  // The second half of the table sits just outside the known codes (24, 30, 99, 119, 128) and at
  // the ends 0 and 255; those give 40. The known codes do not map by a fixed offset: 125 gives 52
  // but 126 gives 51.
  const std::pair<uint8_t, uint8_t> table[] = {
      {25, 41},  {26, 42},  {27, 43},  {28, 44},  {29, 45},  {100, 63}, {120, 46}, {121, 47},
      {122, 48}, {123, 49}, {124, 50}, {125, 52}, {126, 51}, {127, 53}, {99, 40},  {0, 40},
      {24, 40},  {30, 40},  {119, 40}, {128, 40}, {255, 40},
  };
  ConContent s = Sample();
  s.digital.clear();
  // The 21 entries fit in the 32 digital channels of one board. Owner index 1 puts them on the
  // second line, hence sensor 6 below.
  for (size_t i = 0; i < std::size(table); ++i) s.digital[int(i)] = {"开关量", table[i].first, 0, 1, 0};
  CWIRFile w;
  ASSERT_TRUE(Open(s, w));
  for (size_t i = 0; i < std::size(table); ++i) {
    const CHNL_STRUCT* d = w.GetDChnl(int(i));
    EXPECT_EQ(+d->byCode, table[i].second) << "legacy code " << int(table[i].first);
    EXPECT_EQ(+d->dwU2ID, 6u);
    EXPECT_EQ(+d->byKind, 6);
  }
}

TEST_F(ConReaderTest, NamesStopAtTheirFieldAndAtACharacterBoundary) {
  ConContent s = Sample();
  s.station = std::string(40, 'S');     // unterminated: the station number follows
  s.stationNo = "一二三四五六七八";     // 16 bytes: cut to 15, i.e. 7 characters
  // The lone lead byte takes the 40th place and its second half does not fit, so the name must
  // come back as the 39 letters.
  s.recorder = std::string(39, 'R') + "\xB5";  // a double-byte character cut by the field
  s.buses[0].name = std::string(40, 'B');
  // 38 letters and a two-byte character fill the field exactly. This character is complete and
  // must be kept, unlike the cut ones.
  s.lines[0].name = std::string(38, 'L') + "中";
  s.analog[0].name = std::string(40, 'A');
  s.digital[0].name = std::string(39, 'D') + "\xD6";
  CWIRFile w;
  ASSERT_TRUE(Open(s, w));
  const ZA2VOZI_HEAD& h = *w.GetHead();
  EXPECT_EQ(Text(h.szStation), std::string(40, 'S'));
  EXPECT_EQ(Text(h.szStationNo), "一二三四五六七");
  EXPECT_EQ(Text(h.szRecorder), std::string(39, 'R'));
  EXPECT_EQ(Text(UnitAt(w, 0).szName), std::string(40, 'B'));
  EXPECT_EQ(Text(SensorAt(w, 0).szName), std::string(40, 'B'));
  EXPECT_EQ(Text(UnitAt(w, 1).szName), std::string(38, 'L') + "中");
  EXPECT_EQ(Text(w.GetAChnl(0)->szName), std::string(40, 'A'));
  EXPECT_EQ(Text(w.GetDChnl(0)->szName), std::string(39, 'D'));
}

// A zero secondary must not become a division by zero: the ratio is set to 0 while the primary
// value survives, and the current range, 20 times the secondary, is 0 as well.
TEST_F(ConReaderTest, ASecondaryOfZeroGivesRatioZero) {
  ConContent s = Sample();
  s.buses[0].secondary = 0.0;
  s.lines[0].secondary = 0.0;
  CWIRFile w;
  ASSERT_TRUE(Open(s, w));
  EXPECT_EQ(+SensorAt(w, 0).Pt.dRatio, 0.0);
  EXPECT_EQ(+SensorAt(w, 1).Pt.dRatio, 0.0);
  EXPECT_EQ(+SensorAt(w, 1).Pt.dPrimary, 600.0);
  EXPECT_EQ(+w.GetAChnl(4)->dRange, 0.0);
}

// ------------------------------------------------------ correction table

TEST_F(ConReaderTest, CorrectionTableEntryIsChannelTimes300PlusRoundedRatedValue) {
  // 80 channels times 300 entries. The neutral value is 1.0, so a channel that hits a wrong entry
  // shows up only if that entry was changed, as below.
  std::vector<float> table(24000, 1.0f);
  table[58] = 0.98f;            // channel 0, 57.74
  table[3 * 300 + 299] = 0.97f; // channel 3, 299.49
  table[2 * 300 + 0] = 0.5f;    // rows of channels 2 and 5: what n = 300 on
  table[5 * 300 + 0] = 0.5f;    // channels 1 and 4 would reach
  PutTable(table);
  ConContent s = Sample();
  // Without a check on n, channel 1 would read 1 * 300 + 300 = 600, which is the first entry of
  // channel 2.
  s.analog[1].value = 30000;  // 300.00: n = 300, no entry of its own
  s.analog[3].value = 29949;  // n = 299
  // 300.01 also rounds to 300 and would land on 4 * 300 + 300 = 1500, the first entry of channel
  // 5.
  s.analog[4].value = 30001;
  CWIRFile w;
  ASSERT_TRUE(Open(s, w));
  // The table holds floats, so the expected value is the float widened to double; the literal 0.98
  // would not compare equal.
  EXPECT_EQ(+w.GetAChnl(0)->dCoef, double(0.98f));
  EXPECT_EQ(+w.GetAChnl(1)->dCoef, 1.0);
  EXPECT_EQ(+w.GetAChnl(2)->dCoef, 1.0);
  EXPECT_EQ(+w.GetAChnl(3)->dCoef, double(0.97f));
  EXPECT_EQ(+w.GetAChnl(4)->dCoef, 1.0);
}

TEST_F(ConReaderTest, CorrectionTableServesChannels0To79Only) {
  PutTable(std::vector<float>(24000, 0.5f));
  ConContent s = Sample();
  // Six boards give 96 channels, numbered 0 to 95, more than the 80 the table has rows for.
  s.dsps = 6;
  s.analog.clear();
  s.digital.clear();
  s.analog[0] = {"U", 1, 0x11, 0, 0};
  // 29900 is 299.00, so the entry is 79 * 300 + 299 = 23999.
  s.analog[79] = {"U", 1, 0x11, 0, 29900};  // entry 23999, the last
  s.analog[80] = {"U", 1, 0x11, 0, 0};      // entry 24000: beyond the table
  s.analog[95] = {"U", 1, 0x11, 0, 5774};
  CWIRFile w;
  ASSERT_TRUE(Open(s, w));
  EXPECT_EQ(+w.GetAChnl(0)->dCoef, 0.5);
  EXPECT_EQ(+w.GetAChnl(79)->dCoef, 0.5);
  EXPECT_EQ(+w.GetAChnl(80)->dCoef, 1.0);
  EXPECT_EQ(+w.GetAChnl(95)->dCoef, 1.0);
}

TEST_F(ConReaderTest, AShortCorrectionTableSuppliesOnlyItsWholeValues) {
  PutTable({0.9f, 0.8f}, 2);  // two values and half of a third
  // Channel 0 makes the entry equal to the rounded value: 0 and 1 are whole floats, 2 is the
  // half-written one and 3 lies past the end. The last two fall back to 1.0.
  for (auto [value, coef] : {std::pair<uint16_t, double>{0, double(0.9f)}, {100, double(0.8f)}, {200, 1.0},
                             {300, 1.0}}) {
    ConContent s = Sample();
    s.analog[0].value = value;
    CWIRFile w;
    ASSERT_TRUE(Open(s, w));
    EXPECT_EQ(+w.GetAChnl(0)->dCoef, coef) << value;
  }
}

TEST_F(ConReaderTest, CorrectionTableComesFromTheProgramFolderOnly) {
  TempDir other;
  std::vector<float> table(24000, 1.0f);
  table[58] = 0.98f;
  ASSERT_TRUE(WriteBytes(other.File("DA-2.FKC"), FloatBytes(table)));
  CWIRFile w;
  ASSERT_TRUE(Open(Sample(), w));
  EXPECT_EQ(+w.GetAChnl(0)->dCoef, 1.0);
  {
    // Reading again into the same object picks up the other folder's table, so a coefficient from
    // the earlier read must not survive.
    ProgramDirScope moved(other.Path());
    ASSERT_TRUE(Open(Sample(), w));
    EXPECT_EQ(+w.GetAChnl(0)->dCoef, double(0.98f));
  }
}

// A table copied from an old installation may carry its name in any case.
TEST_F(ConReaderTest, CorrectionTableIsFoundWhateverTheCaseOfItsName) {
  struct Case {
    std::vector<std::pair<const char*, float>> files;  // name, entry 58
    double coef;
  };
  const Case cases[] = {
      {{{"DA-2.FKC", 0.98f}}, double(0.98f)},
      {{{"da-2.fkc", 0.97f}}, double(0.97f)},
      {{{"DA-2.fkc", 0.96f}}, double(0.96f)},
      {{{"da-2.fkc", 0.97f}, {"DA-2.FKC", 0.98f}}, double(0.98f)},  // the exact name first
      {{{"DA-2.FKC.bak", 0.95f}, {"xDA-2.FKC", 0.95f}, {"DA-2_FKC", 0.95f}}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.front().first);
    // A new folder for each case, so files written for an earlier case cannot be matched.
    TempDir folder;
    for (const auto& [name, value] : c.files) {
      std::vector<float> table(24000, 1.0f);
      table[58] = value;
      ASSERT_TRUE(WriteBytes(folder.File(name), FloatBytes(table)));
    }
    ProgramDirScope programDir(folder.Path());
    CWIRFile w;
    ASSERT_TRUE(Open(SubstationCon(), w));
    EXPECT_EQ(+w.GetAChnl(0)->dCoef, c.coef);
  }
  // A folder of that name is no table.
  TempDir folder;
  // Only the name matches here. The read must still succeed, with the coefficient left at 1.0.
  ASSERT_EQ(::mkdir(folder.File("da-2.fkc").c_str(), 0700), 0);
  ProgramDirScope programDir(folder.Path());
  CWIRFile w;
  ASSERT_TRUE(Open(SubstationCon(), w));
  EXPECT_EQ(+w.GetAChnl(0)->dCoef, 1.0);
}

TEST(ProgramDirTest, WithoutASettingItIsTheExecutablesFolder) {
  char exe[4096];
  // readlink does not terminate its result, which is why the string below is built from the
  // returned length.
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  std::string folder(exe, size_t(n));
  folder.erase(folder.rfind('/'));
  wir::SetProgramDir("");
  EXPECT_EQ(wir::ProgramDir(), folder);
  EXPECT_EQ(wir::ProgramFile("DA-2.FKC"), folder + "/DA-2.FKC");
  // The trailing slash must not be doubled when the file name is appended.
  wir::SetProgramDir("/some/folder/");
  EXPECT_EQ(wir::ProgramFile("DA-2.FKC"), "/some/folder/DA-2.FKC");
  wir::SetProgramDir("");
}

// ------------------------------------ the converted configuration in use

// A DC channel of a .con file belongs to its line, whose only sensor is the
// line's current transformer: that sensor has no transducer factor.
TEST_F(ConReaderTest, DCChannelsOnACurrentTransformerConvertOneToOne) {
  CWIRFile w;
  ASSERT_TRUE(Open(SubstationCon(), w));
  for (uint16_t i : {7, 8}) {
    SCOPED_TRACE(i);
    const CHNL_STRUCT* c = w.GetAChnl(i);
    ASSERT_EQ(+c->byUsed, 1);
    ASSERT_EQ(+w.GetUnit2(c->dwU2ID)->byKind, wir::SENSOR_CT);
    // The unit is preset to a marker so the test can tell that the call left it alone, rather than
    // writing an empty or default unit.
    char unit[8] = "-";
    EXPECT_EQ(w.GetK_2to1(i, unit), 1.0);
    EXPECT_STREQ(unit, "-");
    EXPECT_EQ(w.Convert_2to1(i, 4.0, unit), 4.0);
    EXPECT_STREQ(unit, "-");
  }
  // The AC channels of the same transformer convert with its ratio.
  char unit[8] = "";
  // The result is in KA, so 0.12 stands for a ratio of 120 divided by 1000.
  EXPECT_DOUBLE_EQ(w.GetK_2to1(4, unit), 0.12);
  EXPECT_STREQ(unit, "KA");
}

// A channel without a frequency of its own takes the system's: an old
// recorder of a 60 Hz system records at 60 Hz.
TEST_F(ConReaderTest, ACChannelsTakeTheSystemFrequency) {
  // Only exactly 60.0 selects 60 Hz. Zero, negative and nearby values such as 59.99 give 50 Hz,
  // while the head keeps the number from the file unchanged.
  const std::pair<double, float> cases[] = {{50.0, 50.0f}, {60.0, 60.0f}, {0.0, 50.0f}, {55.0, 50.0f},
                                            {59.99, 50.0f}, {-60.0, 50.0f}};
  for (auto [system, expected] : cases) {
    SCOPED_TRACE(system);
    ConContent s = SubstationCon();
    s.sysFreq = system;
    CWIRFile w;
    ASSERT_TRUE(Open(s, w));
    EXPECT_EQ(+w.GetHead()->dSysFreq, system);
    for (int i : {0, 3, 4, 6}) EXPECT_EQ(+w.GetAChnl(i)->fFreq, expected) << i;
    // DC channels stay at frequency 0 whatever the system frequency is.
    for (int i : {7, 8}) EXPECT_EQ(+w.GetAChnl(i)->fFreq, 0.0f) << i;
  }
}

// ------------------------------------------------- entry points, damage

TEST_F(ConReaderTest, PathDescriptorAndFileObjectGiveTheSameConfiguration) {
  std::vector<uint8_t> bytes = BuildCon(Sample());
  std::string path = Put(bytes);
  CWIRFile byPath, byFd, byFile;
  ASSERT_EQ(byPath.Read(path.c_str()), 1);
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // EXPECT rather than ASSERT, so that the descriptor is closed even when the read fails.
  EXPECT_EQ(byFd.Read(fd), 1);
  ::close(fd);
  qxcore::MemFile mem(bytes.data(), bytes.size());
  ASSERT_EQ(byFile.Read(mem), 1);
  for (CWIRFile* w : {&byFd, &byFile}) {
    // These are ASSERTs because the memcmp lengths below rely on equal counts. Whole records are
    // compared, so bytes the conversion does not fill must also be the same on every path.
    ASSERT_EQ(w->GetCount(1), byPath.GetCount(1));
    ASSERT_EQ(w->GetCount(2), byPath.GetCount(2));
    ASSERT_EQ(w->GetCount(12), byPath.GetCount(12));
    EXPECT_EQ(std::memcmp(w->GetUnit(1), byPath.GetUnit(1), 3 * sizeof(UNIT1_STRUCT)), 0);
    EXPECT_EQ(std::memcmp(w->GetUnit(2), byPath.GetUnit(2), 3 * sizeof(UNIT2_STRUCT)), 0);
    EXPECT_EQ(std::memcmp(w->GetUnit(3), byPath.GetUnit(3), 16 * sizeof(CHNL_STRUCT)), 0);
    EXPECT_EQ(std::memcmp(w->GetUnit(4), byPath.GetUnit(4), 32 * sizeof(CHNL_STRUCT)), 0);
    EXPECT_EQ(std::memcmp(w->GetUnit(12), byPath.GetUnit(12), byPath.GetCount(12) * sizeof(U1U2CH_MAP)), 0);
  }
}

TEST_F(ConReaderTest, InvalidHandlesAndClosedFilesAreRefused) {
  CWIRFile w;
  EXPECT_EQ(w.ReadCon(-1), 0);
  // Gives a descriptor number that was valid once, a different case from -1, which no open file
  // can have.
  int fd = ::open(Put(BuildCon(Sample())).c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_EQ(w.ReadCon(fd), 0);
  qxcore::MemFile closed;
  closed.Close();
  EXPECT_EQ(w.ReadCon(closed), 0);
}

// Every prefix of a valid image is refused by both forms, and leaves the
// object empty, also after an earlier successful read.
TEST_F(ConReaderTest, EveryTruncatedImageIsRefusedByBothForms) {
  const std::vector<uint8_t> bytes = BuildCon(Sample());
  CWIRFile w;
  qxcore::MemFile whole(bytes.data(), bytes.size());
  // Fills the object first, so the empty check at n = 0 proves that a refused read clears old
  // content.
  ASSERT_EQ(w.ReadCon(whole), 1);

  for (size_t n = 0; n < bytes.size(); ++n) {
    qxcore::MemFile mem(bytes.data(), n);
    ASSERT_EQ(w.ReadCon(mem), 0) << n;
    ASSERT_TRUE(IsEmptyConfig(w)) << n;
    // A new object over the same bytes, because the read before may have moved the position of the
    // first one.
    qxcore::MemFile again(bytes.data(), n);
    ASSERT_EQ(w.Read(again), 0) << n;
  }

  const std::string path = Put(bytes);
  int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // Goes downwards because the file is shortened in place; n runs from 2911 to 0, and the test
  // before the decrement keeps the unsigned counter from wrapping inside the loop.
  for (size_t n = bytes.size(); n-- > 0;) {
    ASSERT_EQ(::ftruncate(fd, off_t(n)), 0);
    // ftruncate leaves the file position where it was, and each read may move it, so the
    // descriptor is rewound before every attempt.
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    ASSERT_EQ(w.ReadCon(fd), 0) << n;
    ASSERT_TRUE(IsEmptyConfig(w)) << n;
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    ASSERT_EQ(w.Read(fd), 0) << n;
    ASSERT_EQ(w.Read(path.c_str()), 0) << n;
  }
  ::close(fd);
}

TEST_F(ConReaderTest, CountsBeyondTheImageAreRefused) {
  // The image has 2912 bytes, while 255 buses alone would need 255 * 72 = 18360 and six boards 6 *
  // 48 * 48 = 13824. The reader must refuse before it touches the records.
  for (auto [at, value] : {std::pair<size_t, uint8_t>{kConBusesAt, 255}, {kConLinesAt, 255}, {kConDSPAt, 6},
                           {kConDSPAt, 255}}) {
    std::vector<uint8_t> bytes = BuildCon(Sample());
    bytes[at] = value;
    qxcore::MemFile mem(bytes.data(), bytes.size());
    CWIRFile w;
    EXPECT_EQ(w.ReadCon(mem), 0) << at;
    EXPECT_TRUE(IsEmptyConfig(w)) << at;
  }
}

// Any head byte (and any channel owner or kind byte) set to 0x00 or 0xFF
// gives a refused image or a configuration within its blocks.
TEST_F(ConReaderTest, CorruptBytesNeverReachBeyondTheImage) {
  const std::vector<uint8_t> base = BuildCon(Sample());
  std::vector<size_t> positions;
  for (size_t at = 0; at < 232; ++at) positions.push_back(at);
  // 48 records, 16 analog and 32 digital, start at byte 232 + 72 + 304 = 608. Bytes 44 and 45 of
  // each are changed one at a time.
  for (size_t i = 0; i < 48; ++i) {
    positions.push_back(232 + 72 + 304 + i * 48 + 44);
    positions.push_back(232 + 72 + 304 + i * 48 + 45);
  }
  for (size_t at : positions) {
    for (uint8_t v : {uint8_t(0x00), uint8_t(0xFF)}) {
      std::vector<uint8_t> bytes = base;
      bytes[at] = v;
      qxcore::MemFile mem(bytes.data(), bytes.size());
      CWIRFile w;
      // Some of these changes are harmless, so either outcome is allowed. What must hold is that
      // an accepted image has at most six boards with 16 analog channels each, and a refused one
      // leaves nothing behind.
      if (w.Read(mem)) {
        EXPECT_EQ(w.GetCount(3), 16 * w.GetCount(10)) << at;
        EXPECT_LE(w.GetCount(10), 6) << at;
      } else {
        EXPECT_TRUE(IsEmptyConfig(w)) << at;
      }
    }
  }
}

}  // namespace
