#pragma once
// Constant text tables that turn the numeric codes of the configuration
// records into the texts the views, dialogs and the report show. All texts
// are GBK. Every lookup takes any code (a code byte read from a file can be
// anything from 0 to 255) and gives the empty text for a code outside its
// table; the raw tables are exposed for users that list them in order.
#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
// One row of the device model table (82 bytes).
struct DEV_MODEL_ROW {
  uint16_t wType;             // recorder type code, as in the head record
  char szCode[16];            // model code, copied into the head's model field
  char szDescription[64];     // text of the device form's model list
};
#pragma pack(pop)
static_assert(sizeof(DEV_MODEL_ROW) == 82, "device model row is 82 bytes");
static_assert(offsetof(DEV_MODEL_ROW, szCode) == 2, "model code at 2");
static_assert(offsetof(DEV_MODEL_ROW, szDescription) == 18, "description at 18");

constexpr int kDevModelCount = 9;
// The nine models in the order of the device form's list.
extern const DEV_MODEL_ROW g_DevModelTable[kDevModelCount];

constexpr int kQuantityNameCount = 64;
// Analog quantity and digital function names by code (channel byte 56).
extern const char* const g_QuantityNames[kQuantityNameCount];
const char* QuantityName(int code);

constexpr int kChannelKindCount = 7;
// Channel kind names by channel byte 55: 0 empty channel to 6 digital.
extern const char* const g_ChannelKindNames[kChannelKindCount];
const char* ChannelKindName(int kind);

constexpr int kSignalTypeCount = 6;
// Digital signal class names by channel byte 94; class 0 has the empty text.
extern const char* const g_SignalTypeNames[kSignalTypeCount];
const char* SignalTypeName(int signalClass);

// A {code, text} row of a code list (the digital flag lists). The rows are
// native structures; FindCode5 (common/textutil.h) walks arrays of them.
struct CodeTextRow {
  uint8_t code;
  const char* text;
};
struct CodeTextList {
  const CodeTextRow* rows;
  int count;
};

constexpr int kDigitalFlagListCount = 5;
// One list per signal class 1 to 5 (index class - 1), each starting with
// code 40, the plain state.
extern const CodeTextList g_DigitalFlagLists[kDigitalFlagListCount];
// The list of a signal class: classes 2 to 5 their own, any other value the
// protection-action list.
const CodeTextList& DigitalFlagList(int signalClass);
// The name of a digital function code (40 to 63) from the quantity names,
// for a code that a flag list lacks (an old recorder's file converts to
// codes such as 50 and 63 that no list holds); null for any other code.
const char* FunctionCodeName(int code);
// The identifier text of a digital channel: the row of its function code in
// the class's list; a code that the list lacks shows its own name, and one
// without a name the list's first row.
const char* DigitalFlagText(int signalClass, int code);

// A table of texts indexed from 0; a code at or past `count` has no text.
struct CodeTextTable {
  const char* const* texts;
  int count;
};
const char* CodeText(const CodeTextTable& table, int code);

// Texts of the unit and sensor codes.
struct CodeTexts {
  CodeTextTable unitClass;        // UNIT1 type, 0 to 6
  CodeTextTable sensorKind;       // UNIT2 kind, 0 to 4
  CodeTextTable trSubclass;       // transformer subtype, 0 to 3
  CodeTextTable windingType;      // transformer winding type (byte 144), 1 to 3
  CodeTextTable windingSide;      // side index, 0 to 2
  CodeTextTable turbine;          // generator subtype, 0 to 1
  CodeTextTable excitationMode;   // generator excitation mode, 0 to 2
  CodeTextTable exciterSubclass;  // exciter subtype, 0 to 1
  CodeTextTable lineSubclass;     // line subtype, 0 to 8
};
extern const CodeTexts g_CodeTexts;

// Winding connection texts by connection-group code (GetWindingText in
// common/textutil.h looks them up).
struct WindingTextRow {
  uint8_t code;
  const char* text;
};
constexpr int kWindingTextCount = 14;
extern const WindingTextRow g_WindingTexts[kWindingTextCount];

// Role formats of the map list; each takes the role code as its one "%3d".
struct RoleFormatRow {
  uint16_t role;
  const char* format;
};
constexpr int kRoleFormatCount = 26;
extern const RoleFormatRow g_RoleFormats[kRoleFormatCount];
// The format of a role; "%3d" for a role without text.
const char* GetRoleFormat(int role);
// The role's format filled with the role code, e.g. "101 : 电压".
std::string FormatRoleText(int role);
