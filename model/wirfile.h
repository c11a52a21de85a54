#pragma once
// CWIRFile: the wiring configuration of one recorder and its files.
//
// Results: int 1 success / 0 failure; lookups give a null pointer for an
// absent record and -1 for an absent index. Nothing throws across this
// interface and nothing shows a message.
//
// Ownership: the object owns all its arrays, both channel blocks and the
// extension block. Pointers into them stay valid until the next insertion
// into or removal from that array (units, sensors, map), the next change of
// the board counts (channels: SetDSPCount, Copy, a read) or the next
// SetExData (extension block).
//
// Arrays that receive IDs or channel indexes are appended to and never
// cleared first.
//
// Threads: separate objects are independent. On one object, the calls that
// only read it (the lookups, counts and queries, GetSize, GetExData,
// GetHead when only read through, U1U2CHMapGet, U1U2CHMapIsValid and the
// criterion-block functions, each thread with or without its own FdzBatch) may run from
// several threads at once, as long as no call that changes the object runs
// meanwhile. Every other call (the reads, Save, Copy, Empty, Update,
// SaveUnit, RemoveUnit, CleanU2, SetDSPCount, SetAChnl, SetDChnl, SetExData,
// U1U2CHMapSave, U1U2CHMapClean, U1U2CHMapFill) and every write through a
// returned pointer needs the object to itself.
//
// Texts (names, station, units) are GBK bytes, NUL-terminated within their
// fields; file names are passed to the system as given.
#include <cstdint>
#include <vector>

#include "fdzblocks.h"
#include "rawalloc.h"
#include "records.h"

#ifndef QX_EXPORT
#define QX_EXPORT __attribute__((visibility("default")))
#endif

namespace qxcore {
class File;
}
namespace fdz {
class Channels;
}
namespace wir {
namespace legacy {
class ConConversion;
}
}  // namespace wir

class QX_EXPORT CWIRFile {
 public:
  CWIRFile();
  virtual ~CWIRFile();
  CWIRFile(const CWIRFile&) = delete;
  CWIRFile& operator=(const CWIRFile&) = delete;

  // ---------------------------------------------------------------- object
  // Head defaults, no units, sensors, map entries, boards or extension data;
  // file time 0.
  void Empty();
  // Makes this object an independent copy of src and normalises it (Update).
  // Copying from itself changes nothing and gives 1. On failure the object is
  // left unchanged or empty, never half copied.
  int Copy(CWIRFile* src);

  // ----------------------------------------------------------------- files
  // 1 when the file is a .wirf, .con or second-variant file that passes its
  // format's check.
  static int CheckFile(const char* path);
  // 1 when the file is a valid .wirf file. A head of an old version whose
  // sections were sized by wDSP passes as the readers correct it, in memory
  // only: no check or read writes the file; Save writes the corrected head.
  static int CheckWirf(const char* path);
  // Validates (CheckFile), reads and normalises; stores the file time.
  int Read(const char* path);
  // Reads any of the three formats from an open descriptor, then normalises.
  // The image is read from where the descriptor stands, and on success the
  // descriptor is left just after it; a refused image (or bytes that do not
  // begin one) gives 0 with the descriptor back where it stood. The
  // descriptor must be seekable: a pipe or a socket gives 0 and nothing is
  // taken from it.
  int Read(int fd);
  // The same from a file object of the library's own (platform/core/file.h,
  // not installed), positioned at the start of the image.
  int Read(qxcore::File& file);
  // Reads a .wirf image without normalising. Every count is checked against
  // the blocks and the bytes left; a refused image leaves the object empty.
  int ReadWirf(int fd);
  int ReadWirf(qxcore::File& file);
  // Writes the file through a temporary file renamed over the target: a
  // failed save leaves the previous file as it was, and errno saying why the
  // file could not be written (0 when the content itself was refused).
  // Stores the file time.
  int Save(const char* path);
  // Writes the .wirf image at the current position of an open file object.
  // First drops orphaned sensors and invalid map entries, then completes the
  // head in the object (counts, offsets, whole boards: nAC = 16 x nADSP and
  // nDC = 32 x nDDSP, the unit-ID counter, the save time). 0 when a count
  // does not fit the head or a write fails.
  int Save(qxcore::File& file);
  // Size in bytes of the .wirf image of the current content, before the
  // clean-ups of Save; the map is counted for types 5, 10, 11 and 12 only.
  uint32_t GetSize();

