#pragma once
// The packed records of a wiring configuration and the codes they carry.
//
// These records are the in-memory model, the arguments of CWIRFile and the
// sections of a .wirf file at the same time, so their layout is fixed to the
// byte: packed, little-endian, fixed-width fields only. Every record is
// created zero-filled and copied, compared and written as a whole block;
// reserved bytes read from a file are written back unchanged.
//
// Text fields are GBK, NUL-terminated within their array when the system
// builds them; a field read from a file may fill its array without a
// terminator, so read names with wir::NameLen / wir::NameEq and write them
// with wir::SetName.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#pragma pack(push, 1)

// Head of a configuration; also the first 352 bytes of a .wirf file.
struct ZA2VOZI_HEAD {
  char szMagic[16];        //   0 "$ZA2VOZI$"
  char szVersion[16];      //  16 format version, "2.00"
  char szModel[16];        //  32 model code of the recorder, "RE-3R"
  char szStation[48];      //  48 station name
  char szStationNo[16];    //  96 station number
  char szRecorder[48];     // 112 recorder name
  double dSysFreq;         // 160 system frequency, Hz
  uint16_t wADBits;        // 168 bits of the converter
  uint32_t dwADFull;       // 170 count of a full-scale sample
  uint16_t wDSP;           // 174 board count of old files; = nADSP
  uint16_t wUnit1s;        // 176 UNIT1 count (set when saved)
  uint16_t wUnit2s;        // 178 UNIT2 count (set when saved)
  uint32_t dwUnit1Offset;  // 180 always 352
  uint32_t dwUnit2Offset;  // 184
  uint32_t dwAChnlOffset;  // 188
  uint32_t dwDChnlOffset;  // 192
  uint32_t dwUID;          // 196 highest unit ID handed out so far
  uint16_t wRType;         // 200 recorder type code (wir::RT_...)
  uint32_t dwExOffset;     // 202 file offset of the extension data
  uint32_t dwExSize;       // 206 bytes of extension data (set when saved)
  uint8_t nADSP;           // 210 analog boards, 0..6, 16 channels each
  uint8_t nDDSP;           // 211 digital boards, 0..8, 32 channels each
  uint16_t nAC;            // 212 analog channels, 16 x nADSP
  uint16_t nDC;            // 214 digital channels, 32 x nDDSP
  float fZeroDrift;        // 216 zero-drift threshold, per mille
  uint16_t nU1U2CHmaps;    // 220 map entries in the file
  int32_t lSaveTime;       // 222 seconds since 1970-01-01 00:00 UTC
  uint8_t byReserved[126]; // 226
};

// Side record of a transformer (high, low, medium voltage).
struct TRN_SIDE {
  uint8_t byGroup;         // +0 connection-group code (101 Y, 102 D, 110..115, 130..135)
  double dRatedU;          // +1 rated voltage of the side, kV
  uint8_t byBranches;      // +9 current branches of the side, 1..3
  uint8_t byReserved[22];  // +10
};

// Type parts of UNIT1_STRUCT; the offsets are those within the unit record.
struct UNIT1_TRN {          // unit type 3
  double dCapacity;         // 128 rated capacity, MVA
  uint8_t byReserved1[8];   // 136
  uint8_t byWinding;        // 144 wir::WIND_AUTO, WIND_TWO, WIND_THREE
  uint8_t byReserved2;      // 145
  TRN_SIDE Side[3];         // 146 HV, 178 LV, 210 MV: indexed by the sensor side code 0, 1, 2
  uint8_t byReserved3[32];  // 242
  uint8_t bySelfComp;       // 274 CT self-compensation of the differential, 0/1
  uint8_t byReserved4[109]; // 275
};

struct UNIT1_LINE {         // unit type 2
  uint32_t dwBusID;         // 128 bus (UNIT1 of type 1) that feeds the line
  uint32_t dwParallelID;    // 132 parallel line of a double circuit
  double dLength;           // 136 km
  double dR1, dR0;          // 144, 152 ohm/km
  double dX1, dX0;          // 160, 168 ohm/km
  double dC1, dC0;          // 176, 184 uF/km
  double dG1, dG0;          // 192, 200 S/km
  double dRm, dXm;          // 208, 216 mutual resistance and reactance, ohm/km
  uint8_t byReserved1[80];  // 224
  uint8_t byReactor;        // 304 shunt reactor present
  float fReactorX;          // 305 reactance of the shunt reactor, ohm
  uint8_t byReserved2[75];  // 309
};

