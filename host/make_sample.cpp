// Writes the sample wiring configuration of the README's run command: a small
// but complete station. A 220 kV bus with its voltage transformer, two lines
// with their parameters and current transformers tied to the bus voltage, a
// three-winding main transformer 220/35/10.5 kV with its sides, branches and
// current transformers, a generator with its current and voltage
// transformers, and digital channels tied to their units.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/records.h"
#include "model/wirfile.h"

namespace {

// Writes up to 48 bytes, so the field must be at least that long. Longer text is cut to 47 bytes
// plus the terminator; the limit counts bytes, not characters.
void Name(char* field, const char* text) { std::snprintf(field, 48, "%s", text); }

UNIT1_STRUCT NewUnit(uint8_t type, uint8_t subtype, const char* name, double ratedU) {
  UNIT1_STRUCT u;
  // Clears every field and the padding, so members a caller does not set are zero, dwID among them
  // until the unit is stored.
  std::memset(&u, 0, sizeof u);
  u.byType = type;
  u.bySubType = subtype;
  u.dRatedU = ratedU;
  Name(u.szName, name);
  return u;
}

// Takes the unit by reference because its dwID is read back after the save and later records refer
// to it. Zero means failure.
uint32_t Store(CWIRFile& f, UNIT1_STRUCT& u) { return f.SaveUnit(u) ? u.dwID : 0; }

uint32_t AddSensor(CWIRFile& f, uint8_t kind, uint32_t owner, uint8_t side, uint8_t role, const char* name,
                   double primary, double secondary, uint32_t pt = 0) {
  UNIT2_STRUCT s;
  std::memset(&s, 0, sizeof s);
  s.byKind = kind;
  s.dwOwner = owner;
  s.bySide = side;
  s.byRole = role;
  Name(s.szName, name);
  s.Pt.dPrimary = primary;
  s.Pt.dSecondary = secondary;
  // Both transformer kinds use the Pt member. The secondary must not be zero: 220.0 over 0.1 gives
  // 2200, 10000.0 over 5.0 gives 2000.
  s.Pt.dRatio = primary / secondary;
  s.Pt.dwPTID = pt;
  return f.SaveUnit(s) ? s.dwID : 0;
}

// Channels `first`.. of the phases A, B, C (and the zero sequence when
// `withZero`) of one sensor.
void AnalogGroup(CWIRFile& f, int first, const char* prefix, uint32_t sensor, const UNIT1_STRUCT& unit,
                 bool voltage, double rated, bool withZero) {
  static const char* const kU[] = {"Ua", "Ub", "Uc", "3Uo"};
  static const char* const kI[] = {"Ia", "Ib", "Ic", "3Io"};
  // Without the zero sequence three channels are written: first = 12 fills 12 to 14 and leaves 15
  // as it was.
  for (int p = 0; p < (withZero ? 4 : 3); ++p) {
    CHNL_STRUCT c;
    std::memset(&c, 0, sizeof c);
    std::snprintf(c.szName, sizeof c.szName, "%s%s", prefix, voltage ? kU[p] : kI[p]);
    c.byUsed = 1;
    c.dwU2ID = sensor;
    // The channel carries only the unit's type and subtype. Which unit it belongs to follows from
    // the sensor, whose dwOwner holds the unit's ID.
    c.byU1Type = unit.byType;
    c.byU1SubType = unit.bySubType;
    c.byKind = voltage ? wir::CHK_ACV : wir::CHK_ACI;
    // Counts on the codes for the phases and the zero sequence following each other from Q_UA and
    // Q_IA in the order of kU and kI.
    c.byCode = static_cast<uint8_t>((voltage ? wir::Q_UA : wir::Q_IA) + p);
    c.dCoef = 1.0;
    // Only the zero-sequence voltage leaves the given rating: with rated 57.7 the phases keep 57.7
    // and 3Uo gets 100. A zero-sequence current keeps rated.
    c.dRated = voltage && p == 3 ? 100.0 : rated;
    // Currents get twenty times their rating, so 1.0 gives 20 and 5.0 gives 100; voltages have a
    // fixed range.
    c.dRange = voltage ? 120.0 : 20.0 * rated;
    c.fFreq = 50.0f;
    f.SetAChnl(first + p, &c);
  }
}

// The index counts in the digital array, separate from the analog one, so both start at 0.
void DigitalChannel(CWIRFile& f, int index, const char* name, uint8_t code, uint8_t signalClass,
                    const UNIT1_STRUCT& unit, uint32_t sensor) {
  CHNL_STRUCT c;
  std::memset(&c, 0, sizeof c);
  Name(c.szName, name);
  c.byUsed = 1;
  c.byKind = wir::CHK_DIGITAL;
  c.byCode = code;
  c.byNormal = 1;
  c.byClass = signalClass;
  c.byU1Type = unit.byType;
  c.byU1SubType = unit.bySubType;
  c.dwU2ID = sensor;
  f.SetDChnl(index, &c);
}

void LineParameters(UNIT1_STRUCT& l, uint32_t bus, double km) {
  l.dRatedI = 1200.0;
  // The bus must have been stored before, or its ID here would still be zero.
  l.Line.dwBusID = bus;
  l.Line.dLength = km;
  // Values that a float and six digits keep exactly, as the dialogs show them.
  l.Line.dR1 = 0.03125;
  // 0.40625 is 13/32, as 0.03125 is 1/32 and 0.00390625 is 1/256. A new value should likewise be a
  // sum of few powers of two, or it will not survive the float unchanged.
  l.Line.dX1 = 0.40625;
  l.Line.dR0 = 0.1875;
  l.Line.dX0 = 1.21875;
  l.Line.dC1 = 0.0078125;
  l.Line.dC0 = 0.00390625;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.wirf>\n", argv[0]);
    return 2;
  }
  CWIRFile f;
  ZA2VOZI_HEAD* head = f.GetHead();
  Name(head->szStation, "东湖电厂");
  std::snprintf(head->szStationNo, sizeof head->szStationNo, "%s", "0012");
  Name(head->szRecorder, "1#录波器");
  head->wRType = wir::RT_RE3R;
  // The board counts come before any channel is written, since changing them can replace the
  // channel arrays. The highest indexes used below are 34 analog and 9 digital, within the 48 and
  // 32 set here.
  f.SetDSPCount(3, 1);
  head->nAC = 48;
  head->nDC = 32;

