#pragma once
// The instrument-transformer positions of every kind of primary unit: 17
// constant sets of position records, stored one after another. Each record
// gives the grid row, sensor kind, side, role code, criterion group and label
// of one position.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct SENSORPOS_STRUCT {
  uint16_t wRow;       // grid row of the dialog that shows the set (1-based)
  uint8_t nKind;       // UNIT2 kind: 1 TV, 2 TA, 3 DC voltage, 4 DC current
  uint8_t nSide;       // transformer side, generator place, 0 otherwise
  uint16_t wCode;      // role code of the position
  uint16_t wGroup;     // criterion group (the map entry's criterion kind)
  char szLabel[32];    // GBK caption and suffix of the sensor's default name
};
#pragma pack(pop)
static_assert(sizeof(SENSORPOS_STRUCT) == 40, "position record is 40 bytes");
static_assert(offsetof(SENSORPOS_STRUCT, wRow) == 0, "row at 0");
static_assert(offsetof(SENSORPOS_STRUCT, nKind) == 2, "kind at 2");
static_assert(offsetof(SENSORPOS_STRUCT, nSide) == 3, "side at 3");
static_assert(offsetof(SENSORPOS_STRUCT, wCode) == 4, "code at 4");
static_assert(offsetof(SENSORPOS_STRUCT, wGroup) == 6, "group at 6");
static_assert(offsetof(SENSORPOS_STRUCT, szLabel) == 8, "label at 8");

constexpr int kSensorPosSetCount = 17;
constexpr int kSensorPosRecordCount = 65;

// Set numbers (1-based, as the sets are numbered) by unit kind.
enum SensorPosSet : int {
  kPosBusPhase = 1,          // bus: phase voltage
  kPosBusZeroSeq = 2,        // bus: zero-sequence voltage
  kPosLinePhase = 3,         // line: branch currents
  kPosLineZeroSeq = 4,       // line: branch zero-sequence currents
  kPosMainTrPhase = 5,       // main transformer: differential and common-winding currents
  kPosMainTrPhaseMore = 6,   // main transformer: backup current, side voltages
  kPosMainTrSingle = 7,      // main transformer: zero-sequence and gap quantities
  kPosAuxTrPhase = 8,        // station-service transformer: differential currents
  kPosAuxTrPhaseMore = 9,    // station-service transformer: side voltages
  kPosAuxTrSingle = 10,      // station-service transformer: zero-sequence quantities
  kPosExciTrPhase = 11,      // excitation transformer: differential currents
  kPosExciTrPhaseMore = 12,  // excitation transformer: side voltages
  kPosExciTrSingle = 13,     // excitation transformer: zero-sequence voltages
  kPosGenPhase = 14,         // generator: terminal voltage, terminal and neutral currents
  kPosGenSingle = 15,        // generator: zero-sequence, transverse and excitation quantities
  kPosExciterPhase = 16,     // exciter: terminal voltage, terminal and neutral currents
  kPosExciterSingle = 17,    // exciter: zero-sequence voltage
};

// All position records, set after set.
extern const SENSORPOS_STRUCT g_SensorPosTables[kSensorPosRecordCount];
// Number of records of each set, in set order; the only place of the sizes.
inline constexpr uint32_t g_SensorPosCounts[kSensorPosSetCount] = {1, 1, 2, 2, 8, 4, 9, 4, 3,
                                                                   7, 2, 2, 2, 6, 8, 3, 1};

// First record of set `set` (1 to 17) and its record count; null and 0 for a
// set number outside 1 to 17.
const SENSORPOS_STRUCT* GetSensorPosSet(int set, uint32_t* count);

// The set numbers of a unit of that type and subtype, in storage order, into
// `sets` (room for 3); returns how many: bus 1-2, line 3-4, main transformer
// 5-7, station-service transformer 8-10, excitation transformer 11-13,
// generator 14-15, exciter 16-17; 0 for any other unit.
int GetSensorPosSetsOfUnit(int unitType, int subtype, int sets[3]);