struct UNIT1_GEN {          // unit type 4
  double dCapacity;         // 128 rated capacity, MW
  double dCosPhi;           // 136 power factor
  double dXd, dXq;          // 144, 152 synchronous reactances, p.u.
  double dExciU;            // 160 rated excitation voltage, V DC
  uint8_t byReserved1[12];  // 168
  float fRatedFreq;         // 180 Hz
  float fShuntMV;           // 184 rotor shunt secondary value, mV
  uint8_t byExciMode;       // 188 0 excitation transformer, 1 exciter, 2 both
  uint8_t byNeutralGroups;  // 189 neutral branch groups
  uint16_t wBranches[3];    // 190, 192, 194 branches in neutral group 1..3
  uint32_t dwMainTrID;      // 196 related main transformer
  float fNoLoadExciU;       // 200 no-load rated excitation voltage, V DC
  float fXd1;               // 204 transient direct-axis reactance Xd', p.u.
  uint8_t byTermDir;        // 208 terminal current direction
  uint8_t byNeutralSumCT;   // 209 neutral sum-current CT present
  float fTieX;              // 210 system tie reactance, p.u.
  uint8_t byReserved2[170]; // 214
};

struct UNIT1_EXC {          // unit type 5
  double dRatedFreq;        // 128 Hz
  uint8_t byReserved1[16];  // 136
  uint32_t dwGenID;         // 152 related generator
  uint8_t byReserved2[228]; // 156
};

// One piece of primary equipment.
struct UNIT1_STRUCT {
  uint32_t dwID;            //   0 unit ID
  uint8_t byType;           //   4 wir::UNIT_...
  uint8_t bySubType;        //   5 by type (wir::LINE_..., TRN_..., GEN_..., EXC_...)
  double dRatedU;           //   6 primary rated voltage, kV
  double dRatedI;           //  14 line: rated current, A; generator: rated rotor current, A
  char szName[48];          //  22
  uint32_t dwSysID;         //  70 system the unit belongs to
  uint8_t byReserved[54];   //  74
  union {                   // 128 type part; bytes not listed are reserved
    uint8_t byTypePart[256];
    UNIT1_TRN Trn;
    UNIT1_LINE Line;
    UNIT1_GEN Gen;
    UNIT1_EXC Exc;
  };
};

// Kind parts of UNIT2_STRUCT; the offsets are those within the sensor record.
struct UNIT2_PTCT {         // kinds 1, 2
  double dPrimary;          // 129 kV (PT) or A (CT)
  double dSecondary;        // 137 same unit
  double dRatio;            // 145 primary / secondary
  uint32_t dwPTID;          // 153 CT: the voltage transformer whose voltage goes with it
  uint8_t byReserved[99];   // 157
};

struct UNIT2_DC {           // kinds 3, 4
  uint8_t byReserved1[15];  // 129
  double dFactor;           // 144 factor of the conversion
  double dSlope;            // 152 A of Y1 = A x Y2 + B
  double dIntercept;        // 160 B
  uint8_t byRealUnit;       // 168 1: the real value has its own unit (szUnit)
  char szUnit[8];           // 169 unit text, at most 7 bytes
  uint8_t byReserved2[79];  // 177
};

// One instrument transformer or transducer, owned by one primary unit.
struct UNIT2_STRUCT {
  uint32_t dwID;            //   0 unit ID, same counter as UNIT1_STRUCT
  uint8_t byKind;           //   4 wir::SENSOR_...
  char szName[48];          //   5
  uint32_t dwOwner;         //  53 ID of the owning UNIT1_STRUCT
  uint8_t bySide;           //  57 side or position within the owner (wir::SIDE_...)
  uint8_t byRole;           //  58 role code (wir::ROLE_...); below 101: none yet
  uint8_t byReserved[70];   //  59
  union {                   // 129 kind part
    uint8_t byKindPart[127];
    UNIT2_PTCT Pt;          // kinds 1, 2 (a CT uses the same fields)
    UNIT2_DC Dc;            // kinds 3, 4
  };
};

// One analog or digital channel, addressed by its index.
struct CHNL_STRUCT {
  char szName[48];          //   0
  uint8_t byUsed;           //  48 0 free, 1 configured
  uint32_t dwU2ID;          //  49 feeding UNIT2_STRUCT, 0 none
  uint8_t byU1Type;         //  53 copy of the related unit's type
  uint8_t byU1SubType;      //  54 copy of the related unit's subtype
  uint8_t byKind;           //  55 wir::CHK_...
  uint8_t byCode;           //  56 analog quantity (wir::Q_...) or digital function code (wir::DF_...)
  double dCoef;             //  57 correction coefficient, default 1.0
  double dZeroDrift;        //  65
  double dRated;            //  73 rated secondary value
  double dRange;            //  81 AC: rms of the secondary; DC: maximum input
  uint8_t byNormal;         //  89 digital: 0 normally closed, 1 normally open
  float fRange;             //  90 range from the control-block import
  union {                   //  94
    uint8_t byClass;        //     digital: signal class (wir::SIG_...), 0 none yet
    uint8_t byReversed;     //     analog: wiring reversed, 0/1
  };
  uint8_t byReserved1;      //  95
  float fFreq;              //  96 rated frequency, Hz (AC kinds)
  uint8_t byReserved2[28];  // 100
};

