// The digital channel dialog, driven through its controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "common/codetexts.h"
#include "dialogs/channel/dchnldlg.h"
#include "platform/ui/prompt.h"
#include "tests/dialogs/chdlg_util.h"
#include "tests/fixtures/conbuilder.h"
#include "tests/fixtures/wirbuilder.h"

using namespace chdlgtest;
using qxfw::test::Choose;
using qxfw::test::Press;
using wirfix::Val;

namespace {

// The tests open CDChnlDlg on one record of a station held in memory, work its controls in the
// callback given to RunDialog, and afterwards check the return code and the stored record. The
// callback runs while the dialog is open; OK writes into the station itself, so the record is read
// again from the file. A prompt::Script set up before the dialog answers its message boxes and
// keeps their text. OK on a record that would not change ends with IDCANCEL and leaves the bytes
// as they were.
class DChnlDlgTest : public ::testing::Test {
 protected:
  // The line gets its PT before its CT, so a rule that simply took the first sensor would pick the
  // PT and fail the tests of the tie. Channel 0 names the CT, the same tie that choosing this line
  // gives. The bus starts without a sensor.
  DChnlDlgTest() {
    line = b.Line("线路一");
    pt = b.PT(line, "线路一PT");
    ct = b.CT(line, "线路一CT");
    bus = b.Bus("1#母线");
    b.DChnl(0, ct, wir::DF_RECLOSE, "线路一重合闸", wir::SIG_PROTECTION);
  }
  // Gives the record inside the file, not a copy: a write through it changes what the next dialog
  // opens on. i counts from 0, the dialog's title from 1.
  CHNL_STRUCT& ch(int i) { return *b.File().GetDChnl(i); }
  int Unit(qxfw::Dialog& d, const char* name) { return Combo(d, 6018)->findText(qxfw::FromGbk(name)); }

  ScopedMode mode_{false};
  wirfix::WirBuilder b;
  uint32_t line, pt, ct, bus;
};

// Goes over the bytes of the whole record, so reserved bytes left behind by a delete count too.
bool AllZero(const CHNL_STRUCT& c) {
  const auto* p = reinterpret_cast<const uint8_t*>(&c);
  return std::all_of(p, p + sizeof c, [](uint8_t v) { return v == 0; });
}

}  // namespace