  // Legacy formats
  // 1 when the file is a .con file whose section offsets and size agree
  // with its counts (at most 6 boards).
  static int CheckCon(const char* path);
  // 1 when the file fits the unmarked older variant's head tests.
  static int CheckCon1(const char* path);
  // Convert a .con image / an older-variant file read from the current
  // position into this object, without normalising (Read does that). The
  // correction coefficients come from "DA-2.FKC" in the program's folder
  // (1.0 without it). Every read must deliver the bytes asked for: a short
  // image, more than 6 boards (ReadCon) or a head that fails the variant's
  // tests (ReadCon1) gives 0 and leaves the object empty.
  int ReadCon(int fd);
  int ReadCon(qxcore::File& file);
  int ReadCon1(int fd);
  int ReadCon1(qxcore::File& file);

  // ---------------------------------------------------------- normalising
  // Fills in role codes, digital classes, channel frequencies, unique unit
  // IDs and the channel map; running it twice changes nothing.
  void Update();

  // ------------------------------------------------------ units, sensors
  // Overwrites the record with the caller's ID, or, for ID 0 or an unknown
  // ID, appends a copy with a new ID (dwUID + 1, also written into the
  // caller's record). 0 when no ID is left (dwUID 0xFFFFFFFF) or memory runs
  // out.
  int SaveUnit(UNIT1_STRUCT& unit);
  int SaveUnit(UNIT2_STRUCT& sensor);
  // Removes the unit, else the sensor, with that ID; references stay.
  int RemoveUnit(uint32_t id);
  int GetUnit(uint32_t id, UNIT1_STRUCT& unit);
  int GetUnit(uint32_t id, UNIT2_STRUCT& sensor);
  // First record of an array: 1 unit, 2 sensor, 3 analog channel, 4 digital
  // channel, 12 map entry; null for another selector or an empty array.
  void* GetUnit(int selector);
  UNIT1_STRUCT* GetUnit1(uint32_t id);
  UNIT2_STRUCT* GetUnit2(uint32_t id);
  // The owner unit of the channel's sensor / the channel's sensor. (A literal
  // 0 is ambiguous between the ID and the channel forms: pass a typed value.)
  UNIT1_STRUCT* GetUnit1(const CHNL_STRUCT* chnl);
  UNIT2_STRUCT* GetUnit2(const CHNL_STRUCT* chnl);
  // Unit ID of the first unit, sensor, analog or digital channel so named.
  uint32_t FindUnit1(const char* name);
  // Sensor ID of the first sensor, analog or digital channel so named.
  uint32_t FindUnit2(const char* name);
  // Removes sensors that no analog channel names and whose owner is gone;
  // gives the number of sensors left.
  int CleanU2();

  // ---------------------------------------------------- counts, channels
  // 1 units, 2 sensors, 3 nAC, 4 nDC (both bounded by the channel blocks),
  // 5 wDSP, 6..9 sensors of kind 1..4, 10 nADSP, 11 nDDSP, 12 map entries;
  // 0 for any other selector.
  uint16_t GetCount(int selector) const;
  uint16_t GetUsedACCount() const;
  uint16_t GetUsedDCCount() const;
  CHNL_STRUCT* GetAChnl(int index);
  CHNL_STRUCT* GetDChnl(int index);
  int SetAChnl(int index, const CHNL_STRUCT* chnl);
  int SetDChnl(int index, const CHNL_STRUCT* chnl);
  // a <= 6 analog boards, d <= 8 digital boards; keeps the leading channels.
  // Sets nADSP, nDDSP, wDSP; nAC and nDC are the caller's, but never exceed
  // the new blocks.
  int SetDSPCount(uint8_t analogBoards, uint8_t digitalBoards);