// One entry of the channel map. The key is (dwU1ID, wRole, wKind, byCode).
struct U1U2CH_MAP {
  uint16_t wChnl;           //   0 analog channel index
  uint16_t wRole;           //   2 role code
  uint16_t wKind;           //   4 criterion kind (wir::CRIT_...)
  uint8_t byCode;           //   6 quantity code, equal to the channel's
  uint8_t byReversed;       //   7 CT wiring reversed for the criterion, 0/1
  uint32_t dwU1ID;          //   8 UNIT1_STRUCT
  uint32_t dwU2ID;          //  12 UNIT2_STRUCT
};

#pragma pack(pop)

static_assert(sizeof(ZA2VOZI_HEAD) == 352, "head size");
static_assert(offsetof(ZA2VOZI_HEAD, szVersion) == 16 && offsetof(ZA2VOZI_HEAD, szModel) == 32 &&
              offsetof(ZA2VOZI_HEAD, szStation) == 48 && offsetof(ZA2VOZI_HEAD, szStationNo) == 96 &&
              offsetof(ZA2VOZI_HEAD, szRecorder) == 112 && offsetof(ZA2VOZI_HEAD, dSysFreq) == 160 &&
              offsetof(ZA2VOZI_HEAD, wADBits) == 168 && offsetof(ZA2VOZI_HEAD, dwADFull) == 170 &&
              offsetof(ZA2VOZI_HEAD, wDSP) == 174 && offsetof(ZA2VOZI_HEAD, wUnit1s) == 176 &&
              offsetof(ZA2VOZI_HEAD, wUnit2s) == 178 && offsetof(ZA2VOZI_HEAD, dwUnit1Offset) == 180 &&
              offsetof(ZA2VOZI_HEAD, dwUnit2Offset) == 184 && offsetof(ZA2VOZI_HEAD, dwAChnlOffset) == 188 &&
              offsetof(ZA2VOZI_HEAD, dwDChnlOffset) == 192 && offsetof(ZA2VOZI_HEAD, dwUID) == 196 &&
              offsetof(ZA2VOZI_HEAD, wRType) == 200 && offsetof(ZA2VOZI_HEAD, dwExOffset) == 202 &&
              offsetof(ZA2VOZI_HEAD, dwExSize) == 206 && offsetof(ZA2VOZI_HEAD, nADSP) == 210 &&
              offsetof(ZA2VOZI_HEAD, nDDSP) == 211 && offsetof(ZA2VOZI_HEAD, nAC) == 212 &&
              offsetof(ZA2VOZI_HEAD, nDC) == 214 && offsetof(ZA2VOZI_HEAD, fZeroDrift) == 216 &&
              offsetof(ZA2VOZI_HEAD, nU1U2CHmaps) == 220 && offsetof(ZA2VOZI_HEAD, lSaveTime) == 222 &&
              offsetof(ZA2VOZI_HEAD, byReserved) == 226,
              "head offsets");

static_assert(sizeof(TRN_SIDE) == 32, "side record size");
static_assert(offsetof(TRN_SIDE, dRatedU) == 1 && offsetof(TRN_SIDE, byBranches) == 9, "side offsets");

static_assert(sizeof(UNIT1_STRUCT) == 384, "UNIT1 size");
static_assert(sizeof(UNIT1_TRN) == 256 && sizeof(UNIT1_LINE) == 256 && sizeof(UNIT1_GEN) == 256 &&
              sizeof(UNIT1_EXC) == 256, "UNIT1 type parts");
static_assert(offsetof(UNIT1_STRUCT, byType) == 4 && offsetof(UNIT1_STRUCT, bySubType) == 5 &&
              offsetof(UNIT1_STRUCT, dRatedU) == 6 && offsetof(UNIT1_STRUCT, dRatedI) == 14 &&
              offsetof(UNIT1_STRUCT, szName) == 22 && offsetof(UNIT1_STRUCT, dwSysID) == 70 &&
              offsetof(UNIT1_STRUCT, byReserved) == 74 && offsetof(UNIT1_STRUCT, byTypePart) == 128,
              "UNIT1 offsets");