// Controls used from here on: 6064 signal type, 6063 flag, 6018 unit, 6114 normal state, 6011
// name, 6027 makes the name, 6012 deletes. A breaker code that its list lacks still shows with its
// own text, 三跳; a code below 40 takes the second entry instead, so 3 opens on 收信.
TEST_F(DChnlDlgTest, OpensWithTheFlagThatTheSignalTypeAdmits) {
  struct Case {
    const char* name;
    uint8_t used, signalClass, code;
    const char* type;
    const char* flag;
  };
  const Case cases[] = {
      {"new channel", 0, 0, 0, "保护动作", "跳A相"},
      {"breaker list lacks 44", 1, wir::SIG_BREAKER, wir::DF_TRIP_3PH, "开关状态", "三跳"},
      {"alarm", 1, wir::SIG_ALARM, wir::DF_CT_BROKEN, "装置告警", "TA断线"},
      {"code below 40 takes the second entry", 1, wir::SIG_OTHER, 3, "其他", "收信"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CHNL_STRUCT& r = ch(5);
    std::memset(&r, 0, sizeof r);
    r.byUsed = c.used;
    r.byClass = c.signalClass;
    r.byCode = c.code;
    CDChnlDlg dlg(&b.File(), 5);
    RunDialog(dlg, [&](qxfw::Dialog& d) {
      EXPECT_TRUE(d.windowTitle().endsWith(QStringLiteral(" - [6#开关量通道]")));
      EXPECT_EQ(Text(d, 6064), c.type);
      EXPECT_EQ(Text(d, 6063), c.flag);
      EXPECT_EQ(Shown(d, 6012), c.used != 0);
    });
  }
}

// Channel 0 opens on 重合闸 in the protection list. The breaker list has that flag as its fifth
// entry, so it stays selected; the list after that lacks it and falls back to its first entry, 位置.
TEST_F(DChnlDlgTest, SwitchingTheSignalTypeKeepsAFlagTheNewListHas) {
  CDChnlDlg dlg(&b.File(), 0);
  RunDialog(dlg, [&](qxfw::Dialog& d) {
    Shot(d, "614_digital");
    EXPECT_EQ(Text(d, 6063), "重合闸");
    EXPECT_EQ(Text(d, 6018), "线路一");
    EXPECT_EQ(Text(d, 6114), "常开");
    Choose(d, 6064, 1);
    EXPECT_EQ(Text(d, 6063), "重合闸");
    EXPECT_EQ(Items(d, 6063), (std::vector<std::string>{"状态", "A相跳闸", "B相跳闸", "C相跳闸", "重合闸"}));
    Choose(d, 6064, 2);
    EXPECT_EQ(Text(d, 6063), "位置");
  });
}

TEST_F(DChnlDlgTest, TheRecordIsBuiltFromTheFieldsAndTiedToTheUnitsCurrentTransformer) {
  const uint32_t lonely = b.Bus("2#母线");
  b.PT(bus, "1#母线PT");
  struct Case {
    const char* unit;
    uint32_t sensorField;
    uint8_t type;
  };
  const Case cases[] = {
      {"线路一", ct, wir::UNIT_LINE},   // a PT first, then the CT: the CT
      {"1#母线", 0, wir::UNIT_BUS},     // the first sensor of any kind (set below)
      {"2#母线", lonely, wir::UNIT_BUS},  // no sensor: the unit itself
  };
  const uint32_t busPT = b.File().FindUnit2("1#母线PT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    // Channel 3 carries over between the cases: the second opens on the record that the first
    // stored, and the different unit makes OK write again.
    CDChnlDlg dlg(&b.File(), 3);
    const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
      // The order matters: the type refills the flag list, so the flag is picked after it, and
      // 6027 comes after both flag and unit because it joins the two, for example 线路一 and TA断线.
      Choose(d, 6064, 3);
      Choose(d, 6063, 2);  // TA断线
      Choose(d, 6114, 1);
      Choose(d, 6018, Unit(d, c.unit));
      Press(d, 6027);
      Press(d, qxfw::IDOK);
    });
    ASSERT_EQ(rc, qxfw::IDOK);
    const CHNL_STRUCT& r = ch(3);
    EXPECT_EQ(std::string(r.szName), std::string(c.unit) + "TA断线");
    EXPECT_EQ(r.byUsed, 1);
    EXPECT_EQ(r.byKind, wir::CHK_DIGITAL);
    EXPECT_EQ(r.byClass, wir::SIG_ALARM);
    EXPECT_EQ(r.byCode, wir::DF_CT_BROKEN);
    EXPECT_EQ(r.byNormal, 1);
    EXPECT_EQ(r.byU1Type, c.type);
    EXPECT_EQ(Val(r.dwU2ID), c.sensorField ? c.sensorField : busPT);
  }
}

TEST_F(DChnlDlgTest, NoRelatedUnitIsAskedFor) {
  const std::vector<uint8_t> before = wirfix::Snapshot(b.File());
  {
    qxfw::prompt::Script script({qxfw::IDNO});
    CDChnlDlg dlg(&b.File(), 2);
    const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
      Type(d, 6011, "备用");
      Press(d, qxfw::IDOK);
      ASSERT_EQ(script.Prompts().size(), 1u);
      EXPECT_EQ(script.Prompts()[0].text, "该通道是否与任何一次设备都无关联？");
      EXPECT_EQ(script.Prompts()[0].style, qxfw::MB_YESNO | qxfw::MB_ICONQUESTION);
      EXPECT_TRUE(d.isVisible());
      EXPECT_TRUE(HasFocus(d, 6018));
    });
    // No left the dialog open, and a dialog still open when the callback ends is reported as
    // IDCANCEL.
    EXPECT_EQ(rc, qxfw::IDCANCEL);
    EXPECT_EQ(wirfix::Snapshot(b.File()), before);
  }
  qxfw::prompt::Script script({qxfw::IDYES});
  CDChnlDlg dlg(&b.File(), 2);
  const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
    Type(d, 6011, "备用  ");
    Press(d, qxfw::IDOK);
  });
  ASSERT_EQ(rc, qxfw::IDOK);
  EXPECT_STREQ(ch(2).szName, "备用");
  EXPECT_EQ(ch(2).byU1Type, 0);
  EXPECT_EQ(ch(2).byU1SubType, 0);
  EXPECT_EQ(Val(ch(2).dwU2ID), 0u);
  EXPECT_EQ(ch(2).byCode, wir::DF_TRIP_A);
}

