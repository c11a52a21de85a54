// Criterion parameter blocks: what the recorders' differential and
// over-excitation criteria are configured from, derived by CWIRFile's Fdz...
// operations. The layouts are part of the programming interface and fixed to
// the byte.
//
// Conventions shared by every block:
// - a channel slot is a u8 analog channel index; 0xFF means no channel;
//   slots of a branch are ordered phase A, B, C;
// - the phase-flag byte of a branch has bit i set when slot i holds a channel
//   and the high nibble 0xF0 when the branch's CTs are wired in reverse;
//   a branch is complete when (flags & 7) == 7;
// - the two flag words always hold the same value: bit 15 is the CT
//   self-compensation flag, the low byte says the block was computed;
// - a cleared block is all zero except its channel slots, which are 0xFF.
// Every field of a block lies at its natural alignment; the blocks are
// packed and 4-aligned, so the layout holds for any compiler and a block's
// fields can be bound to references.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Branch with a compensation matrix (transformer and generator-transformer
// differentials).
struct alignas(4) FDZ_TRM_BRANCH {
  float K;           // balance coefficient, 0 until computed
  int8_t matrix[3];  // weights of phases A, B, C: -1, 0 or +1
  uint8_t reserved;
  uint8_t slot[3];  // analog channel of phase A, B, C
  uint8_t flags;    // phase-flag byte
};

// Branch of the autotransformer split-side differential (no matrix).
struct alignas(4) FDZ_TRMCW_BRANCH {
  float K;
  uint8_t slot[3];
  uint8_t flags;
};

// Branch of the generator differential.
struct alignas(4) FDZ_PWR_BRANCH {
  float K;  // balance coefficient
  float N;  // branch factor of a neutral group
  uint8_t slot[3];
  uint8_t flags;
};

// Transformer longitudinal current differential.
// Branches: HV 1 (role 140), HV 2 (141), MV 1 (160), MV 2 (161),
// LV 1 (150), LV 2 (151), LV 3 (152).
struct alignas(4) DU3R_FDZ_TRM_Id {
  uint32_t id;
  FDZ_TRM_BRANCH branch[7];
  uint16_t flags1;
  uint16_t flags2;
  float threshold;  // start current, secondary amperes
};

// Split-side and zero-sequence current differential of an autotransformer.
// Branches: HV 1 (140), HV 2 (141), MV 1 (160), MV 2 (161),
// common-winding neutral (143).
struct alignas(4) DU3R_FDZ_TRM_Idcw {
  uint32_t id;
  FDZ_TRMCW_BRANCH branch[5];
  uint16_t flags1;
  uint16_t flags2;
  float threshold1;
  float threshold2;
};

// Over-excitation of a main transformer: HV phase voltages (role 131).
struct alignas(4) DU3R_FDZ_TRM_Uf {
  uint32_t id;
  uint8_t slot[3];
  uint8_t flags;  // bits 0 to 2 only
  uint16_t flags1;
  uint16_t flags2;
  float setting;  // 1.15 when complete
};

// Reduced transformer differential: HV 1, MV 1, LV 1, LV 2.
struct alignas(4) RE3R_FDZ_TRMA_Id {
  uint32_t id;
  FDZ_TRM_BRANCH branch[4];
  uint16_t flags1;
  uint16_t flags2;
  float threshold;
};

// Two-branch transformer differential: HV 1, LV 1.
struct alignas(4) RE3R_FDZ_TRME_Id {
  uint32_t id;
  FDZ_TRM_BRANCH branch[2];
  uint16_t flags1;
  uint16_t flags2;
  float threshold;
};

// Generator differential. Branches: terminal current (role 180), neutral
// branch groups 1, 2, 3 (182, 183, 184). Flag bit 0: at least one neutral
// group complete; bits 1 and 2: at least two.
struct alignas(4) RE3R_FDZ_PWR_Id {
  uint32_t id;
  FDZ_PWR_BRANCH branch[4];
  uint16_t flags1;
  uint16_t flags2;
  float threshold[3];  // three equal values
};

// Longitudinal differential of a generator with its main transformer.
// Branches in the order of g_PtgBranchTable.
struct alignas(4) RE3R_FDZ_PTG_Id {
  uint32_t genId;
  uint32_t trmId;
  FDZ_TRM_BRANCH branch[9];
  uint16_t flags1;
  uint16_t flags2;
  float threshold;
};

