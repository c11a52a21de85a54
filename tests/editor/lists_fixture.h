#pragma once
// An editor run on a small configuration, for the channel list and the
// report printing tests.
#include <QElapsedTimer>
#include <QTreeWidget>
#include <cstring>
#include <functional>
#include <string>

#include "editor/acview.h"
#include "editor/dcview.h"
#include "editor/resource.h"
#include "platform/ui/gbk.h"
#include "shell_fixture.h"
#include "tests/fixtures/wirbuilder.h"

namespace liststest {

// Runs the event loop until `done` or about two seconds have passed.
inline bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > 2000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// 1#母线 with its PT on analog channels 0-2 (Ua, Ub, Uc); line L1 with its CT
// on channels 4-7 (Ia, Ib, Ic, 3Io); a DC voltage transducer on channel 9 and
// an angle channel without sensor on 10. Digital: channel 0 breaker reclose
// on the CT, channel 1 breaker class with code 44.
struct SmallConfig {
  wirfix::WirBuilder b;
  uint32_t bus, pt, line, ct, dc;
  explicit SmallConfig(uint8_t analogBoards = 1) : b(wir::RT_RE3R, analogBoards, 1) {
    bus = b.Bus("1#母线");
    pt = b.PT(bus, "1#PT", 0, 0, 110.0, 0.1);
    line = b.Line("L1", bus);
    ct = b.CT(line, "L1CT", 0, 0, 600.0, 5.0);
    dc = b.DC(bus, "直流变送器", 3, 1.0, 2.5, -1.0);
    b.AChnl(0, pt, wir::Q_UA, "Ua");
    b.AChnl(1, pt, wir::Q_UB, "Ub");
    b.AChnl(2, pt, wir::Q_UC, "Uc");
    b.AChnl(4, ct, wir::Q_IA, "Ia");
    b.AChnl(5, ct, wir::Q_IB, "Ib");
    b.AChnl(6, ct, wir::Q_IC, "Ic");
    b.AChnl(7, ct, wir::Q_3I0, "3I0");
    CHNL_STRUCT& d = b.AChnl(9, dc, wir::Q_DCV, "直流");
    d.dRated = 10;
    d.dRange = 12;
    d.dZeroDrift = 0.5;
    CHNL_STRUCT& a = b.AChnl(10, 0, wir::Q_ANGLE, "角度");
    a.byKind = wir::CHK_ACV;
    a.dRated = 3;
    a.dRange = 4;
    b.DChnl(0, ct, 45, "重合闸出口", wir::SIG_BREAKER);
    b.DChnl(1, ct, 44, "三跳", wir::SIG_BREAKER);
  }
};

class ListsTest : public shelltest::ShellTest {
 protected:
  wirfix::TempDir dir;

  // Writes the configuration, opens it and waits for both lists to fill.
  void OpenConfig(wirfix::WirBuilder& b, const std::string& name = "lists.wirf", uint32_t flags = 0x3F2) {
    const std::string path = dir.File(name);
    ASSERT_TRUE(b.WriteTo(path));
    ASSERT_NE(Open(path, flags), nullptr);
    ASSERT_TRUE(WaitFor([this] { return Rows(AC()) > 0 && Rows(DC()) > 0; }));
  }

  CACView* AC() const { return Frame() ? dynamic_cast<CACView*>(Frame()->GetTabView(2)) : nullptr; }
  CDCView* DC() const { return Frame() ? dynamic_cast<CDCView*>(Frame()->GetTabView(3)) : nullptr; }
  CWIRFile& Wir() const { return *Doc()->GetWIRFile(); }
  static int Rows(CWIRView* v) { return v ? v->GetListCtrl()->topLevelItemCount() : 0; }
  static QString Cell(CWIRView* v, int row, int col) { return v->GetListCtrl()->topLevelItem(row)->text(col); }
  static void Select(CWIRView* v, int row) {
    QTreeWidget* list = v->GetListCtrl();
    if (row < 0) {
      list->clearSelection();
      return;
    }
    list->setCurrentItem(list->topLevelItem(row));
  }
  // Shows tab `tab` as the user would choose it.
  void ShowTab(int tab) {
    Frame()->GetTabCtrl()->setCurrentIndex(tab);
    shelltest::Drain();
    ASSERT_EQ(Frame()->GetCurrentTab(), tab);
  }
  bool Enabled(qxfw::UINT id) const { return Frame()->IsCommandEnabled(id); }
  static std::string Name(const CHNL_STRUCT* c) { return std::string(c->szName, wir::NameLen(c->szName, 48)); }
  static bool IsZero(const CHNL_STRUCT* c) {
    static const CHNL_STRUCT zero{};
    return std::memcmp(c, &zero, sizeof zero) == 0;
  }
  // Map entries of analog channel `chnl`.
  int MapEntriesOf(int chnl) const {
    int n = 0;
    const int count = Wir().GetCount(12);
    auto* maps = static_cast<U1U2CH_MAP*>(Wir().GetUnit(12));
    for (int i = 0; i < count; ++i) n += maps[i].wChnl == chnl;
    return n;
  }
};

}  // namespace liststest