TEST_F(DChnlDlgTest, FailedChecksNameTheField) {
  struct Case {
    const char* name;
    uint8_t signalClass;
    const char* text;
    const char* message;  // the check's own message starts so
    int focus;
  };
  const Case cases[] = {
      {"empty name", wir::SIG_PROTECTION, "   ", "请给该通道命名！", 6011},
      {"forbidden character", wir::SIG_PROTECTION, "A|B", "名称［A|B］", 6011},
      {"class outside the lists", 9, "开关", "请指定该开关量通道的信号类型！", 6064},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written before the snapshot, so that the class 9, which no list covers, belongs to the state
    // that must survive the refused OK.
    ch(0).byClass = c.signalClass;
    const std::vector<uint8_t> before = wirfix::Snapshot(b.File());
    qxfw::prompt::Script script;
    CDChnlDlg dlg(&b.File(), 0);
    const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
      Type(d, 6011, c.text);
      Press(d, qxfw::IDOK);
      ASSERT_EQ(script.Prompts().size(), 1u);
      // rfind from position 0 can match only at the start, so a result of 0 means that the text
      // begins with c.message.
      EXPECT_EQ(script.Prompts()[0].text.rfind(c.message, 0), 0u) << script.Prompts()[0].text;
      EXPECT_EQ(script.Prompts()[0].icon, qxfw::MB_ICONSTOP);
      EXPECT_TRUE(d.isVisible());
      EXPECT_TRUE(HasFocus(d, c.focus));
    });
    EXPECT_EQ(rc, qxfw::IDCANCEL);
    EXPECT_EQ(wirfix::Snapshot(b.File()), before);
  }
}

