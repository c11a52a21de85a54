// Normalisation after reading or copying: role codes, digital signal
// classes, channel frequencies, unique unit IDs, DC transducer factors and
// the channel map.
#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>

#include "model/lookups.h"
#include "model/internal.h"
#include "model/wirfile.h"

// Role of a sensor without one, from its owner's type, its kind and side;
// zsCode is the quantity code of its only channel (0 when it has not exactly
// one). 0 when the combination has no role.
uint16_t DerivedRole(uint8_t unitType, uint8_t kind, uint8_t side, uint8_t zsCode) {
  using namespace wir;
  const bool zsU = zsCode == Q_3U0, zsI = zsCode == Q_3I0;
  switch (unitType) {
    case UNIT_BUS:
      if (kind == SENSOR_PT) return zsU ? ROLE_BUS_ZSU : ROLE_BUS_U;
      break;
    case UNIT_LINE:
      if (kind == SENSOR_CT) return zsI ? ROLE_LINE_ZSI1 : ROLE_LINE_I1;
      break;
    case UNIT_TRANSFORMER:
      if (kind == SENSOR_PT) {
        if (side == SIDE_HV) return zsU ? ROLE_TRN_HV_ZSU : ROLE_TRN_HV_U;
        if (side == SIDE_LV) return zsU ? ROLE_TRN_LV_ZSU : ROLE_TRN_LV_U;
        if (side == SIDE_MV) return zsU ? ROLE_TRN_MV_ZSU : ROLE_TRN_MV_U;
      } else if (kind == SENSOR_CT) {
        if (side == SIDE_HV) return zsI ? ROLE_TRN_HV_ZSI : ROLE_TRN_HV_I1;
        if (side == SIDE_LV) return ROLE_TRN_LV_I1;
        if (side == SIDE_MV) return zsI ? ROLE_TRN_MV_ZSI : ROLE_TRN_MV_I1;
      }
      break;
    case UNIT_GENERATOR:
      if (kind == SENSOR_PT) {
        if (side == SIDE_TERMINAL || side == SIDE_EXCITATION) return zsU ? ROLE_GEN_ZSU : ROLE_GEN_U;
        if (side >= SIDE_NEUTRAL1 && side <= SIDE_NEUTRAL) return ROLE_GEN_N_ZSU;
        return ROLE_GEN_U;
      }
      if (kind == SENSOR_CT) {
        if (side == SIDE_NEUTRAL1) return ROLE_GEN_N1_I;
        if (side == SIDE_NEUTRAL2) return ROLE_GEN_N2_I;
        if (side == SIDE_NEUTRAL3) return ROLE_GEN_N3_I;
        if (side == SIDE_NEUTRAL) return ROLE_GEN_ZS_TRANSV_I;
        return ROLE_GEN_I;
      }
      break;
    case UNIT_EXCITER:
      if (kind == SENSOR_PT) return ROLE_EXC_U;
      if (kind == SENSOR_CT) return ROLE_EXC_I;
      break;
  }
  return 0;
}

namespace {

// True when the GBK text of the field holds word at a character boundary.
// Deliberate: not a plain byte search, which finds words straddling two characters.
bool ContainsWord(const char* field, size_t size, const char* word) {
  return wir::GbkHasWord(field, wir::NameLen(field, size), word);
}

uint8_t SignalClass(const CHNL_STRUCT& c) {
  using namespace wir;
  const uint8_t code = c.byCode;
  if ((code >= DF_TRIP_A && code <= DF_ZERO_SEQ) || (code >= DF_BUS_DIFF && code <= DF_DIFF))
    return ContainsWord(c.szName, sizeof c.szName, "位置") ? SIG_BREAKER : SIG_PROTECTION;
  if (code == DF_PLAIN || code == DF_SIG_RECEIVED || code == DF_SIG_SENT || code == DF_PT_BROKEN ||
      code == DF_CT_BROKEN || code == DF_CHNL_FAULT) {
    struct Group {
      uint8_t cls;
      const char* words[5];
    };
    // The first group with any of its words in the name decides.
    static const Group groups[] = {
        {SIG_ALARM, {"故障", "报警", "告警", "异常", "断线"}},
        {SIG_PROTECTION, {"出口", "动作", nullptr, nullptr, nullptr}},
        {SIG_BREAKER, {"跳闸", "位置", "断路器", "开关", nullptr}},
        {SIG_DISCONNECTOR, {"刀闸", nullptr, nullptr, nullptr, nullptr}},
    };
    for (const Group& g : groups)
      for (const char* w : g.words)
        if (w && ContainsWord(c.szName, sizeof c.szName, w)) return g.cls;
  }
  return SIG_OTHER;
}

}  // namespace

void CWIRFile::Update() {
  try {
    UpdateImpl();
  } catch (const std::bad_alloc&) {
    // Normalisation is best effort; what was done stays.
  }
}