  // ------------------------------------------------- head, time, extension
  int SetExData(const void* data, uint32_t size);
  void* GetExData(uint32_t& size);
  ZA2VOZI_HEAD* GetHead() { return &m_Head; }
  uint16_t GetRType() const { return m_Head.wRType; }
  int32_t GetTime() const { return m_lTime; }

  // ------------------------------------------------------------ channel map
  // Replaces the entry with the same (unit, role, kind, code), else appends.
  int U1U2CHMapSave(U1U2CH_MAP& entry);
  U1U2CH_MAP* U1U2CHMapGet(uint32_t unitID, uint16_t role, uint16_t kind, uint16_t code);
  int U1U2CHMapIsValid(const U1U2CH_MAP* entry) const;
  // Remove invalid entries / derive the entries the channels imply; both give
  // the number of entries.
  int U1U2CHMapClean();
  int U1U2CHMapFill();

  // ---------------------------------------------------------------- queries
  int GetU2sOnU1(uint32_t unitID, std::vector<uint32_t>& ids) const;
  int GetAChnlsOnU2(uint32_t sensorID, std::vector<uint16_t>& chnls) const;
  int GetAChnlsOnU1(uint32_t unitID, std::vector<uint16_t>& chnls) const;
  int GetDChnlsOnU2(uint32_t sensorID, std::vector<uint16_t>& chnls) const;
  int GetDChnlsOnU1(uint32_t unitID, std::vector<uint16_t>& chnls) const;
  // Channel indexes of phases A, B, C and the residual of a PT or CT in
  // slots[0..3] (0xFF none); gives the mask of the slots found.
  uint8_t GetABCN_OnPtCt(uint32_t sensorID, uint8_t slots[4]) const;
  // Sample count -> secondary value.
  double GetK_Sto2(uint16_t chnl) const;
  // Secondary -> primary. unit (may be null; at least 8 bytes) receives "KV",
  // "KA", "V", "A" or, from Convert_2to1, a transducer's own unit text (at
  // most 7 bytes); it is left alone where no unit applies.
  double GetK_2to1(uint16_t chnl, char* unit) const;
  double Convert_2to1(uint16_t chnl, double value, char* unit) const;
  // 1: channels 4g..4g+2 carry Ua, Ub, Uc; 2: Ia, Ib, Ic; else 0.
  uint8_t GetChnlGroupType(int group) const;
  // "(V)" or "(A)" by channel kind, else "".
  static void GetAChnlUnit(uint16_t kind, char* text);
  int IsExchangeAC(uint32_t sensorID) const;
  int CanCheckFreq(uint16_t board) const;
  int CanCheckExci(uint16_t board) const;
  int CanCheckLowExci(uint16_t board) const;
  int CanCheckRealPwr(uint16_t board) const;
  int CanCheckTrnExci(uint16_t board) const;
  int CanCheckCurErr(uint16_t board) const;
  static int SameAsHead(const ZA2VOZI_HEAD* a, const ZA2VOZI_HEAD* b);
  static int SameAsAChnl(const CHNL_STRUCT* a, const CHNL_STRUCT* b);
  static int SameAsDChnl(const CHNL_STRUCT* a, const CHNL_STRUCT* b);
  static int SameAsAChnlEx(const CHNL_STRUCT* a, const CHNL_STRUCT* b);
  static int SameAsChnlGroup(const CHNL_STRUCT* a, const CHNL_STRUCT* b);

