// The channel map: entries that tie an analog channel to a primary unit and
// an instrument transformer under a role and a criterion kind.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "model/lookups.h"
#include "model/internal.h"
#include "model/wirfile.h"

namespace {

// The checks of U1U2CHMapIsValid on an entry and the channel it names
// (null when out of range), with the caller's lookups of units and sensors.
template <typename FindUnit, typename FindSensor>
bool EntryValid(const U1U2CH_MAP& entry, const CHNL_STRUCT* c, const FindUnit& findU1, const FindSensor& findU2) {
  using namespace wir;
  // The entry's quantity code must equal the code of the channel it names, so giving a channel
  // another quantity makes its old entries invalid.
  if (!c || !c->byUsed || c->byCode != entry.byCode) return false;
  if (entry.byReversed > 1) return false;
  const UNIT1_STRUCT* u = findU1(entry.dwU1ID);
  if (!u) return false;
  const uint16_t role = entry.wRole;
  const bool trn = u->byType == UNIT_TRANSFORMER;
  // Read for a unit of any type, but the counts are used only in cases that have first required a
  // transformer.
  const unsigned hv = u->Trn.Side[TRN_SIDE_HV].byBranches, lv = u->Trn.Side[TRN_SIDE_LV].byBranches,
                 mv = u->Trn.Side[TRN_SIDE_MV].byBranches;
  switch (entry.wKind) {
    case CRIT_VOLTAGE:
      if (u->byType != UNIT_BUS) return false;
      break;
    case CRIT_LINE:
      if (u->byType != UNIT_LINE) return false;
      break;
    // A second or third branch is accepted only if the side has that many: with lv = 2,
    // ROLE_TRN_LV_I2 passes and ROLE_TRN_LV_I3 fails. A first branch is not checked against the
    // count.
    case CRIT_TRN_DIFF:
      if (!trn) return false;
      if (u->Trn.byWinding == WIND_TWO && (role == ROLE_TRN_MV_I1 || role == ROLE_TRN_MV_I2)) return false;
      if (role == ROLE_TRN_HV_I2 && hv < 2) return false;
      if (role == ROLE_TRN_MV_I2 && mv < 2) return false;
      if (role == ROLE_TRN_LV_I3 && lv < 3) return false;
      if (role == ROLE_TRN_LV_I2 && lv < 2) return false;
      break;
    // The split-side differential has no low-voltage branch, so the low-voltage current roles are
    // refused here even though CRIT_TRN_DIFF takes them.
    case CRIT_AUTO_DIFF:
      if (!trn || u->Trn.byWinding != WIND_AUTO) return false;
      if (role == ROLE_TRN_HV_I2 && hv < 2) return false;
      if (role == ROLE_TRN_MV_I2 && mv < 2) return false;
      if (role == ROLE_TRN_LV_I1 || role == ROLE_TRN_LV_I2 || role == ROLE_TRN_LV_I3) return false;
      break;
    case CRIT_OVEREXC:
      if (!trn || u->bySubType != TRN_MAIN) return false;
      break;
    case CRIT_TRN_OTHER:
      if (!trn) return false;
      break;
    case CRIT_GENERATOR:
      if (u->byType != UNIT_GENERATOR) return false;
      break;
    case CRIT_EXCITER:
      if (u->byType != UNIT_EXCITER) return false;
      break;
    // This criterion spans a generator and its transformer, so an entry may name a unit of either
    // type.
    case CRIT_GEN_TRN:
      if (!trn && u->byType != UNIT_GENERATOR) return false;
      break;
    default:
      break;  // kind 0 and kinds above 9 ask nothing more of the unit
  }
  // Two sensors must exist, the one the entry names and the one its channel names now. They are
  // not required to be the same.
  return findU2(entry.dwU2ID) && findU2(c->dwU2ID);
}

}  // namespace

