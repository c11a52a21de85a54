// What a program that links the library sees: only the two public headers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/records.h"
#include "model/wirfile.h"

namespace {
// GoogleTest binds references; packed fields are read as values.
template <typename T>
T Val(T v) {
  return v;
}
}  // namespace

TEST(PublicApi, BuildQueryCopyAndClearAConfiguration) {
  CWIRFile cfg;
  ASSERT_EQ(cfg.SetDSPCount(1, 1), 1);
  // A new object has channel counts of 0, so board room alone does not make channels reachable.
  // One analog board holds 16 and one digital board 32.
  cfg.GetHead()->nAC = 16;
  cfg.GetHead()->nDC = 32;

  UNIT1_STRUCT line;
  std::memset(&line, 0, sizeof line);
  line.byType = wir::UNIT_LINE;
  wir::SetName(line.szName, "城东线");
  line.dRatedU = 110.0;
  ASSERT_EQ(cfg.SaveUnit(line), 1);

  UNIT2_STRUCT ct;
  std::memset(&ct, 0, sizeof ct);
  ct.byKind = wir::SENSOR_CT;
  // The line must be saved first, since SaveUnit writes the ID that the sensor needs as its owner.
  ct.dwOwner = line.dwID;
  wir::SetName(ct.szName, "城东线CT");
  ct.Pt.dPrimary = 1200.0;
  ct.Pt.dSecondary = 5.0;
  ct.Pt.dRatio = 240.0;
  ASSERT_EQ(cfg.SaveUnit(ct), 1);

  for (int i = 0; i < 3; ++i) {
    CHNL_STRUCT* c = cfg.GetAChnl(i);
    ASSERT_NE(c, nullptr);
    wir::SetName(c->szName, i == 0 ? "Ia" : i == 1 ? "Ib" : "Ic");
    c->byUsed = 1;
    c->dwU2ID = ct.dwID;
    c->byKind = wir::CHK_ACI;
    // Relies on the codes of Ia, Ib and Ic being consecutive.
    c->byCode = static_cast<uint8_t>(wir::Q_IA + i);
    c->dCoef = 1.0;
    c->dRated = 5.0;
    c->dRange = 100.0;
  }
  CHNL_STRUCT trip;
  std::memset(&trip, 0, sizeof trip);
  wir::SetName(trip.szName, "跳闸");
  trip.byUsed = 1;
  trip.dwU2ID = ct.dwID;
  trip.byKind = wir::CHK_DIGITAL;
  trip.byCode = wir::DF_TRIP_3PH;
  ASSERT_EQ(cfg.SetDChnl(0, &trip), 1);
  // Update derives the sensor's role, the digital channel's class and the map rows from the
  // records above. It has to run after the last record is in place and before the checks below
  // read those values.
  cfg.Update();

  // By ID, by index, by name.
  ASSERT_NE(cfg.GetUnit1(Val(line.dwID)), nullptr);
  EXPECT_EQ(cfg.GetUnit2(Val(ct.dwID))->byRole, wir::ROLE_LINE_I1);
  EXPECT_EQ(cfg.GetUnit1(cfg.GetAChnl(1))->dwID, Val(line.dwID));
  EXPECT_EQ(cfg.FindUnit1("Ib"), Val(line.dwID));
  EXPECT_EQ(cfg.FindUnit2("城东线CT"), Val(ct.dwID));
  EXPECT_EQ(cfg.GetDChnl(0)->byClass, wir::SIG_PROTECTION);
  std::vector<uint16_t> chnls;
  EXPECT_EQ(cfg.GetAChnlsOnU1(Val(line.dwID), chnls), 3);
  char unit[8];
  // A ratio of 1200 / 5 = 240 turns 5 A into 1200 A, reported as 1.2 KA.
  EXPECT_DOUBLE_EQ(cfg.Convert_2to1(0, 5.0, unit), 1.2);
  EXPECT_STREQ(unit, "KA");
  EXPECT_EQ(cfg.GetCount(12), 3);
  EXPECT_NE(cfg.U1U2CHMapGet(Val(line.dwID), wir::ROLE_LINE_I1, wir::CRIT_LINE, wir::Q_IC), nullptr);

  CWIRFile copy;
  ASSERT_EQ(copy.Copy(&cfg), 1);
  EXPECT_EQ(copy.GetCount(1), 1);
  EXPECT_EQ(copy.GetUsedACCount(), 3);
  EXPECT_EQ(copy.GetSize(), cfg.GetSize());

  // The clearing comes before the last lookup, so the copy must own its records.
  cfg.Empty();
  EXPECT_EQ(cfg.GetCount(1), 0);
  EXPECT_EQ(cfg.GetAChnl(0), nullptr);
  EXPECT_EQ(copy.FindUnit1("城东线"), Val(line.dwID));
}