// Other generator criteria: channels, machine data and default settings.
// Each settings group is named after the criterion flag bits it belongs to
// and is non-zero only when those bits are set.
struct alignas(4) RE3R_FDZ_PWR_Oth {
  uint32_t id;
  uint32_t machineFlags;  // bit 31: hydro-turbine generator
  uint8_t slotU[3];       // terminal Ua, Ub, Uc (role 171)
  uint8_t reserved11;
  uint8_t slotU0;  // terminal zero-sequence voltage
  uint8_t slotUn;  // neutral zero-sequence voltage (173)
  uint8_t slotUz;  // longitudinal zero-sequence voltage (174)
  uint8_t reserved15;
  uint8_t slotUf;   // excitation voltage (190)
  uint8_t slotUfp;  // positive-to-ground excitation voltage (191)
  uint8_t slotUfn;  // negative-to-ground excitation voltage (192)
  uint8_t reserved19;
  uint8_t slotI[3];   // terminal Ia, Ib, Ic (role 180)
  int8_t iDirection;  // +1 / -1 when Ia is present, else 0
  uint32_t reserved24;
  float terminal[4];  // Ua rated x 0.1, B x 0.05, 5.0, B x 0.05
  float xd;
  float xq;
  float xdp;       // transient direct-axis reactance Xd'
  float xs;        // system tie reactance
  uint16_t flags;  // criterion flags
  uint16_t reserved62;
  float set0001[4];
  float set0002[6];
  float set0004[2];
  float set08F8[5];
  float set0100[5];
  float set0200[2];
  float set0400;
  float set08F8b;  // 45.0, belongs to the 0x08F8 group
  uint8_t reserved168[8];
};

// One record of the winding coefficient table: phase weights and the factor
// that makes a phase-to-phase difference comparable to a phase current.
struct WINDING_COEF {
  int8_t weight[3];
  float factor;
};

#pragma pack(pop)

static_assert(sizeof(FDZ_TRM_BRANCH) == 12, "branch record");
static_assert(offsetof(FDZ_TRM_BRANCH, matrix) == 4, "");
static_assert(offsetof(FDZ_TRM_BRANCH, reserved) == 7, "");
static_assert(offsetof(FDZ_TRM_BRANCH, slot) == 8, "");
static_assert(offsetof(FDZ_TRM_BRANCH, flags) == 11, "");

static_assert(sizeof(FDZ_TRMCW_BRANCH) == 8, "split-side branch record");
static_assert(offsetof(FDZ_TRMCW_BRANCH, slot) == 4, "");
static_assert(offsetof(FDZ_TRMCW_BRANCH, flags) == 7, "");

static_assert(sizeof(FDZ_PWR_BRANCH) == 12, "generator branch record");
static_assert(offsetof(FDZ_PWR_BRANCH, N) == 4, "");
static_assert(offsetof(FDZ_PWR_BRANCH, slot) == 8, "");
static_assert(offsetof(FDZ_PWR_BRANCH, flags) == 11, "");

static_assert(sizeof(DU3R_FDZ_TRM_Id) == 96, "");
static_assert(offsetof(DU3R_FDZ_TRM_Id, branch) == 4, "");
static_assert(offsetof(DU3R_FDZ_TRM_Id, flags1) == 88, "");
static_assert(offsetof(DU3R_FDZ_TRM_Id, flags2) == 90, "");
static_assert(offsetof(DU3R_FDZ_TRM_Id, threshold) == 92, "");

static_assert(sizeof(DU3R_FDZ_TRM_Idcw) == 56, "");
static_assert(offsetof(DU3R_FDZ_TRM_Idcw, branch) == 4, "");
static_assert(offsetof(DU3R_FDZ_TRM_Idcw, flags1) == 44, "");
static_assert(offsetof(DU3R_FDZ_TRM_Idcw, flags2) == 46, "");
static_assert(offsetof(DU3R_FDZ_TRM_Idcw, threshold1) == 48, "");
static_assert(offsetof(DU3R_FDZ_TRM_Idcw, threshold2) == 52, "");

static_assert(sizeof(DU3R_FDZ_TRM_Uf) == 16, "");
static_assert(offsetof(DU3R_FDZ_TRM_Uf, slot) == 4, "");
static_assert(offsetof(DU3R_FDZ_TRM_Uf, flags) == 7, "");
static_assert(offsetof(DU3R_FDZ_TRM_Uf, flags1) == 8, "");
static_assert(offsetof(DU3R_FDZ_TRM_Uf, flags2) == 10, "");
static_assert(offsetof(DU3R_FDZ_TRM_Uf, setting) == 12, "");

