/*
 * Turns a wiring configuration into the flat list of text lines that the report prints.
 * BuildReportLines empties the caller's vector and runs four section functions over the same
 * configuration; each appends through one Report object, which alone puts the heading marks,
 * indents and label columns on the lines. The equipment section works from each primary unit to
 * the sensors it owns, while the channel sections work from a channel back to its unit. Lines come
 * out in print order and are not moved afterwards, so the order of the calls is the layout of the
 * report.
 */
#include "editor/report/reportlines.h"

#include <cstdio>
#include <cstring>

#include "common/codetexts.h"
#include "common/textutil.h"
#include "model/records.h"
#include "model/wirfile.h"
#include "platform/core/numtext.h"

namespace {

using qxcore::FormatG;
using wir::FieldText;

const char kIndent[] = "    ";

std::string Text(const CodeTextTable& table, int code) { return CodeText(table, code); }

// The label padded with blanks on the right to `width` bytes.
std::string Pad(const char* label, size_t width) {
  std::string s = label;
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// Holds no text of its own: every method appends exactly one line to the caller's vector.
class Report {
 public:
  explicit Report(std::vector<std::string>& lines) : lines_(lines) {}

  // The level must stay a single digit, because the text follows it without a separator: level 0
  // with "一．装置信息" gives "@0一．装置信息".
  void Heading(int level, const std::string& text) { lines_.push_back("@" + NumD(level) + text); }
  // "%s%-20s：<value>"
  void Item(const char* label, const std::string& value) {
    // The width counts bytes. In GBK a Chinese character takes two, so "厂站名称" is 8 bytes and gets
    // 12 blanks; a label over 20 bytes is kept whole and moves its colon right.
    lines_.push_back(kIndent + Pad(label, 20) + "：" + value);
  }
  void Number(const char* label, double v, const char* unit = "") { Item(label, FormatG(v) + unit); }
  void Count(const char* label, long long v) { Item(label, NumD(v)); }
  // "%s%s%-16s：<value>", the lines of a transformer side block.
  void SideItem(const char* label, const std::string& value) {
    lines_.push_back(std::string(kIndent) + kIndent + Pad(label, 16) + "：" + value);
  }
  // The line goes in unchanged, so it must not begin with "@", or it would count as a heading. The
  // caller here begins it with blanks.
  void Raw(const std::string& line) { lines_.push_back(line); }

 private:
  // A reference, so the vector must outlive the Report.
  std::vector<std::string>& lines_;
};

// The name of the unit with `id`, or "无" when there is none.
std::string UnitNameOrNone(CWIRFile& wir, uint32_t id) {
  // ID 0 means no link and is not looked up; an ID that finds no unit gives the same "无".
  const UNIT1_STRUCT* u = id ? wir.GetUnit1(id) : nullptr;
  return u ? FieldText(u->szName, sizeof u->szName) : std::string("无");
}

std::string Formula(const UNIT2_STRUCT& s) {
  // The parentheses keep a negative number readable after the plus sign: slope 2.5, intercept -3
  // and unit A give "Y1(A)=(2.5)×Y2+(-3)".
  return "Y1(" + FieldText(s.Dc.szUnit, sizeof s.Dc.szUnit) + ")=(" + FormatG(s.Dc.dSlope) + ")×Y2+(" + FormatG(s.Dc.dIntercept) + ")";
}

void DeviceSection(CWIRFile& wir, Report& r) {
  const ZA2VOZI_HEAD* head = wir.GetHead();
  r.Heading(0, "一．装置信息");
  r.Item("厂站名称", FieldText(head->szStation, sizeof head->szStation));
  r.Item("厂站编号", FieldText(head->szStationNo, sizeof head->szStationNo));
  r.Item("装置名称", FieldText(head->szRecorder, sizeof head->szRecorder));
  r.Item("装置型号", FieldText(head->szModel, sizeof head->szModel));
  r.Count("模拟量通道数", head->nAC);
  r.Count("开关量通道数", head->nDC);
}

void LineItems(CWIRFile& wir, const UNIT1_STRUCT& u, Report& r) {
  const auto& ln = u.Line;
  r.Item("次分类", Text(g_CodeTexts.lineSubclass, u.bySubType));
  r.Item("相关电压", UnitNameOrNone(wir, ln.dwBusID));
  r.Item("双回线", UnitNameOrNone(wir, ln.dwParallelID));
  r.Number("线路长度", ln.dLength, "(km)");
  r.Number("单位正序电阻", ln.dR1, "(Ω/km)");
  r.Number("单位零序电阻", ln.dR0, "(Ω/km)");
  r.Number("单位正序电抗", ln.dX1, "(Ω/km)");
  r.Number("单位零序电抗", ln.dX0, "(Ω/km)");
  r.Number("单位正序分布电容", ln.dC1, "(μf/km)");
  r.Number("单位零序分布电容", ln.dC0, "(μf/km)");
  r.Number("单位正序分布电导", ln.dG1, "(S/km)");
  r.Number("单位零序分布电导", ln.dG0, "(S/km)");
  // Mutual impedance has a meaning only between two lines, so both rows appear only when the
  // parallel line is found, the same condition under which "双回线" above shows a name.
  if (ln.dwParallelID && wir.GetUnit1(ln.dwParallelID)) {
    r.Number("线间单位互感电阻", ln.dRm, "(Ω/km)");
    r.Number("线间单位互感电抗", ln.dXm, "(Ω/km)");
  }
}

void TransformerItems(const UNIT1_STRUCT& u, Report& r) {
  const auto& tr = u.Trn;
  r.Item("次分类", Text(g_CodeTexts.trSubclass, u.bySubType));
  r.Number("额定容量", tr.dCapacity, "(MVA)");
  r.Item("绕组类型", Text(g_CodeTexts.windingType, tr.byWinding));
  // An autotransformer's dialog stores all three sides, as a three-winding
  // transformer's does: both print three side blocks.
  int sides = tr.byWinding == 1 ? 3 : tr.byWinding;
  // Keeps the loop inside the three-entry array: a stored 2 prints two blocks, 1 or 3 prints
  // three, 7 is cut to three, and 0 prints none.
  if (sides > 3) sides = 3;
  const TRN_SIDE* side[3] = {&tr.Side[0], &tr.Side[1], &tr.Side[2]};
  for (int k = 0; k < sides; ++k) {
    // k counts from 0 as the code into the side names, while the printed number counts from 1.
    r.Heading(2, std::string(kIndent) + NumD(k + 1) + "．" + Text(g_CodeTexts.windingSide, k));
    r.SideItem("一次侧额定电压", FormatG(side[k]->dRatedU) + "(kV)");
    r.SideItem("分支数", NumD(side[k]->byBranches));
    r.SideItem("接线方式", GetWindingText(side[k]->byGroup));
  }
}

void GeneratorItems(CWIRFile& wir, const UNIT1_STRUCT& u, Report& r) {
  const auto& g = u.Gen;
  r.Item("次分类", Text(g_CodeTexts.turbine, u.bySubType));
  r.Number("额定容量", g.dCapacity, "(MW)");
  r.Number("额定频率", g.fRatedFreq, "(Hz)");
  r.Number("功率因数", g.dCosPhi);
  // Rated voltage and current come from the part of the record common to the unit types, not from
  // the generator's own block.
  r.Number("一次侧额定电压", u.dRatedU, "(kV)");
  r.Number("转子电流额定值", u.dRatedI, "(A)");
  r.Number("转子分流器二次额定值", g.fShuntMV, "(mV)");
  r.Number("额定励磁电压", g.dExciU, "(V)");
  r.Number("空载额定励磁电压", g.fNoLoadExciU, "(V)");
  r.Number("纵轴同步电抗", g.dXd, "(标么值)");
  r.Number("交轴同步电抗", g.dXq, "(标么值)");
  r.Number("暂态纵轴同步电抗", g.fXd1, "(标么值)");
  r.Item("励磁方式", Text(g_CodeTexts.excitationMode, g.byExciMode));
  r.Count("中性点分支组数", g.byNeutralGroups);
  // The branch count is read as a signed 16-bit number, so stored bits 0xFFFF print as -1. A
  // group's row appears only if the group count reaches it.
  if (g.byNeutralGroups >= 1) r.Count("中性点第一分支组分支数", static_cast<int16_t>(g.wBranches[0]));
  if (g.byNeutralGroups >= 2) r.Count("中性点第二分支组分支数", static_cast<int16_t>(g.wBranches[1]));
  r.Item("相关主变", UnitNameOrNone(wir, g.dwMainTrID));
}

void ExciterItems(CWIRFile& wir, const UNIT1_STRUCT& u, Report& r) {
  r.Item("次分类", Text(g_CodeTexts.exciterSubclass, u.bySubType));
  r.Number("一次侧额定电压", u.dRatedU, "(kV)");
  r.Number("额定频率", u.Exc.dRatedFreq, "(Hz)");
  r.Item("相关发电机", UnitNameOrNone(wir, u.Exc.dwGenID));
}

void EquipmentSection(CWIRFile& wir, Report& r) {
  r.Heading(0, "二．一次设备信息");
  const int nUnits = wir.GetCount(1);
  const UNIT1_STRUCT* units = static_cast<const UNIT1_STRUCT*>(wir.GetUnit(1));
  const int nSensors = wir.GetCount(2);
  const UNIT2_STRUCT* sensors = static_cast<const UNIT2_STRUCT*>(wir.GetUnit(2));
  // A null unit array ends the loop at once, leaving only the section heading.
  for (int k = 0; k < nUnits && units; ++k) {
    const UNIT1_STRUCT& u = units[k];
    char number[32];
    snprintf(number, sizeof number, " %2d．", k + 1);
    r.Heading(1, number + FieldText(u.szName, sizeof u.szName));
    r.Item("主分类", Text(g_CodeTexts.unitClass, u.byType));
    r.Item("系统ID", NumD(u.dwSysID));
    // A type outside 1 to 5 keeps its name, class and system ID and still gets its sensor list.
    switch (u.byType) {
      case 1: r.Number("一次额定电压", u.dRatedU, "(kV)"); break;
      case 2: LineItems(wir, u, r); break;
      case 3: TransformerItems(u, r); break;
      case 4: GeneratorItems(wir, u, r); break;
      case 5: ExciterItems(wir, u, r); break;
      default: break;
    }
    r.Heading(2, " ● 互感器清单");
    int j = 0;
    for (int i = 0; i < nSensors && sensors; ++i) {
      const UNIT2_STRUCT& s = sensors[i];
      // Sensors are stored in one list for all units, so each unit scans the whole list for its
      // own ID. j rises only on a match: sensors at positions 4 and 9 are numbered 1 and 2.
      if (s.dwOwner != u.dwID) continue;
      char entry[32];
      snprintf(entry, sizeof entry, "   %2d) ", ++j);
      r.Raw(entry + FieldText(s.szName, sizeof s.szName));
      switch (s.byKind) {
        case 1:
          // Voltage and current transformers share the Pt fields; only the printed units differ.
          // Kinds 3 and 4 use the Dc fields through Formula.
          r.Item("TV变比", FormatG(s.Pt.dPrimary) + "(kV)/" + FormatG(s.Pt.dSecondary) + "(kV)=" + FormatG(s.Pt.dRatio));
          break;
        case 2:
          r.Item("TA变比", FormatG(s.Pt.dPrimary) + "(A)/" + FormatG(s.Pt.dSecondary) + "(A)=" + FormatG(s.Pt.dRatio));
          break;
        case 3:
        case 4: r.Item("实际值换算公式", Formula(s)); break;
        default: break;
      }
    }
  }
}

void AnalogSection(CWIRFile& wir, Report& r) {
  r.Heading(0, "三．模拟量通道信息");
  const int n = wir.GetCount(3);
  for (int i = 0; i < n; ++i) {
    const CHNL_STRUCT* ch = wir.GetAChnl(i);
    // Unused channels are left out, but the number printed is the channel's position: with channel
    // 2 unused the list reads 1, 3.
    if (!ch || !ch->byUsed) continue;
    char number[32];
    snprintf(number, sizeof number, " %2d．", i + 1);
    r.Heading(1, number + FieldText(ch->szName, sizeof ch->szName));
    r.Item("通道标志", QuantityName(ch->byCode));
    // A frequency below 1 Hz prints no row.
    if (ch->fFreq >= 1.0f) r.Number("额定频率", ch->fFreq, "(Hz)");
    // One unit serves the rated value, range and zero drift: kinds 1, 3 and 5 are in volts, every
    // other kind in amperes.
    const char* unit = (ch->byKind == 1 || ch->byKind == 3 || ch->byKind == 5) ? "(V)" : "(A)";
    r.Number("通道额定值", ch->dRated, unit);
    r.Number("通道量程", ch->dRange, unit);
    r.Number("修正系数", ch->dCoef);
    r.Number("零漂", ch->dZeroDrift, unit);
    const UNIT2_STRUCT* s = wir.GetUnit2(ch->dwU2ID);
    // A channel without a sensor ends here with its own values, since the unit and the ratio are
    // both reached through the sensor.
    if (!s) continue;
    if (const UNIT1_STRUCT* u = wir.GetUnit1(s->dwOwner)) r.Item("相关一次设备", FieldText(u->szName, sizeof u->szName));
    switch (s->byKind) {
      case 1: r.Item("TV变比", FormatG(s->Pt.dPrimary) + "(KV)/" + FormatG(s->Pt.dSecondary) + "(KV)"); break;
      case 2: r.Item("TA变比", FormatG(s->Pt.dPrimary) + "(A)/" + FormatG(s->Pt.dSecondary) + "(A)"); break;
      case 3:
      case 4: r.Item("实际值换算公式", Formula(*s)); break;
      default: break;
    }
  }
}

void DigitalSection(CWIRFile& wir, Report& r) {
  r.Heading(0, "四．开关量通道信息");
  const int n = wir.GetCount(4);
  for (int i = 0; i < n; ++i) {
    const CHNL_STRUCT* ch = wir.GetDChnl(i);
    if (!ch || !ch->byUsed) continue;
    char number[32];
    snprintf(number, sizeof number, " %2d．", i + 1);
    r.Heading(1, number + FieldText(ch->szName, sizeof ch->szName));
    r.Item("信号类型", SignalTypeName(ch->byClass));
    r.Item("通道标志", DigitalFlagText(ch->byClass, ch->byCode));
    // Only 0 reads as normally closed; any other value prints as normally open.
    r.Item("正常状态", ch->byNormal == 0 ? "常闭" : "常开");
    // The row is left out when no unit is found, unlike the links in the equipment section, which
    // print "无".
    if (const UNIT1_STRUCT* u = DigitalChannelUnit(wir, *ch)) r.Item("相关一次设备", FieldText(u->szName, sizeof u->szName));
  }
}

}  // namespace

int BuildReportLines(CWIRFile& wir, std::vector<std::string>& lines) {
  lines.clear();
  Report r(lines);
  // The section numbers 一 to 四 are written into the heading texts, so moving a call means
  // renumbering those texts too.
  DeviceSection(wir, r);
  EquipmentSection(wir, r);
  AnalogSection(wir, r);
  DigitalSection(wir, r);
  return static_cast<int>(lines.size());
}