  UNIT1_STRUCT bus = NewUnit(wir::UNIT_BUS, 0, "220kV I母", 220.0);
  UNIT1_STRUCT line1 = NewUnit(wir::UNIT_LINE, wir::LINE_PLAIN, "东湖一线", 220.0);
  UNIT1_STRUCT line2 = NewUnit(wir::UNIT_LINE, wir::LINE_PLAIN, "东湖二线", 220.0);
  UNIT1_STRUCT tr = NewUnit(wir::UNIT_TRANSFORMER, wir::TRN_MAIN, "1#主变", 220.0);
  UNIT1_STRUCT gen = NewUnit(wir::UNIT_GENERATOR, wir::GEN_STEAM, "1#发电机", 10.5);
  // Units are stored in the order of their references: the bus before the lines that hold its ID,
  // the transformer before the generator.
  if (!Store(f, bus)) return 1;
  LineParameters(line1, bus.dwID, 35.25);
  LineParameters(line2, bus.dwID, 48.5);
  tr.Trn.dCapacity = 180.0;
  tr.Trn.byWinding = wir::WIND_THREE;
  const struct {
    uint8_t group;
    double kV;
  } sides[3] = {{101, 220.0}, {115, 10.5}, {110, 35.0}};  // HV Y, LV d11, MV y0
  // The row number is the index into Side, so the low-voltage side goes to Side[1] and the
  // medium-voltage side to Side[2]; reordering the table would swap their groups and voltages.
  for (int s = 0; s < 3; ++s) {
    tr.Trn.Side[s].byGroup = sides[s].group;
    tr.Trn.Side[s].dRatedU = sides[s].kV;
    tr.Trn.Side[s].byBranches = 1;
  }
  if (!Store(f, line1) || !Store(f, line2) || !Store(f, tr)) return 1;
  gen.Gen.dCapacity = 150.0;
  gen.Gen.dCosPhi = 0.875;
  gen.Gen.dXd = 1.75;
  gen.Gen.dXq = 1.625;
  gen.Gen.fShuntMV = 100.0f;
  // The count matches the two wBranches entries filled below, with 3 and 2 branches, and the two
  // neutral-side current transformers added later.
  gen.Gen.byNeutralGroups = 2;
  gen.Gen.wBranches[0] = 3;
  gen.Gen.wBranches[1] = 2;
  gen.Gen.fTieX = 0.192f;
  gen.Gen.fXd1 = 0.25f;
  gen.Gen.dExciU = 300.0;
  gen.Gen.fNoLoadExciU = 110.0f;
  gen.Gen.fRatedFreq = 50.0f;
  // Valid only because the transformer was stored above; before that its dwID is zero.
  gen.Gen.dwMainTrID = tr.dwID;
  gen.dRatedI = 1500.0;
  if (!Store(f, gen)) return 1;

