/*
 * Holds the constant tables behind the code texts and the lookups that read them. Tables whose
 * codes run from 0 are indexed directly, through one bounds check; those with scattered codes are
 * arrays of rows searched from the top. Digital function codes take a longer path: first the list
 * of their signal class, then the general names, then the first row of that list. Nothing here
 * changes at run time, so calls need no order.
 */
#include "common/codetexts.h"

#include <cstdio>

#include "common/textutil.h"

// Row order is display order, unrelated to wType, so FindDevModel searches by type and returns a
// row position: type 11 gives row 1. Type 0 is a real model and cannot stand for "not set".
const DEV_MODEL_ROW g_DevModelTable[kDevModelCount] = {
    {5, "VA-3", "VA-3嵌入式线路故障录波分析装置(2.X版)"},
    {11, "RE-3R", "RE-3R嵌入式发变组故障录波装置(2.X版)"},
    {12, "DU-3R", "DU-3R嵌入式主变故障录波装置(2.X版)"},
    {4, "VA-3.", "VA-3嵌入式线路故障录波分析装置(1.X版)"},
    {2, "DA-2", "DA-2线路故障录波分析装置"},
    {0, "RI-2Z", "RI-2Z/DA-2BE一般发变组故障录波分析装置"},
    {10, "VU-701", "VU-701嵌入式电力系统同步连续记录装置"},
    {6, "RU-101", "RU-101便携式故障录波分析装置-32A32D(增强版)"},
    {1, "RI-2Z+", "RI-2Z+抽水蓄能发变组故障录波分析装置"},
};

// The position is the code, so the empty strings must stay: dropping one would shift every later
// name. FunctionCodeName serves only the part from 40 up.
const char* const g_QuantityNames[kQuantityNameCount] = {
    "",          // 0
    "Ua",        // 1
    "Ub",        // 2
    "Uc",        // 3
    "3Uo",       // 4
    "Ia",        // 5
    "Ib",        // 6
    "Ic",        // 7
    "3Io",       // 8
    "中性点Un",  // 9
    "中性点In",  // 10
    "", "", "", "", "",  // 11 to 15
    "直流电压",  // 16
    "", "", "", "", "", "", "",  // 17 to 23
    "直流电流",  // 24
    "", "", "", "", "", "", "",  // 25 to 31
    "高频",      // 32
    "角度",      // 33
    "频率",      // 34
    "线电压",    // 35
    "线电流",    // 36
    "", "", "",  // 37 to 39
    "开关量",    // 40
    "A跳",       // 41
    "B跳",       // 42
    "C跳",       // 43
    "三跳",      // 44
    "重合闸",    // 45
    "永跳",      // 46
    "相间",      // 47
    "加速",      // 48
    "接地",      // 49
    "零序",      // 50
    "收信",      // 51
    "发信",      // 52
    "母差",      // 53
    "I段",       // 54
    "II段",      // 55
    "III段",     // 56
    "方向",      // 57
    "单相跳",    // 58
    "差动",      // 59
    "TV断线",    // 60
    "TA断线",    // 61
    "通道故障",  // 62
    "其他",      // 63
};

const char* const g_ChannelKindNames[kChannelKindCount] = {
    "空通道", "交流电压", "交流电流", "直流电压", "直流电流", "高频", "开关量",
};

const char* const g_SignalTypeNames[kSignalTypeCount] = {
    "", "保护动作", "开关状态", "刀闸位置", "装置告警", "其他",
};