static_assert(offsetof(UNIT1_STRUCT, Trn.dCapacity) == 128 && offsetof(UNIT1_STRUCT, Trn.byWinding) == 144 &&
              offsetof(UNIT1_STRUCT, Trn.Side[0]) == 146 && offsetof(UNIT1_STRUCT, Trn.Side[1]) == 178 &&
              offsetof(UNIT1_STRUCT, Trn.Side[2]) == 210 && offsetof(UNIT1_STRUCT, Trn.bySelfComp) == 274,
              "transformer offsets");
static_assert(offsetof(UNIT1_STRUCT, Line.dwBusID) == 128 && offsetof(UNIT1_STRUCT, Line.dwParallelID) == 132 &&
              offsetof(UNIT1_STRUCT, Line.dLength) == 136 && offsetof(UNIT1_STRUCT, Line.dR1) == 144 &&
              offsetof(UNIT1_STRUCT, Line.dR0) == 152 && offsetof(UNIT1_STRUCT, Line.dX1) == 160 &&
              offsetof(UNIT1_STRUCT, Line.dX0) == 168 && offsetof(UNIT1_STRUCT, Line.dC1) == 176 &&
              offsetof(UNIT1_STRUCT, Line.dC0) == 184 && offsetof(UNIT1_STRUCT, Line.dG1) == 192 &&
              offsetof(UNIT1_STRUCT, Line.dG0) == 200 && offsetof(UNIT1_STRUCT, Line.dRm) == 208 &&
              offsetof(UNIT1_STRUCT, Line.dXm) == 216 && offsetof(UNIT1_STRUCT, Line.byReactor) == 304 &&
              offsetof(UNIT1_STRUCT, Line.fReactorX) == 305,
              "line offsets");
static_assert(offsetof(UNIT1_STRUCT, Gen.dCapacity) == 128 && offsetof(UNIT1_STRUCT, Gen.dCosPhi) == 136 &&
              offsetof(UNIT1_STRUCT, Gen.dXd) == 144 && offsetof(UNIT1_STRUCT, Gen.dXq) == 152 &&
              offsetof(UNIT1_STRUCT, Gen.dExciU) == 160 && offsetof(UNIT1_STRUCT, Gen.fRatedFreq) == 180 &&
              offsetof(UNIT1_STRUCT, Gen.fShuntMV) == 184 && offsetof(UNIT1_STRUCT, Gen.byExciMode) == 188 &&
              offsetof(UNIT1_STRUCT, Gen.byNeutralGroups) == 189 && offsetof(UNIT1_STRUCT, Gen.wBranches) == 190 &&
              offsetof(UNIT1_STRUCT, Gen.dwMainTrID) == 196 && offsetof(UNIT1_STRUCT, Gen.fNoLoadExciU) == 200 &&
              offsetof(UNIT1_STRUCT, Gen.fXd1) == 204 && offsetof(UNIT1_STRUCT, Gen.byTermDir) == 208 &&
              offsetof(UNIT1_STRUCT, Gen.byNeutralSumCT) == 209 && offsetof(UNIT1_STRUCT, Gen.fTieX) == 210,
              "generator offsets");
static_assert(offsetof(UNIT1_STRUCT, Exc.dRatedFreq) == 128 && offsetof(UNIT1_STRUCT, Exc.dwGenID) == 152,
              "exciter offsets");

static_assert(sizeof(UNIT2_STRUCT) == 256, "UNIT2 size");
static_assert(sizeof(UNIT2_PTCT) == 127 && sizeof(UNIT2_DC) == 127, "UNIT2 kind parts");
static_assert(offsetof(UNIT2_STRUCT, byKind) == 4 && offsetof(UNIT2_STRUCT, szName) == 5 &&
              offsetof(UNIT2_STRUCT, dwOwner) == 53 && offsetof(UNIT2_STRUCT, bySide) == 57 &&
              offsetof(UNIT2_STRUCT, byRole) == 58 && offsetof(UNIT2_STRUCT, byReserved) == 59 &&
              offsetof(UNIT2_STRUCT, byKindPart) == 129,
              "UNIT2 offsets");
static_assert(offsetof(UNIT2_STRUCT, Pt.dPrimary) == 129 && offsetof(UNIT2_STRUCT, Pt.dSecondary) == 137 &&
              offsetof(UNIT2_STRUCT, Pt.dRatio) == 145 && offsetof(UNIT2_STRUCT, Pt.dwPTID) == 153,
              "PT/CT offsets");