  // Voltage transformers are added before the current transformers that name them, as their IDs
  // are passed on as pt. Both voltages are in kV, so 0.1 stands for 100 V.
  const uint32_t busPT = AddSensor(f, wir::SENSOR_PT, bus.dwID, wir::SIDE_BUS, wir::ROLE_BUS_U, "220kV I母TV", 220.0, 0.1);
  const uint32_t l1CT =
      AddSensor(f, wir::SENSOR_CT, line1.dwID, 0, wir::ROLE_LINE_I1, "东湖一线TA", 1200.0, 1.0, busPT);
  const uint32_t l2CT =
      AddSensor(f, wir::SENSOR_CT, line2.dwID, 0, wir::ROLE_LINE_I1, "东湖二线TA", 1200.0, 1.0, busPT);
  // Each line's second current position (a breaker-and-a-half bay).
  const uint32_t l1CT2 =
      AddSensor(f, wir::SENSOR_CT, line1.dwID, 0, wir::ROLE_LINE_I2, "东湖一线TA2", 1200.0, 1.0, busPT);
  const uint32_t l2CT2 =
      AddSensor(f, wir::SENSOR_CT, line2.dwID, 0, wir::ROLE_LINE_I2, "东湖二线TA2", 1200.0, 1.0, busPT);
  const uint32_t hvCT =
      AddSensor(f, wir::SENSOR_CT, tr.dwID, wir::SIDE_HV, wir::ROLE_TRN_HV_I1, "1#主变高压侧TA", 600.0, 1.0, busPT);
  // No voltage transformer is given, so dwPTID stays 0 here and for the low-voltage side.
  const uint32_t mvCT =
      AddSensor(f, wir::SENSOR_CT, tr.dwID, wir::SIDE_MV, wir::ROLE_TRN_MV_I1, "1#主变中压侧TA", 3000.0, 1.0);
  const uint32_t lvCT =
      AddSensor(f, wir::SENSOR_CT, tr.dwID, wir::SIDE_LV, wir::ROLE_TRN_LV_I1, "1#主变低压侧TA", 10000.0, 5.0);
  const uint32_t genPT =
      AddSensor(f, wir::SENSOR_PT, gen.dwID, wir::SIDE_TERMINAL, wir::ROLE_GEN_U, "1#发电机机端TV", 10.5, 0.1);
  const uint32_t genCT = AddSensor(f, wir::SENSOR_CT, gen.dwID, wir::SIDE_TERMINAL, wir::ROLE_GEN_I,
                                   "1#发电机机端TA", 12000.0, 5.0, genPT);
  const uint32_t genNCT = AddSensor(f, wir::SENSOR_CT, gen.dwID, wir::SIDE_NEUTRAL1, wir::ROLE_GEN_N1_I,
                                    "1#发电机中性点TA", 12000.0, 5.0, genPT);
  // This sensor gets no channels below, like the second current transformers of the lines; it
  // exists only as a record tied to its unit.
  const uint32_t genN2CT = AddSensor(f, wir::SENSOR_CT, gen.dwID, wir::SIDE_NEUTRAL2, wir::ROLE_GEN_N2_I,
                                     "1#发电机中性点第２分支组TA", 12000.0, 5.0, genPT);
  if (!genN2CT) return 1;
  // Failures are gathered here instead of after each call. A failed busPT would put 0 into the
  // sensors that name it, but the program ends before anything is saved.
  if (!busPT || !l1CT || !l2CT || !l1CT2 || !l2CT2 || !hvCT || !mvCT || !lvCT || !genPT || !genCT || !genNCT) return 1;