  // Criterion parameter blocks
  // Each block is built in three steps: the channel step (..._InitChns)
  // clears the block and fills its channel slots from the map; the
  // coefficient step (..._InitKs) reads only the slots and phase flags and
  // computes matrices, coefficients, thresholds and the computed flag bits;
  // the build step (..._Init) looks the unit up, clears the caller's block and
  // runs the other two on a working block. A block is computed when the low
  // byte of its first flag word is non-zero; a unit that does not exist or is
  // of the wrong kind leaves the cleared block. No value is ever inf or NaN:
  // a value whose divisor is zero stays 0 and leaves the block uncomputed.
  // Null pointers change nothing.
  //
  // Channels of a bus (Ua, Ub, Uc, 3Uo/Un) or a line (Ia, Ib, Ic, 3Io/In)
  // into slots[0..3] (0xFF none); gives the mask of the filled slots.
  int FdzSq_InitChns(UNIT1_STRUCT* unit, uint8_t* slots);
  // Transformer longitudinal differential.
  void FdzTrmId_InitChns(UNIT1_STRUCT* trm, DU3R_FDZ_TRM_Id* blk);
  void FdzTrmId_InitKs(UNIT1_STRUCT* trm, DU3R_FDZ_TRM_Id* blk);
  void FdzTrmId_Init(uint32_t trmID, DU3R_FDZ_TRM_Id* blk);
  // The reduced layouts, cut out of a computed DU3R_FDZ_TRM_Id; left cleared
  // when it was not computed.
  void FdzTrmId_Init(uint32_t trmID, RE3R_FDZ_TRMA_Id* blk);
  void FdzTrmId_Init(uint32_t trmID, RE3R_FDZ_TRME_Id* blk);
  // Autotransformer split-side and zero-sequence differential.
  void FdzTrmIdcw_InitChns(UNIT1_STRUCT* trm, DU3R_FDZ_TRM_Idcw* blk);
  void FdzTrmIdcw_InitKs(UNIT1_STRUCT* trm, DU3R_FDZ_TRM_Idcw* blk);
  void FdzTrmIdcw_Init(uint32_t trmID, DU3R_FDZ_TRM_Idcw* blk);
  // Over-excitation: cleared again unless Ua, Ub and Uc are all mapped.
  void FdzTrmUf_InitChns(UNIT1_STRUCT* trm, DU3R_FDZ_TRM_Uf* blk);
  void FdzTrmUf_Init(uint32_t trmID, DU3R_FDZ_TRM_Uf* blk);
  // Generator differential.
  void FdzPwrId_InitChns(UNIT1_STRUCT* gen, RE3R_FDZ_PWR_Id* blk);
  void FdzPwrId_InitKs(UNIT1_STRUCT* gen, RE3R_FDZ_PWR_Id* blk);
  void FdzPwrId_Init(uint32_t genID, RE3R_FDZ_PWR_Id* blk);
  // Generator-transformer unit differential; the build step takes the
  // generator's related main transformer (subtype main).
  void FdzPTGId_InitChns(UNIT1_STRUCT* gen, UNIT1_STRUCT* trm, RE3R_FDZ_PTG_Id* blk);
  void FdzPTGId_InitKs(UNIT1_STRUCT* gen, UNIT1_STRUCT* trm, RE3R_FDZ_PTG_Id* blk);
  void FdzPTGId_Init(uint32_t genID, RE3R_FDZ_PTG_Id* blk);
  // Other generator criteria: channels, machine data, default settings.
  void FdzPwrOth_Init(uint32_t genID, RE3R_FDZ_PWR_Oth* blk);

  // The indexes of a live FdzBatch (model/fdz_common.h).
 protected:
  struct FdzIndex;

 public:
  // The blocks (and channel queries) of many units. While a batch lives, the
  // criterion-block functions and the channel queries (GetU2sOnU1,
  // GetA/DChnlsOnU2, GetA/DChnlsOnU1, GetABCN_OnPtCt) that the thread which
  // began it runs on its object look units, sensors, channels and map entries
  // up in indexes made once, when it starts, so that asking them for every
  // unit of a configuration costs in proportion to its size; the results are
  // those without a batch. A batch serves its own thread only and ends on
  // that thread; an inner batch on the same object uses the outer one's
  // indexes. Threads may each run their own batches on one object at the
  // same time. Nothing of the configuration may change while a batch lives.
  // Without the memory for the indexes the lookups stay as they are.
  class QX_EXPORT FdzBatch {
   public:
    explicit FdzBatch(CWIRFile& file);
    ~FdzBatch();
    FdzBatch(const FdzBatch&) = delete;
    FdzBatch& operator=(const FdzBatch&) = delete;