static_assert(offsetof(UNIT2_STRUCT, Dc.dFactor) == 144 && offsetof(UNIT2_STRUCT, Dc.dSlope) == 152 &&
              offsetof(UNIT2_STRUCT, Dc.dIntercept) == 160 && offsetof(UNIT2_STRUCT, Dc.byRealUnit) == 168 &&
              offsetof(UNIT2_STRUCT, Dc.szUnit) == 169,
              "transducer offsets");

static_assert(sizeof(CHNL_STRUCT) == 128, "channel size");
static_assert(offsetof(CHNL_STRUCT, byUsed) == 48 && offsetof(CHNL_STRUCT, dwU2ID) == 49 &&
              offsetof(CHNL_STRUCT, byU1Type) == 53 && offsetof(CHNL_STRUCT, byU1SubType) == 54 &&
              offsetof(CHNL_STRUCT, byKind) == 55 && offsetof(CHNL_STRUCT, byCode) == 56 &&
              offsetof(CHNL_STRUCT, dCoef) == 57 && offsetof(CHNL_STRUCT, dZeroDrift) == 65 &&
              offsetof(CHNL_STRUCT, dRated) == 73 && offsetof(CHNL_STRUCT, dRange) == 81 &&
              offsetof(CHNL_STRUCT, byNormal) == 89 && offsetof(CHNL_STRUCT, fRange) == 90 &&
              offsetof(CHNL_STRUCT, byClass) == 94 && offsetof(CHNL_STRUCT, byReversed) == 94 &&
              offsetof(CHNL_STRUCT, byReserved1) == 95 && offsetof(CHNL_STRUCT, fFreq) == 96 &&
              offsetof(CHNL_STRUCT, byReserved2) == 100,
              "channel offsets");

static_assert(sizeof(U1U2CH_MAP) == 16, "map entry size");
static_assert(offsetof(U1U2CH_MAP, wRole) == 2 && offsetof(U1U2CH_MAP, wKind) == 4 &&
              offsetof(U1U2CH_MAP, byCode) == 6 && offsetof(U1U2CH_MAP, byReversed) == 7 &&
              offsetof(U1U2CH_MAP, dwU1ID) == 8 && offsetof(U1U2CH_MAP, dwU2ID) == 12,
              "map entry offsets");

