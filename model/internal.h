#pragma once
// What the library's own code shares about CWIRFile beyond its interface
// (model/wirfile.h): role codes, the configuration as bytes, the clean-up
// after an edit and the criterion blocks' tables. Not installed and not
// exported.
#include <cstdint>
#include <vector>

#include "model/fdzblocks.h"
#include "model/wirfile.h"

// Zero-sequence role and criterion kind of a role code; both outputs are 100
// and 0 (and the result 100) for a role without one.
uint16_t GetZeroSeqRole(uint16_t role, uint16_t& zsRole, uint16_t& kind);
// The role that reading gives a sensor that has none (role code 100 or
// below): from the owner's unit type, the sensor's kind and side, and
// zsCode, the quantity code of its only channel (0 when it has not exactly
// one); 0 when the combination has no role.
uint16_t DerivedRole(uint8_t unitType, uint8_t kind, uint8_t side, uint8_t zsCode);
// Every byte of a configuration as one block: the head, the units, the
// sensors, the analog and the digital channels, the map entries and the
// extension data, in that order. Equal blocks mean an equal configuration.
std::vector<uint8_t> ContentOf(CWIRFile& f);
// Drops the map entries that are no longer valid after an edit; a map left
// empty is derived from the channels again, as reading a file with an empty
// map does, so that what is saved reads back as it is held. For the recorder
// types whose files carry no map the whole map is derived from the channels,
// as reading such a file does.
void CleanChannelMap(CWIRFile& f);

// Records 0..7: {1,0,0} 1, {-1,0,0} 1, {1,-1,0} 1/sqrt3, {-1,1,0} 1/sqrt3,
// {1,0,-1} 1/sqrt3, {-1,0,1} 1/sqrt3, {0,1,0} 1, {0,-1,0} 1.
// 1/sqrt3 is the single-precision value of 1 / sqrt(3.0). Constant data.
extern const WINDING_COEF g_WindingCoefTable[8];

// Rows of the generator-transformer differential: which unit fills the
// branch (3 the main transformer, 4 the generator), the branch's number
// within its side, and its role code.
struct FDZ_PTG_ROW {
  uint32_t unitType;
  uint32_t row;
  uint32_t role;
};
extern const FDZ_PTG_ROW g_PtgBranchTable[9];

// Clear a block: all zero, channel slots 0xFF (what every build step does
// first; the balance dialogs start their blocks with it).
void FdzClear(DU3R_FDZ_TRM_Id* blk);
void FdzClear(DU3R_FDZ_TRM_Idcw* blk);
void FdzClear(DU3R_FDZ_TRM_Uf* blk);
void FdzClear(RE3R_FDZ_TRMA_Id* blk);
void FdzClear(RE3R_FDZ_TRME_Id* blk);
void FdzClear(RE3R_FDZ_PWR_Id* blk);
void FdzClear(RE3R_FDZ_PTG_Id* blk);
void FdzClear(RE3R_FDZ_PWR_Oth* blk);