  // Each group starts at a multiple of four, so groups of three leave a free channel: 15, 19, 23,
  // 27 and 31. The rating 57.7 is 100 V divided by the square root of three, the phase voltage.
  AnalogGroup(f, 0, "220kV I母", busPT, bus, true, 57.7, true);
  AnalogGroup(f, 4, "东湖一线", l1CT, line1, false, 1.0, true);
  AnalogGroup(f, 8, "东湖二线", l2CT, line2, false, 1.0, true);
  AnalogGroup(f, 12, "1#主变高压侧", hvCT, tr, false, 1.0, false);
  AnalogGroup(f, 16, "1#主变中压侧", mvCT, tr, false, 1.0, false);
  // The rating follows the secondary current of the sensor: 5.0 here, 1.0 for the groups on 1 A
  // transformers.
  AnalogGroup(f, 20, "1#主变低压侧", lvCT, tr, false, 5.0, false);
  AnalogGroup(f, 24, "1#发电机", genPT, gen, true, 57.7, false);
  AnalogGroup(f, 28, "1#发电机机端", genCT, gen, false, 5.0, false);
  AnalogGroup(f, 32, "1#发电机中性点", genNCT, gen, false, 5.0, false);

  DigitalChannel(f, 0, "东湖一线A相跳闸", wir::DF_TRIP_A, wir::SIG_PROTECTION, line1, l1CT);
  DigitalChannel(f, 1, "东湖一线B相跳闸", wir::DF_TRIP_B, wir::SIG_PROTECTION, line1, l1CT);
  DigitalChannel(f, 2, "东湖一线C相跳闸", wir::DF_TRIP_C, wir::SIG_PROTECTION, line1, l1CT);
  DigitalChannel(f, 3, "东湖一线开关位置", wir::DF_PLAIN, wir::SIG_BREAKER, line1, l1CT);
  DigitalChannel(f, 4, "东湖二线三相跳闸", wir::DF_TRIP_3PH, wir::SIG_PROTECTION, line2, l2CT);
  DigitalChannel(f, 5, "东湖二线开关位置", wir::DF_PLAIN, wir::SIG_BREAKER, line2, l2CT);
  DigitalChannel(f, 6, "1#主变差动保护", wir::DF_DIFF, wir::SIG_PROTECTION, tr, hvCT);
  DigitalChannel(f, 7, "1#主变高压侧开关位置", wir::DF_PLAIN, wir::SIG_BREAKER, tr, hvCT);
  DigitalChannel(f, 8, "1#发电机差动保护", wir::DF_DIFF, wir::SIG_PROTECTION, gen, genCT);
  DigitalChannel(f, 9, "1#发电机出口开关位置", wir::DF_PLAIN, wir::SIG_BREAKER, gen, genCT);
  // Runs after the last analog channel is set, because the map is filled from the channels as they
  // stand at this moment.
  f.U1U2CHMapFill();

  // The file is checked again after writing, so exit code 0 means that it passes the same test the
  // editor makes before opening one.
  if (!f.Save(argv[1]) || !CWIRFile::CheckFile(argv[1])) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