namespace wir {

// Sizes of the records and of the .wirf sections.
constexpr uint32_t kHeadSize = sizeof(ZA2VOZI_HEAD);
constexpr uint32_t kUnit1Size = sizeof(UNIT1_STRUCT);
constexpr uint32_t kUnit2Size = sizeof(UNIT2_STRUCT);
constexpr uint32_t kChnlSize = sizeof(CHNL_STRUCT);
constexpr uint32_t kMapSize = sizeof(U1U2CH_MAP);
constexpr int kMaxADSP = 6, kMaxDDSP = 8;
constexpr int kAChnlsPerDSP = 16, kDChnlsPerDSP = 32;
constexpr size_t kNameMax = 47;  // bytes of a name before its terminator

constexpr char kWirfMagic[] = "$ZA2VOZI$";
constexpr char kConMagic[] = "QmtRzkDefine";

// Unit types (UNIT1_STRUCT +4).
constexpr uint8_t UNIT_BUS = 1, UNIT_LINE = 2, UNIT_TRANSFORMER = 3, UNIT_GENERATOR = 4, UNIT_EXCITER = 5;

// Subtypes (UNIT1_STRUCT +5).
constexpr uint8_t LINE_PLAIN = 0, LINE_BYPASS = 1, LINE_COUPLER = 2, LINE_RAIL_AB = 3, LINE_RAIL_BC = 4,
                  LINE_RAIL_CA = 5, LINE_2PH_AB = 6, LINE_2PH_BC = 7, LINE_2PH_CA = 8;
constexpr uint8_t TRN_MAIN = 0, TRN_STATION = 1, TRN_EXCITATION = 2;
constexpr uint8_t GEN_STEAM = 0, GEN_HYDRO = 1;
constexpr uint8_t EXC_MAIN = 0, EXC_AUX = 1;

// Winding types of a transformer (UNIT1_TRN::byWinding).
constexpr uint8_t WIND_AUTO = 1, WIND_TWO = 2, WIND_THREE = 3;

// Transformer sides: the index of UNIT1_TRN::Side and the side code of its sensors.
constexpr uint8_t TRN_SIDE_HV = 0, TRN_SIDE_LV = 1, TRN_SIDE_MV = 2;

// Sensor kinds (UNIT2_STRUCT +4).
constexpr uint8_t SENSOR_PT = 1, SENSOR_CT = 2, SENSOR_DCV = 3, SENSOR_DCI = 4, SENSOR_HF = 5;

// Sensor sides or positions (UNIT2_STRUCT +57).
constexpr uint8_t SIDE_HV = 0, SIDE_LV = 1, SIDE_MV = 2;              // transformer
constexpr uint8_t SIDE_TERMINAL = 0, SIDE_NEUTRAL1 = 1, SIDE_NEUTRAL2 = 2, SIDE_NEUTRAL3 = 3, SIDE_NEUTRAL = 4,
                  SIDE_EXCITATION = 5, SIDE_NEUTRAL_SUM = 6;           // generator
constexpr uint8_t SIDE_BUS = 0, SIDE_LINE = 1;                         // bus voltage transformer

// Channel kinds (CHNL_STRUCT +55).
constexpr uint8_t CHK_EMPTY = 0, CHK_ACV = 1, CHK_ACI = 2, CHK_DCV = 3, CHK_DCI = 4, CHK_HF = 5, CHK_DIGITAL = 6;

// Analog quantity codes (CHNL_STRUCT +56, U1U2CH_MAP +6).
constexpr uint8_t Q_UA = 1, Q_UB = 2, Q_UC = 3, Q_3U0 = 4, Q_IA = 5, Q_IB = 6, Q_IC = 7, Q_3I0 = 8, Q_UN = 9,
                  Q_IN = 10, Q_DCV = 16, Q_DCI = 24, Q_HF = 32, Q_ANGLE = 33, Q_FREQ = 34, Q_ULINE = 35,
                  Q_ILINE = 36;

// Digital function codes (CHNL_STRUCT +56 of digital channels).
constexpr uint8_t DF_PLAIN = 40, DF_TRIP_A = 41, DF_TRIP_B = 42, DF_TRIP_C = 43, DF_TRIP_3PH = 44,
                  DF_RECLOSE = 45, DF_PERM_TRIP = 46, DF_PH_PH_FAULT = 47, DF_ACCEL = 48, DF_EARTH_FAULT = 49,
                  DF_ZERO_SEQ = 50, DF_SIG_RECEIVED = 51, DF_SIG_SENT = 52, DF_BUS_DIFF = 53, DF_ZONE1 = 54,
                  DF_ZONE2 = 55, DF_ZONE3 = 56, DF_DIRECTIONAL = 57, DF_TRIP_1PH = 58, DF_DIFF = 59,
                  DF_PT_BROKEN = 60, DF_CT_BROKEN = 61, DF_CHNL_FAULT = 62, DF_OTHER = 63;

// Digital signal classes (CHNL_STRUCT +94 of digital channels).
constexpr uint8_t SIG_NONE = 0, SIG_PROTECTION = 1, SIG_BREAKER = 2, SIG_DISCONNECTOR = 3, SIG_ALARM = 4,
                  SIG_OTHER = 5;

// Role codes (UNIT2_STRUCT +58, U1U2CH_MAP +2). zs: zero-sequence.
constexpr uint16_t ROLE_NO_ZS = 100;  // no zero-sequence role in the derivations
constexpr uint16_t ROLE_BUS_U = 101, ROLE_BUS_ZSU = 102;
constexpr uint16_t ROLE_LINE_I1 = 111, ROLE_LINE_ZSI1 = 112, ROLE_LINE_I2 = 113, ROLE_LINE_ZSI2 = 114;
constexpr uint16_t ROLE_TRN_HV_U = 131, ROLE_TRN_HV_ZSU = 132, ROLE_TRN_LV_U = 133, ROLE_TRN_LV_ZSU = 134,
                   ROLE_TRN_MV_U = 135, ROLE_TRN_MV_ZSU = 136;
constexpr uint16_t ROLE_TRN_HV_I1 = 140, ROLE_TRN_HV_I2 = 141, ROLE_TRN_HV_BACKUP = 142, ROLE_TRN_COMMON_N = 143,
                   ROLE_TRN_HV_ZSI = 144, ROLE_TRN_HV_GAP_ZSI = 145;
constexpr uint16_t ROLE_TRN_LV_I1 = 150, ROLE_TRN_LV_I2 = 151, ROLE_TRN_LV_I3 = 152, ROLE_TRN_LV_ZSI = 153,
                   ROLE_TRN_LV_GAP_ZSI = 154, ROLE_TRN_LV_ZSI2 = 155;
constexpr uint16_t ROLE_TRN_MV_I1 = 160, ROLE_TRN_MV_I2 = 161, ROLE_TRN_MV_ZSI = 162, ROLE_TRN_MV_GAP_ZSI = 163;
constexpr uint16_t ROLE_GEN_U = 171, ROLE_GEN_ZSU = 172, ROLE_GEN_N_ZSU = 173, ROLE_GEN_LONG_ZSU = 174;
constexpr uint16_t ROLE_GEN_I = 180, ROLE_GEN_ZS_TRANSV_I = 181, ROLE_GEN_N1_I = 182, ROLE_GEN_N2_I = 183,
                   ROLE_GEN_N3_I = 184, ROLE_GEN_NSUM_I = 185;
constexpr uint16_t ROLE_GEN_EXCI_U = 190, ROLE_GEN_EXCI_POS_U = 191, ROLE_GEN_EXCI_NEG_U = 192,
                   ROLE_GEN_EXCI_I = 193;
constexpr uint16_t ROLE_EXC_U = 201, ROLE_EXC_ZSU = 202, ROLE_EXC_I = 210, ROLE_EXC_N_I = 211;

// Criterion kinds (U1U2CH_MAP +4).
constexpr uint16_t CRIT_NONE = 0, CRIT_VOLTAGE = 1, CRIT_LINE = 2, CRIT_TRN_DIFF = 3, CRIT_AUTO_DIFF = 4,
                   CRIT_OVEREXC = 5, CRIT_TRN_OTHER = 6, CRIT_GENERATOR = 7, CRIT_EXCITER = 8, CRIT_GEN_TRN = 9;

// Recorder type codes (head +200).
constexpr uint16_t RT_RI2Z = 0, RT_RI2Z_PUMPED = 1, RT_DA2 = 2, RT_VA3_1X = 4, RT_VA3_2X = 5, RT_RU101 = 6,
                   RT_VU701 = 10, RT_RE3R = 11, RT_DU3R = 12;

// True for the recorder types whose .wirf files carry the channel map.
constexpr bool RTypeWritesMap(uint16_t rtype) {
  return rtype == RT_VA3_1X || rtype == RT_VA3_2X || rtype == RT_VU701 || rtype == RT_RE3R || rtype == RT_DU3R;
}

// The rated frequency that a channel or a generator without one of its own
// takes: the system frequency of the head when it is one of the two power
// frequencies, else 50 Hz.
constexpr float PowerFreqOf(double sysFreq) {
  return sysFreq == 50.0 || sysFreq == 60.0 ? static_cast<float>(sysFreq) : 50.0f;
}

// Codes that the model table does not list but the device form's board
// rules still tell apart (a head may carry them).
constexpr uint16_t RT_UNLISTED_3 = 3, RT_UNLISTED_7 = 7, RT_UNLISTED_8 = 8, RT_UNLISTED_9 = 9;

// The board counts that the device form offers for a recorder type: its
// analog and its digital list hold 1 .. analog and 1 .. digital boards
// (none for an unknown code). The first embedded line recorders offer one
// more board of each on a head whose version is 3 or above.
struct RTypeBoards {
  int analog, digital;
};
constexpr RTypeBoards RTypeBoardLists(uint16_t rtype, bool version3) {
  switch (rtype) {
    case RT_RI2Z: case RT_RI2Z_PUMPED: case RT_DA2: case RT_UNLISTED_9: return {6, 6};
    case RT_UNLISTED_3: return {1, 1};
    case RT_VA3_1X: case RT_UNLISTED_7: return version3 ? RTypeBoards{6, 6} : RTypeBoards{5, 5};
    case RT_VA3_2X: case RT_UNLISTED_8: case RT_VU701: case RT_RE3R: case RT_DU3R: return {6, 8};
    case RT_RU101: return {2, 2};
    default: return {0, 0};
  }
}

// The boards of each kind that a head without any gets.
constexpr uint8_t RTypeDefaultBoards(uint16_t rtype) {
  return rtype == RT_UNLISTED_3 || rtype == RT_RU101 ? 1 : 4;
}

// The digital boards follow the analog boards: the device form's digital
// count cannot be chosen.
constexpr bool RTypeDigitalFollowsAnalog(uint16_t rtype) {
  switch (rtype) {
    case RT_RI2Z: case RT_RI2Z_PUMPED: case RT_DA2: case RT_UNLISTED_3: case RT_VA3_1X: case RT_RU101:
    case RT_UNLISTED_9:
      return true;
    default:
      return false;
  }
}

// Choosing an analog count chooses the same digital count.
constexpr bool RTypeAnalogCountSetsDigital(uint16_t rtype) {
  return RTypeDigitalFollowsAnalog(rtype) && rtype != RT_UNLISTED_3;
}

// What choosing the recorder type does to the chosen board counts: keeps
// them, gives the digital count the analog one, takes one board of each,
// or (two boards at most) takes one of each when either count was beyond
// the lists and else gives the digital count the analog one.
enum class RTypeModelBoards { Kept, DigitalAsAnalog, OneEach, OneEachBeyondTwo };
constexpr RTypeModelBoards RTypeModelBoardsRule(uint16_t rtype) {
  switch (rtype) {
    case RT_RI2Z: case RT_RI2Z_PUMPED: case RT_DA2: case RT_VA3_1X: case RT_UNLISTED_7: case RT_UNLISTED_9:
      return RTypeModelBoards::DigitalAsAnalog;
    case RT_UNLISTED_3: return RTypeModelBoards::OneEach;
    case RT_RU101: return RTypeModelBoards::OneEachBeyondTwo;
    default: return RTypeModelBoards::Kept;
  }
}

// ------------------------------------------------------------ text fields

// Length of the text in a field of `size` bytes: up to the first NUL, at
// most `size` (a field read from a file may lack its terminator).
inline size_t NameLen(const char* field, size_t size) {
  const void* z = std::memchr(field, 0, size);
  return z ? static_cast<size_t>(static_cast<const char*>(z) - field) : size;
}

// The text of a field of `size` bytes (NameLen bytes of it).
inline std::string FieldText(const char* field, size_t size) { return std::string(field, NameLen(field, size)); }
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}

