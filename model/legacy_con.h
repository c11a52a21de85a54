#pragma once
// Byte layouts of the two legacy wiring formats that the model reads (and
// never writes), and the helpers their readers share.
//
// .con file: CON_HEAD, then buses x CON_BUS, lines x CON_LINE, and per DSP
// board 16 analog and 32 digital CON_CHNL records (all analog records first).
//
// Unmarked older variant: CON1_HEAD, then lines x CON1_LINE. Its reader turns
// it into a .con image in memory, which the .con reader then converts, so
// all conversion into the model happens in one place.
//
// All fields are little-endian; doubles and floats are IEEE-754. Text fields
// are GBK and need not carry a terminator.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qxcore {
class File;
}

#pragma pack(push, 1)

// ------------------------------------------------------------------ .con

struct CON_HEAD {
  char szMarker[16];      //   0 "QmtRzkDefine" (the converted variant carries "Qmt&RzkDefine")
  char szVersion[8];      //  16
  char szStation[40];     //  24 station name
  char szStationNo[16];   //  64 station number
  char szRecorder[40];    //  80 recorder name
  double dScale[9];       // 120 scale values; [1] (+128) range of 3Uo channels, [4] (+152) of other voltages
  double dSysFreq;        // 192 Hz
  double dRatedI;         // 200 rated secondary current of the current channels (not read)
  uint16_t wBusOffset;    // 208 = 232
  uint16_t wLineOffset;   // 210 = bus offset + buses x 72
  uint16_t wAChnlOffset;  // 212 = line offset + lines x 152
  uint16_t wDChnlOffset;  // 214 = analog offset + DSPs x 768
  uint8_t byReserved1[2]; // 216
  uint8_t nBuses;         // 218
  uint8_t nLines;         // 219
  uint8_t byReserved2;    // 220
  uint8_t nDSP;           // 221 boards, each 16 analog and 32 digital channel records
  uint8_t byReserved3[10];// 222
};

struct CON_BUS {
  char szName[40];        //  0
  double dRatio;          // 40 voltage-transformer ratio (not read)
  double dSecondary;      // 48 secondary rated voltage, kV
  double dPrimary;        // 56 primary rated voltage, kV
  uint8_t byNumber;       // 64 bus number (not read)
  uint8_t bySide;         // 65 side of the voltage transformer
  uint8_t byReserved[6];  // 66
};

struct CON_LINE {
  char szName[40];        //   0
  double dLength;         //  40 km
  double dRatio;          //  48 current-transformer ratio (not read)
  double dPrimary;        //  56 primary rated current, A
  double dSecondary;      //  64 secondary rated current, A
  double dR1, dR0;        //  72, 80
  double dX1, dX0;        //  88, 96
  double dC1, dC0;        // 104, 112
  double dRm, dXm;        // 120, 128 mutual resistance and reactance
  double dRatedU;         // 136 kV
  uint8_t byBus;          // 144 0-based position of the feeding bus in the bus section
  uint8_t byNumber;       // 145 line number (not read)
  uint8_t byKind;         // 146 CON_LINE_...
  uint8_t byReserved[5];  // 147
};

// One analog or digital channel record.
struct CON_CHNL {
  char szName[40];        //  0
  uint8_t byCode;         // 40 analog quantity code, or legacy digital function code
  uint8_t byReserved[3];  // 41
  uint8_t byKind;         // 44 analog: CON_CHK_...
  uint8_t byOwner;        // 45 0-based bus (voltage channels) or line (all others) number
  uint16_t wValue;        // 46 rated secondary value x 100 (HF and DC: also the range x 100)
};

// --------------------------------------------------- unmarked older variant