// An OK on fields the user left as they opened keeps every stored byte,
// also those the dialog cannot show, and the sensor the channel names.
TEST_F(DChnlDlgTest, UntouchedOkKeepsTheStoredRecord) {
  struct Case {
    const char* name;
    std::function<void(CHNL_STRUCT&)> stored;
    std::vector<qxfw::prompt::Answer> answers;  // to the question about no related unit
  };
  // The cases add up, since all of them change channel 0 of one station: the stale subtype 9 of
  // the fourth meets the PT tie set by the third. The snapshot is taken after each change and
  // holds the sum.
  const Case cases[] = {
      {"settled record", [](CHNL_STRUCT&) {}, {}},
      {"tied to the line itself, which has a CT", [&](CHNL_STRUCT& r) { r.dwU2ID = line; }, {}},
      {"tied to the line's PT", [&](CHNL_STRUCT& r) { r.dwU2ID = pt; }, {}},
      {"stale copy of the unit's type", [](CHNL_STRUCT& r) { r.byU1SubType = 9; }, {}},
      {"analog values left in a digital record", [](CHNL_STRUCT& r) {
         r.dRated = 57.7;
         r.fRange = 2.5f;
         r.fFreq = 50.0f;
         r.byReserved2[3] = 7;
       }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.stored(ch(0));
    const std::vector<uint8_t> before = wirfix::Snapshot(b.File());
    qxfw::prompt::Script script(c.answers);
    CDChnlDlg dlg(&b.File(), 0);
    EXPECT_EQ(RunDialog(dlg, [&](qxfw::Dialog& d) { Press(d, qxfw::IDOK); }), qxfw::IDCANCEL);
    // If OK worked the tie out anew, the cases tied to the line and to its PT would end on the CT
    // and differ here.
    EXPECT_EQ(wirfix::Snapshot(b.File()), before);
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// A channel that opens on "no unit" (its sensor or the sensor's owner is
// gone) keeps no tie once the user confirms that it has none, whether he
// changed another field or not.
TEST_F(DChnlDlgTest, YesToNoRelatedUnitDropsTheStoredTie) {
  // Owner 0 gives a CT that exists but belongs to no unit, so there is no unit to select for it.
  const uint32_t orphan = b.CT(0, "无主CT");
  struct Case {
    const char* name;
    uint32_t sensorField;
    const char* rename;  // null: OK on the fields as they opened
  };
  const Case cases[] = {
      {"sensor that is gone, renamed", 777, "改名"},
      {"sensor that is gone, untouched", 777, nullptr},
      {"sensor without an owner, renamed", orphan, "改名"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ch(0).dwU2ID = c.sensorField;
    // Type and subtype are filled so that the test sees the whole tie go, not just the sensor id.
    ch(0).byU1Type = wir::UNIT_LINE;
    ch(0).byU1SubType = 1;
    ch(0).byReserved2[3] = 7;
    qxfw::prompt::Script script({qxfw::IDYES});
    CDChnlDlg dlg(&b.File(), 0);
    const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
      EXPECT_EQ(Text(d, 6018), "〈不关联任何一次设备〉");
      if (c.rename) Type(d, 6011, c.rename);
      Press(d, qxfw::IDOK);
    });
    // IDOK holds for the untouched case too, because dropping the tie is itself a change.
    EXPECT_EQ(rc, qxfw::IDOK);
    ASSERT_EQ(script.Prompts().size(), 1u);
    EXPECT_EQ(script.Prompts()[0].text, "该通道是否与任何一次设备都无关联？");
    EXPECT_EQ(Val(ch(0).dwU2ID), 0u);
    EXPECT_EQ(ch(0).byU1Type, 0);
    EXPECT_EQ(ch(0).byU1SubType, 0);
    EXPECT_STREQ(ch(0).szName, c.rename ? c.rename : "线路一重合闸");
    EXPECT_EQ(ch(0).byReserved2[3], 7) << "bytes the dialog does not show stay";
    // The first case leaves 改名 behind, and the untouched case after it expects the fixture's name,
    // so the name is put back.
    std::strcpy(ch(0).szName, "线路一重合闸");
  }
}

// A change of one field keeps the stored bytes the dialog does not show; a
// change of the unit ties the channel to the new unit's CT.
TEST_F(DChnlDlgTest, AChangedFieldKeepsTheOthers) {
  // This tie differs from the CT that picking the line would give, so a rename that worked the tie
  // out again would show.
  ch(0).dwU2ID = line;
  ch(0).byReserved2[3] = 7;
  CDChnlDlg renamed(&b.File(), 0);
  ASSERT_EQ(RunDialog(renamed, [&](qxfw::Dialog& d) {
              Type(d, 6011, "改名");
              Press(d, qxfw::IDOK);
            }),
            qxfw::IDOK);
  EXPECT_STREQ(ch(0).szName, "改名");
  EXPECT_EQ(Val(ch(0).dwU2ID), line);
  EXPECT_EQ(ch(0).byReserved2[3], 7);

  const uint32_t other = b.Line("线路二");
  const uint32_t otherCT = b.CT(other, "线路二CT");
  CDChnlDlg moved(&b.File(), 0);
  ASSERT_EQ(RunDialog(moved, [&](qxfw::Dialog& d) {
              Choose(d, 6018, Unit(d, "线路二"));
              Press(d, qxfw::IDOK);
            }),
            qxfw::IDOK);
  EXPECT_EQ(Val(ch(0).dwU2ID), otherCT);
}

// A stored 7 opens with nothing selected and survives OK unless the user picks an entry: {7, -1,
// 7} keeps it, {7, 1, 1} replaces it with 1.
TEST_F(DChnlDlgTest, StoredNormalStateTheListDoesNotKnowIsKept) {
  struct Case {
    uint8_t stored;
    int choose;  // -1: the list is left as it opens
    uint8_t expected;
  } cases[] = {{7, -1, 7}, {7, 1, 1}, {1, -1, 1}, {0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.stored));
    ch(0).byNormal = c.stored;
    CDChnlDlg dlg(&b.File(), 0);
    RunDialog(dlg, [&](qxfw::Dialog& d) {
      if (c.stored > 1) {
        EXPECT_EQ(Combo(d, 6114)->currentIndex(), -1);
      }
      if (c.choose >= 0) Choose(d, 6114, c.choose);
      Type(d, 6011, "改名");  // so that OK writes the record
      Press(d, qxfw::IDOK);
    });
    EXPECT_EQ(ch(0).byNormal, c.expected);
    EXPECT_STREQ(ch(0).szName, "改名");
    // With 改名 still stored, the next rename would change nothing, and OK might then have no reason
    // to write.
    std::strcpy(ch(0).szName, "线路一重合闸");
  }
}

// An old recorder's file converts to codes that the list of their class
// lacks; the list offers such a stored code with its own text.
TEST(DChnlDlgConverted, AStoredCodeTheListLacksIsOfferedAndKept) {
  ScopedMode mode(false);
  CWIRFile w;
  ASSERT_EQ(fixtures::legacy::ReadImage(fixtures::legacy::BuildCon(fixtures::legacy::SubstationCon()), w), 1);
  struct Case {
    int chnl;
    uint8_t code;
    const char* type;
    // Empty means that only the last entry is checked, the place where a stored code missing from
    // its list is added.
    std::vector<std::string> items;
  };
  const std::vector<std::string> breaker = {"状态", "A相跳闸", "B相跳闸", "C相跳闸", "重合闸"};
  const Case cases[] = {
      {0, wir::DF_ZERO_SEQ, "保护动作", {}},
      {1, wir::DF_OTHER, "其他", {"信号", "收信", "发信", "其他"}},
      {2, wir::DF_TRIP_3PH, "开关状态", {"状态", "A相跳闸", "B相跳闸", "C相跳闸", "重合闸", "三跳"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chnl);
    ASSERT_EQ(w.GetDChnl(c.chnl)->byCode, c.code);
    const CHNL_STRUCT before = *w.GetDChnl(c.chnl);
    CDChnlDlg dlg(&w, c.chnl);
    const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
      if (c.chnl == 2) Shot(d, "614_stored_code");
      EXPECT_EQ(Text(d, 6064), c.type);
      EXPECT_EQ(Text(d, 6063), QuantityName(c.code));
      if (!c.items.empty()) EXPECT_EQ(Items(d, 6063), c.items);
      else EXPECT_EQ(Items(d, 6063).back(), "零序");
      Press(d, qxfw::IDOK);
    });
    EXPECT_EQ(rc, qxfw::IDCANCEL);
    EXPECT_EQ(std::memcmp(w.GetDChnl(c.chnl), &before, sizeof before), 0);
  }

  // Only the list of the stored signal type offers it: in any other list a
  // code that it lacks goes to the first entry.
  std::vector<std::string> breakerAndStored = breaker;
  breakerAndStored.push_back("三跳");
  // One walk through the lists of channel 2, stored as a breaker signal with code 44. A flag is
  // carried over by its code, not its text: 44 reads 跳三相 under protection and 三跳 under breaker.
  CDChnlDlg dlg(&w, 2);
  const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
    Choose(d, 6064, 0);
    EXPECT_EQ(Text(d, 6063), "跳三相");  // the protection list has 44
    EXPECT_EQ(Items(d, 6063).size(), 17u);
    Choose(d, 6064, 2);
    EXPECT_EQ(Items(d, 6063), (std::vector<std::string>{"位置", "接地"}));
    EXPECT_EQ(Text(d, 6063), "位置");
    Choose(d, 6064, 0);
    Choose(d, 6063, 5);  // 跳三相 again
    Choose(d, 6064, 1);
    EXPECT_EQ(Text(d, 6063), "三跳");
    Choose(d, 6063, 1);  // A相跳闸
    Choose(d, 6064, 3);
    EXPECT_EQ(Text(d, 6063), "告警");
    // The stored 三跳 is still offered at the end of this list, but the flag carried over is now 告警,
    // which the list lacks, so the first entry is selected and not the stored one.
    Choose(d, 6064, 1);
    EXPECT_EQ(Items(d, 6063), breakerAndStored);
    EXPECT_EQ(Text(d, 6063), "状态");
    Choose(d, 6063, 4);  // 重合闸
    Press(d, qxfw::IDOK);
  });
  EXPECT_EQ(rc, qxfw::IDOK);
  EXPECT_EQ(w.GetDChnl(2)->byCode, wir::DF_RECLOSE);
}