static_assert(sizeof(RE3R_FDZ_TRMA_Id) == 60, "");
static_assert(offsetof(RE3R_FDZ_TRMA_Id, branch) == 4, "");
static_assert(offsetof(RE3R_FDZ_TRMA_Id, flags1) == 52, "");
static_assert(offsetof(RE3R_FDZ_TRMA_Id, flags2) == 54, "");
static_assert(offsetof(RE3R_FDZ_TRMA_Id, threshold) == 56, "");

static_assert(sizeof(RE3R_FDZ_TRME_Id) == 36, "");
static_assert(offsetof(RE3R_FDZ_TRME_Id, branch) == 4, "");
static_assert(offsetof(RE3R_FDZ_TRME_Id, flags1) == 28, "");
static_assert(offsetof(RE3R_FDZ_TRME_Id, flags2) == 30, "");
static_assert(offsetof(RE3R_FDZ_TRME_Id, threshold) == 32, "");

static_assert(sizeof(RE3R_FDZ_PWR_Id) == 68, "");
static_assert(offsetof(RE3R_FDZ_PWR_Id, branch) == 4, "");
static_assert(offsetof(RE3R_FDZ_PWR_Id, flags1) == 52, "");
static_assert(offsetof(RE3R_FDZ_PWR_Id, flags2) == 54, "");
static_assert(offsetof(RE3R_FDZ_PWR_Id, threshold) == 56, "");

static_assert(sizeof(RE3R_FDZ_PTG_Id) == 124, "");
static_assert(offsetof(RE3R_FDZ_PTG_Id, trmId) == 4, "");
static_assert(offsetof(RE3R_FDZ_PTG_Id, branch) == 8, "");
static_assert(offsetof(RE3R_FDZ_PTG_Id, flags1) == 116, "");
static_assert(offsetof(RE3R_FDZ_PTG_Id, flags2) == 118, "");
static_assert(offsetof(RE3R_FDZ_PTG_Id, threshold) == 120, "");

static_assert(sizeof(RE3R_FDZ_PWR_Oth) == 176, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, machineFlags) == 4, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, slotU) == 8, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, reserved11) == 11, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, slotU0) == 12, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, slotUn) == 13, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, slotUz) == 14, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, reserved15) == 15, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, slotUf) == 16, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, slotUfp) == 17, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, slotUfn) == 18, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, reserved19) == 19, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, slotI) == 20, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, iDirection) == 23, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, reserved24) == 24, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, terminal) == 28, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, xd) == 44, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, xq) == 48, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, xdp) == 52, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, xs) == 56, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, flags) == 60, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, reserved62) == 62, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, set0001) == 64, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, set0002) == 80, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, set0004) == 104, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, set08F8) == 112, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, set0100) == 132, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, set0200) == 152, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, set0400) == 160, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, set08F8b) == 164, "");
static_assert(offsetof(RE3R_FDZ_PWR_Oth, reserved168) == 168, "");

static_assert(alignof(DU3R_FDZ_TRM_Id) == 4 && alignof(RE3R_FDZ_PWR_Oth) == 4, "4-aligned blocks");

static_assert(sizeof(WINDING_COEF) == 7, "winding coefficient record");
static_assert(offsetof(WINDING_COEF, factor) == 3, "");

// Flag-word bits.
constexpr uint16_t FDZ_FLAG_SELFCOMP = 0x8000;  // CT self-compensation
constexpr uint16_t FDZ_FLAG_COMPUTED = 0x0001;
constexpr uint8_t FDZ_PHASE_MASK = 0x07;  // phase-flag bits A, B, C
constexpr uint8_t FDZ_REVERSED = 0xF0;    // phase-flag high nibble
constexpr uint8_t FDZ_NO_CHANNEL = 0xFF;

// Criterion flag bits of RE3R_FDZ_PWR_Oth.
constexpr uint16_t FDZ_OTH_0001 = 0x0001;
constexpr uint16_t FDZ_OTH_0002 = 0x0002;
constexpr uint16_t FDZ_OTH_0004 = 0x0004;
constexpr uint16_t FDZ_OTH_08F8 = 0x08F8;
constexpr uint16_t FDZ_OTH_0100 = 0x0100;
constexpr uint16_t FDZ_OTH_0200 = 0x0200;
constexpr uint16_t FDZ_OTH_0400 = 0x0400;