struct CON1_HEAD {
  uint16_t wReserved1;    //  0
  uint8_t nLines;         //  2 at most 16
  uint8_t byReserved2;    //  3
  float fSysFreq;         //  4 Hz
  uint8_t byReserved3[4]; //  8
  float fScaleX;          // 12 zero-sequence voltage scale X
  float fScaleY;          // 16 phase voltage scale Y
  float fScaleZ;          // 20 current scale Z
  uint8_t byReserved4[4]; // 24
  uint16_t wCheck;        // 28 below the bytes from the head to the end of the file
  char szStation[40];     // 30 station name, shorter than 40 bytes
  uint16_t wStationNo;    // 70
  uint16_t wCheck5;       // 72 at most 5
  uint16_t nBuses;        // 74 at most 4
  float fBusU[4];         // 76 primary rated voltage of buses 1..4, kV
  int8_t nDSP;            // 92 0..4
  uint8_t byReserved5[3]; // 93
};

// Voltage, current and high-frequency entry of a line record.
struct CON1_AENTRY {
  uint8_t byCode;         //  0 quantity code, 0 no entry (high frequency: code - 1)
  char szName[40];        //  1
  uint8_t byChnl;         // 41 analog channel number, 1-based
  uint8_t byEnabled;      // 42 (voltage and current entries only)
  uint8_t byReserved;     // 43
};

// Digital entry of a line record.
struct CON1_DENTRY {
  uint8_t byCode;         //  0 legacy function code
  char szName[40];        //  1
  uint8_t byChnl;         // 41 digital channel number, 1-based
  uint8_t byReserved[3];  // 42
};

// One line with its channel entries. The entry arrays are addressed by the
// offsets below: the 32 digital entries end one byte past the start of the
// high-frequency entries (their unused last byte overlaps the first entry's
// code), so they cannot be members of one struct.
struct CON1_LINE {
  float fLength;          //   0 km
  float fRatedU;          //   4 kV
  float fRatio;           //   8 current-transformer ratio
  float fSecondary;       //  12 secondary rated current, A; 0: the head's rated current
  float fR1, fR0;         //  16, 20
  float fX1, fX0;         //  24, 28
  float fC1, fC0;         //  32, 36
  float fRm, fXm;         //  40, 44
  uint8_t byBus;          //  48 bus number, 1-based
  uint8_t byReserved1[2]; //  49
  char szName[40];        //  51
  uint8_t byReserved2;    //  91
  uint8_t nDigital;       //  92 digital entries
  uint8_t nHF;            //  93 high-frequency entries
  uint8_t byEntries[2618];//  94 entries at the offsets below
};

#pragma pack(pop)

static_assert(sizeof(CON_HEAD) == 232, "con head size");
static_assert(offsetof(CON_HEAD, szVersion) == 16 && offsetof(CON_HEAD, szStation) == 24 &&
              offsetof(CON_HEAD, szStationNo) == 64 && offsetof(CON_HEAD, szRecorder) == 80 &&
              offsetof(CON_HEAD, dScale) == 120 && offsetof(CON_HEAD, dSysFreq) == 192 &&
              offsetof(CON_HEAD, dRatedI) == 200 && offsetof(CON_HEAD, wBusOffset) == 208 &&
              offsetof(CON_HEAD, wLineOffset) == 210 && offsetof(CON_HEAD, wAChnlOffset) == 212 &&
              offsetof(CON_HEAD, wDChnlOffset) == 214 && offsetof(CON_HEAD, nBuses) == 218 &&
              offsetof(CON_HEAD, nLines) == 219 && offsetof(CON_HEAD, nDSP) == 221,
              "con head offsets");
static_assert(sizeof(CON_BUS) == 72, "con bus size");
static_assert(offsetof(CON_BUS, dRatio) == 40 && offsetof(CON_BUS, dSecondary) == 48 &&
              offsetof(CON_BUS, dPrimary) == 56 && offsetof(CON_BUS, byNumber) == 64 &&
              offsetof(CON_BUS, bySide) == 65,
              "con bus offsets");