// Without a unit the name is made from the channel number, counted from 1, and the flag: index 4
// gives 5#, then 开关量 and 信号.
TEST_F(DChnlDlgTest, AutoNameWithoutUnitNumbersTheChannel) {
  CDChnlDlg dlg(&b.File(), 4);
  RunDialog(dlg, [&](qxfw::Dialog& d) {
    Choose(d, 6064, 4);
    Press(d, 6027);
    EXPECT_EQ(Text(d, 6011), "5#开关量信号");  // 41 is not in the list: its first entry
  });
}

// Yes ends the dialog with IDOK without OK being pressed, and the record is zeroed at once; after
// No the record stays in use and the run ends with IDCANCEL.
TEST_F(DChnlDlgTest, DeleteAsksAndZeroesTheRecord) {
  {
    qxfw::prompt::Script script({qxfw::IDNO});
    CDChnlDlg dlg(&b.File(), 0);
    EXPECT_EQ(RunDialog(dlg, [&](qxfw::Dialog& d) { Press(d, 6012); }), qxfw::IDCANCEL);
    EXPECT_EQ(script.Prompts().at(0).text, "确认将要删除该通道的数据！");
    EXPECT_EQ(ch(0).byUsed, 1);
  }
  qxfw::prompt::Script script({qxfw::IDYES});
  CDChnlDlg dlg(&b.File(), 0);
  EXPECT_EQ(RunDialog(dlg, [&](qxfw::Dialog& d) { Press(d, 6012); }), qxfw::IDOK);
  EXPECT_TRUE(AllZero(ch(0)));
}

TEST_F(DChnlDlgTest, ViewingModeOnlyShows) {
  ScopedMode viewing(true);
  CDChnlDlg dlg(&b.File(), 0);
  RunDialog(dlg, [&](qxfw::Dialog& d) {
    for (int id : {6018, 6063, 6027, 6011, 6114, 6012, 6064, qxfw::IDOK}) EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_TRUE(Enabled(d, qxfw::IDCANCEL));
  });
}