   private:
    friend class CWIRFile;
    const CWIRFile& file_;
    FdzIndex* index_ = nullptr;  // null where an outer batch serves
    FdzBatch* outer_;            // the thread's batch begun before this one
  };

 protected:
  // Index of the first record with that ID: selector 1 units, 2 sensors;
  // -1 when absent or for another selector.
  int FindUnit(int selector, uint32_t id) const;

  // Const lookups for the queries; null when absent or out of range.
  const UNIT1_STRUCT* FindU1(uint32_t id) const;
  const UNIT2_STRUCT* FindU2(uint32_t id) const;
  // The sensor as the queries look it up: in a live FdzBatch's index, else
  // by FindU2.
  const UNIT2_STRUCT* QuerySensor(uint32_t id) const;
  const CHNL_STRUCT* AChnl(int index) const;
  const CHNL_STRUCT* DChnl(int index) const;
  // Channels that exist: nAC / nDC, bounded by the blocks.
  int ACount() const;
  int DCount() const;
  // The first analog, else digital channel so named (FindUnit1, FindUnit2).
  const CHNL_STRUCT* FirstChnlNamed(const char* name) const;
  // CanCheckLowExci (with the excitation voltage) and CanCheckRealPwr.
  int GeneratorPhasesOnBoard(uint16_t board, bool needExci) const;
  // The largest ID that a record, a used channel or a map entry names; 0 when
  // none does. A channel may still name a removed record, so the counter is
  // kept above this value and never hands such an ID out again.
  uint32_t LargestNamedId() const;
  // ReadWirf on an emptied object; the caller empties it again on failure.
  int ReadWirfImage(qxcore::File& file);
  // Reads the format that the lead bytes announce and normalises.
  int ReadAndUpdate(qxcore::File& file, const char (&lead)[16]);
  // Update without the catch: Copy empties the object when it throws.
  // mapClean: the map was cleaned since the IDs last changed.
  void UpdateImpl(bool mapClean = false);
  // The part of U1U2CHMapFill that derives entries; may throw bad_alloc.
  void FillFromChannels();
  // The indexes of the batch that serves the calling thread on this object,
  // or null; and the unit with that ID as the criterion blocks look it up.
  friend class fdz::Channels;
  const FdzIndex* FdzLookups() const;
  friend class wir::legacy::ConConversion;  // the steps of ReadCon (model/legacy_con.cpp)
  UNIT1_STRUCT* FdzUnit(uint32_t id);

  // Members. Every implementation file of the class (object, files, legacy
  // readers, normalisation, map, queries, criterion blocks) works on them
  // directly; the invariants are:
  //  - m_AChnls.size() == 16 * m_Head.nADSP, m_DChnls.size() == 32 * m_Head.nDDSP
  //    (the board counts of the head and the blocks change together, only
  //    through SetDSPCount);
  //  - m_Head.nAC <= m_AChnls.size(), m_Head.nDC <= m_DChnls.size();
  //  - the extension size is m_ExData.size() (m_Head.dwExSize is brought up
  //    to date only when a file is written);
  //  - the record counts of the head likewise are those of the arrays only
  //    after a save.
  ZA2VOZI_HEAD m_Head;                 // the head record
  // The arrays that a read fills whole are not zeroed when they grow by
  // resize(n) (wir::RawAllocator); every other way of growing them copies.
  template <typename T>
  using Records = std::vector<T, wir::RawAllocator<T>>;
  Records<UNIT1_STRUCT> m_Units;       // primary units, insertion order
  Records<UNIT2_STRUCT> m_Sensors;     // instrument transformers, transducers
  Records<U1U2CH_MAP> m_Maps;          // channel map entries
  std::vector<CHNL_STRUCT> m_AChnls;   // analog channel block
  std::vector<CHNL_STRUCT> m_DChnls;   // digital channel block
  Records<uint8_t> m_ExData;           // extension block, opaque
  int32_t m_lTime;                     // file time of the last Read/Save by path
};