static_assert(sizeof(CON_LINE) == 152, "con line size");
static_assert(offsetof(CON_LINE, dLength) == 40 && offsetof(CON_LINE, dRatio) == 48 &&
              offsetof(CON_LINE, dPrimary) == 56 && offsetof(CON_LINE, dSecondary) == 64 &&
              offsetof(CON_LINE, dR1) == 72 && offsetof(CON_LINE, dR0) == 80 && offsetof(CON_LINE, dX1) == 88 &&
              offsetof(CON_LINE, dX0) == 96 && offsetof(CON_LINE, dC1) == 104 && offsetof(CON_LINE, dC0) == 112 &&
              offsetof(CON_LINE, dRm) == 120 && offsetof(CON_LINE, dXm) == 128 &&
              offsetof(CON_LINE, dRatedU) == 136 && offsetof(CON_LINE, byBus) == 144 &&
              offsetof(CON_LINE, byNumber) == 145 && offsetof(CON_LINE, byKind) == 146,
              "con line offsets");
static_assert(sizeof(CON_CHNL) == 48, "con channel size");
static_assert(offsetof(CON_CHNL, byCode) == 40 && offsetof(CON_CHNL, byKind) == 44 &&
              offsetof(CON_CHNL, byOwner) == 45 && offsetof(CON_CHNL, wValue) == 46,
              "con channel offsets");

static_assert(sizeof(CON1_HEAD) == 96, "variant head size");
static_assert(offsetof(CON1_HEAD, nLines) == 2 && offsetof(CON1_HEAD, fSysFreq) == 4 &&
              offsetof(CON1_HEAD, fScaleX) == 12 && offsetof(CON1_HEAD, fScaleY) == 16 &&
              offsetof(CON1_HEAD, fScaleZ) == 20 && offsetof(CON1_HEAD, wCheck) == 28 &&
              offsetof(CON1_HEAD, szStation) == 30 && offsetof(CON1_HEAD, wStationNo) == 70 &&
              offsetof(CON1_HEAD, wCheck5) == 72 && offsetof(CON1_HEAD, nBuses) == 74 &&
              offsetof(CON1_HEAD, fBusU) == 76 && offsetof(CON1_HEAD, nDSP) == 92,
              "variant head offsets");
static_assert(sizeof(CON1_AENTRY) == 44 && offsetof(CON1_AENTRY, szName) == 1 &&
              offsetof(CON1_AENTRY, byChnl) == 41 && offsetof(CON1_AENTRY, byEnabled) == 42,
              "variant analog entry");
static_assert(sizeof(CON1_DENTRY) == 45 && offsetof(CON1_DENTRY, szName) == 1 &&
              offsetof(CON1_DENTRY, byChnl) == 41,
              "variant digital entry");
static_assert(sizeof(CON1_LINE) == 2712, "variant line size");
static_assert(offsetof(CON1_LINE, fRatedU) == 4 && offsetof(CON1_LINE, fRatio) == 8 &&
              offsetof(CON1_LINE, fSecondary) == 12 && offsetof(CON1_LINE, fR1) == 16 &&
              offsetof(CON1_LINE, fX0) == 28 && offsetof(CON1_LINE, fC1) == 32 && offsetof(CON1_LINE, fXm) == 44 &&
              offsetof(CON1_LINE, byBus) == 48 && offsetof(CON1_LINE, szName) == 51 &&
              offsetof(CON1_LINE, nDigital) == 92 && offsetof(CON1_LINE, nHF) == 93,
              "variant line offsets");