// True when the field holds exactly `text` (a NUL-terminated string).
inline bool NameEq(const char* field, size_t size, const char* text) {
  size_t n = NameLen(field, size);
  return std::strlen(text) == n && std::memcmp(field, text, n) == 0;
}

// True when two fields of `size` bytes hold the same text.
inline bool NameEq(const char* a, const char* b, size_t size) {
  size_t n = NameLen(a, size);
  return NameLen(b, size) == n && std::memcmp(a, b, n) == 0;
}

// ------------------------------------------------------------ GBK scanning
//
// A GBK double-byte character is a lead byte 0x81..0xFE and the byte after
// it. A lead byte that is the last byte of the text (nothing follows it) is
// taken as a character of its own, one byte wide; callers that must not keep
// such a half character say so where they call.

inline bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Width of the character at byte `i` of `text` (length `len`, i < len).
inline size_t GbkCharWidth(const char* text, size_t i, size_t len) {
  return IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < len ? 2 : 1;
}

// Number of bytes of `text` (length `len`) that fit in `max` bytes without
// splitting a double-byte character.
inline size_t GbkCut(const char* text, size_t len, size_t max) {
  size_t i = 0;
  while (i < len) {
    const size_t w = GbkCharWidth(text, i, len);
    if (i + w > max) break;
    i += w;
  }
  return i;
}

