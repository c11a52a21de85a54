/*
 * Turns the objects of a control-block INI file into channel records, reading one item at a time.
 * ImportCtrlBlockIni passes sections to OpenSection, which selects the block type, and keys to
 * ApplyKey, which sets the block's naming and recording options or hands a "DO" line to the analog
 * or digital importer. ImportState carries the current block and one cursor per channel type from
 * item to item, so the order of lines decides which channel an object gets. An object counts as
 * defined when its importer returns true.
 */
#include "editor/interchange/ctrlblockini.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/interchange/filestream.h"
#include "editor/interchange/ini.h"
#include "model/records.h"
#include "model/wirfile.h"
#include "platform/core/numtext.h"

namespace {

constexpr int kLineSize = 1024;
constexpr int kMaxFields = 80;
constexpr double kSqrt2 = 1.4142135623730951;

// Equal up to the case of ASCII letters (locale-free; other bytes compare exactly).
bool SameText(const char* a, const char* b) {
  return wir::GbkEqualNoCase(a, std::strlen(a), b, std::strlen(b));
}

struct CodeEntry {
  const char* text;
  int code;
};

// Searches from the top and ignores ASCII case; text that matches no entry gives the fallback, so
// callers choose what an unknown word means.
template <size_t N>
int LookUp(const CodeEntry (&table)[N], const char* text, int fallback) {
  for (const CodeEntry& e : table)
    if (SameText(e.text, text)) return e.code;
  return fallback;
}

// The code becomes the channel's byKind: 2 selects the current phases below and 1 the voltage
// phases. Unknown text gives 0, which has no phase table.
const CodeEntry kQuantityTypes[] = {{"ACC", 2}, {"ACCM", 2}, {"ACV", 1}};
const CodeEntry kTake[] = {{"Skipped", 0}, {"Picked", 1}};
const CodeEntry kVoltagePhases[] = {{"A", 1}, {"B", 2}, {"C", 3}, {"N", 4}, {"L", 35}};
const CodeEntry kCurrentPhases[] = {{"A", 5}, {"B", 6}, {"C", 7}, {"N", 8}, {"L", 36}};
const CodeEntry kSignalClasses[] = {{"Other", 5},        {"Relay_Act", 1},   {"Breaker_Pos", 2},
                                    {"Switch_Pos", 3},   {"Device_Alarm", 4}};
// Several words can share one code: "Jump_A", "Jump_A_Close" and "Jump_A_Break" all give 41.
const CodeEntry kFunctions[] = {
    {"Normal", 40},          {"Jump_A", 41},          {"Jump_B", 42},
    {"Jump_C", 43},          {"Jump_ABC", 44},        {"Jump_Single_Phase", 58},
    {"Close_Break", 45},     {"Jump_For_Keeps", 46},  {"Jump_Between_Phase", 47},
    {"Jump_Faster", 48},     {"Jump_Ground", 49},     {"Jump_A_Close", 41},
    {"Jump_A_Break", 41},    {"Jump_B_Close", 42},    {"Jump_B_Break", 42},
    {"Jump_C_Close", 43},    {"Jump_C_Break", 43},    {"TA_Break", 60},
    {"TV_Break", 61},        {"CHNL_Fault", 62},      {"Send", 52},
    {"Recv", 51}};

// An integer in the "%i" notation (decimal, 0x hexadecimal, leading-0 octal).
bool ParseInt(const char* text, long long* value) {
  // Parsing stops at the first character that does not fit, so "12x" gives 12. Text without a
  // leading number returns false and leaves *value as the caller set it.
  char* end = nullptr;
  long long v = strtoll(text, &end, 0);
  if (end == text) return false;
  *value = v;
  return true;
}

// Values that do not fit become 0, which FullScaleRange then rejects when it stands for P or S.
float ParseFloat(const char* text) {
  double v = qxcore::ParseDouble(text);
  if (!(std::fabs(v) <= FLT_MAX)) return 0.0f;  // out of single range or not a number
  return static_cast<float>(v);
}

// The secondary rms value at full scale of a sampled-value object, or a
// negative value when the object's ratings give no usable range.
double FullScaleRange(int kind, double P, double S, double V, long long C, double M) {
  // P / S is the ratio used below, so both must be positive.
  if (!(P > 0.0) || !(S > 0.0)) return -1.0;
  double R;
  // For these two counts the range depends on V and the ratio alone, as the root of 2 cancels out:
  // C = 463 with V = 600, P = 600 and S = 5 gives 600 * 50 / 120 = 250. V is not tested here, but
  // a V of zero or less fails the final check on the range.
  if (C == 463) {
    R = V * 50.0 * kSqrt2;
  } else if (C == 11585) {
    R = V * 2.0 * kSqrt2;
  } else {
    if (!(V > 0.0) || C <= 0) return -1.0;
    // A factor below 1, including one that could not be read, is replaced by a default for the
    // kind.
    if (M < 1.0) M = kind == 2 ? 50.0 : kind == 1 ? 2.0 : 10.0;
    const double unit = V / static_cast<double>(C);  // primary value of one count
    // Counts of the overload peak; they must fit the recorder's 32-bit samples.
    const double x = std::floor(M * P * kSqrt2 / unit + 0.5);
    if (!(x <= 2147483647.0)) return -1.0;
    int h = 0;
    if (x >= 2.0) {
      int e = 0;
      std::frexp(x, &e);  // x = m * 2^e, 0.5 <= m < 1: highest one bit e - 1
      h = e - 1;
    }
    // Finds how far the peak count must be shifted right to fit in 15 bits, then takes 32767
    // shifted counts as full scale. With V = 1, C = 1, P = 600 and M = 50, x is 42426, its highest
    // bit is 15, s is 1 and R is 65534.
    const int s = h > 14 ? h - 14 : 0;
    R = unit * std::ldexp(32767.0, s);
  }
  // Converts the primary peak to the secondary side and then to rms: 65534 with a ratio of 600 / 5
  // gives about 386.2.
  const double range = R / (P / S) / kSqrt2;
  if (!std::isfinite(range) || !(range > 0.0) || range > FLT_MAX) return -1.0;
  return range;
}

enum class Block { None, SV, Goose };

// The cursors are not reset when a block opens, so a second "SVCB" block continues after the
// channels of the first.
struct ImportState {
  Block block = Block::None;
  bool record = true;
  bool defaultRecord = true;
  char prefix[64] = {};
  uint16_t appId = 0;
  int analogCursor = 0;
  int digitalCursor = 0;
  int lines = 0;
  int defined = 0;  // channels the file defined
};

// A section that is unknown or not selected by mode sets Block::None, which makes ApplyKey ignore
// its keys. "Public" and "GLOBAL" change the recording default for the blocks that follow, until a
// block's own "options" overrides it. The prefix and application ID are cleared so that a block
// does not inherit them.
void OpenSection(ImportState& st, const char* name, int mode) {
  Block block = Block::None;
  if (SameText(name, "SVCB") && (mode & CTRLBLOCK_IMPORT_SV)) {
    block = Block::SV;
  } else if (SameText(name, "GOCB") && (mode & CTRLBLOCK_IMPORT_GOOSE)) {
    block = Block::Goose;
  } else if (SameText(name, "Public")) {
    st.defaultRecord = false;
  } else if (SameText(name, "GLOBAL")) {
    st.defaultRecord = true;
  }
  st.block = block;
  st.record = st.defaultRecord;
  if (block != Block::None) {
    st.prefix[0] = 0;
    st.appId = 0;
  }
}

// The channel name "prefix field", the prefix first formed from the
// application ID when the block gave none.
void NameChannel(ImportState& st, CHNL_STRUCT& ch, const char* objectName) {
  // The formed prefix stays for the rest of the block, so an "appId" read after the first named
  // object no longer affects the names. An ID of 0x4001 and an object "Ia" give "0x4001 Ia".
  if (!st.prefix[0]) snprintf(st.prefix, sizeof st.prefix, "0x%04X", static_cast<unsigned>(st.appId));
  char name[sizeof st.prefix + kLineSize + 2];
  snprintf(name, sizeof name, "%s %s", st.prefix, objectName);
  wir::SetName(ch.szName, sizeof ch.szName, name);
}

// True when the object defined its channel.
bool ImportSvObject(ImportState& st, CWIRFile& wir, char** f, int n) {
  // An object that is too short or not "Picked" returns before the cursor moves, so it uses up no
  // channel.
  if (n < 11 || LookUp(kTake, f[1], 0) != 1) return false;
  CHNL_STRUCT* ch = wir.GetAChnl(st.analogCursor);
  if (!ch) return false;
  const int kind = LookUp(kQuantityTypes, f[4], 0);
  const float P = ParseFloat(f[5]);
  const float S = ParseFloat(f[6]);
  const float V = ParseFloat(f[7]);
  long long C = 0;
  ParseInt(f[8], &C);
  const float M = ParseFloat(f[9]);
  const float F = ParseFloat(f[10]);
  const double range = FullScaleRange(kind, P, S, V, C, M);
  // Ratings that give no range: the object is left out, but its channel is
  // passed over as it is, so that later objects keep their channels.
  ++st.analogCursor;
  if (range < 0.0) return false;

  ch->byUsed = 1;
  ch->dCoef = 1.0;
  NameChannel(st, *ch, f[2]);
  ch->byKind = static_cast<uint8_t>(kind);
  ch->byCode = static_cast<uint8_t>(kind == 1   ? LookUp(kVoltagePhases, f[3], 0)
                                   : kind == 2 ? LookUp(kCurrentPhases, f[3], 0)
                                               : 0);
  // Voltage channels get a fixed rated value; the others take the object's secondary rating.
  ch->dRated = kind == 1 ? 57.735 : static_cast<double>(S);
  ch->dRange = range;
  ch->fRange = static_cast<float>(range);
  ch->fFreq = F;

  UNIT2_STRUCT* sensor = wir.GetUnit2(ch->dwU2ID);
  if (!sensor) return true;
  // Ratings are written only when the sensor's kind matches the channel's. S is above zero here,
  // since FullScaleRange would otherwise have given a negative range.
  if (kind == 2 && sensor->byKind == 2) {
    sensor->Pt.dPrimary = P;
    sensor->Pt.dSecondary = S;
    sensor->Pt.dRatio = static_cast<double>(P) / S;
  } else if (kind == 1 && sensor->byKind == 1) {
    // Voltage ratings are stored in kV: 110000 and 100 become 110 and 0.1, with a ratio of 1100.
    sensor->Pt.dPrimary = P * 0.001;
    sensor->Pt.dSecondary = S * 0.001;
    sensor->Pt.dRatio = sensor->Pt.dPrimary / sensor->Pt.dSecondary;
  }
  return true;
}

bool ImportGooseObject(ImportState& st, CWIRFile& wir, char** f, int n) {
  if (n < 6 || LookUp(kTake, f[1], 0) != 1) return false;
  CHNL_STRUCT* ch = wir.GetDChnl(st.digitalCursor);
  if (!ch) return false;
  ++st.digitalCursor;
  ch->byUsed = 1;
  NameChannel(st, *ch, f[2]);
  ch->byKind = 6;  // a digital channel, so that cut, paste and delete treat it as one
  // Unknown words do not reject the object: the class falls back to 5 ("Other") and the function
  // to 40 ("Normal").
  ch->byClass = static_cast<uint8_t>(LookUp(kSignalClasses, f[4], 5));
  ch->byCode = static_cast<uint8_t>(LookUp(kFunctions, f[5], 40));
  return true;
}

void ApplyKey(ImportState& st, CWIRFile& wir, const char* key, char* value, int analogCount,
              int digitalCount) {
  if (st.block == Block::None) return;
  if (SameText(key, "preFix")) {
    wir::SetName(st.prefix, sizeof st.prefix, value);
  } else if (SameText(key, "appId")) {
    long long id;
    // Keeps the low 16 bits, so 0x14001 becomes 0x4001; unreadable text keeps the previous ID.
    if (ParseInt(value, &id)) st.appId = static_cast<uint16_t>(static_cast<unsigned long long>(id) & 0xFFFF);
  } else if (SameText(key, "options")) {
    // Replaces the section default from this line on, so it must come before the "DO" lines it is
    // meant to govern.
    st.record = strstr(value, "Record") != nullptr;
  } else if (SameText(key, "DO")) {
    if (!st.record) return;
    const bool sv = st.block == Block::SV;
    // Objects beyond the configured channel count are dropped without an error.
    if (sv ? st.analogCursor >= analogCount : st.digitalCursor >= digitalCount) return;
    char* fields[kMaxFields];
    int n = IniSplitTrim(value, fields, kMaxFields, ',');
    if (sv ? ImportSvObject(st, wir, fields, n) : ImportGooseObject(st, wir, fields, n)) ++st.defined;
  }
}

}  // namespace

int ImportCtrlBlockIni(CFileStream& stream, CWIRFile& wir, int mode) {
  const int analogCount = wir.GetCount(3);
  const int digitalCount = wir.GetCount(4);
  ImportState st;
  char line[kLineSize];
  while (!stream.IsEOF()) {
    char* name;
    char* value;
    int kind = IniReadItem(&st.lines, stream, line, sizeof line, &name, &value);
    if (kind == INI_SECTION)
      OpenSection(st, name, mode);
    else if (kind == INI_KEYVALUE)
      ApplyKey(st, wir, name, value, analogCount, digitalCount);
    else
      break;
  }
  // Frees from the cursor upward. A channel passed over because its object gave no range lies
  // below the cursor and keeps its state.
  if (mode & CTRLBLOCK_FREE_REST) {
    if (mode & CTRLBLOCK_IMPORT_SV)
      for (int i = st.analogCursor; i < analogCount; ++i) wir.GetAChnl(i)->byUsed = 0;
    if (mode & CTRLBLOCK_IMPORT_GOOSE)
      for (int i = st.digitalCursor; i < digitalCount; ++i) wir.GetDChnl(i)->byUsed = 0;
  }
  return st.defined;
}
