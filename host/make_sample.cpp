// Writes the sample wiring configuration of the README's run command: a small
// station with a bus, a line, a main transformer and a generator, and a few
// analog and digital channels in use.
#include <cstdio>
#include <cstring>

#include "model/records.h"
#include "model/wirfile.h"

namespace {

void Name(char* field, const char* text) { std::snprintf(field, 48, "%s", text); }

uint32_t AddUnit(CWIRFile& f, uint8_t type, uint8_t subtype, const char* name, double ratedU) {
  UNIT1_STRUCT u;
  std::memset(&u, 0, sizeof u);
  u.byType = type;
  u.bySubType = subtype;
  u.dRatedU = ratedU;
  Name(u.szName, name);
  return f.SaveUnit(u) ? u.dwID : 0;
}

uint32_t AddSensor(CWIRFile& f, uint8_t kind, uint32_t owner, uint8_t side, uint8_t role, const char* name,
                   double primary, double secondary) {
  UNIT2_STRUCT s;
  std::memset(&s, 0, sizeof s);
  s.byKind = kind;
  s.dwOwner = owner;
  s.bySide = side;
  s.byRole = role;
  Name(s.szName, name);
  s.Pt.dPrimary = primary;
  s.Pt.dSecondary = secondary;
  s.Pt.dRatio = primary / secondary;
  return f.SaveUnit(s) ? s.dwID : 0;
}

void AnalogChannel(CWIRFile& f, int index, const char* name, uint32_t sensor, uint8_t unitType, uint8_t kind,
                   uint8_t code, double rated) {
  CHNL_STRUCT c;
  std::memset(&c, 0, sizeof c);
  Name(c.szName, name);
  c.byUsed = 1;
  c.dwU2ID = sensor;
  c.byU1Type = unitType;
  c.byKind = kind;
  c.byCode = code;
  c.dCoef = 1.0;
  c.dRated = rated;
  c.dRange = kind == wir::CHK_ACV ? 120.0 : 20.0 * rated;
  c.fFreq = 50.0f;
  f.SetAChnl(index, &c);
}

void DigitalChannel(CWIRFile& f, int index, const char* name, uint8_t code, uint8_t signalClass) {
  CHNL_STRUCT c;
  std::memset(&c, 0, sizeof c);
  Name(c.szName, name);
  c.byUsed = 1;
  c.byKind = wir::CHK_DIGITAL;
  c.byCode = code;
  c.byNormal = 1;
  c.byClass = signalClass;
  f.SetDChnl(index, &c);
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
  f.SetDSPCount(1, 1);
  head->nAC = 16;
  head->nDC = 32;

  const uint32_t bus = AddUnit(f, wir::UNIT_BUS, 0, "220kV I母", 220.0);
  const uint32_t line = AddUnit(f, wir::UNIT_LINE, wir::LINE_PLAIN, "东湖一线", 220.0);
  const uint32_t tr = AddUnit(f, wir::UNIT_TRANSFORMER, wir::TRN_MAIN, "1#主变", 220.0);
  const uint32_t gen = AddUnit(f, wir::UNIT_GENERATOR, wir::GEN_STEAM, "1#发电机", 20.0);
  if (!bus || !line || !tr || !gen) return 1;
  if (UNIT1_STRUCT* l = f.GetUnit1(line)) l->Line.dwBusID = bus;
  if (UNIT1_STRUCT* t = f.GetUnit1(tr)) {
    t->Trn.byWinding = wir::WIND_TWO;
    t->Trn.dCapacity = 360.0;
  }
  if (UNIT1_STRUCT* g = f.GetUnit1(gen)) {
    g->Gen.dCapacity = 300.0;
    g->Gen.dCosPhi = 0.85;
    g->Gen.fRatedFreq = 50.0f;
    g->Gen.dwMainTrID = tr;
  }

  const uint32_t pt = AddSensor(f, wir::SENSOR_PT, bus, wir::SIDE_BUS, wir::ROLE_BUS_U, "220kV I母电压", 220.0, 0.1);
  const uint32_t ct = AddSensor(f, wir::SENSOR_CT, line, 0, wir::ROLE_LINE_I1, "东湖一线电流", 1200.0, 1.0);
  if (!pt || !ct) return 1;
  AnalogChannel(f, 0, "220kV I母Ua", pt, wir::UNIT_BUS, wir::CHK_ACV, wir::Q_UA, 57.7);
  AnalogChannel(f, 1, "220kV I母Ub", pt, wir::UNIT_BUS, wir::CHK_ACV, wir::Q_UB, 57.7);
  AnalogChannel(f, 2, "220kV I母Uc", pt, wir::UNIT_BUS, wir::CHK_ACV, wir::Q_UC, 57.7);
  AnalogChannel(f, 4, "东湖一线Ia", ct, wir::UNIT_LINE, wir::CHK_ACI, wir::Q_IA, 1.0);
  AnalogChannel(f, 5, "东湖一线Ib", ct, wir::UNIT_LINE, wir::CHK_ACI, wir::Q_IB, 1.0);
  AnalogChannel(f, 6, "东湖一线Ic", ct, wir::UNIT_LINE, wir::CHK_ACI, wir::Q_IC, 1.0);
  DigitalChannel(f, 0, "东湖一线A相跳闸", wir::DF_TRIP_A, wir::SIG_PROTECTION);
  DigitalChannel(f, 1, "东湖一线B相跳闸", wir::DF_TRIP_B, wir::SIG_PROTECTION);
  DigitalChannel(f, 2, "东湖一线C相跳闸", wir::DF_TRIP_C, wir::SIG_PROTECTION);
  DigitalChannel(f, 3, "1#主变开关位置", wir::DF_PLAIN, wir::SIG_BREAKER);
  f.U1U2CHMapFill();

  if (!f.Save(argv[1]) || !CWIRFile::CheckFile(argv[1])) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