// Looks up the zero-sequence role and criterion kind that go with a phase role. The role comes
// back both in zsRole and as the return value.
uint16_t GetZeroSeqRole(uint16_t role, uint16_t& zsRole, uint16_t& kind) {
  using namespace wir;
  struct Row {
    uint16_t role, zs, kind;
  };
  // Roles such as ROLE_TRN_HV_I2, ROLE_TRN_COMMON_N and ROLE_GEN_I have no row, so addZeroSeq in
  // FillFromChannels stores nothing for them.
  static const Row rows[] = {
      {ROLE_BUS_U, ROLE_BUS_ZSU, CRIT_VOLTAGE},          {ROLE_LINE_I1, ROLE_LINE_ZSI1, CRIT_LINE},
      {ROLE_TRN_HV_U, ROLE_TRN_HV_ZSU, CRIT_TRN_OTHER},  {ROLE_TRN_LV_U, ROLE_TRN_LV_ZSU, CRIT_TRN_OTHER},
      {ROLE_TRN_MV_U, ROLE_TRN_MV_ZSU, CRIT_TRN_OTHER},  {ROLE_TRN_HV_I1, ROLE_TRN_HV_ZSI, CRIT_TRN_OTHER},
      {ROLE_TRN_LV_I1, ROLE_TRN_LV_ZSI, CRIT_TRN_OTHER}, {ROLE_TRN_LV_I2, ROLE_TRN_LV_ZSI2, CRIT_TRN_OTHER},
      {ROLE_TRN_MV_I1, ROLE_TRN_MV_ZSI, CRIT_TRN_OTHER}, {ROLE_GEN_U, ROLE_GEN_ZSU, CRIT_GENERATOR},
      {ROLE_EXC_U, ROLE_EXC_ZSU, CRIT_EXCITER},
  };
  // Set before the search so that both outputs are defined for a role without a row.
  zsRole = ROLE_NO_ZS;
  kind = CRIT_NONE;
  for (const Row& r : rows) {
    if (r.role == role) {
      zsRole = r.zs;
      kind = r.kind;
      break;
    }
  }
  return zsRole;
}