// True when the last character of `text` is a lone lead byte.
inline bool GbkEndsInLoneLead(const char* text, size_t len) {
  size_t i = 0, last = 0;
  while (i < len) {
    last = i;
    i += GbkCharWidth(text, i, len);
  }
  return len > 0 && last == len - 1 && IsGbkLeadByte(static_cast<unsigned char>(text[last]));
}

// True when `text` (length `len`) holds `word` starting at a character
// boundary.
inline bool GbkHasWord(const char* text, size_t len, const char* word) {
  const size_t w = std::strlen(word);
  for (size_t i = 0; i + w <= len; i += GbkCharWidth(text, i, len))
    if (std::memcmp(text + i, word, w) == 0) return true;
  return false;
}

// True when the two texts are equal up to the case of ASCII letters; the
// bytes of a double-byte character compare exactly (its trail byte may be an
// ASCII letter).
inline bool GbkEqualNoCase(const char* a, size_t aLen, const char* b, size_t bLen) {
  if (aLen != bLen) return false;
  auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (size_t i = 0; i < aLen;) {
    if (GbkCharWidth(a, i, aLen) == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      i += 2;
    } else {
      if (fold(a[i]) != fold(b[i])) return false;
      i += 1;
    }
  }
  return true;
}

// Stores `text` in a field of `size` bytes: at most size - 1 bytes, cut at a
// character boundary, then zeros to the end of the field.
inline void SetName(char* field, size_t size, const char* text, size_t textLen) {
  if (size == 0) return;
  size_t n = text ? GbkCut(text, textLen, size - 1) : 0;
  if (n) std::memmove(field, text, n);
  std::memset(field + n, 0, size - n);
}
inline void SetName(char* field, size_t size, const char* text) {
  SetName(field, size, text, text ? std::strlen(text) : 0);
}
template <size_t N>
inline void SetName(char (&field)[N], const char* text) {
  SetName(field, N, text);
}

}  // namespace wir