void CWIRFile::UpdateImpl(bool mapClean) {
  // 1. Role codes of sensors. The owners and the channels of the sensors
  // are looked up once for all of them, and only when a sensor needs them.
  auto withoutRole = [](const UNIT2_STRUCT& s) { return s.byRole <= wir::ROLE_NO_ZS; };
  if (std::any_of(m_Sensors.begin(), m_Sensors.end(), withoutRole)) {
    const wir::FirstHolder units(m_Units);
    const wir::ChannelsBySensor chnls(m_AChnls.data(), ACount());
    for (UNIT2_STRUCT& s : m_Sensors) {
      if (!withoutRole(s)) continue;
      const UNIT1_STRUCT* owner = units(s.dwOwner);
      if (!owner) continue;
      // The sensor's own ID names it (0 names no sensor).
      const uint32_t id = s.dwID;
      const uint8_t code = id != 0 && chnls.Count(id) == 1 ? m_AChnls[chnls.First(id)].byCode : 0;
      const uint16_t role = DerivedRole(owner->byType, s.byKind, s.bySide, code);
      if (role) s.byRole = static_cast<uint8_t>(role);
    }
  }

  // 2. Signal classes of digital channels.
  for (int i = 0, n = DCount(); i < n; ++i) {
    CHNL_STRUCT& c = m_DChnls[i];
    if (c.byUsed && c.byClass == wir::SIG_NONE) c.byClass = SignalClass(c);
  }

  // 3. Rated frequency of analog channels: a missing one is the system's
  // (a 60 Hz system records at 60 Hz), 50 Hz when the head has no usable one.
  const float missingFreq = wir::PowerFreqOf(m_Head.dSysFreq);
  for (int i = 0, n = ACount(); i < n; ++i) {
    CHNL_STRUCT& c = m_AChnls[i];
    if (!c.byUsed) continue;
    if (c.byKind == wir::CHK_ACV || c.byKind == wir::CHK_ACI) {
      // A frequency that is not a number (from a damaged file) is missing too.
      if (!(c.fFreq >= 1.0f)) c.fFreq = missingFreq;
    } else {
      c.fFreq = 0.0f;
    }
  }

  // 4. DC transducers and unit IDs. A slope scaled by the factor converts as
  // the factor and slope did together only where the slope applies, that is
  // with the real-unit flag set.
  for (UNIT2_STRUCT& s : m_Sensors) {
    if ((s.byKind == wir::SENSOR_DCV || s.byKind == wir::SENSOR_DCI) && s.Dc.byRealUnit) {
      s.Dc.dSlope = s.Dc.dSlope * s.Dc.dFactor;
      s.Dc.dFactor = 1.0;
    }
  }
  // The first holder of an ID keeps it, sensors before units; 0 is no ID.
  // Mostly every ID is unique: one pass over an index shows that, and only a
  // configuration with IDs to hand out builds the set of used ones.
  uint32_t largest = 0;
  bool renumber = false;
  {
    wir::IdIndex index(m_Sensors.size() + m_Units.size());
    auto note = [&](uint32_t id) {
      largest = std::max(largest, id);
      if (id == 0 || !index.Insert(id, 0)) renumber = true;
    };
    for (const UNIT2_STRUCT& s : m_Sensors) note(s.dwID);
    for (const UNIT1_STRUCT& u : m_Units) note(u.dwID);
  }
  std::unordered_set<uint32_t> used;
  if (renumber) {
    used.reserve((m_Sensors.size() + m_Units.size()) * 2);
    for (const UNIT2_STRUCT& s : m_Sensors) used.insert(s.dwID);
    for (const UNIT1_STRUCT& u : m_Units) used.insert(u.dwID);
  }
  // Fresh IDs and the counter stay above the IDs that channels and map
  // entries name too: a channel wired to a removed record keeps naming an ID
  // that no new record gets.
  const uint32_t named = LargestNamedId();
  uint64_t next = uint64_t(std::max(largest, named)) + 1;
  uint32_t highest = largest;  // the largest ID in use, fresh ones included
  if (renumber) {
    // Past the largest ID every value is free; when that runs out at the top
    // of the range, free values are searched from 1.
    auto fresh = [&]() -> uint32_t {
      for (;;) {
        if (next > UINT32_MAX) next = 1;
        const uint32_t id = static_cast<uint32_t>(next++);
        if (!used.count(id)) {
          used.insert(id);
          highest = std::max(highest, id);
          return id;
        }
      }
    };
    std::unordered_set<uint32_t> seen;
    seen.reserve(used.size());
    for (UNIT2_STRUCT& s : m_Sensors) {
      const uint32_t id = s.dwID;
      if (id == 0 || !seen.insert(id).second) s.dwID = fresh();
    }
    for (UNIT1_STRUCT& u : m_Units) {
      const uint32_t id = u.dwID;
      if (id == 0 || !seen.insert(id).second) u.dwID = fresh();
    }
  }
  if (!m_Sensors.empty() || !m_Units.empty() || named != 0) {
    uint64_t top = std::max<uint64_t>(next, highest);
    top = std::min<uint64_t>(top, UINT32_MAX);
    if (m_Head.dwUID < top) m_Head.dwUID = static_cast<uint32_t>(top);
  }

  // 5. Channel map. A map whose entries were all invalid (their units
  // renumbered, say) is derived as a missing one is, so that a second run
  // finds nothing left to do.
  if (!m_Maps.empty() && !(mapClean && !renumber)) U1U2CHMapClean();
  if (m_Maps.empty()) U1U2CHMapFill();
}