// Replaces the entry with the same unit, role, kind and quantity code, or appends a new one. The
// entry is not validated here; U1U2CHMapClean later drops it if it fails the checks. Returns 0
// only when memory runs out.
int CWIRFile::U1U2CHMapSave(U1U2CH_MAP& entry) {
  U1U2CH_MAP* e = U1U2CHMapGet(entry.dwU1ID, entry.wRole, entry.wKind, entry.byCode);
  if (e) {
    // memmove allows the caller to pass the stored entry itself, for example one obtained from
    // U1U2CHMapGet and edited in place.
    std::memmove(e, &entry, sizeof entry);
    return 1;
  }
  try {
    m_Maps.push_back(entry);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

// Linear search for the first entry with the key, or null. The pointer leads into m_Maps, so after
// U1U2CHMapClean has closed gaps it may refer to a different entry.
U1U2CH_MAP* CWIRFile::U1U2CHMapGet(uint32_t unitID, uint16_t role, uint16_t kind, uint16_t code) {
  for (U1U2CH_MAP& e : m_Maps)
    if (e.dwU1ID == unitID && e.byCode == code && e.wRole == role && e.wKind == kind) return &e;
  return nullptr;
}

// Applies the same EntryValid test as U1U2CHMapClean and FillFromChannels, so all three agree on
// what may stay in the map.
int CWIRFile::U1U2CHMapIsValid(const U1U2CH_MAP* entry) const {
  if (!entry) return 0;
  auto findU1 = [this](uint32_t id) { return FindU1(id); };
  auto findU2 = [this](uint32_t id) { return FindU2(id); };
  return EntryValid(*entry, AChnl(entry->wChnl), findU1, findU2) ? 1 : 0;
}

// Drops every entry that fails EntryValid and returns how many are left.
int CWIRFile::U1U2CHMapClean() {
  // Keeps the valid entries in their order.
  auto compact = [this](const auto& findU1, const auto& findU2) {
    size_t kept = 0;
    for (size_t k = 0; k < m_Maps.size(); ++k) {
      const U1U2CH_MAP& e = m_Maps[k];
      if (!EntryValid(e, AChnl(e.wChnl), findU1, findU2)) continue;
      // kept never exceeds k, so an entry only moves towards the front, over a slot already dealt
      // with. If entry 1 of four is invalid, entries 2 and 3 move to 1 and 2, and the resize
      // leaves three.
      if (kept != k) std::memmove(&m_Maps[kept], &e, sizeof e);
      ++kept;
    }
    m_Maps.resize(kept);
  };
  if (!m_Maps.empty()) {
    try {
      // Both indexes are built before compact is entered, so running out of memory while building
      // them leaves the map untouched for the second attempt.
      compact(wir::FirstHolder(m_Units), wir::FirstHolder(m_Sensors));
    } catch (const std::bad_alloc&) {
      // Without the memory for the indexes, the same checks by linear search.
      compact([this](uint32_t id) { return FindU1(id); }, [this](uint32_t id) { return FindU2(id); });
    }
  }
  return static_cast<int>(m_Maps.size());
}

// Brings the map into a usable state, depending on whether the file's record type stores one.
void CleanChannelMap(CWIRFile& f) {
  if (!wir::RTypeWritesMap(f.GetRType())) {
    // The file keeps no map and is read with the one its channels give:
    // that is the map to hold. Every entry is dropped by naming a channel
    // that does not exist, and the map is derived afresh.
    auto* entries = static_cast<U1U2CH_MAP*>(f.GetUnit(12));
    for (int i = 0, n = f.GetCount(12); entries && i < n; ++i) entries[i].wChnl = 0xFFFF;
    // The marked entries are removed by the U1U2CHMapClean call at the start of the fill, so the
    // marking has to come first.
    f.U1U2CHMapFill();
    return;
  }
  // One valid entry is enough to keep a stored map as it is; entries are derived only when none
  // survives.
  if (f.U1U2CHMapClean() == 0) f.U1U2CHMapFill();
}

// Adds the entries that the channels imply to those already held, and returns the resulting size.
// Valid existing entries take precedence over derived ones with the same key.
int CWIRFile::U1U2CHMapFill() {
  using namespace wir;
  // An invalid entry would still occupy its key and keep FillFromChannels from deriving a good
  // one, so invalid ones go first.
  U1U2CHMapClean();
  try {
    FillFromChannels();
  } catch (const std::bad_alloc&) {
    // The entries stored so far stay.
  }
  return static_cast<int>(m_Maps.size());
}

// Follows each used channel to its sensor and on to the sensor's owner unit, then picks role and
// kind from the unit type, the sensor's role and the channel's quantity.
void CWIRFile::FillFromChannels() {
  using namespace wir;
  // Appending entries moves no unit or sensor: the indexes hold throughout.
  const FirstHolder findU1(m_Units);
  const FirstHolder findU2(m_Sensors);
  // At most two entries per channel are added.
  MapKeyIndex keys(m_Maps.size() + 2 * size_t(ACount()));
  // Where stored entries share a key, only the first is indexed, the same one U1U2CHMapGet
  // returns.
  for (size_t k = 0; k < m_Maps.size(); ++k)
    if (keys.Find(m_Maps.data(), m_Maps[k]) == MapKeyIndex::kNone) keys.Insert(m_Maps.data(), uint32_t(k));
  for (int i = 0; i < ACount(); ++i) {
    const CHNL_STRUCT& c = m_AChnls[i];
    if (!c.byUsed) continue;
    const UNIT2_STRUCT* s = findU2(c.dwU2ID);
    const UNIT1_STRUCT* u = s ? findU1(s->dwOwner) : nullptr;
    // A channel whose sensor is missing, or whose sensor has no existing owner, gives no entry.
    if (!u) continue;
    U1U2CH_MAP cand;
    // Zeroing also leaves byReversed at 0, so derived entries count as not reversed.
    std::memset(&cand, 0, sizeof cand);
    cand.wChnl = static_cast<uint16_t>(i);
    cand.byCode = c.byCode;
    cand.dwU1ID = u->dwID;
    cand.dwU2ID = s->dwID;
    const uint16_t role = s->byRole;
    const uint8_t code = c.byCode;
    // Stores (r, k) unless an entry with that key exists; only what the
    // map would keep is stored.
    auto add = [&](uint16_t r, uint16_t k) {
      U1U2CH_MAP e = cand;
      e.wRole = r;
      e.wKind = k;
      // When two channels lead to the same key, the one with the lower index wins.
      if (keys.Find(m_Maps.data(), e) != MapKeyIndex::kNone || !EntryValid(e, &c, findU1, findU2)) return;
      m_Maps.push_back(e);
      // The index records positions in m_Maps, so the entry must be appended before it is inserted
      // here.
      keys.Insert(m_Maps.data(), uint32_t(m_Maps.size() - 1));
    };
    // Stores the entry under the zero-sequence counterpart of the sensor's role. A kindOverride of
    // 0 means the kind from the table.
    auto addZeroSeq = [&](uint16_t kindOverride) {
      uint16_t zs, k;
      GetZeroSeqRole(role, zs, k);
      if (zs != ROLE_NO_ZS) add(zs, kindOverride ? kindOverride : k);
    };
    const bool residual = code == Q_3U0 || code == Q_3I0 || code == Q_UN || code == Q_IN;
    // The range tests rely on the three phase codes of voltage and of current being consecutive.
    const bool phaseU = code >= Q_UA && code <= Q_UC, phaseI = code >= Q_IA && code <= Q_IC;
    switch (u->byType) {
      case UNIT_BUS:
        if (phaseU) add(role, CRIT_VOLTAGE);
        else if (code == Q_3U0 || code == Q_UN) add(ROLE_BUS_ZSU, CRIT_VOLTAGE);
        break;
      case UNIT_LINE:
        if (phaseI) {
          add(role, CRIT_LINE);
        } else if (code == Q_3I0 || code == Q_IN) {
          // A sensor already in a zero-sequence role keeps it, ROLE_LINE_I2 maps to
          // ROLE_LINE_ZSI2, and any other role falls to ROLE_LINE_ZSI1.
          uint16_t r = ROLE_LINE_ZSI1;
          if (role == ROLE_LINE_ZSI1 || role == ROLE_LINE_ZSI2) r = role;
          else if (role == ROLE_LINE_I2) r = ROLE_LINE_ZSI2;
          add(r, CRIT_LINE);
        }
        break;
      case UNIT_TRANSFORMER: {
        const bool mainTrn = u->bySubType == TRN_MAIN;
        const bool mainAuto = mainTrn && u->Trn.byWinding == WIND_AUTO;
        if (phaseU) {
          // High-voltage phase voltages of a main transformer feed the over-excitation criterion,
          // so they are filed under that kind instead of the general one.
          add(role, mainTrn && role == ROLE_TRN_HV_U ? CRIT_OVEREXC : CRIT_TRN_OTHER);
        } else if (residual) {
          switch (role) {
            case ROLE_TRN_HV_U: case ROLE_TRN_LV_U: case ROLE_TRN_MV_U:
            case ROLE_TRN_HV_I1: case ROLE_TRN_HV_I2: case ROLE_TRN_HV_BACKUP: case ROLE_TRN_COMMON_N:
            case ROLE_TRN_LV_I1: case ROLE_TRN_LV_I2: case ROLE_TRN_MV_I1: case ROLE_TRN_MV_I2:
              addZeroSeq(0);
              break;
            default:
              // Other roles, including sensors that already have a zero-sequence role, are stored
              // unchanged.
              add(role, CRIT_TRN_OTHER);
          }
        } else if (phaseI) {
          switch (role) {
            case ROLE_TRN_HV_I1: case ROLE_TRN_HV_I2: case ROLE_TRN_MV_I1: case ROLE_TRN_MV_I2:
              add(role, CRIT_TRN_DIFF);
              // The case that yields two entries for one channel, which sets the factor 2 in the
              // size of keys.
              if (mainAuto) add(role, CRIT_AUTO_DIFF);
              break;
            case ROLE_TRN_COMMON_N:
              // The common-winding current serves only the split-side differential; on any other
              // transformer the channel gives no entry.
              if (mainAuto) add(role, CRIT_AUTO_DIFF);
              break;
            case ROLE_TRN_LV_I1: case ROLE_TRN_LV_I2: case ROLE_TRN_LV_I3:
              add(role, CRIT_TRN_DIFF);
              break;
            default:
              add(role, CRIT_TRN_OTHER);
          }
        } else {
          add(role, CRIT_TRN_OTHER);
        }
        break;
      }
      case UNIT_GENERATOR:
        if (residual && (role == ROLE_GEN_U || role == ROLE_GEN_I))
          addZeroSeq(CRIT_GENERATOR);
        else
          add(role, CRIT_GENERATOR);
        break;
      case UNIT_EXCITER:
        // Of these three roles only ROLE_EXC_U has a row in the table, so residual quantities of
        // the two current roles add nothing.
        if (residual && (role == ROLE_EXC_U || role == ROLE_EXC_I || role == ROLE_EXC_N_I))
          addZeroSeq(0);
        else
          add(role, CRIT_EXCITER);
        break;
      default:
        break;
    }
  }
}