namespace wir {
namespace legacy {

// Analog channel kinds of a CON_CHNL (+44).
constexpr uint8_t CON_CHK_VOLTAGE = 0x11, CON_CHK_CURRENT = 0x21, CON_CHK_HF = 0x22, CON_CHK_DCV = 0x51,
                  CON_CHK_DCI = 0x61;
// Line kinds of a CON_LINE (+146); any other value is a plain line.
constexpr uint8_t CON_LINE_PLAIN = 1, CON_LINE_BYPASS = 2, CON_LINE_COUPLER = 3, CON_LINE_TRANSFORMER = 4;

constexpr uint32_t kConHeadSize = sizeof(CON_HEAD);
constexpr uint32_t kConAChnlsPerDSP = 16, kConDChnlsPerDSP = 32;
constexpr uint32_t kConMaxDSP = 6;
constexpr char kConImageMarker[] = "Qmt&RzkDefine";  // marker of a converted variant image

// Size of a consistent .con file with these counts.
constexpr uint32_t ConFileSize(uint32_t buses, uint32_t lines, uint32_t dsps) {
  return kConHeadSize + buses * sizeof(CON_BUS) + lines * sizeof(CON_LINE) +
         dsps * (kConAChnlsPerDSP + kConDChnlsPerDSP) * sizeof(CON_CHNL);
}

// Entry arrays of a CON1_LINE: offsets within the record and counts.
constexpr size_t kCon1VoltOffset = 135, kCon1CurOffset = 311, kCon1DigOffset = 488, kCon1HFOffset = 1927;
constexpr size_t kCon1VoltEntries = 4, kCon1CurEntries = 4, kCon1DigEntries = 32, kCon1HFEntries = 16;
static_assert(kCon1VoltOffset + kCon1VoltEntries * sizeof(CON1_AENTRY) == kCon1CurOffset, "voltage entries");
static_assert(kCon1CurOffset + kCon1CurEntries * sizeof(CON1_AENTRY) < kCon1DigOffset, "current entries");
static_assert(kCon1DigOffset + kCon1DigEntries * sizeof(CON1_DENTRY) <= sizeof(CON1_LINE), "digital entries");
static_assert(kCon1HFOffset + kCon1HFEntries * sizeof(CON1_AENTRY) <= sizeof(CON1_LINE), "HF entries");

constexpr uint32_t kCon1HeadSize = sizeof(CON1_HEAD), kCon1LineSize = sizeof(CON1_LINE);
constexpr int kCon1MaxDSP = 4, kCon1MaxBuses = 4, kCon1MaxLines = 16, kCon1MaxCheck5 = 5;

// Entry i of an array of T at byte offset `offset` of a line record.
template <typename T>
inline T Con1Entry(const CON1_LINE& line, size_t offset, size_t i) {
  T e;
  std::memcpy(&e, reinterpret_cast<const uint8_t*>(&line) + offset + i * sizeof(T), sizeof(T));
  return e;
}

// --------------------------------------------------------- correction table

// The correction table read with .con files: "DA-2.FKC" in the program's
// folder, 24000 IEEE singles; entries the file does not supply are 1.0.
constexpr size_t kCorrRows = 300;  // rated secondary values 0..299 per channel
constexpr size_t kCorrEntries = 24000;
constexpr char kCorrFileName[] = "DA-2.FKC";

class CorrectionTable {
 public:
  // All entries 1.0.
  CorrectionTable();
  // Reads the table from the file at path; a missing or unreadable file
  // leaves all entries 1.0, a short one the entries it does not reach.
  void Load(const std::string& path);
  // Coefficient of analog channel `chnl` with rated secondary value `rated`:
  // entry chnl x 300 + n with n = rated + 0.5 truncated; 1.0 when n is not
  // 0..299 or the entry lies beyond the table.
  double Coefficient(uint32_t chnl, double rated) const;

 private:
  std::vector<float> values_;
};

// ------------------------------------------------------------------ helpers

// Function code of a legacy digital function code.
uint8_t DigitalFunctionCode(uint8_t legacyCode);

// v truncated toward zero and clamped to lo..hi; NaN gives lo.
long TruncClamp(double v, long lo, long hi);

// Copies the text of a legacy field of srcSize bytes (terminated or not)
// into a field of dstSize bytes: at most dstSize - 1 bytes, cut at a GBK
// character boundary (a double-byte character cut off by the end of the
// source field is dropped), zeros to the end of the field.
void CopyName(char* dst, size_t dstSize, const char* src, size_t srcSize);
template <size_t D, size_t S>
inline void CopyName(char (&dst)[D], const char (&src)[S]) {
  CopyName(dst, D, src, S);
}

// Reads exactly count bytes; false on a short read.
bool ReadExact(qxcore::File& file, void* buf, uint32_t count);

}  // namespace legacy
}  // namespace wir