namespace {

// Takes the array by reference so that its length survives; a plain pointer does not compile here.
template <typename T, size_t N>
constexpr int CountOf(const T (&)[N]) {
  return static_cast<int>(N);
}

// The one bounds check for the indexed tables. With 6 signal types, code 5 gives the last text,
// while 6 and -1 give "".
const char* TableText(const char* const* texts, int count, int code) {
  return code >= 0 && code < count ? texts[code] : "";
}

// Rows are in display order, not code order (58 comes before 44). Row 0 must remain the plain
// state, because DigitalFlagText falls back to it.
const CodeTextRow kProtectionFlags[] = {
    {40, "动作"}, {41, "跳A相"}, {42, "跳B相"}, {43, "跳C相"}, {58, "跳单相"},
    {44, "跳三相"}, {45, "重合闸"}, {46, "永跳"}, {47, "相间"}, {48, "加速"},
    {49, "接地"}, {53, "母差"}, {57, "方向"}, {59, "差动"}, {54, "Ⅰ段"},
    {55, "Ⅱ段"}, {56, "Ⅲ段"},
};
// The wording depends on the class: code 41 is "A相跳闸" here, "跳A相" in the protection list and "A跳"
// in the general names.
const CodeTextRow kBreakerFlags[] = {
    {40, "状态"}, {41, "A相跳闸"}, {42, "B相跳闸"}, {43, "C相跳闸"}, {45, "重合闸"},
};
const CodeTextRow kDisconnectorFlags[] = {
    {40, "位置"}, {49, "接地"},
};
const CodeTextRow kAlarmFlags[] = {
    {40, "告警"}, {60, "TV断线"}, {61, "TA断线"}, {62, "通道故障"},
};
const CodeTextRow kOtherFlags[] = {
    {40, "信号"}, {51, "收信"}, {52, "发信"},
};

// Codes 0 and 6 share a text, so a text cannot be turned back into its code.
const char* const kUnitClass[] = {
    "其他设备", "电压", "线路", "变压器", "发电机", "励磁机", "其他设备",
};
const char* const kSensorKind[] = {
    "其他设备", "交流电压", "交流电流", "直流电压", "直流电流",
};
// "自藕变" (with 藕) is how these tables have always written it.
const char* const kTrSubclass[] = {"主变", "厂用变", "励磁变", "自藕变"};
// Entry 0 is empty, which makes code 0 look the same as a code outside the table.
const char* const kWindingType[] = {"", "自藕变", "两卷变", "三卷变"};
// The order is high, low, medium, so the low side is 1 and the medium side 2.
const char* const kWindingSide[] = {"高压侧", "低压侧", "中压侧"};
const char* const kTurbine[] = {"汽轮机", "水轮机"};
const char* const kExcitationMode[] = {"励磁变", "励磁机", "励磁变+励磁机"};
const char* const kExciterSubclass[] = {"主励磁机", "副励磁机"};
// The phase pairs repeat in the order AB, BC, CA: 3 to 5 for the first group, 6 to 8 for the
// second, so 7 is "两相线路(BC)".
const char* const kLineSubclass[] = {
    "线路", "旁路", "母联", "电铁线路(AB)", "电铁线路(BC)", "电铁线路(CA)",
    "两相线路(AB)", "两相线路(BC)", "两相线路(CA)",
};

}  // namespace

const CodeTextList g_DigitalFlagLists[kDigitalFlagListCount] = {
    {kProtectionFlags, CountOf(kProtectionFlags)},
    {kBreakerFlags, CountOf(kBreakerFlags)},
    {kDisconnectorFlags, CountOf(kDisconnectorFlags)},
    {kAlarmFlags, CountOf(kAlarmFlags)},
    {kOtherFlags, CountOf(kOtherFlags)},
};

// Filled by position. All fields have the same type, so two swapped rows would still compile and
// show the wrong texts.
const CodeTexts g_CodeTexts = {
    {kUnitClass, CountOf(kUnitClass)},
    {kSensorKind, CountOf(kSensorKind)},
    {kTrSubclass, CountOf(kTrSubclass)},
    {kWindingType, CountOf(kWindingType)},
    {kWindingSide, CountOf(kWindingSide)},
    {kTurbine, CountOf(kTurbine)},
    {kExcitationMode, CountOf(kExcitationMode)},
    {kExciterSubclass, CountOf(kExciterSubclass)},
    {kLineSubclass, CountOf(kLineSubclass)},
};

const WindingTextRow g_WindingTexts[kWindingTextCount] = {
    {101, "Y"},   {102, "D"},   {110, "Y12"}, {111, "Y6"},  {112, "D1"},
    {113, "D5"},  {114, "D7"},  {115, "D11"}, {130, "Y1"},  {131, "Y5"},
    {132, "Y7"},  {133, "Y11"}, {134, "D12"}, {135, "D6"},
};

// FormatRoleText passes exactly one int, so a format must hold one integer conversion and no
// other. A filled text must also fit its 64-byte buffer, or its end is cut off.
const RoleFormatRow g_RoleFormats[kRoleFormatCount] = {
    {100, "%3d : UNKNOWN"},
    {101, "%3d : 电压"},
    {102, "%3d : 零序电压"},
    {111, "%3d : 线路电流"},
    {112, "%3d : 线路零序电流"},
    {131, "%3d : 变压器高压侧电压"},
    {132, "%3d : 变压器高压侧零序电压"},
    {133, "%3d : 变压器低压侧电压"},
    {134, "%3d : 变压器低压侧零序电压"},
    {135, "%3d : 变压器中压侧电压"},
    {136, "%3d : 变压器中压侧零序电压"},
    {140, "%3d : 变压器高压侧１分支电流"},
    {141, "%3d : 变压器高压侧２分支电流"},
    {142, "%3d : 变压器高压侧后备电流"},
    {143, "%3d : 自耦变公共绕组中性点电流"},
    {144, "%3d : 变压器高压侧零序电流"},
    {145, "%3d : 变压器高压侧间隙零序电流"},
    {150, "%3d : 变压器低压侧１分支电流"},
    {151, "%3d : 变压器低压侧２分支电流"},
    {152, "%3d : 变压器低压侧３分支电流"},
    {153, "%3d : 变压器低压侧零序电流"},
    {154, "%3d : 变压器低压侧间隙零序电流"},
    {160, "%3d : 变压器中压侧１分支电流"},
    {161, "%3d : 变压器中压侧２分支电流"},
    {162, "%3d : 变压器中压侧零序电流"},
    {163, "%3d : 变压器中压侧间隙零序电流"},
};

const char* QuantityName(int code) {
  return TableText(g_QuantityNames, kQuantityNameCount, code);
}

const char* ChannelKindName(int kind) {
  return TableText(g_ChannelKindNames, kChannelKindCount, kind);
}

const char* SignalTypeName(int signalClass) {
  return TableText(g_SignalTypeNames, kSignalTypeCount, signalClass);
}

// Class 5 takes index 4; 0, 1, 9 or a negative class all take index 0, so the reference is valid
// for any input.
const CodeTextList& DigitalFlagList(int signalClass) {
  if (signalClass >= 2 && signalClass <= 5) return g_DigitalFlagLists[signalClass - 1];
  return g_DigitalFlagLists[0];
}

// Codes below 40 are refused although the table names some of them, so a digital channel never
// shows an analog name such as "Ua".
const char* FunctionCodeName(int code) {
  if (code < 40 || code >= kQuantityNameCount) return nullptr;
  const char* name = g_QuantityNames[code];
  return name && *name ? name : nullptr;
}

// For class 2, code 41 is found in the breaker list. Code 50 is not, and shows its general name
// "零序"; code 7 has neither and shows the first row, "状态".
const char* DigitalFlagText(int signalClass, int code) {
  const CodeTextList& list = DigitalFlagList(signalClass);
  const int row = FindCode5(list.rows, list.count, code);
  if (row >= 0) return list.rows[row].text;
  const char* own = FunctionCodeName(code);
  return own ? own : list.rows[0].text;
}

const char* CodeText(const CodeTextTable& table, int code) {
  return TableText(table.texts, table.count, code);
}

// The scan ends at the first match. Role 120 has no row, so only its number is shown.
const char* GetRoleFormat(int role) {
  for (const RoleFormatRow& row : g_RoleFormats) {
    if (row.role == role) return row.format;
  }
  return "%3d";
}

std::string FormatRoleText(int role) {
  char text[64];
  std::snprintf(text, sizeof text, GetRoleFormat(role), role);
  return text;
}
